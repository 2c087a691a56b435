// A small backtracking regular-expression engine with JavaScript semantics,
// working on code points. The expression is parsed into a tree, compiled to
// a program of simple steps and run on an explicit backtracking stack, so a
// long text cannot overflow the call stack and both builds behave the same.
#include "core/text/pattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>

#include "core/text/case_fold.h"
#include "core/text/unicode.h"
#include "core/text/utf8.h"

namespace tb::text {
namespace {

constexpr size_t kMaxProgramSize = 200000;  // counted repeats are unrolled; this bounds them
// The parser, the walks over the tree and the lookarounds in run all recurse as groups nest, so
// this also limits how deep the call stack gets.
constexpr int kMaxNesting = 200;            // group depth the parser accepts
// Stands for "no upper limit" in a repeat. parseBraces caps written numbers one below it, so a
// huge count cannot be mistaken for it.
constexpr uint32_t kUnbounded = std::numeric_limits<uint32_t>::max();
// Some expressions backtrack exponentially (stacked quantifiers over the same
// characters). A search that has retried this many branches gives up and
// reports no match instead of hanging the program.
constexpr uint64_t kMaxBacktracks = 1'000'000;

bool isLineTerminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }
bool isWordChar(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// With the i flag both sides are folded: emit folds the expression's characters once, run folds
// the text's as it reads them.
char32_t fold(char32_t c) { return jsCanonicalCase(c); }

enum class ClassEscape : uint8_t { Digit, NotDigit, Word, NotWord, Space, NotSpace };

bool matchesEscape(ClassEscape e, char32_t c) {
  switch (e) {
    case ClassEscape::Digit: return isDigit(c);
    case ClassEscape::NotDigit: return !isDigit(c);
    case ClassEscape::Word: return isWordChar(c);
    case ClassEscape::NotWord: return !isWordChar(c);
    case ClassEscape::Space: return isJsSpace(c);
    case ClassEscape::NotSpace: return !isJsSpace(c);
  }
  return false;
}

// The members of one bracket class or of a shorthand such as \d. An empty list matches nothing, so
// [] always fails and [^] takes any character, line breaks included.
struct CharClass {
  std::vector<std::pair<char32_t, char32_t>> ranges;
  std::vector<ClassEscape> escapes;
  bool negated = false;

  bool containsExactly(char32_t c) const {
    for (const auto& [lo, hi] : ranges)
      if (c >= lo && c <= hi) return true;
    for (auto e : escapes)
      if (matchesEscape(e, c)) return true;
    return false;
  }
  // Tries the character, its canonical case and then whatever else shares that case. Negation
  // comes last: with the i flag, 'a' against [^A] is found through its fold 'A' and so refused,
  // where negating the first lookup would let it through.
  bool matches(char32_t c, bool ignoreCase) const {
    bool in = containsExactly(c);
    if (!in && ignoreCase) {
      const char32_t f = fold(c);
      in = containsExactly(f);
      for (char32_t other : charactersFoldingTo(f))
        if (!in) in = containsExactly(other);
    }
    return in != negated;
  }
};

// ---- Syntax tree -----------------------------------------------------------

enum class NodeKind : uint8_t {
  Empty, Char, Any, Class, Seq, Alt, Group, Repeat, LineStart, LineEnd, WordBoundary, NotWordBoundary,
  Backref, Look
};

// One shape for every kind of tree node; kind decides which fields mean something. Group, Look and
// Repeat keep their body in kids[0], Seq and Alt one entry per part.
struct Node {
  NodeKind kind = NodeKind::Empty;
  char32_t ch = 0;
  // Left at -1, it marks a group that captures nothing, or a named backreference the Pattern
  // constructor still has to resolve.
  int index = -1;          // class index, capture number, or backreference number
  uint32_t min = 0, max = 0;
  bool greedy = true;
  bool negate = false;     // negative lookaround
  bool behind = false;     // lookbehind
  std::vector<Node> kids;
};

// Recursive descent: alternation calls sequence, sequence calls term, and term calls group, which
// starts over with alternation. Each step leaves pos just past what it read. An error does not
// throw; it is noted in error, and the callers stop when they see it.
struct Parser {
  std::u32string src;
  size_t pos = 0;
  int groupCount = 0;
  int totalGroups = 0;
  int depth = 0;
  std::map<std::string, int> names;
  std::vector<CharClass>& classes;
  std::string error;

  explicit Parser(std::u32string s, std::vector<CharClass>& cls) : src(std::move(s)), classes(cls) {
    totalGroups = countGroups();
  }

  bool atEnd() const { return pos >= src.size(); }
  // Gives 0 past the end, which a NUL written in the expression also gives, so callers that must
  // tell the two apart ask atEnd as well.
  char32_t peek(size_t ahead = 0) const { return pos + ahead < src.size() ? src[pos + ahead] : 0; }
  // The first message wins, because later ones are consequences: "([a" fails as an unterminated
  // character class, and the "unterminated group" noticed on the way out is dropped.
  bool failWith(const char* message) {
    if (error.empty()) error = message;
    return false;
  }

  // Capture groups are counted first so \N can tell a backreference from an
  // octal escape, as JavaScript does.
  int countGroups() const {
    int n = 0;
    bool inClass = false;
    for (size_t i = 0; i < src.size(); ++i) {
      const char32_t c = src[i];
      // Skips the escaped character too, so "\(" is not counted. Parentheses inside a class are
      // passed over as well, while "(?<name>" counts and "(?<=" or "(?<!" do not.
      if (c == '\\') ++i;
      else if (inClass) inClass = c != ']';
      else if (c == '[') inClass = true;
      else if (c == '(' && (i + 1 >= src.size() || src[i + 1] != '?' ||
                            (i + 2 < src.size() && src[i + 2] == '<' && i + 3 < src.size() && src[i + 3] != '=' &&
                             src[i + 3] != '!')))
        ++n;
    }
    return n;
  }

  // A lone alternative is returned as its own sequence, so an Alt node always has at least two
  // kids. Either of them may be empty, as in "a|".
  Node parseAlternation() {
    Node first = parseSequence();
    if (peek() != '|' || atEnd()) return first;
    Node alt;
    alt.kind = NodeKind::Alt;
    alt.kids.push_back(std::move(first));
    while (!atEnd() && peek() == '|') {
      ++pos;
      alt.kids.push_back(parseSequence());
    }
    return alt;
  }

  Node parseSequence() {
    Node seq;
    seq.kind = NodeKind::Seq;
    // A ')' is left unread here. parseGroup consumes it when a group is open; at the top level it
    // stays, and the constructor reports it as unmatched.
    while (!atEnd() && peek() != '|' && peek() != ')' && error.empty()) {
      Node term = parseTerm();
      if (!error.empty()) break;
      seq.kids.push_back(std::move(term));
    }
    return seq;
  }

  // {n}, {n,} or {n,m}; anything else leaves '{' a plain character.
  bool parseBraces(uint32_t& min, uint32_t& max) {
    size_t p = pos + 1;
    // Reads one decimal number, stopping the value at kUnbounded - 1 instead of letting it wrap.
    // False means there was no digit, which is what makes "{,3}" plain text.
    auto number = [&](uint32_t& out) {
      const size_t start = p;
      uint64_t v = 0;
      while (p < src.size() && isDigit(src[p])) v = std::min<uint64_t>(v * 10 + (src[p++] - '0'), kUnbounded - 1);
      out = static_cast<uint32_t>(v);
      return p > start;
    };
    if (!number(min)) return false;
    max = min;
    if (p < src.size() && src[p] == ',') {
      ++p;
      max = kUnbounded;
      if (p < src.size() && isDigit(src[p])) number(max);
    }
    // pos moves only once the closing brace is found, so after a failure the caller can read the
    // '{' again as a character.
    if (p >= src.size() || src[p] != '}') return false;
    pos = p + 1;
    return true;
  }

  // Reads one atom and the quantifier after it, if there is one. The quantifier wraps the atom in
  // a Repeat node; without one the atom is returned bare.
  Node parseTerm() {
    Node atom;
    const char32_t c = peek();
    bool quantifiable = true;
    switch (c) {
      case '^': ++pos; atom.kind = NodeKind::LineStart; quantifiable = false; break;
      case '$': ++pos; atom.kind = NodeKind::LineEnd; quantifiable = false; break;
      case '.': ++pos; atom.kind = NodeKind::Any; break;
      // JavaScript lets a lookahead be repeated but not a lookbehind, so only the latter is closed
      // to quantifiers.
      case '(': atom = parseGroup(); quantifiable = !(atom.kind == NodeKind::Look && atom.behind); break;
      case '[': atom = parseClass(); break;
      case '\\':
        if (peek(1) == 'b' || peek(1) == 'B') {
          atom.kind = peek(1) == 'b' ? NodeKind::WordBoundary : NodeKind::NotWordBoundary;
          pos += 2;
          quantifiable = false;
        } else {
          atom = parseAtomEscape();
        }
        break;
      // A quantifier read where a term should begin has nothing before it: at the start, after '('
      // or '|', or after another quantifier as in "a**".
      case '*': case '+': case '?':
        failWith("nothing to repeat");
        return atom;
      // A complete {n,m} here is an error like a leading '*'; a brace that does not form one, as
      // in "{x", is an ordinary character.
      case '{': {
        uint32_t a, b;
        const size_t save = pos;
        if (parseBraces(a, b)) {
          pos = save;
          failWith("nothing to repeat");
          return atom;
        }
        ++pos;
        atom.kind = NodeKind::Char;
        atom.ch = c;
        break;
      }
      default:
        ++pos;
        atom.kind = NodeKind::Char;
        atom.ch = c;
    }
    if (!error.empty()) return atom;
    uint32_t min, max;
    const char32_t q = peek();
    if (atEnd()) return atom;
    if (q == '*') min = 0, max = kUnbounded, ++pos;
    else if (q == '+') min = 1, max = kUnbounded, ++pos;
    else if (q == '?') min = 0, max = 1, ++pos;
    else if (q != '{' || !parseBraces(min, max)) return atom;
    if (!quantifiable) {
      failWith("nothing to repeat");
      return atom;
    }
    if (min > max) {
      failWith("numbers out of order in {} quantifier");
      return atom;
    }
    Node rep;
    rep.kind = NodeKind::Repeat;
    rep.min = min;
    rep.max = max;
    // A '?' straight after a quantifier makes it lazy, which later only swaps the order in which
    // the two ways out of the loop are tried.
    if (!atEnd() && peek() == '?') rep.greedy = false, ++pos;
    rep.kids.push_back(std::move(atom));
    return rep;
  }

  // Entered at '('. The index is taken before the body is parsed, so numbers follow the opening
  // parentheses: in ((a)b) the outer group is 1 and the inner 2. emitRepeat relies on this order.
  Node parseGroup() {
    ++pos;  // '('
    if (++depth > kMaxNesting) {
      failWith("too deeply nested");
      return {};
    }
    Node g;
    g.kind = NodeKind::Group;
    if (peek() == '?') {
      const char32_t k = peek(1);
      if (k == ':') {
        pos += 2;
      } else if (k == '=' || k == '!') {
        g.kind = NodeKind::Look;
        g.negate = k == '!';
        pos += 2;
      } else if (k == '<' && (peek(2) == '=' || peek(2) == '!')) {
        g.kind = NodeKind::Look;
        g.behind = true;
        g.negate = peek(2) == '!';
        pos += 3;
      } else if (k == '<') {
        pos += 2;
        std::string name;
        while (!atEnd() && peek() != '>') appendUtf8(name, src[pos++]);
        if (atEnd() || name.empty() || names.count(name)) {
          failWith("invalid capture group name");
          return g;
        }
        ++pos;
        g.index = ++groupCount;
        names[name] = g.index;
      } else {
        failWith("invalid group");
        return g;
      }
    } else {
      g.index = ++groupCount;
    }
    g.kids.push_back(parseAlternation());
    if (peek() != ')' || atEnd()) {
      failWith("unterminated group");
      return g;
    }
    ++pos;
    --depth;
    return g;
  }

  // \x, \u, \c and friends; returns false when the escape is not one of them.
  bool parseCharEscape(char32_t e, char32_t& out) {
    // Reads exactly that many hex digits and moves pos only when all are there. On failure v holds
    // a partial value, so callers must overwrite it.
    auto hex = [&](size_t digits, char32_t& v) {
      v = 0;
      for (size_t i = 0; i < digits; ++i) {
        const char32_t h = peek(i);
        int d = isDigit(h) ? int(h - '0') : (h >= 'a' && h <= 'f') ? int(h - 'a' + 10) : (h >= 'A' && h <= 'F') ? int(h - 'A' + 10) : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<char32_t>(d);
      }
      pos += digits;
      return true;
    };
    switch (e) {
      case 't': out = '\t'; return true;
      case 'n': out = '\n'; return true;
      case 'v': out = '\v'; return true;
      case 'f': out = '\f'; return true;
      case 'r': out = '\r'; return true;
      // Without two hex digits the escape is the letter itself, and what follows is read as
      // ordinary text.
      case 'x': if (!hex(2, out)) out = 'x'; return true;
      case 'u': {
        if (peek() == '{') {
          const size_t save = pos;
          ++pos;
          char32_t v = 0;
          size_t n = 0;
          while (!atEnd() && peek() != '}' && n < 7) {
            char32_t d;
            if (!hex(1, d)) break;
            v = v * 16 + d;
            ++n;
          }
          if (n > 0 && peek() == '}' && v <= 0x10FFFF) {
            ++pos;
            out = v;
            return true;
          }
          pos = save;
          out = 'u';
          return true;
        }
        if (!hex(4, out)) {
          out = 'u';
          return true;
        }
        // A surrogate pair written as two escapes is one character.
        if (out >= 0xD800 && out <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
          const size_t save = pos;
          pos += 2;
          char32_t lo;
          if (hex(4, lo) && lo >= 0xDC00 && lo <= 0xDFFF) out = 0x10000 + ((out - 0xD800) << 10) + (lo - 0xDC00);
          else pos = save;
        }
        return true;
      }
      case 'c': {
        const char32_t l = peek();
        if ((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')) {
          ++pos;
          // Upper and lower case give the same control character: 'A' is 65 and 'a' is 97, and
          // both leave 1.
          out = l % 32;
        } else {
          --pos;  // "\c" without a letter is a backslash
          out = '\\';
        }
        return true;
      }
      case '0':
        // \0 is NUL only when no digit follows; otherwise it begins an octal escape, so \012 is 1
        // * 8 + 2 = 10, a line feed.
        if (!isDigit(peek())) {
          out = 0;
          return true;
        }
        [[fallthrough]];
      default:
        if (e >= '0' && e <= '7') {  // legacy octal escape
          // Takes up to three digits while the value stays within 255. \400 stops at 4 * 8 + 0 =
          // 32, because another digit would make 256, and so reads as a space followed by "0".
          uint32_t v = e - '0';
          for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7' && v * 8 + (peek() - '0') <= 0377; ++i)
            v = v * 8 + (src[pos++] - '0');
          out = v;
          return true;
        }
        return false;
    }
  }

  bool classEscape(char32_t e, ClassEscape& out) {
    switch (e) {
      case 'd': out = ClassEscape::Digit; return true;
      case 'D': out = ClassEscape::NotDigit; return true;
      case 'w': out = ClassEscape::Word; return true;
      case 'W': out = ClassEscape::NotWord; return true;
      case 's': out = ClassEscape::Space; return true;
      case 'S': out = ClassEscape::NotSpace; return true;
      default: return false;
    }
  }

  Node parseAtomEscape() {
    ++pos;  // '\'
    Node n;
    if (atEnd()) {
      failWith("\\ at end of pattern");
      return n;
    }
    const char32_t e = src[pos++];
    ClassEscape ce;
    if (classEscape(e, ce)) {
      // A shorthand outside brackets becomes a class holding just that escape, so run needs no
      // separate step for it.
      CharClass cls;
      cls.escapes.push_back(ce);
      n.kind = NodeKind::Class;
      n.index = static_cast<int>(classes.size());
      classes.push_back(std::move(cls));
      return n;
    }
    if (e >= '1' && e <= '9') {
      // The whole number is tried as a group first. With one group, \12 is no reference, so pos
      // returns to just after the 1 and the digits are read again as octal, giving character 10.
      const size_t save = pos;
      int v = static_cast<int>(e - '0');
      while (isDigit(peek()) && v < 100000) v = v * 10 + static_cast<int>(src[pos++] - '0');
      if (v <= totalGroups) {
        n.kind = NodeKind::Backref;
        n.index = v;
        return n;
      }
      pos = save;
    }
    // In an expression without capture groups \k is simply the letter k. The name may belong to a
    // group that comes later, which is why it is not looked up here.
    if (e == 'k' && peek() == '<' && totalGroups > 0) {
      size_t end = pos + 1;
      std::string name;
      while (end < src.size() && src[end] != '>') appendUtf8(name, src[end++]);
      if (end < src.size()) {
        pos = end + 1;
        // Resolved once every group name is known; ch holds the pending index.
        n.kind = NodeKind::Backref;
        pendingNames.push_back(std::move(name));
        // Counted from 1, so the constructor reads pendingNames[ch - 1].
        n.ch = static_cast<char32_t>(pendingNames.size());
        return n;
      }
    }
    n.kind = NodeKind::Char;
    if (!parseCharEscape(e, n.ch)) n.ch = e;  // identity escape
    return n;
  }

  Node parseClass() {
    ++pos;  // '['
    CharClass cls;
    if (peek() == '^' && !atEnd()) cls.negated = true, ++pos;
    // One class member: a character (returns true) or a class escape.
    auto member = [&](char32_t& ch, bool& isEscape, ClassEscape& ce) {
      // Exactly one output is filled: ce when isEscape is set, ch otherwise. The caller must look
      // at the flag before using either.
      isEscape = false;
      const char32_t c = src[pos++];
      if (c != '\\') {
        ch = c;
        return;
      }
      if (atEnd()) {
        ch = '\\';
        return;
      }
      const char32_t e = src[pos++];
      if (classEscape(e, ce)) {
        isEscape = true;
        return;
      }
      // Inside brackets \b is the backspace character, not a word boundary.
      if (e == 'b') ch = 8;
      else if (e == '-') ch = '-';
      else if (!parseCharEscape(e, ch)) ch = e;
    };
    // The first ']' ends the class, even directly after '[' or '[^'; countGroups uses the same
    // rule, and the two must agree or group numbers shift.
    while (!atEnd() && peek() != ']') {
      char32_t a = 0, b = 0;
      bool escA, escB;
      ClassEscape ceA, ceB;
      member(a, escA, ceA);
      // A shorthand cannot start a range. In [\d-z] the dash is read next as a member of its own,
      // followed by z.
      if (escA) {
        cls.escapes.push_back(ceA);
        continue;
      }
      // A dash just before ']' is not a range, so [a-] holds 'a' and '-'.
      if (peek() == '-' && pos + 1 < src.size() && src[pos + 1] != ']') {
        ++pos;
        member(b, escB, ceB);
        if (escB) {  // [a-\d]: both ends and the dash are members
          cls.ranges.push_back({a, a});
          cls.ranges.push_back({'-', '-'});
          cls.escapes.push_back(ceB);
          continue;
        }
        if (a > b) {
          failWith("range out of order in character class");
          return {};
        }
        cls.ranges.push_back({a, b});
      } else {
        cls.ranges.push_back({a, a});
      }
    }
    if (atEnd()) {
      failWith("unterminated character class");
      return {};
    }
    ++pos;  // ']'
    Node n;
    n.kind = NodeKind::Class;
    n.index = static_cast<int>(classes.size());
    classes.push_back(std::move(cls));
    return n;
  }

  // Names from \k<name> in the order they were read; the Backref nodes point into this list until
  // the tree is complete.
  std::vector<std::string> pendingNames;
};

// ---- Program ---------------------------------------------------------------

enum class Op : uint8_t {
  // Split tries target a first and keeps b for backtracking. Mark notes where a loop pass began
  // and CheckProgress fails if the pass consumed nothing. Any takes line breaks, AnyLine does not.
  Char, Any, AnyLine, Class, Split, Jump, Save, Mark, CheckProgress, Reset, LineStart, LineEnd,
  WordBoundary, NotWordBoundary, Backref, Look, Match
};

struct Inst {
  Op op;
  uint32_t a = 0;  // char, class, target, slot or sub-program
  uint32_t b = 0;  // second target, slot range end, or flags
};

struct Program {
  std::vector<Inst> code;
  std::vector<uint32_t> subStarts;  // lookaround bodies, each ending in Match
};

}  // namespace

// Everything a compiled expression needs. The constructor fills it in and the running methods are
// const: captures, backtracking stack and budget are passed in by the caller, so one search leaves
// nothing behind for the next.
struct Pattern::Impl {
  std::vector<CharClass> classes;
  Program program;
  int groups = 0;          // capture groups, not counting the whole match
  int marks = 0;           // progress registers of loops
  std::map<std::string, int> names;
  bool ignoreCase = false, multiline = false, dotAll = false;
  std::string error;

  // The characters a match can start with, when the expression tells; lets
  // the search skip start positions without running the program.
  struct FirstChars {
    // Cleared when the set cannot be told ('.' or a backreference comes first) or when the whole
    // expression can match the empty text, as then no start position may be skipped.
    bool usable = true;
    std::array<bool, 128> ascii{};
    std::vector<char32_t> others;  // sorted
    std::vector<int> classes;
  } first;

  void addFirst(char32_t c) {
    if (c < 128) first.ascii[c] = true;
    else first.others.push_back(c);
  }

  // Adds what n can start with; returns whether n can match the empty text.
  bool collectFirst(const Node& n) {
    switch (n.kind) {
      case NodeKind::Char:
        addFirst(ignoreCase ? fold(n.ch) : n.ch);
        return false;
      case NodeKind::Class:
        first.classes.push_back(n.index);
        return false;
      case NodeKind::Any:
      case NodeKind::Backref:
        first.usable = false;
        return true;
      // Goes on as long as the parts can be empty: a?b can start with 'a' or 'b', and whatever
      // follows b no longer matters. Assertions count as empty, so the part behind them is still
      // collected.
      case NodeKind::Seq:
        for (const auto& k : n.kids)
          if (!collectFirst(k)) return false;
        return true;
      case NodeKind::Alt: {
        bool nullable = false;
        // The call stands before the || on purpose: every alternative has to add its characters,
        // even after one has turned out nullable.
        for (const auto& k : n.kids) nullable = collectFirst(k) || nullable;
        return nullable;
      }
      case NodeKind::Group: return collectFirst(n.kids[0]);
      case NodeKind::Repeat: return collectFirst(n.kids[0]) || n.min == 0;
      default: return true;  // empty and zero-width assertions
    }
  }

  // Characters were stored folded under the i flag, so the folded one is looked up; classes get
  // the original, since matches does its own folding.
  bool canStartWith(char32_t c) const {
    const char32_t f = ignoreCase ? fold(c) : c;
    if (f < 128 ? first.ascii[f] : std::binary_search(first.others.begin(), first.others.end(), f)) return true;
    for (int k : first.classes)
      if (classes[static_cast<size_t>(k)].matches(c, ignoreCase)) return true;
    return false;
  }

  // Slots 0 and 1 bound the whole match, 2g and 2g + 1 bound group g, and the loop marks follow.
  // Two groups and one loop need 2 * 3 + 1 = 7 slots, with the mark in slot 6.
  size_t slotCount() const { return 2 * (static_cast<size_t>(groups) + 1) + static_cast<size_t>(marks); }

  void compile(const Node& root) {
    // The set may be larger than what can really start a match, which only costs a wasted attempt;
    // a missing character would lose matches.
    if (collectFirst(root)) first.usable = false;
    // canStartWith uses a binary search on this list.
    std::sort(first.others.begin(), first.others.end());
    emit(root);
    program.code.push_back({Op::Match});
  }

  // Once the limit is passed, emit returns early and leaves jumps unfinished. The error set here
  // keeps search and matchAt from running such a program.
  bool tooBig() {
    if (program.code.size() <= kMaxProgramSize) return false;
    if (error.empty()) error = "pattern too large";
    return true;
  }

  // Finds the lowest and highest capture number in the subtree. Numbers follow the opening
  // parentheses, so the groups inside one body form an unbroken range and lo to hi names no group
  // outside it.
  static bool hasCaptures(const Node& n, int& lo, int& hi) {
    bool any = false;
    if (n.kind == NodeKind::Group && n.index > 0) {
      lo = std::min(lo, n.index);
      hi = std::max(hi, n.index);
      any = true;
    }
    for (const auto& k : n.kids) any = hasCaptures(k, lo, hi) || any;
    return any;
  }

  void emit(const Node& n) {
    if (tooBig()) return;
    auto& code = program.code;
    switch (n.kind) {
      case NodeKind::Empty: break;
      case NodeKind::Char: code.push_back({Op::Char, ignoreCase ? fold(n.ch) : n.ch}); break;
      case NodeKind::Any: code.push_back({dotAll ? Op::Any : Op::AnyLine}); break;
      case NodeKind::Class: code.push_back({Op::Class, static_cast<uint32_t>(n.index)}); break;
      case NodeKind::LineStart: code.push_back({Op::LineStart}); break;
      case NodeKind::LineEnd: code.push_back({Op::LineEnd}); break;
      case NodeKind::WordBoundary: code.push_back({Op::WordBoundary}); break;
      case NodeKind::NotWordBoundary: code.push_back({Op::NotWordBoundary}); break;
      case NodeKind::Backref: code.push_back({Op::Backref, static_cast<uint32_t>(n.index)}); break;
      case NodeKind::Seq:
        for (const auto& k : n.kids) emit(k);
        break;
      case NodeKind::Alt: {
        std::vector<size_t> jumps;
        for (size_t i = 0; i < n.kids.size(); ++i) {
          const bool last = i + 1 == n.kids.size();
          // For a|b the code is 0 Split(1, 3), 1 Char a, 2 Jump 4, 3 Char b. Targets are filled in
          // by index once known, because growing the vector would invalidate a pointer to the
          // instruction.
          const size_t split = code.size();
          if (!last) code.push_back({Op::Split, static_cast<uint32_t>(split + 1)});
          emit(n.kids[i]);
          if (!last) {
            jumps.push_back(code.size());
            code.push_back({Op::Jump});
            code[split].b = static_cast<uint32_t>(code.size());
          }
        }
        for (size_t j : jumps) code[j].a = static_cast<uint32_t>(code.size());
        break;
      }
      case NodeKind::Group:
        // Both ends are written as they are passed. Through backtracking these writes are undone,
        // so a group abandoned halfway leaves no trace.
        if (n.index > 0) code.push_back({Op::Save, static_cast<uint32_t>(2 * n.index)});
        emit(n.kids[0]);
        if (n.index > 0) code.push_back({Op::Save, static_cast<uint32_t>(2 * n.index + 1)});
        break;
      case NodeKind::Look: {
        // The body is a program of its own, jumped over and run to its own Match.
        const size_t jumpOver = code.size();
        code.push_back({Op::Jump});
        const uint32_t start = static_cast<uint32_t>(code.size());
        emit(n.kids[0]);
        code.push_back({Op::Match});
        code[jumpOver].a = static_cast<uint32_t>(code.size());
        // Lookarounds inside the body have already added their entries, so the start is recorded
        // after emitting it and the last index is this one's own.
        program.subStarts.push_back(start);
        code.push_back({Op::Look, static_cast<uint32_t>(program.subStarts.size() - 1),
                        (n.negate ? 1u : 0u) | (n.behind ? 2u : 0u)});
        break;
      }
      case NodeKind::Repeat: emitRepeat(n); break;
    }
  }

  // A counted repeat is unrolled: a{2,4} becomes two plain copies and two optional ones. Every
  // copy shares the same group numbers but gets its own loop registers.
  void emitRepeat(const Node& n) {
    auto& code = program.code;
    const Node& body = n.kids[0];
    int lo = std::numeric_limits<int>::max(), hi = 0;
    const bool captures = hasCaptures(body, lo, hi);
    // Each iteration starts with its groups unset, as in JavaScript.
    auto emitBody = [&] {
      // For groups 3 and 4 this clears slots 6 to 9, the end (10) being exclusive.
      if (captures) code.push_back({Op::Reset, static_cast<uint32_t>(2 * lo), static_cast<uint32_t>(2 * hi + 2)});
      emit(body);
    };
    // The required copies carry no progress check, since they may match nothing: (a?){2} accepts
    // the empty text.
    for (uint32_t i = 0; i < n.min && !tooBig(); ++i) emitBody();
    if (n.max == n.min) return;
    // The target in a is tried first, so a greedy repeat puts the body there and a lazy one the
    // exit.
    const auto split = [&](size_t at, uint32_t body, uint32_t exit) {
      code[at].a = n.greedy ? body : exit;
      code[at].b = n.greedy ? exit : body;
    };
    if (n.max == kUnbounded) {
      // loop: Split(body, exit); Mark r; body; CheckProgress r; Jump loop
      const uint32_t reg = static_cast<uint32_t>(marks++);
      // For a* at the start the code is 0 Split(1, 5), 1 Mark, 2 Char a, 3 CheckProgress, 4 Jump
      // 0. Without the check, (a?)* would go round forever at one position.
      const size_t loop = code.size();
      code.push_back({Op::Split});
      code.push_back({Op::Mark, reg});
      emitBody();
      code.push_back({Op::CheckProgress, reg});
      code.push_back({Op::Jump, static_cast<uint32_t>(loop)});
      split(loop, static_cast<uint32_t>(loop + 1), static_cast<uint32_t>(code.size()));
      return;
    }
    // Optional copies, each leaving to the common exit.
    std::vector<size_t> splits;
    // Each optional copy may leave for the common end, but the next can be reached only through
    // the one before it, so the count runs from min up to max without gaps.
    for (uint32_t i = n.min; i < n.max && !tooBig(); ++i) {
      const uint32_t reg = static_cast<uint32_t>(marks++);
      splits.push_back(code.size());
      code.push_back({Op::Split});
      code.push_back({Op::Mark, reg});
      emitBody();
      code.push_back({Op::CheckProgress, reg});
    }
    for (size_t at : splits) split(at, static_cast<uint32_t>(at + 1), static_cast<uint32_t>(code.size()));
  }

  // ---- Running ----

  struct Frame {
    // The stack mixes two kinds of entry: a branch to resume at pc, and the old value of a slot to
    // put back. Popping in order restores the slots to what they were when the branch was taken.
    uint32_t pc;
    uint32_t slot;    // kNoSlot for a branch to retry
    int64_t value;    // the position to retry, or the slot's old value
  };
  static constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

  bool atWordBoundary(const std::u32string& t, size_t pos) const {
    const bool before = pos > 0 && isWordChar(t[pos - 1]);
    const bool after = pos < t.size() && isWordChar(t[pos]);
    return before != after;
  }

  // Runs the program from pc at pos; slots receive the captures. With
  // mustEndAt set, only a match ending there counts (lookbehind).
  bool run(uint32_t startPc, size_t startPos, const std::u32string& t, std::vector<int64_t>& slots,
           std::vector<Frame>& stack, uint64_t& budget, int64_t mustEndAt = -1) const {
    // A nested run must therefore be given a stack of its own, or it would wipe the branches of
    // the outer one.
    stack.clear();
    uint32_t pc = startPc;
    size_t pos = startPos;
    const auto& code = program.code;
    // Slot writes during a match go through here so that backtracking can undo them; a direct
    // write would let values from a failed branch leak into the next.
    auto set = [&](uint32_t slot, int64_t v) {
      stack.push_back({0, slot, slots[slot]});
      slots[slot] = v;
    };
    for (;;) {
      bool ok = true;
      const Inst& in = code[pc];
      switch (in.op) {
        case Op::Char:
          ok = pos < t.size() && (ignoreCase ? fold(t[pos]) : t[pos]) == in.a;
          if (ok) ++pos, ++pc;
          break;
        case Op::Any:
          ok = pos < t.size();
          if (ok) ++pos, ++pc;
          break;
        case Op::AnyLine:
          ok = pos < t.size() && !isLineTerminator(t[pos]);
          if (ok) ++pos, ++pc;
          break;
        case Op::Class:
          ok = pos < t.size() && classes[in.a].matches(t[pos], ignoreCase);
          if (ok) ++pos, ++pc;
          break;
        case Op::Split:
          // Remembers the other way together with the position; later slot writes are stacked on
          // top of it and undone first.
          stack.push_back({in.b, kNoSlot, static_cast<int64_t>(pos)});
          pc = in.a;
          break;
        case Op::Jump: pc = in.a; break;
        case Op::Save: set(in.a, static_cast<int64_t>(pos)); ++pc; break;
        case Op::Mark: set(static_cast<uint32_t>(2 * (groups + 1)) + in.a, static_cast<int64_t>(pos)); ++pc; break;
        case Op::CheckProgress:
          // The loop pass consumed nothing, so this path fails and backtracking finds another way,
          // such as the exit kept by the loop's Split.
          ok = slots[2 * (groups + 1) + in.a] != static_cast<int64_t>(pos);
          if (ok) ++pc;
          break;
        case Op::Reset:
          // Slots already unset are skipped, which saves undo entries on every pass of a loop.
          for (uint32_t s = in.a; s < in.b; ++s)
            if (slots[s] != -1) set(s, -1);
          ++pc;
          break;
        case Op::LineStart:
          ok = pos == 0 || (multiline && isLineTerminator(t[pos - 1]));
          if (ok) ++pc;
          break;
        case Op::LineEnd:
          ok = pos == t.size() || (multiline && isLineTerminator(t[pos]));
          if (ok) ++pc;
          break;
        case Op::WordBoundary:
        case Op::NotWordBoundary:
          ok = atWordBoundary(t, pos) == (in.op == Op::WordBoundary);
          if (ok) ++pc;
          break;
        case Op::Backref: {
          // A reference past the last group (the parser may keep one) matches the empty text.
          const bool known = 2 * static_cast<size_t>(in.a) + 1 < slots.size();
          const int64_t s = known ? slots[2 * in.a] : -1, e = known ? slots[2 * in.a + 1] : -1;
          if (s >= 0 && e >= s) {  // an unset group matches the empty text
            const size_t len = static_cast<size_t>(e - s);
            ok = pos + len <= t.size();
            for (size_t i = 0; ok && i < len; ++i) {
              const char32_t x = t[static_cast<size_t>(s) + i], y = t[pos + i];
              ok = ignoreCase ? fold(x) == fold(y) : x == y;
            }
            if (ok) pos += len;
          }
          if (ok) ++pc;
          break;
        }
        case Op::Look: {
          // The bits are those emit packed: 1 for negative, 2 for lookbehind.
          const bool negate = in.b & 1, behind = in.b & 2;
          // The body works on a copy, so a failed or negative lookaround changes no capture. Its
          // stack is dropped afterwards, so a lookaround that has matched is not retried in
          // another way.
          std::vector<int64_t> inner = slots;
          std::vector<Frame> innerStack;
          bool found = false;
          if (!behind) {
            found = run(program.subStarts[in.a], pos, t, inner, innerStack, budget);
          } else {
            // Looks for a start from which the body ends exactly at pos, nearest first: at pos 2
            // it tries 2, 1 and 0. The decrement sits in the condition because an unsigned counter
            // cannot go below zero.
            for (size_t from = pos + 1; from-- > 0 && !found;) {
              inner = slots;
              found = run(program.subStarts[in.a], from, t, inner, innerStack, budget, static_cast<int64_t>(pos));
            }
          }
          if (budget == 0) return false;  // the lookaround gave up, so its answer means nothing
          ok = found != negate;
          if (ok && found && !negate) {
            // Captures made inside a positive lookaround stay.
            for (uint32_t s = 2; s < static_cast<uint32_t>(2 * (groups + 1)); ++s)
              if (inner[s] != slots[s]) set(s, inner[s]);
          }
          if (ok) ++pc;
          break;
        }
        case Op::Match:
          // In a lookbehind, a body that ends elsewhere counts as a failure, and backtracking goes
          // on to look for another length.
          if (mustEndAt < 0 || static_cast<int64_t>(pos) == mustEndAt) {
            slots[1] = static_cast<int64_t>(pos);
            return true;
          }
          ok = false;
          break;
      }
      if (ok) continue;
      // Backtrack: undo slot writes down to the last branch.
      for (;;) {
        // False means either that no branch is left or that the budget ran out; callers look at
        // budget to tell that they should stop trying.
        if (stack.empty() || budget == 0) return false;
        const Frame f = stack.back();
        stack.pop_back();
        if (f.slot != kNoSlot) {
          slots[f.slot] = f.value;
          continue;
        }
        pc = f.pc;
        pos = static_cast<size_t>(f.value);
        // Only resumed branches are charged, not restored slots. Lookarounds draw on the same
        // count through the reference.
        --budget;
        break;
      }
    }
  }

  // A match starting exactly at start (the sticky flag's search).
  bool matchAt(const std::u32string& t, size_t start, std::vector<int64_t>& slots, std::vector<Frame>& stack) const {
    if (!error.empty()) return false;
    // Values from an earlier attempt would otherwise show up as captures. run sets the end in slot
    // 1 but never the start, so slot 0 is filled in here.
    std::fill(slots.begin(), slots.end(), -1);
    slots[0] = static_cast<int64_t>(start);
    uint64_t budget = kMaxBacktracks;
    return run(0, start, t, slots, stack, budget);
  }

  std::vector<std::string> groupsOf(const std::u32string& t, const std::vector<int64_t>& slots) const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(groups) + 1);
    for (int g = 0; g <= groups; ++g) {
      // A group that took no part in the match has -1 here and comes out as an empty string, the
      // same as one that matched nothing.
      const int64_t s = slots[2 * g], e = slots[2 * g + 1];
      out.push_back(s >= 0 && e >= s ? toUtf8(std::u32string_view(t).substr(s, e - s)) : std::string());
    }
    return out;
  }

