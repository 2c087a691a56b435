/*
 * Looks up an embedded file by binary search and unpacks its Brotli bytes; both steps report
 * failure through an empty result.
 */
#include "host/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstring>

namespace tb::host {

const EmbeddedAsset* findAsset(const AssetTable& table, const std::string& path) {
  const EmbeddedAsset* end = table.assets + table.count;
  // The table must be sorted by path in strcmp order. lower_bound gives the first entry not below
  // the path, so equality still has to be checked.
  const EmbeddedAsset* it = std::lower_bound(table.assets, end, path, [](const EmbeddedAsset& a, const std::string& p) {
    return std::strcmp(a.path, p.c_str()) < 0;
  });
  return it != end && path == it->path ? it : nullptr;
}

std::optional<std::string> inflateAsset(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  // Goes in as the buffer's capacity and comes out as the bytes written, so a stream that ends
  // early is noticed too.
  size_t decoded = asset.size;
  auto* buffer = reinterpret_cast<uint8_t*>(out.data());
  // An empty file still has a one-byte stream; the decoder wants a writable pointer.
  uint8_t scratch;
  if (BrotliDecoderDecompress(asset.compressedSize, asset.compressed, &decoded, asset.size ? buffer : &scratch) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      decoded != asset.size)
    return std::nullopt;
  return out;
}

}  // namespace tb::host
