#pragma once
// A machine with the product installed as its setup records it, and the modules the
// tests place into its drives.
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <sim/registry.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace qortest {

inline constexpr wchar_t kSuiteKeyPath[] = L"HKLM\\SOFTWARE\\BRAMOX\\Network_Services\\QOR2";
inline constexpr wchar_t kModuleKeyPath[] = L"HKLM\\SOFTWARE\\BRAMOX\\Network_Services\\TAVO";
inline constexpr wchar_t kSuiteDir[] = L"C:\\Program Files\\Bramox\\QOR2";
inline constexpr wchar_t kResourceDir[] = L"C:\\Program Files\\Bramox\\QOR2\\Resource";
inline constexpr wchar_t kModuleDir[] = L"C:\\Program Files\\Bramox";
inline constexpr wchar_t kSystemDir[] = L"C:\\Windows\\System32";

// The registry values setup writes; a null text is a value setup did not write.
struct Product {
  const wchar_t* pszInstalledDir = kSuiteDir;
  const wchar_t* pszResourcePath = kResourceDir;
  const wchar_t* pszInstallDir = kModuleDir;
  const wchar_t* pszInstalledLang = L"ENU";
  const wchar_t* pszLocalLanguage = nullptr;
  // (agent, its InstalledDir)
  std::vector<std::pair<const wchar_t*, const wchar_t*>> vAgents = {};
};

inline void SetIfGiven(const wchar_t* pszKey, const wchar_t* pszName, const wchar_t* pszText) {
  if (pszText) sim::registry::SetString(pszKey, pszName, pszText);
}

inline void Install(const Product& cProduct) {
  sim::registry::CreateKey(kSuiteKeyPath);
  sim::registry::CreateKey(kModuleKeyPath);
  SetIfGiven(kSuiteKeyPath, L"InstalledDir", cProduct.pszInstalledDir);
  SetIfGiven(kSuiteKeyPath, L"ResourcePath", cProduct.pszResourcePath);
  SetIfGiven(kSuiteKeyPath, L"InstalledLangShortString", cProduct.pszInstalledLang);
  SetIfGiven(kModuleKeyPath, L"InstallDir", cProduct.pszInstallDir);
  SetIfGiven(kModuleKeyPath, L"LocalLanguage", cProduct.pszLocalLanguage);
  for (const auto& [pszAgent, pszDir] : cProduct.vAgents)
    sim::registry::SetString(std::wstring(kSuiteKeyPath) + L"\\Agents\\" + pszAgent, L"InstalledDir", pszDir);
}

inline std::wstring InSystemDir(const wchar_t* pszName) { return std::wstring(kSystemDir) + L"\\" + pszName; }

// A module of the build in the tests' folder of modules, by file name.
inline std::string BuiltModule(const char* pszFileName) {
  return std::string(QOR_COMMON_TEST_MODULES) + "/" + pszFileName;
}

inline std::wstring ModulePath(HMODULE hModule) {
  wchar_t szPath[MAX_PATH] = L"";
  GetModuleFileNameW(hModule, szPath, MAX_PATH);
  return szPath;
}

// Modules still loaded: every library a test loads through the helpers goes again.
inline size_t LoadedModuleCount() { return sim::loader::LoadedModules().size(); }

}  // namespace qortest
