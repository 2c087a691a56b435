// How a cloud failure is told: the operation's own sentence, then the lower
// failure as " 원래 오류: {message}". (The page adds its offline sentence.)
#pragma once
#include <string>
#include <string_view>

namespace tb::cloud {

inline std::string failText(std::string_view prefix, std::string_view message) {
  return std::string(prefix) + " 원래 오류: " + std::string(message);
}

}  // namespace tb::cloud
