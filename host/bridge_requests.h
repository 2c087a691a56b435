// The page's requests to the host ({op: …} messages) read into checked
// records, and the dialog settings each one asks for.
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"

namespace tb::host {

struct FileDialogSpec {
  std::string title;
  std::string filterName;
  std::vector<std::string> extensions;  // without dot
  std::string suggestedName;            // save dialogs only
  std::vector<std::string> mimeTypes;   // open dialogs: matched besides the extensions
  bool multiple = true;                 // open dialogs: more than one file may be chosen
};

struct OpenFilesRequest {};
struct SaveFileRequest {
  FileDialogSpec dialog;
};
struct OpenExternalRequest {
  std::string url;
};
// The print layer of the page, through the system's print dialog.
struct PrintRequest {};
// The member's unlocked vault key in the system keyring: get, put (with the
// key as base64 of its 32 bytes), remove, or clear (every member's).
struct VaultKeyRequest {
  enum class Action { Get, Put, Remove, Clear } action;
  std::string member;
  std::string key;
};
using BridgeRequest = std::variant<OpenFilesRequest, SaveFileRequest, OpenExternalRequest, PrintRequest, VaultKeyRequest>;

Result<BridgeRequest> readBridgeRequest(const Json& message);

// The open dialog of donation files: its title and single filter.
FileDialogSpec donationOpenDialog();

// A glob that matches the extension in any letter case: "csv" -> "*.[cC][sS][vV]".
std::string caseInsensitiveGlob(const std::string& extension);

}  // namespace tb::host