  // First match at or after from; slots[0..1] hold its bounds.
  bool search(const std::u32string& t, size_t from, std::vector<int64_t>& slots) const {
    if (!error.empty()) return false;
    // Without the m flag a leading ^ holds only at position 0, so one attempt is enough. ^a|b
    // begins with Split instead and is searched in the ordinary way.
    const bool anchored = !multiline && !program.code.empty() && program.code[0].op == Op::LineStart;
    std::vector<Frame> stack;
    // One budget covers all start positions of this search, so a long text does not multiply the
    // limit.
    uint64_t budget = kMaxBacktracks;
    // The end of the text is a start position too, as $ or an empty match can succeed there.
    for (size_t start = from; start <= t.size(); ++start) {
      if (first.usable && !anchored) {
        while (start < t.size() && !canStartWith(t[start])) ++start;
        if (start == t.size()) return false;  // every match needs a character
      }
      std::fill(slots.begin(), slots.end(), -1);
      slots[0] = static_cast<int64_t>(start);
      if (run(0, start, t, slots, stack, budget)) return true;
      if (anchored || budget == 0) break;
    }
    return false;
  }
};

// Parses, resolves names and compiles. Any problem ends up in error instead of being thrown, and
// then nothing is compiled: test finds nothing and valid returns false.
Pattern::Pattern(std::string_view source, std::string_view flags) : impl_(std::make_unique<Impl>()) {
  Impl& im = *impl_;
  // The letters g, u and y are accepted but switch nothing here. An unknown letter is an error
  // that takes precedence over any found while parsing.
  for (char f : flags) {
    if (f == 'i') im.ignoreCase = true;
    else if (f == 'm') im.multiline = true;
    else if (f == 's') im.dotAll = true;
    else if (f != 'g' && f != 'u' && f != 'y') im.error = "invalid flags";
  }
  Parser parser(toUtf32(source), im.classes);
  Node root = parser.parseAlternation();
  if (parser.error.empty() && !parser.atEnd()) parser.failWith("unmatched ')'");
  // Named backreferences: resolve \k<name> now that every name is known.
  if (parser.error.empty() && !parser.pendingNames.empty()) {
    // Pointers into the tree are fine here because no node is added or moved until the names are
    // filled in.
    std::vector<Node*> refs;
    auto walk = [&](auto&& self, Node& n) -> void {
      if (n.kind == NodeKind::Backref && n.index == -1) refs.push_back(&n);
      for (auto& k : n.kids) self(self, k);
    };
    walk(walk, root);
    for (Node* r : refs) {
      auto it = parser.names.find(parser.pendingNames[r->ch - 1]);
      if (it == parser.names.end()) parser.failWith("invalid named reference");
      else r->index = it->second;
    }
  }
  if (im.error.empty()) im.error = parser.error;
  im.groups = parser.groupCount;
  im.names = parser.names;
  if (im.error.empty()) im.compile(root);
}

