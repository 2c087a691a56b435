/*
 * Turns loosely typed page messages into checked BridgeRequest records, or into a failure with
 * text for the user. readBridgeRequest picks the record by op and leaves vault keys to
 * readVaultKeyRequest; text fields come through stringField, so a wrong type acts like a missing
 * field. The helpers for dialogs supply the filter settings and patterns that the file dialogs
 * use.
 */
#include "host/bridge_requests.h"

#include <cctype>

#include "core/cloud/encoding.h"

namespace tb::host {
namespace {

std::string stringField(const Json& message, const char* key) {
  auto it = message.find(key);
  return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Member ids are the server's UUIDs; anything else never names a keyring item.
bool isMemberId(const std::string& text) {
  // The length cap leaves room beyond a 36-character UUID.
  if (text.empty() || text.size() > 64) return false;
  // unsigned char keeps isalnum defined for bytes above 127.
  for (unsigned char c : text)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

Result<BridgeRequest> readVaultKeyRequest(const Json& message) {
  using Action = VaultKeyRequest::Action;
  const std::string action = stringField(message, "action");
  VaultKeyRequest request{Action::Clear, stringField(message, "member"), {}};
  // Clear concerns every member, so it returns before the member id is checked.
  if (action == "clear") return BridgeRequest{request};
  if (action == "get") request.action = Action::Get;
  else if (action == "put") request.action = Action::Put;
  else if (action == "remove") request.action = Action::Remove;
  else return fail("알 수 없는 열쇠 요청이에요: " + action);
  if (!isMemberId(request.member)) return fail("열쇠의 계정 id가 맞지 않아요.");
  if (request.action == Action::Put) {
    request.key = stringField(message, "key");
    auto raw = cloud::fromBase64(request.key);
    // Checks the decoded length, not the text's: 32 bytes are 44 characters in padded base64. The
    // record keeps the base64 text.
    if (!raw || raw->size() != 32) return fail("보관함 열쇠 모양이 맞지 않아요.");
  }
  return BridgeRequest{request};
}

}  // namespace

FileDialogSpec donationOpenDialog() {
  FileDialogSpec spec;
  spec.title = "후원 파일 선택 (CSV · 위플랩 엑셀, 여러 회차 가능)";
  spec.filterName = "CSV · 엑셀";
  spec.extensions = {"csv", "txt", "xlsx"};
  return spec;
}

Result<BridgeRequest> readBridgeRequest(const Json& message) {
  if (!message.is_object()) return fail("요청을 알아보지 못했어요.");
  std::string op = stringField(message, "op");
  if (op == "openFiles") return BridgeRequest{OpenFilesRequest{}};
  if (op == "print") return BridgeRequest{PrintRequest{}};
  if (op == "vaultKey") return readVaultKeyRequest(message);
  if (op == "openExternal") {
    std::string url = stringField(message, "url");
    if (url.empty()) return fail("열 주소가 없어요.");
    return BridgeRequest{OpenExternalRequest{url}};
  }
  if (op == "saveFile") {
    SaveFileRequest save;
    save.dialog.suggestedName = stringField(message, "name");
    save.dialog.filterName = stringField(message, "filterName");
    save.dialog.title = stringField(message, "title");
    // A filterName of "CSV" gives the title "CSV 저장".
    if (save.dialog.title.empty()) save.dialog.title = save.dialog.filterName + " 저장";
    if (auto it = message.find("extensions"); it != message.end() && it->is_array())
      for (const auto& ext : *it)
        if (ext.is_string() && !ext.get<std::string>().empty()) {
          std::string e = ext.get<std::string>();
          // The glob adds its own dot, so ".csv" is stored as "csv" and ".tar.gz" as "tar.gz".
          if (e.front() == '.') e.erase(0, 1);
          save.dialog.extensions.push_back(e);
        }
    return BridgeRequest{save};
  }
  // Without a readable op, the whole message goes into the error text.
  return fail("알 수 없는 요청이에요: " + (op.empty() ? message.dump() : op));
}

// Letters become two-case sets, and glob signs become one-character sets that match literally:
// "mp3" gives "*.[mM][pP]3", and "a?" gives "*.[aA][?]".
std::string caseInsensitiveGlob(const std::string& extension) {
  std::string glob = "*.";
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(c));
      glob += static_cast<char>(std::toupper(c));
      glob += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?') {
      glob += '[';
      glob += static_cast<char>(c);
      glob += ']';
    } else {
      glob += static_cast<char>(c);
    }
  }
  return glob;
}

}  // namespace tb::host
