// tallybird share: seals one recipient's confirmation page as a share row,
// the way the interface does before it uploads it, for checking the format
// from outside. The agency code comes from TALLYBIRD_AGENCY_CODE, or a new
// one is made and printed.
#include <cstdlib>
#include <iostream>

#include "cli/commands.h"
#include "cli/engine_reply.h"
#include "cli/io.h"
#include "cli/picked_files.h"
#include "core/cloud/encoding.h"
#include "core/cloud/share_link.h"

namespace tb::cli {
namespace {

constexpr const char* kUsage =
    "사용법: tallybird share --state 설정.json --agency 받는 곳 [--kind agency|individual] [--today YYYY-MM-DD] 파일...\n"
    "받는 곳의 확인용 페이지를 엔터코드로 잠가 링크 한 줄(kdf · ciphertext · proof)과 링크의 #k= 부분,\n"
    "페이지의 내용 요약(digest)을 JSON으로 보여 줘요. 엔터코드는 환경 변수 TALLYBIRD_AGENCY_CODE에서 읽고,\n"
    "없으면 새로 만들어 code로 함께 보여 줘요.\n";

}  // namespace

int runShare(const Args& args) {
  std::string statePath, agency, kind, today;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    // Whatever isn't one of the four options counts as a file, and that includes an unknown word
    // starting with dashes.
    if (a != "--state" && a != "--agency" && a != "--kind" && a != "--today") {
      files.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) {
      std::cerr << a << " 뒤에 값이 필요해요.\n" << kUsage;
      return 2;
    }
    // Whatever follows an option is taken as its value, even another option's name. A repeated
    // option keeps its last value.
    const std::string& v = args[++i];
    (a == "--state" ? statePath : a == "--agency" ? agency : a == "--kind" ? kind : today) = v;
  }
  if (statePath.empty() || agency.empty() || files.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  auto picked = readSeasonInputs(statePath, files);
  if (!picked) {
    std::cerr << picked.error() << "\n";
    return 1;
  }
  Json callArgs = seasonCallArgs(*picked, today);
  callArgs["name"] = agency;
  // Left out when not given, so the command sees no kind instead of an empty one.
  if (!kind.empty()) callArgs["kind"] = kind;
  std::vector<uint8_t> none;
  auto made = callCore("outputs.shareLink", callArgs, picked->input, none, "확인용 페이지를 만들지 못했어요.");
  if (!made) {
    std::cerr << made.error() << "\n";
    return 1;
  }
  Json out = Json::object();
  std::string code;
  // A variable that is set but empty is still used as the code and goes to the length check below;
  // a new code is made only when the variable is absent.
  if (const char* fromEnv = std::getenv("TALLYBIRD_AGENCY_CODE")) {
    code = fromEnv;
  } else {
    auto bytes = randomBytes(cloud::kAgencyCodeBytes);
    if (!bytes) {
      std::cerr << bytes.error() << "\n";
      return 1;
    }
    code = cloud::generatedAgencyCode(*bytes);
    // Only a generated code is printed, since nobody could open the page without learning it here.
    // One from the environment is not echoed.
    out["code"] = code;
  }
  if (!cloud::agencyCodeLongEnough(code)) {
    std::cerr << "엔터코드는 " << cloud::kMinAgencyCodeChars << "자 이상이어야 해요.\n";
    return 1;
  }
  // Both are drawn anew on each run, so the same page and code don't give a repeatable row.
  auto linkKey = randomBytes(cloud::kLinkKeyBytes), iv = randomBytes(12);
  if (!linkKey || !iv) {
    std::cerr << "난수를 만들지 못했어요.\n";
    return 1;
  }
  const auto sealed = cloud::sealShare((*made)["page"].get<std::string>(), code, *linkKey, *iv);
  out["row"] = Json{{"kdf", sealed.kdf}, {"ciphertext", sealed.ciphertext}, {"proof", sealed.proof}};
  // The link key is put in the fragment and not in the row. Browsers don't send the part after #
  // to a server, so whoever stores the row doesn't get the key from a page request.
  out["fragment"] = "#k=" + sealed.linkKey;
  out["digest"] = (*made)["digest"];
  std::cout << out.dump(1) << "\n";
  return 0;
}

}  // namespace tb::cli
