// Values the module keeps between calls under a numeric id: a few at most
// (each may hold a season's rows), the oldest let go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace tb {

template <class T>
class KeptSlots {
 public:
  explicit KeptSlots(size_t max) : max_(max) {}

  // Keeps the value and returns its id (never 0).
  int64_t keep(T value) {
    while (all_.size() >= max_) all_.pop_front();
    const int64_t id = ++lastId_;
    all_.push_back({id, std::move(value)});
    return id;
  }

  // The kept value, or null when the id is unknown, dropped or let go.
  T* find(int64_t id) {
    for (auto& s : all_)
      if (s.id == id) return &s.value;
    return nullptr;
  }

  void drop(int64_t id) {
    std::erase_if(all_, [&](const Slot& s) { return s.id == id; });
  }

 private:
  struct Slot {
    int64_t id;
    T value;
  };
  std::deque<Slot> all_;
  int64_t lastId_ = 0;
  size_t max_;
};

}  // namespace tb
