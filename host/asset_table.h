// The interface's files as built into the executable: each path's
// Brotli-compressed bytes, and the script hashes the policy admits.
#pragma once
#include <cstddef>

namespace tb::host {

struct EmbeddedAsset {
  const char* path;  // "/index.html", "/assets/…"
  const unsigned char* compressed;
  size_t compressedSize;
  size_t size;                      // once decompressed
  const char* const* scriptHashes;  // for HTML pages: their inline scripts
  size_t scriptHashCount;
};

// A script the host adds to every page, with its build-time hash.
struct HostScript {
  const char* name;
  const char* text;
  const char* hash;
};

struct AssetTable {
  const EmbeddedAsset* assets;  // sorted by path
  size_t count;
  const HostScript* hostScripts;  // their hashes form the list admitted on every page
  size_t hostScriptCount;
};

// Defined by the table generated at build time and linked into the program.
const AssetTable& embeddedAssets();

}  // namespace tb::host
