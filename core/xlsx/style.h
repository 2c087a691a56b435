// A cell's look as one record: font, fill, border, alignment and number
// format. Workbooks keep each distinct record once (style_pool.h).
#pragma once
#include <optional>
#include <string>

namespace tb::xlsx {

// Font properties left unset fall back to the workbook's default font.
struct Font {
  std::optional<std::string> name;
  std::optional<double> size;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<std::string> color;  // ARGB
  bool operator==(const Font&) const = default;
};

struct BorderEdge {
  std::string style;  // "", "thin", "medium", "double", ...
  std::string color;  // ARGB
  bool operator==(const BorderEdge&) const = default;
};

struct Border {
  BorderEdge left, right, top, bottom;
  bool operator==(const Border&) const = default;
};

struct Alignment {
  std::string horizontal;  // "", "left", "center", "right"
  std::string vertical;    // "", "top", "center", "bottom"
  bool wrap = false;
  int indent = 0;
  bool operator==(const Alignment&) const = default;
};

struct Style {
  Font font;
  std::string fill;    // ARGB of a solid fill, "" for none
  Border border;
  Alignment alignment;
  std::string numFmt;  // "" for General
  bool operator==(const Style&) const = default;
};

}  // namespace tb::xlsx
