/*
 * Drops each progress report, so callers need no platform check.
 */
#include "core/outputs/export_progress.h"

namespace tb::outputs {

void reportProgress(size_t, size_t) {}

}  // namespace tb::outputs
