#pragma once
// A vector of pointers to heap objects that owns them: what leaves the list through
// its own erase, clear or RemoveAll is deleted, and so is whatever is left when the
// list goes. Adding at the end, indexing and iteration are the vector's own and hand
// ownership to the list without copying anything.
#include <cstddef>
#include <type_traits>
#include <vector>

template <typename TPointer>
class CQorPointerArray : public std::vector<TPointer> {
  static_assert(std::is_pointer_v<TPointer>, "CQorPointerArray holds pointers to the objects it owns");
  using Base = std::vector<TPointer>;

 public:
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;

  CQorPointerArray() = default;
  // The owners of lists copy them element by element with the element's own clone.
  CQorPointerArray(const CQorPointerArray&) = delete;
  CQorPointerArray& operator=(const CQorPointerArray&) = delete;

  // Virtual so that a list can be deleted through a base pointer.
  virtual ~CQorPointerArray() { RemoveAll(); }

  void RemoveAll() { erase(this->begin(), this->end()); }

  void clear() {
    DeleteElements(0, this->size());
    Base::clear();
  }

  // Deletes the elements of [first, last), then removes their slots; the result
  // denotes the element that followed the range.
  iterator erase(const_iterator first, const_iterator last) {
    const size_t nFirst = static_cast<size_t>(first - this->cbegin());
    const size_t nLast = static_cast<size_t>(last - this->cbegin());
    DeleteElements(nFirst, nLast);
    return Base::erase(this->cbegin() + nFirst, this->cbegin() + nLast);
  }

  // The position must denote an element; end() is the caller's error.
  iterator erase(const_iterator position) {
    const size_t nAt = static_cast<size_t>(position - this->cbegin());
    DeleteElements(nAt, nAt + 1);
    return Base::erase(this->cbegin() + nAt);
  }

 private:
  // In ascending order, one at a time: an element's destructor may empty lists of
  // its own. A slot is nulled as soon as its element is gone, so that nothing is
  // deleted twice.
  void DeleteElements(size_t nFirst, size_t nLast) {
    for (size_t i = nFirst; i < nLast && i < this->size(); ++i) {
      TPointer pElement = (*this)[i];
      if (!pElement) continue;
      delete pElement;
      (*this)[i] = nullptr;
    }
  }
};
