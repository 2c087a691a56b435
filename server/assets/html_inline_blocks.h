// Finds the inline <script> and <style> blocks of an HTML page: to hash the
// scripts when the asset table is built, and to stamp a nonce on every block
// of a page as it is served.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tb::web {

// The text of each <script> without a src attribute, in page order.
std::vector<std::string> inlineScripts(std::string_view html);

// Whether the page has a <style> block (style attributes do not count).
bool hasStyleBlock(std::string_view html);

// The page with nonce="NONCE" added to each inline script and each style block
// (ones that already carry a nonce keep theirs).
std::string addNonceToInlineBlocks(std::string_view html, std::string_view nonce);

}  // namespace tb::web
