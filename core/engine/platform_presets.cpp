/*
 * Keeps a fixed table of platform presets and one of fee rules, and copies a chosen preset into a
 * settlement config. applyPreset finds the row through findPreset and overwrites the config's
 * platform, unit, share basis and fees. feeBasisNote works the other way, comparing a config's fee
 * with the table the fee came from. Both tables are function-local statics, built on first use, so
 * pointers and string views into them last for the rest of the program.
 */
#include "core/engine/platform_presets.h"

namespace tb::engine {
namespace {

struct PresetFee {
  SourceFeeRule rule;
  std::string_view note;
};

const std::vector<PresetFee>& youtubeFees() {
  static const std::vector<PresetFee> fees = {
      {{"account", "계좌 후원", {"계좌", "입금", "무통장", "account", "bank"}, 1000, 0, false},
       "실제 정산서 견본에서 거꾸로 계산한 값이에요. 우리 회사 정산서와 맞춰 보세요."},
      {{"funnation", "펀네이션", {"펀네이션", "funnation"}, 1000, 0, false},
       "공개 자료가 없어 임시로 정한 값이에요(2026년 10월 기준)."},
      {{"platform", "웹후원 (투네이션 등)", {}, 2000, 0, false},
       "투네이션은 결제 수단마다 2~33%라 평균에 가깝게 정한 값이에요(2026년 10월 기준)."},
  };
  return fees;
}

}  // namespace

const std::vector<PlatformPreset>& platformPresets() {
  static const std::vector<PlatformPreset> presets = {
      {"panda", "팬더티비", 100, "gross", std::nullopt, {{60, ""}, {65, ""}, {70, ""}},
       "후원하트 1개 100원 · 총 후원액에 지급률 · 환전율은 코드(60·65·70)",
       "팬더티비 엔터에서 흔히 쓰는 환전 코드예요. 엔터 · BJ마다 다를 수 있어요.", true},
      {"youtube", "유튜브", 1, "net", kFullBp, {}, "투네이션 · 계좌 후원(원화) · 수수료 뺀 금액에 지급률", "", true},
      {"soop", "SOOP(숲)", 100, "gross", std::nullopt, {{60, "일반"}, {70, "베스트"}, {80, "파트너"}},
       "별풍선 1개 100원 · 총 후원액에 지급률 · 환전율은 등급별(일반 60 · 베스트 70 · 파트너 80)",
       "SOOP BJ 가이드의 별풍선 환전 단가예요(2026년 10월 확인).", true},
      {"chzzk", "치지직", 1, "gross", std::nullopt, {{60, "루키"}, {70, "프로"}, {80, "파트너"}},
       "치즈 1개 1원 · 총 후원액에 지급률 · 환전율은 등급별(루키 · 프로 · 챌린저 · 파트너, 내 비율은 치지직 스튜디오에서)",
       "기사 · 커뮤니티 자료 값이에요. 치지직은 등급별 비율을 공개하지 않아요(2026년 10월 확인). 치지직 스튜디오 "
       "「내 정보 › 활동 혜택 안내」의 내 비율을 넣어 주세요.",
       false},
  };
  return presets;
}

const PlatformPreset* findPreset(std::string_view id) {
  for (const auto& p : platformPresets())
    if (p.id == id) return &p;
  return nullptr;
}

std::vector<SourceFeeRule> presetSourceFees(std::string_view id) {
  std::vector<SourceFeeRule> out;
  if (id == "youtube")
    for (const auto& f : youtubeFees()) out.push_back(f.rule);
  return out;
}

// Matches on id, deductBp and perCountKrw together, so editing either amount drops the note; the
// rule's other fields are not compared.
std::optional<std::string_view> feeBasisNote(const SourceFeeRule& fee) {
  for (const auto& f : youtubeFees())
    if (f.rule.id == fee.id && f.rule.deductBp == fee.deductBp && f.rule.perCountKrw == fee.perCountKrw) return f.note;
  return std::nullopt;
}

SettlementConfig applyPreset(SettlementConfig config, std::string_view id) {
  const PlatformPreset* p = findPreset(id);
  // An unknown id returns the config unchanged, including its existing fees.
  if (!p) return config;
  config.platform = std::string(p->id);
  config.unitKrw = static_cast<double>(p->unitKrw);
  config.shareBasis = std::string(p->shareBasis);
  // Replaces the fee list instead of merging, so any id but "youtube" empties it.
  config.sourceFees = presetSourceFees(id);
  // A preset without companyNetBp leaves the value the config already had.
  if (p->companyNetBp) config.companyNetBp = *p->companyNetBp;
  return config;
}

}  // namespace tb::engine
