#include "accesor.h"

#include "qordebug.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_paths.cpp";

}  // namespace

// The namespace is the provider's fixed one, whatever the registry says of the
// connection's.
void CAccesor::AddNamespacePrefix(const std::wstring& sRelativePath, std::wstring& sFullPath) {
  wchar_t szComputerName[16] = {};
  DWORD cchComputerName = 16;
  const wchar_t* pszComputerName = szComputerName;
  if (!GetComputerNameW(szComputerName, &cchComputerName)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetComputerName Failure!!!");
    pszComputerName = L"error";
  }
  sFullPath = std::wstring(L"\\\\") + pszComputerName + L"\\" + L"ROOT\\BramoxQOR2:" + sRelativePath;
}
