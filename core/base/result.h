// Results that carry either a value or a Korean message for the user.
// Failures the user can meet travel as values; exceptions are for bugs.
#pragma once
#include <string>
#include <utility>
#include <variant>

namespace tb {

struct Error {
  std::string message;
};

template <class T>
class Result {
 public:
  Result(T value) : data_(std::move(value)) {}
  Result(Error error) : data_(std::move(error)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(data_); }
  T& value() & { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  const T& operator*() const& { return value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(data_).message; }

 private:
  std::variant<T, Error> data_;
};

inline Error fail(std::string message) { return Error{std::move(message)}; }

}  // namespace tb
