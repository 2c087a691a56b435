// Regular expressions with JavaScript semantics on code points: \s knows
// U+00A0, U+3000 and U+FEFF, "i" folds case, lengths count characters.
// Use this instead of std::regex on bytes. A search that would backtrack
// without end (stacked quantifiers) gives up and finds nothing.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::text {

class Pattern {
 public:
  // source: the expression between the slashes; flags: "i", "m", "s" ("g", "u", "y" ignored).
  explicit Pattern(std::string_view source, std::string_view flags = "");
  ~Pattern();
  Pattern(const Pattern&);
  Pattern& operator=(const Pattern&);

  // An expression JavaScript would reject matches nothing; error() says why.
  bool valid() const;
  const std::string& error() const;

  bool test(std::string_view text) const;
  // Groups of the first match (index 0 = whole match; a group that took no
  // part is empty); nullopt when none.
  std::optional<std::vector<std::string>> exec(std::string_view text) const;
  // The groups of every match, left to right (text.matchAll(/source/g)).
  std::vector<std::vector<std::string>> matchAll(std::string_view text) const;
  // text.split(/source/): the pieces between matches, with the groups of
  // each match in between.
  std::vector<std::string> split(std::string_view text) const;
  // text.replace(/source/g, replacement) with $1-style references.
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tb::text
