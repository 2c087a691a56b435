/*
 * Exposes the formatting functions as commands. Three adapters wrap functions that take a single
 * "value", one for each parameter type, and lambdas handle other argument names, extra arguments
 * or a conversion first. The handlers keep no state between calls. A missing field takes the
 * default given beside its name, but one of the wrong type, such as text for a number, throws and
 * comes back from run() as a failure.
 */
#include "core/api/api.h"
#include "core/engine/arith.h"
#include "core/format/korean.h"

namespace tb::api {
namespace {

Handler text(std::string (*fn)(double)) {
  // fn is captured by value because the handler outlives this call.
  return [fn](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
    return Reply{Json(fn(a.value("value", 0.0))), {}};
  };
}

Handler money(std::string (*fn)(int64_t)) {
  return [fn](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
    // The type of the default decides how the field is read: a plain 0 would read an int, too
    // small for 3,000,000,000 won. A fraction is dropped, 1500.9 to 1500.
    return Reply{Json(fn(a.value("value", int64_t{0}))), {}};
  };
}

Handler words(std::string (*fn)(std::string_view)) {
  return [fn](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
    // The string read here lives until fn returns, long enough for the view passed to it.
    return Reply{Json(fn(a.value("value", std::string()))), {}};
  };
}

}  // namespace

void addFormatCommands(std::vector<Command>& out) {
  using namespace tb::format;
  // The adapter has to match the function's parameter type: text for double, money for int64_t,
  // words for string_view.
  out.push_back({"format.count", text(&count)});
  out.push_back({"format.won", money(&won)});
  out.push_back({"format.signedWon", money(&signedWon)});
  out.push_back({"format.roundedWon", text(&roundedWon)});
  out.push_back({"format.roundedNumber", text(&roundedNumber)});
  out.push_back({"format.shortWon", money(&shortWon)});
  out.push_back({"format.percent", text(&percent)});
  out.push_back({"format.shortDate", words(&shortDate)});
  out.push_back({"format.koreanDate", words(&koreanDate)});
  out.push_back({"format.objectParticle", words(&objectParticle)});
  out.push_back({"format.taxModeLabel", words(&taxModeLabel)});
  out.push_back({"format.deadlineLabel", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   return Reply{Json(deadlineLabel(a.value("value", int64_t{0}))), {}};
                 }});
  out.push_back({"format.unitWord", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   // Same default unit as format.amountLabel, so the two agree when unitKrw is
                   // left out.
                   return Reply{Json(unitWord(a.value("unitKrw", int64_t{100}))), {}};
                 }});
  out.push_back({"format.amountLabel", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   return Reply{Json(amountLabel(a.value("unitKrw", int64_t{100}))), {}};
                 }});
  out.push_back({"format.taxNote", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   // Either amount may be left out and then counts as 0.
                   return Reply{Json(taxNote(a.value("vatKrw", int64_t{0}), a.value("withholdingKrw", int64_t{0}))), {}};
                 }});
  out.push_back({"format.particle", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   return Reply{Json(particle(a.value("value", std::string()), a.value("pair", std::string("을/를")))), {}};
                 }});
  // Units of a file in won (⌊units × unit won⌋, as the engine counts them), formatted.
  out.push_back({"format.unitsWon", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   // The unit is read as a double to keep its fraction: 3 units at 1.5 won make
                   // 4.5, floored to 4. Without unitKrw a unit is one won, unlike the 100 assumed
                   // by format.unitWord.
                   const auto u = engine::UnitWon::of(a.value("unitKrw", 1.0));
                   return Reply{Json(won(engine::wonFloor(a.value("units", int64_t{0}), u))), {}};
                 }});
  out.push_back({"format.placeWord", [](const Json& a, std::span<const uint8_t>) -> Result<Reply> {
                   // Needs a JSON boolean; a 0 or 1 fails instead of being converted.
                   return Reply{Json(placeWord(a.value("desktop", false))), {}};
                 }});
}

}  // namespace tb::api
