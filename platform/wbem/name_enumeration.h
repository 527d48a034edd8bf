#pragma once
// The names a BeginEnumeration took, handed out one by one until EndEnumeration.
#include <wbemcli.h>

#include <optional>
#include <string>
#include <vector>

namespace winplat::wbem {

class NameEnumeration {
 public:
  void Begin(std::vector<std::wstring> names) {
    m_names = std::move(names);
    m_next = 0;
  }
  void End() { m_names.reset(); }

  // WBEM_E_UNEXPECTED outside an enumeration, WBEM_S_NO_MORE_DATA past its end.
  HRESULT Next(std::wstring& name) {
    if (!m_names) return WBEM_E_UNEXPECTED;
    if (m_next >= m_names->size()) return WBEM_S_NO_MORE_DATA;
    name = (*m_names)[m_next++];
    return WBEM_S_NO_ERROR;
  }

 private:
  std::optional<std::vector<std::wstring>> m_names;
  size_t m_next = 0;
};

}  // namespace winplat::wbem
