#pragma once
// What an area records for tests, in call order, emptied when the world is reset. Made
// once per process (`static auto* list = new RecordedList<T>(rank)`), since its reset
// hook refers to it.
#include <mutex>
#include <utility>
#include <vector>

#include "base/world.h"

namespace winplat::setupapi {

template <class T>
class RecordedList {
 public:
  explicit RecordedList(ResetRank rank) : m_reset(rank, [this] { Clear(); }) {}
  RecordedList(const RecordedList&) = delete;
  RecordedList& operator=(const RecordedList&) = delete;

  void Add(T item) {
    std::lock_guard guard(m_lock);
    m_items.push_back(std::move(item));
  }
  std::vector<T> All() const {
    std::lock_guard guard(m_lock);
    return m_items;
  }
  void Clear() {
    std::lock_guard guard(m_lock);
    m_items.clear();
  }

 private:
  mutable std::mutex m_lock;
  std::vector<T> m_items;
  ResetHook m_reset;
};

}  // namespace winplat::setupapi
