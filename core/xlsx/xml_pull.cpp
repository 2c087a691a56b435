/*
 * Walks an XML document from front to back and hands out one event per call: a start tag, an end
 * tag, a piece of text, the end or a failure. Names, attribute values and text are views into the
 * document, so its bytes must outlive the parser. Entities stay undecoded until a caller asks for
 * the text or an attribute. End tags are not matched against their start tags; callers follow the
 * nesting they care about.
 */
#include "core/xlsx/xml_pull.h"

#include <cstring>

#include "core/text/utf8.h"

namespace tb::xlsx::inline reading {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool endsName(char c) { return isSpace(c) || c == '/' || c == '>' || c == '='; }

// Drops the namespace prefix, so "x:row" and "row" both give "row".
std::string_view localName(std::string_view qualified) {
  size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

const char* const kDamaged = "XML 내용이 손상됐어요";

}  // namespace

// Copies plain runs whole and decodes the references between them. On a bad reference it returns
// false, and out keeps what was appended before it.
bool appendDecoded(std::string_view raw, std::string& out) {
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t amp = raw.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(pos));
      return true;
    }
    out.append(raw.substr(pos, amp - pos));
    size_t semi = raw.find(';', amp);
    // Leaves at most 11 characters between & and ;, so #x10FFFF (8) still fits with three leading
    // zeros.
    if (semi == std::string_view::npos || semi - amp > 12) return false;
    std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
    if (ref == "lt") {
      out += '<';
    } else if (ref == "gt") {
      out += '>';
    } else if (ref == "amp") {
      out += '&';
    } else if (ref == "quot") {
      out += '"';
    } else if (ref == "apos") {
      out += '\'';
    } else if (ref.size() >= 2 && ref[0] == '#') {
      bool hex = ref[1] == 'x';
      std::string_view digits = ref.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      uint32_t cp = 0;
      for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        // For "#x41" this goes 4, then 4 * 16 + 1 = 65, the letter A.
        cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        // Checked after each digit, so cp cannot wrap around 32 bits however many digits follow.
        if (cp > 0x10FFFF) return false;
      }
      // Zero and the surrogate range are not characters XML allows, and surrogates have no valid
      // UTF-8 form.
      if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
      text::appendUtf8(out, static_cast<char32_t>(cp));
    } else {
      return false;
    }
    pos = semi + 1;
  }
  return true;
}

