// The outputs' commands: the whole export bundle as one ZIP, one file of it
// alone, the statement pages saved alone and the re-transfer bank workbook,
// all from the same arguments as engine.settle plus the document settings.
#include "core/api/api.h"
#include "core/api/season_inputs.h"
#include "core/api/settled_season.h"
#include "core/cloud/codes.h"
#include "core/engine/loaded_files.h"
#include "core/engine/settle_session.h"
#include "core/outputs/bank_transfer.h"
#include "core/outputs/bundle_zip.h"
#include "core/outputs/export_bundle.h"
#include "core/outputs/export_marks.h"
#include "core/outputs/file_names.h"
#include "core/outputs/file_set.h"
#include "core/outputs/house_style.h"
#include "core/outputs/period_key.h"
#include "core/outputs/print_pages.h"
#include "core/outputs/statement_pages.h"
#include "core/xlsx/writer.h"

namespace tb::api {
namespace {

constexpr const char* kHtmlMime = "text/html;charset=utf-8";
constexpr const char* kXlsxMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
constexpr const char* kCsvMime = "text/csv;charset=utf-8";

// A missing scope means "all". Any other word fails here, before the files are read and settled.
Result<outputs::ExportScope> scopeArg(const Json& args) {
  std::string scope = args.value("scope", std::string("all"));
  if (scope != "all" && scope != "final") return fail("묶음 범위(scope)는 all 또는 final 이어야 해요.");
  return scope == "final" ? outputs::ExportScope::final : outputs::ExportScope::all;
}

std::string mimeOf(const std::string& path) {
  if (path.ends_with(".html")) return kHtmlMime;
  if (path.ends_with(".csv")) return kCsvMime;
  // Whatever is neither .html nor .csv is taken for a workbook, so a new kind of output file needs
  // its own line above.
  return kXlsxMime;
}

// A single saved file: its name and kind in the value, the file in the bytes.
Reply fileReply(std::string name, std::vector<uint8_t> bytes, Json extra = Json::object()) {
  // Worked out before the next line moves the name away.
  std::string mime = mimeOf(name);
  Json value{{"name", std::move(name)}, {"mime", mime}};
  // Extra keys are laid over the value, so an extra "name" or "mime" would replace the one set
  // above.
  for (auto& [k, v] : extra.items()) value[k] = v;
  return Reply{std::move(value), std::move(bytes)};
}

Result<Reply> outputsExport(const Json& args, std::span<const uint8_t> input) {
  auto scope = scopeArg(args);
  if (!scope) return fail(scope.error());
  auto season = settleSeason(args, input);
  if (!season) return fail(season.error());
  // The blocker is checked before anything is built, so a blocked season gives its message and no
  // ZIP.
  if (season->blocker) return fail(*season->blocker);
  // Only the final scope insists on a payout; with "all" the export goes on without one.
  if (*scope == outputs::ExportScope::final && !season->out.payout)
    return fail("지급 계산이 꺼져 있어 최종 묶음을 만들 수 없어요.");
  auto in = exportInputOf(*season, args, input);
  if (!in) return fail(in.error());
  auto zip = outputs::buildZip(outputs::exportFiles(*in, *scope), season->today);
  // The season name comes from the config the payout was calculated with; without a payout the
  // stored state's config supplies it.
  std::string seasonName = season->out.payout ? season->out.payout->config.season : season->state.config.season;
  return Reply{Json{{"name", outputs::zipName(season->fileName, seasonName)}, {"entries", zip.paths}},
               std::move(zip.bytes)};
}

// One file of the bundle by the path outputs.export lists it under.
Result<Reply> outputsFile(const Json& args, std::span<const uint8_t> input) {
  auto scope = scopeArg(args);
  if (!scope) return fail(scope.error());
  std::string path = args.value("path", std::string());
  if (path.empty()) return fail("받을 파일 경로(path)가 빠졌어요.");
  auto season = settleSeason(args, input);
  if (!season) return fail(season.error());
  if (season->blocker) return fail(*season->blocker);
  auto in = exportInputOf(*season, args, input);
  if (!in) return fail(in.error());
  outputs::UsedPaths used;
  // The plan is walked in the bundle's order and each path is claimed before it is compared,
  // because the match is on the name claim returns, not on planned.path. Skipping the claim for
  // files that are not wanted could change the names of later ones. Only the matching file is
  // made; the others stay unbuilt.
  for (auto& planned : outputs::planExport(*in, *scope)) {
    if (used.claim(planned.path) != path) continue;
    size_t slash = path.rfind('/');
    // The saved name drops the folders, so "a/b.csv" is saved as "b.csv", while the reply's "path"
    // keeps the full one.
    return fileReply(slash == std::string::npos ? path : path.substr(slash + 1), planned.make(), Json{{"path", path}});
  }
  return fail("「" + path + "」 파일은 이 묶음에 없어요.");
}

Result<Reply> outputsBjPage(const Json& args, std::span<const uint8_t> input) {
  std::string name = args.value("name", std::string());
  if (name.empty()) return fail("BJ 이름(name)이 빠졌어요.");
  auto season = settleSeason(args, input);
  if (!season) return fail(season.error());
  if (!season->out.payout) return fail("지급 계산이 꺼져 있어 BJ용 정산서를 만들 수 없어요.");
  // The context points at the season's rounds instead of copying them, so the season has to
  // outlive the page building below.
  outputs::PageContext pc{season->title, season->today, &season->out.rounds, season->fi->roundDates};
  auto page = outputs::buildBjPage(*season->out.payout, name, pc);
  if (!page) return fail(page.error());
  // The page text is copied byte for byte into the reply. The name goes through safeFileName here
  // because it becomes part of a file name; the lookup above uses it unchanged.
  return fileReply(outputs::safeFileName(name) + "_BJ정산서.html", {page->begin(), page->end()});
}

// The confirmation page of one recipient on a given date: an agency gets its
// confirmation page, a person paid directly the streamer page.
Result<std::string> recipientPage(const Season& season, const std::string& name, const std::string& kind,
                                  const std::string& madeOn) {
  // Needs a season with a payout, which pagedSeason has checked for both callers. An empty kind
  // matches on the name alone, and the loop does not stop at a match: if an agency and an
  // individual share a name, the later one in the list decides the page.
  const engine::Recipient* recipient = nullptr;
  for (const auto& r : season.out.payout->recipients)
    if (r.name == name && (kind.empty() || r.kind == kind)) recipient = &r;
  outputs::PageContext pc{season.title, madeOn, &season.out.rounds, season.fi->roundDates};
  // A name that matches no recipient also goes to buildSharePage, together with the asked kind,
  // and the result of that call is handed on as it is.
  return recipient && recipient->kind != "agency" ? outputs::buildBjPage(*season.out.payout, name, pc)
                                                  : outputs::buildSharePage(*season.out.payout, name, pc, kind);
}

// The recipient's name and kind, and the season with a payout to page.
Result<Season> pagedSeason(const Json& args, std::span<const uint8_t> input, std::string& name,
                                  std::string& kind) {
  // name and kind are filled for the caller even when a later check fails. The argument checks
  // come first so that a bad request costs no settling.
  name = args.value("name", std::string());
  if (name.empty()) return fail("받는 곳 이름(name)이 빠졌어요.");
  kind = args.value("kind", std::string());
  // Empty is allowed and means the caller does not say which kind; recipientPage then looks at the
  // name only.
  if (!kind.empty() && kind != "agency" && kind != "individual")
    return fail("받는 곳 종류(kind)는 agency 또는 individual 이어야 해요.");
  auto season = settleSeason(args, input);
  if (!season) return fail(season.error());
  if (!season->out.payout) return fail("지급 계산이 꺼져 있어 확인용 페이지를 만들 수 없어요.");
  return season;
}

Result<Reply> outputsSharePage(const Json& args, std::span<const uint8_t> input) {
  std::string name, kind;
  auto season = pagedSeason(args, input, name, kind);
  if (!season) return fail(season.error());
  auto page = recipientPage(*season, name, kind, season->today);
  if (!page) return fail(page.error());
  return fileReply(outputs::safeFileName(name) + "_정산서.html", {page->begin(), page->end()});
}

// The page a share link seals, and its digest taken on the undated page.
Result<Reply> outputsShareLink(const Json& args, std::span<const uint8_t> input) {
  std::string name, kind;
  auto season = pagedSeason(args, input, name, kind);
  if (!season) return fail(season.error());
  auto page = recipientPage(*season, name, kind, season->today);
  if (!page) return fail(page.error());
  // The same page is built a second time with a fixed day in place of today. Its digest therefore
  // does not move with the date: a settlement unchanged between Monday and Tuesday gives two
  // different dated pages but one digest. Both calls must keep the same name and kind, or the
  // digest would describe another page.
  auto undated = recipientPage(*season, name, kind, outputs::kUndatedPageDay);
  if (!undated) return fail(undated.error());
  return Reply{Json{{"page", std::move(page.value())}, {"digest", cloud::cyrb53Hex(*undated)}}, {}};
}

// The bank workbook of the transfers that came back, for sending them again.
Result<Reply> outputsRetransfer(const Json& args, std::span<const uint8_t> input) {
  auto season = settleSeason(args, input);
  if (!season) return fail(season.error());
  if (season->blocker) return fail(*season->blocker);
  if (!season->out.payout) return fail("지급 계산이 꺼져 있어 재이체 파일을 만들 수 없어요.");
  const engine::SettlementResult& result = *season->out.payout;
  // The returned transfers are looked up under the season's period, and the marks below must use
  // that same period so that holds and account changes belong to the same payments.
  std::vector<std::string> keys = outputs::returnedKeys(season->state, result, season->period);
  if (keys.empty()) return fail("돌아온 이체가 없어요. 재이체 파일은 「돌아왔어요」로 표시한 곳만 담아요.");
  outputs::PaymentMarks marks = outputs::paymentMarksOf(season->state, result, season->period);
  outputs::BankWorkbookOptions bo;
  bo.title = season->title;
  bo.marks.holds = marks.holds;
  bo.marks.accountChanges = marks.accountChanges;
  // Limits the workbook to the returned recipients; the whole result is still passed in, so this
  // list is what keeps the others out.
  bo.only = keys;
  bo.fontName = outputs::fontForUserAgent(args.value("userAgent", std::string()));
  auto bytes = xlsx::workbookToBuffer(outputs::buildBulkTransferWorkbook(result, bo), season->today);
  // The keys go back with the file, so the page can tell which recipients the workbook was made
  // for.
  return fileReply(outputs::safeFileName(season->title) + "_재이체.xlsx", std::move(bytes),
                   Json{{"recipients", keys}});
}

// The export bar's description of the whole bundle.
Result<Reply> outputsFileSet(const Json& args, std::span<const uint8_t> input) {
  auto season = settleSeason(args, input);
  if (!season) return fail(season.error());
  // A season without a payout is described too: the counts then get a null pointer instead of a
  // result, and the command does not fail.
  auto set = outputs::describeFileSet(
      outputs::fileSetCounts(*season->fi, season->out.payout ? &*season->out.payout : nullptr));
  return Reply{Json{{"items", set.items}, {"fileCount", set.fileCount}}, {}};
}

// The printed pages of one target, laid out by the page: every figure and text here.
Result<Reply> outputsPrintPages(const Json& args, std::span<const uint8_t> input) {
  outputs::PrintInput in;
  in.target = args.value("target", std::string());
  in.name = args.value("name", std::string());
  // Only these two targets are about one name. Other targets pass with an empty name and are left
  // for printPages to judge.
  if ((in.target == "bj" || in.target == "agency") && in.name.empty()) return fail("인쇄할 이름(name)이 빠졌어요.");
  auto season = settleSeason(args, input);
  if (!season) return fail(season.error());
  if (!season->out.payout) return fail("지급 계산이 꺼져 있어 인쇄할 정산서가 없어요.");
  const std::string& seasonName = season->out.payout->config.season;
  // Falls back step by step: the payout's season name, then the file name, then a plain word, so
  // the printed heading is not left empty.
  in.season = !seasonName.empty() ? seasonName : !season->fileName.empty() ? season->fileName : "시즌";
  // A list sent by the page wins even when it is empty, and entries that are not strings are
  // skipped. Without a list the chosen rounds are used, or the file's own rounds when none were
  // chosen.
  if (auto it = args.find("roundsDisplay"); it != args.end() && it->is_array()) {
    for (const auto& r : *it)
      if (r.is_string()) in.rounds.push_back(r.get<std::string>());
  } else {
    in.rounds = season->rounds ? *season->rounds : season->fi->rounds;
  }
  in.today = season->today;
  // Borrowed from the season, which stays alive until the pages have been turned into JSON.
  in.breakdown = &season->out.rounds;
  in.staff = args.value("staff", false);
  auto pages = outputs::printPages(*season->out.payout, in);
  if (!pages) return fail(pages.error());
  Json value = outputs::toJson(*pages);
  // Added after the conversion because the label is no part of the print result; a missing
  // argument is passed on as an empty string.
  value["watermark"] = outputs::watermarkLabel(args.value("watermark", std::string()));
  return Reply{std::move(value), {}};
}

}  // namespace

// Callers find a command by these strings, so renaming one breaks its callers although the code
// still compiles.
void addOutputCommands(std::vector<Command>& out) {
  out.push_back({"outputs.export", outputsExport});
  out.push_back({"outputs.file", outputsFile});
  out.push_back({"outputs.bjPage", outputsBjPage});
  out.push_back({"outputs.sharePage", outputsSharePage});
  out.push_back({"outputs.shareLink", outputsShareLink});
  out.push_back({"outputs.retransfer", outputsRetransfer});
  out.push_back({"outputs.fileSet", outputsFileSet});
  out.push_back({"outputs.printPages", outputsPrintPages});
}

}  // namespace tb::api
