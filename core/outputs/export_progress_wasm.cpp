// The worker posts the export bar's "파일 {n}개 중 {k}개를 만들었어요" from these calls.
#include <emscripten.h>

#include "core/outputs/export_progress.h"

// clang-format off
EM_JS(void, tb_js_progress, (int done, int total), {
  if (typeof globalThis.tbProgress === 'function') globalThis.tbProgress(done, total);
});
// clang-format on

namespace tb::outputs {

void reportProgress(size_t done, size_t total) { tb_js_progress(static_cast<int>(done), static_cast<int>(total)); }

}  // namespace tb::outputs
