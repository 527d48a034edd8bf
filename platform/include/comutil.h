#pragma once
// The compiler's COM support: _bstr_t, a BSTR shared by reference count between copies.
#include <ole2.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <utility>

namespace _com_util {
// Narrow text is UTF-8 on this platform.
__attribute__((visibility("default"))) BSTR ConvertStringToBSTR(const char* pSrc);
// The result is allocated with new[]; the caller deletes it.
__attribute__((visibility("default"))) char* ConvertBSTRToString(BSTR pSrc);
}  // namespace _com_util

class _bstr_t {
 public:
  _bstr_t() noexcept = default;
  _bstr_t(const _bstr_t& s) noexcept : m_Data(s.m_Data) {
    if (m_Data) m_Data->AddRef();
  }
  _bstr_t(_bstr_t&& s) noexcept : m_Data(std::exchange(s.m_Data, nullptr)) {}
  _bstr_t(const wchar_t* s) : m_Data(new Data_t(s ? ::SysAllocString(s) : nullptr)) {}
  _bstr_t(const char* s) : m_Data(new Data_t(_com_util::ConvertStringToBSTR(s))) {}
  // fCopy false takes over bstr, which the caller owned.
  _bstr_t(BSTR bstr, bool fCopy) : m_Data(new Data_t(fCopy ? Duplicate(bstr) : bstr)) {}
  ~_bstr_t() { Free(); }

  _bstr_t& operator=(const _bstr_t& s) noexcept {
    _bstr_t(s).Swap(*this);
    return *this;
  }
  _bstr_t& operator=(_bstr_t&& s) noexcept {
    _bstr_t(std::move(s)).Swap(*this);
    return *this;
  }
  _bstr_t& operator=(const wchar_t* s) {
    _bstr_t(s).Swap(*this);
    return *this;
  }
  _bstr_t& operator=(const char* s) {
    _bstr_t(s).Swap(*this);
    return *this;
  }

  _bstr_t& operator+=(const _bstr_t& s) {
    std::wstring_view mine = View();
    std::wstring_view theirs = s.View();
    BSTR joined = ::SysAllocStringLen(nullptr, static_cast<UINT>(mine.size() + theirs.size()));
    if (joined) {
      std::wmemcpy(joined, mine.data(), mine.size());
      std::wmemcpy(joined + mine.size(), theirs.data(), theirs.size());
    }
    _bstr_t(joined, false).Swap(*this);
    return *this;
  }
  _bstr_t operator+(const _bstr_t& s) const {
    _bstr_t joined(*this);
    joined += s;
    return joined;
  }
  friend _bstr_t operator+(const wchar_t* s1, const _bstr_t& s2) { return _bstr_t(s1) + s2; }
  friend _bstr_t operator+(const char* s1, const _bstr_t& s2) { return _bstr_t(s1) + s2; }

  operator const wchar_t*() const noexcept { return m_Data ? m_Data->m_wstr : nullptr; }
  operator wchar_t*() const noexcept { return m_Data ? m_Data->m_wstr : nullptr; }
  operator const char*() const { return m_Data ? m_Data->Narrow() : nullptr; }
  operator char*() const { return m_Data ? m_Data->Narrow() : nullptr; }

  bool operator!() const noexcept { return !m_Data || !m_Data->m_wstr; }
  // A null string sorts before every other, the empty one included.
  bool operator==(const _bstr_t& s) const noexcept { return Compare(s) == 0; }
  bool operator!=(const _bstr_t& s) const noexcept { return Compare(s) != 0; }
  bool operator==(const wchar_t* s) const { return Compare(_bstr_t(s)) == 0; }
  bool operator!=(const wchar_t* s) const { return Compare(_bstr_t(s)) != 0; }
  bool operator<(const _bstr_t& s) const noexcept { return Compare(s) < 0; }
  bool operator>(const _bstr_t& s) const noexcept { return Compare(s) > 0; }
  bool operator<=(const _bstr_t& s) const noexcept { return Compare(s) <= 0; }
  bool operator>=(const _bstr_t& s) const noexcept { return Compare(s) >= 0; }

  // A new BSTR for the caller, or (fCopy false) the wrapped one itself.
  BSTR copy(bool fCopy = true) const {
    BSTR mine = m_Data ? m_Data->m_wstr : nullptr;
    return fCopy ? Duplicate(mine) : mine;
  }
  unsigned int length() const noexcept { return m_Data ? ::SysStringLen(m_Data->m_wstr) : 0; }

  void Assign(BSTR s) { _bstr_t(s, true).Swap(*this); }
  BSTR& GetBSTR() {
    if (!m_Data) m_Data = new Data_t(nullptr);
    return m_Data->m_wstr;
  }
  // An empty slot for an [out] BSTR; what was held is released first.
  BSTR* GetAddress() {
    _bstr_t(static_cast<BSTR>(nullptr), false).Swap(*this);
    return &m_Data->m_wstr;
  }
  void Attach(BSTR s) { _bstr_t(s, false).Swap(*this); }
  BSTR Detach() {
    if (!m_Data) return nullptr;
    BSTR detached = m_Data->Shared() ? Duplicate(m_Data->m_wstr) : std::exchange(m_Data->m_wstr, nullptr);
    Free();
    return detached;
  }

 private:
  class Data_t {
   public:
    explicit Data_t(BSTR owned) noexcept : m_wstr(owned) {}
    ~Data_t() {
      ::SysFreeString(m_wstr);
      delete[] m_str;
    }
    void AddRef() noexcept { m_RefCount.fetch_add(1); }
    bool Release() noexcept { return m_RefCount.fetch_sub(1) == 1; }
    bool Shared() const noexcept { return m_RefCount.load() > 1; }
    char* Narrow() const {
      if (!m_str && m_wstr) m_str = _com_util::ConvertBSTRToString(m_wstr);
      return m_str;
    }

    BSTR m_wstr;
    mutable char* m_str = nullptr;

   private:
    std::atomic<unsigned long> m_RefCount{1};
  };

  static BSTR Duplicate(BSTR s) { return s ? ::SysAllocStringLen(s, ::SysStringLen(s)) : nullptr; }

  void Swap(_bstr_t& other) noexcept { std::swap(m_Data, other.m_Data); }
  void Free() noexcept {
    if (m_Data && m_Data->Release()) delete m_Data;
    m_Data = nullptr;
  }
  std::wstring_view View() const noexcept {
    BSTR mine = m_Data ? m_Data->m_wstr : nullptr;
    return mine ? std::wstring_view(mine, ::SysStringLen(mine)) : std::wstring_view();
  }
  int Compare(const _bstr_t& s) const noexcept {
    bool mineNull = !*this;
    bool theirsNull = !s;
    if (mineNull != theirsNull) return mineNull ? -1 : 1;
    return mineNull ? 0 : View().compare(s.View());
  }

  Data_t* m_Data = nullptr;
};
