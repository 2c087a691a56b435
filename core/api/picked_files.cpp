/*
 * Turns the files argument into picked files, with text taken as sent and bytes cut from the
 * input. The first bad entry ends the call, so callers get every file or an error; a missing
 * argument gives an empty list.
 */
#include "core/api/picked_files.h"

#include "core/api/api.h"

namespace tb::api {

Result<std::vector<import::PickedFile>> pickedFilesArg(const Json& args, std::span<const uint8_t> input) {
  std::vector<import::PickedFile> out;
  const Json files = args.value("files", Json::array());
  if (!files.is_array()) return fail("고른 파일이 없어요");
  for (const auto& f : files) {
    if (!f.is_object()) return fail("파일 정보를 읽지 못했어요.");
    import::PickedFile p;
    p.name = f.value("name", std::string());
    if (f.contains("text") && f["text"].is_string()) p.text = f["text"].get<std::string>();
    if (f.contains("bytes")) {
      auto bytes = slice(f["bytes"], input);
      if (!bytes) return fail(p.name + ": " + bytes.error());
      p.bytes = bytes.value();
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace tb::api
