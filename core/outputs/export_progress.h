// How far the writing of an export has come, told to whoever shows it: the
// page's globalThis.tbProgress(k, n) in WebAssembly; nobody natively.
#pragma once
#include <cstddef>

namespace tb::outputs {

void reportProgress(size_t done, size_t total);

}  // namespace tb::outputs
