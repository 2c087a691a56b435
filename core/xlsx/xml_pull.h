// A small pull parser for the XML parts of a workbook: start and end tags
// with their attributes, and text, without building a tree. Documents with
// a DOCTYPE (and so any entity declaration) are refused outright.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tb::xlsx::inline reading {

class XmlPull {
 public:
  enum class Event { Start, End, Text, Done, Failed };

  explicit XmlPull(std::string_view doc);

  // Self-closing tags give a Start followed by an End.
  Event next();
  // Local name (prefix removed) of the current Start or End.
  std::string_view name() const { return name_; }
  // The current Start's attribute by local name, entities decoded; false
  // when absent or undecodable.
  bool attribute(std::string_view local, std::string& out) const;
  // The same as a view: into the document when the value holds no entity,
  // else into scratch. Empty when absent or undecodable.
  std::string_view attributeView(std::string_view local, std::string& scratch) const;
  bool hasAttribute(std::string_view local) const;
  // Appends the current Text, entities decoded; false on a bad reference.
  bool appendText(std::string& out) const;
  // Why the last next() gave Failed.
  const std::string& error() const { return error_; }

  // Where the next event starts. Between events (no End of a self-closing
  // tag pending, no failure) a caller may read a stretch of the document
  // itself and continue the parser after it.
  size_t offset() const { return pos_; }
  bool canResume() const { return !pendingEnd_ && error_.empty(); }
  void resumeAt(size_t offset) { pos_ = offset; }

 private:
  struct Attribute {
    std::string_view local, raw;
  };
  std::string_view doc_;
  size_t pos_ = 0;
  std::string_view name_, text_;
  bool textIsRaw_ = false;  // CDATA: no entity decoding
  bool pendingEnd_ = false;
  std::vector<Attribute> attributes_;
  std::string error_;

  Event failed(std::string message);
  const Attribute* find(std::string_view local) const;
};

// Replaces the five predefined entities and numeric references.
bool appendDecoded(std::string_view raw, std::string& out);

}  // namespace tb::xlsx::inline reading