Pattern::~Pattern() = default;
// Copies get an Impl of their own, so no two patterns share compiled state.
Pattern::Pattern(const Pattern& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Pattern& Pattern::operator=(const Pattern& other) {
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}

bool Pattern::valid() const { return impl_->error.empty(); }
const std::string& Pattern::error() const { return impl_->error; }

// The text is turned into code points first, so '.' takes a whole character and positions in slots
// are not byte offsets.
bool Pattern::test(std::string_view text) const {
  std::vector<int64_t> slots(impl_->slotCount(), -1);
  return impl_->search(toUtf32(text), 0, slots);
}

std::optional<std::vector<std::string>> Pattern::exec(std::string_view text) const {
  const std::u32string t = toUtf32(text);
  std::vector<int64_t> slots(impl_->slotCount(), -1);
  if (!impl_->search(t, 0, slots)) return std::nullopt;
  return impl_->groupsOf(t, slots);
}

std::vector<std::vector<std::string>> Pattern::matchAll(std::string_view text) const {
  const std::u32string t = toUtf32(text);
  std::vector<int64_t> slots(impl_->slotCount(), -1);
  std::vector<std::vector<std::string>> out;
  // Searching a* in "ba" finds an empty match at 0, "a" at 1 and an empty one at 2; from then
  // becomes 3, past the end, and the loop stops.
  for (size_t from = 0; from <= t.size() && impl_->search(t, from, slots);) {
    out.push_back(impl_->groupsOf(t, slots));
    const size_t s = static_cast<size_t>(slots[0]), e = static_cast<size_t>(slots[1]);
    from = e == s ? e + 1 : e;  // an empty match moves on by one character
  }
  return out;
}

// Tries the separator at each position in turn, as JavaScript does. "a1b" split by \d matches at
// 1, gives "a", moves piece to 2 and ends with "b".
std::vector<std::string> Pattern::split(std::string_view text) const {
  const std::u32string t = toUtf32(text);
  const Impl& im = *impl_;
  std::vector<int64_t> slots(im.slotCount(), -1);
  std::vector<Impl::Frame> stack;
  std::vector<std::string> out;
  // An empty text gives no pieces when the separator matches it, and one empty piece when it does
  // not.
  if (t.empty()) {
    if (!im.matchAt(t, 0, slots, stack)) out.emplace_back();
    return out;
  }
  size_t piece = 0;
  for (size_t q = piece; q < t.size();) {
    if (!im.matchAt(t, q, slots, stack)) {
      ++q;
      continue;
    }
    const size_t e = std::min(static_cast<size_t>(slots[1]), t.size());
    // An empty match where the piece begins would cut off nothing and never advance, so it is
    // passed over. Splitting "ab" by an empty expression thus gives "a" and "b".
    if (e == piece) {
      ++q;
      continue;
    }
    out.push_back(toUtf8(std::u32string_view(t).substr(piece, q - piece)));
    auto groups = im.groupsOf(t, slots);
    // Captured groups go between the pieces; entry 0, the separator itself, is left out.
    for (size_t g = 1; g < groups.size(); ++g) out.push_back(std::move(groups[g]));
    piece = q = e;
  }
  out.push_back(toUtf8(std::u32string_view(t).substr(piece)));
  return out;
}

// copied marks how much of the text has been written out, from where the next search begins. They
// differ after an empty match, when the character stepped over still has to be copied.
std::string Pattern::replaceAll(std::string_view text, std::string_view replacement) const {
  const std::u32string t = toUtf32(text);
  const std::u32string rep = toUtf32(replacement);
  const Impl& im = *impl_;
  std::vector<int64_t> slots(im.slotCount(), -1);
  std::u32string out;
  size_t copied = 0, from = 0;
  auto group = [&](int g) {
    const int64_t s = slots[2 * g], e = slots[2 * g + 1];
    if (s >= 0 && e >= s) out.append(t, static_cast<size_t>(s), static_cast<size_t>(e - s));
  };
  while (from <= t.size() && im.search(t, from, slots)) {
    const size_t s = static_cast<size_t>(slots[0]), e = static_cast<size_t>(slots[1]);
    out.append(t, copied, s - copied);
    for (size_t i = 0; i < rep.size(); ++i) {
      const char32_t c = rep[i];
      const char32_t n = i + 1 < rep.size() ? rep[i + 1] : 0;
      if (c != '$' || i + 1 >= rep.size()) {
        out.push_back(c);
      } else if (n == '$') {
        out.push_back('$'), ++i;
      } else if (n == '&') {
        group(0), ++i;
      } else if (n == '`') {
        out.append(t, 0, s), ++i;
      } else if (n == '\'') {
        out.append(t, e, std::u32string::npos), ++i;
      } else if (isDigit(n)) {
        // $nn when that group exists, else $n, else the text as written.
        const char32_t n2 = i + 2 < rep.size() ? rep[i + 2] : 0;
        const int one = static_cast<int>(n - '0');
        // With one group, $12 is group 1 followed by "2", while $01 is group 1. When neither
        // reading fits, only the '$' is written and the digits follow as plain text.
        const int two = isDigit(n2) ? one * 10 + static_cast<int>(n2 - '0') : -1;
        if (two >= 1 && two <= im.groups) group(two), i += 2;
        else if (one >= 1 && one <= im.groups) group(one), i += 1;
        else out.push_back(c);
      } else if (n == '<' && !im.names.empty()) {
        // Without a closing '>' the text stays as written. With one, an unknown name is replaced
        // by nothing.
        const size_t close = rep.find('>', i + 2);
        if (close == std::u32string::npos) {
          out.push_back(c);
        } else {
          const auto it = im.names.find(toUtf8(rep.substr(i + 2, close - i - 2)));
          if (it != im.names.end()) group(it->second);
          i = close;
        }
      } else {
        out.push_back(c);
      }
    }
    // Replacing an empty match by "-" in "ab" gives "-a-b-": copied stays at the match while from
    // moves on by one, so each letter is written before the next dash.
    copied = e;
    from = e == s ? e + 1 : e;  // an empty match moves on by one character
  }
  out.append(t, std::min(copied, t.size()), std::u32string::npos);
  return toUtf8(out);
}

}  // namespace tb::text
