// The content-security policy sent with every HTML page of the interface,
// with the script hashes admitted at build time and a fresh nonce per response.
#pragma once
#include <string>
#include <vector>

namespace tb::web {

// "'sha256-<base64>'" of a script's exact text, as script-src lists it.
std::string scriptHashSource(const std::string& scriptText);

// 128 random bits, base64: new for every HTML response.
std::string newNonce();

// The policy; `scriptHashes` are hash sources ("'sha256-…'"), `nonce` is the
// one stamped on the page's inline blocks (empty: none). A nonce in style-src
// switches off 'unsafe-inline' there, so it goes in only for pages whose
// <style> blocks carry it (`styleNonce`). `servedFrom` is the origin the
// serving program listens on (empty: the built-in origins as they are): a
// built-in loopback origin can only mean this program, so it is replaced.
std::string buildContentPolicy(const std::vector<std::string>& scriptHashes, const std::string& nonce,
                               bool styleNonce = true, const std::string& servedFrom = "");

// An HTML page as served: nonce on its inline blocks, and the matching policy.
struct PreparedPage {
  std::string html;
  std::string policy;
};
PreparedPage preparePage(const std::string& html, const std::vector<std::string>& scriptHashes,
                         const std::string& servedFrom = "");

}  // namespace tb::web
