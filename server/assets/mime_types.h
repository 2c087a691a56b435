// MIME types of the interface's files, by extension. Scripts and the
// WebAssembly module must be exact: responses carry nosniff.
#pragma once
#include <string>
#include <string_view>

namespace tb::web {

// "application/octet-stream" for an unknown extension.
std::string mimeTypeFor(std::string_view path);

bool isHtmlPath(std::string_view path);

}  // namespace tb::web
