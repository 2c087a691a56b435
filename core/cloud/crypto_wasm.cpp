// In WebAssembly the page seals and derives with WebCrypto itself (its calls
// are asynchronous); reaching these is a bug.
#include <stdexcept>

#include "core/cloud/crypto.h"

namespace tb::cloud {
namespace {
[[noreturn]] void pageOnly() { throw std::logic_error("crypto runs in the page's WebCrypto in this build"); }
}  // namespace

std::string sha256(std::string_view) { pageOnly(); }
std::string pbkdf2Sha256(std::string_view, std::string_view, uint32_t, size_t) { pageOnly(); }
std::string aesGcmEncrypt(std::string_view, std::string_view, std::string_view) { pageOnly(); }
std::optional<std::string> aesGcmDecrypt(std::string_view, std::string_view, std::string_view) { pageOnly(); }

}  // namespace tb::cloud
