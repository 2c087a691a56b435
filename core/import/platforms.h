// Platforms of the stream-donate export: codes, their classes and display
// names, the per-file mix of classes and the platform it decides.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/types.h"
#include "core/text/cell_table.h"

namespace tb::import {

enum class PlatformClass { panda, youtube, account, chzzk, other };

std::string_view platformClassName(PlatformClass c);   // "panda", …
std::string_view platformClassLabel(PlatformClass c);  // "팬더티비", …

// code: the raw "플랫폼" cell; compared trimmed and in lower case.
PlatformClass platformClassOf(std::string_view code);
std::string platformDisplayName(std::string_view code);
// 100 won per heart on the panda platform, 1 elsewhere.
int64_t platformUnitKrw(std::string_view code);

// The header list has both "부호" and "후원자계정".
bool isStreamDonateHeaders(const std::vector<std::string>& headers);

// Rows: data rows aligned with headers, from firstRow on.
PlatformMix platformMix(const std::vector<std::string>& headers, const text::CellTable& rows, size_t firstRow = 0);
PlatformMix addMixes(const PlatformMix& a, const PlatformMix& b);
bool mixHasRows(const PlatformMix& mix);

// "panda", "youtube", "chzzk" or none.
std::optional<std::string> decidePlatform(const PlatformMix& mix);

// True when the file cannot tell P2P-site donations apart: some panda rows,
// all without a donor account.
bool lacksDonorIds(const std::vector<std::string>& headers, const text::CellTable& rows);

}  // namespace tb::import
