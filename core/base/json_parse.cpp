#include "core/base/json_parse.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tb {
namespace {

// Builds the value as nlohmann's DOM parser does, but appends each member
// and looks a repeated key up in a hash index of that object's keys.
class LinearBuilder {
 public:
  explicit LinearBuilder(Json& root) : root_(root) {}

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return put(Json(v)); }
  bool string(std::string& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return put(Json(std::move(v))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    Frame& f = stack_.back();
    const auto [at, added] = f.index.emplace(k, f.value->size());
    f.existing = added ? std::nullopt : std::optional<size_t>(at->second);
    f.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Frame {
    Json* value;
    std::unordered_map<std::string, size_t> index;  // member position by key
    std::string key;
    std::optional<size_t> existing;  // the key's member when it came before
  };

  // Places v where the parse is, returning where it went.
  Json* place(Json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& f = stack_.back();
    if (f.value->is_array()) {
      f.value->get_ref<Json::array_t&>().push_back(std::move(v));
      return &f.value->get_ref<Json::array_t&>().back();
    }
    auto& members = f.value->get_ref<Json::object_t&>();
    // A repeated key takes the later value in the first key's place, as the usual parse does.
    if (f.existing) return &(members.Container::operator[](*f.existing).second = std::move(v));
    // The ordered map is a vector of pairs: appended without its search.
    members.Container::emplace_back(std::move(f.key), std::move(v));
    return &members.back().second;
  }
  bool put(Json v) {
    place(std::move(v));
    return true;
  }
  bool open(Json v) {
    stack_.push_back(Frame{place(std::move(v)), {}, {}, std::nullopt});
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Frame> stack_;
};

}  // namespace

Json parseJson(std::string_view text) {
  Json out;
  LinearBuilder builder(out);
  if (!Json::sax_parse(text, &builder)) return Json(Json::value_t::discarded);
  return out;
}

}  // namespace tb