XmlPull::XmlPull(std::string_view doc) : doc_(doc) {
  // Skips a UTF-8 byte order mark, which would otherwise come out as a text event before the first
  // tag.
  if (doc_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

// Makes the failure final: the stored message makes later next() calls fail again, and clearing
// pendingEnd_ keeps a stray End from coming first.
XmlPull::Event XmlPull::failed(std::string message) {
  error_ = std::move(message);
  pos_ = doc_.size();
  pendingEnd_ = false;
  return Event::Failed;
}

XmlPull::Event XmlPull::next() {
  // Second half of a self-closing tag: <c/> gives Start, then End, with name_ still set from the
  // Start.
  if (pendingEnd_) {
    pendingEnd_ = false;
    return Event::End;
  }
  // Comments and processing instructions are skipped in a loop, not by
  // recursion, so a long run of them cannot exhaust the stack.
  for (;;) {
    if (!error_.empty()) return Event::Failed;
    if (pos_ >= doc_.size()) return Event::Done;
    const char* base = doc_.data();
    const size_t size = doc_.size();
    if (base[pos_] != '<') {
      const void* lt = std::memchr(base + pos_, '<', size - pos_);
      size_t end = lt ? static_cast<size_t>(static_cast<const char*>(lt) - base) : size;
      text_ = doc_.substr(pos_, end - pos_);
      textIsRaw_ = false;
      pos_ = end;
      return Event::Text;
    }
    std::string_view rest = doc_.substr(pos_);
    if (rest.size() < 2) return failed(kDamaged);
    char second = rest[1];
    if (second == '?') {
      size_t end = rest.find("?>");
      if (end == std::string_view::npos) return failed(kDamaged);
      pos_ += end + 2;
      continue;
    }
    if (second == '!') {
      if (rest.substr(0, 4) == "<!--") {
        // Searching from 4 keeps the opening dashes from counting as the closing ones, so "<!-->"
        // does not end the comment.
        size_t end = rest.find("-->", 4);
        if (end == std::string_view::npos) return failed(kDamaged);
        pos_ += end + 3;
        continue;
      }
      if (rest.substr(0, 9) == "<![CDATA[") {
        size_t end = rest.find("]]>", 9);
        if (end == std::string_view::npos) return failed(kDamaged);
        text_ = rest.substr(9, end - 9);
        // CDATA is literal: appendText must copy "&amp;" from it as five characters, not decode
        // it.
        textIsRaw_ = true;
        pos_ += end + 3;
        return Event::Text;
      }
      // DOCTYPE and everything it may carry (ENTITY declarations above all).
      return failed("XML 안에 문서 형식 선언(DOCTYPE/ENTITY)이 들어 있어 열지 않았어요");
    }
    if (second == '/') {
      size_t end = rest.find('>');
      if (end == std::string_view::npos) return failed(kDamaged);
      std::string_view qualified = rest.substr(2, end - 2);
      while (!qualified.empty() && isSpace(qualified.back())) qualified.remove_suffix(1);
      name_ = localName(qualified);
      pos_ += end + 1;
      return Event::End;
    }
    // Start tag: name, attributes, then > or />.
    size_t i = 1;
    while (i < rest.size() && !endsName(rest[i])) ++i;
    if (i == 1) return failed(kDamaged);
    name_ = localName(rest.substr(1, i - 1));
    // Cleared only here, so the attributes stay readable until the next start tag is parsed.
    attributes_.clear();
    for (;;) {
      while (i < rest.size() && isSpace(rest[i])) ++i;
      if (i >= rest.size()) return failed(kDamaged);
      if (rest[i] == '>') {
        pos_ += i + 1;
        return Event::Start;
      }
      if (rest[i] == '/') {
        if (i + 1 >= rest.size() || rest[i + 1] != '>') return failed(kDamaged);
        pos_ += i + 2;
        pendingEnd_ = true;
        return Event::Start;
      }
      size_t nameStart = i;
      while (i < rest.size() && !endsName(rest[i])) ++i;
      std::string_view attrName = rest.substr(nameStart, i - nameStart);
      while (i < rest.size() && isSpace(rest[i])) ++i;
      if (attrName.empty() || i >= rest.size() || rest[i] != '=') return failed(kDamaged);
      ++i;
      while (i < rest.size() && isSpace(rest[i])) ++i;
      if (i >= rest.size() || (rest[i] != '"' && rest[i] != '\'')) return failed(kDamaged);
      char quote = rest[i++];
      // Only the same quote ends the value, so a '>' or the other kind of quote may stand inside
      // it.
      size_t close = rest.find(quote, i);
      if (close == std::string_view::npos) return failed(kDamaged);
      attributes_.push_back({localName(attrName), rest.substr(i, close - i)});
      i = close + 1;
    }
  }
}

// The first match wins when two attributes share a local name, as "s" and "x:s" do.
const XmlPull::Attribute* XmlPull::find(std::string_view local) const {
  for (const auto& a : attributes_)
    if (a.local == local) return &a;
  return nullptr;
}

bool XmlPull::hasAttribute(std::string_view local) const { return find(local) != nullptr; }

// False means either absent or badly encoded; out is emptied first in both cases, but a bad
// reference can leave the decoded beginning in it.
bool XmlPull::attribute(std::string_view local, std::string& out) const {
  out.clear();
  const Attribute* a = find(local);
  return a && appendDecoded(a->raw, out);
}

// Avoids a copy unless the value holds an entity. The result may view scratch, so a caller holding
// several values at once needs a separate scratch for each. Absent and badly encoded values both
// come back empty.
std::string_view XmlPull::attributeView(std::string_view local, std::string& scratch) const {
  const Attribute* a = find(local);
  if (!a) return {};
  if (a->raw.find('&') == std::string_view::npos) return a->raw;
  scratch.clear();
  if (!appendDecoded(a->raw, scratch)) return {};
  return scratch;
}

// Appends rather than replaces, so text split by a comment or CDATA section adds up over several
// Text events.
bool XmlPull::appendText(std::string& out) const {
  if (textIsRaw_) {
    out.append(text_);
    return true;
  }
  return appendDecoded(text_, out);
}

}  // namespace tb::xlsx::inline reading
