#pragma once
// Small helpers shared by the registry's conformance tests.
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace registry_test {

// An open key closed at the end of the test's scope.
class OpenedKey {
 public:
  OpenedKey() = default;
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  ~OpenedKey() {
    if (m_key) RegCloseKey(m_key);
  }
  HKEY* operator&() { return &m_key; }
  operator HKEY() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

// The bytes of wchar_t text as the registry stores it; a view literal keeps its nulls.
inline std::vector<BYTE> TextBytes(std::wstring_view text) {
  std::vector<BYTE> bytes(text.size() * sizeof(wchar_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

inline std::vector<BYTE> NumberBytes(unsigned long long value, size_t size) {
  std::vector<BYTE> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
  return bytes;
}

inline LSTATUS SetBytes(HKEY key, const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace registry_test
