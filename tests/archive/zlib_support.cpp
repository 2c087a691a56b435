/*
 * Packs and unpacks raw DEFLATE data with zlib in a single call each, as the reference for the
 * archive tests. Both throw when zlib does not reach the end of the stream.
 */
#include "tests/archive/zlib_support.h"

#include <stdexcept>

#include <zlib.h>

namespace tb::testing {

std::vector<uint8_t> zlibDeflateRaw(std::span<const uint8_t> data, int level, int strategy) {
  z_stream z{};
  // Negative window bits select raw DEFLATE, without the zlib header and checksum.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
  // Sized from zlib's upper bound, so one Z_FINISH call can complete.
  std::vector<uint8_t> out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::vector<uint8_t> zlibInflateRaw(std::span<const uint8_t> data, size_t expected) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2");
  // The spare byte keeps the buffer non-empty when expected is 0.
  std::vector<uint8_t> out(expected + 1);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  // Released before the check, so a throw does not leak zlib's state.
  inflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("inflate");
  out.resize(z.total_out);
  return out;
}

}  // namespace tb::testing
