#pragma once
// What the product's setup recorded about the installation, read from its registry
// keys under HKEY_LOCAL_MACHINE: the folder of each family of the product's libraries
// and how to load one from there, the setup's folders, version and language, the
// product version of a file, a text of the system's network shell and the switches
// of the installed features. A stack object without state.
#include <windows.h>

#include <vector>

#include "qorstring.h"

class CHelper {
 public:
  CHelper();
  // Libraries built against this class call these through its table: the three
  // feature tests, then the destructor, in this order.
  virtual bool IsDcbInstalled();
  virtual bool IsFcoeInstalled();
  virtual bool IsIscsiInstalled();
  virtual ~CHelper();

  // (library name, with or without folder, language code and ".DLL") -> the library
  // loaded by its full path in its family's folder, or null. A name of no family, or
  // whose folder is not recorded as an absolute path, is not loaded at all: the
  // system's search order never chooses one of the product's libraries.
  HMODULE TVLoadLibrary(CQorString wsLibrary);
  // The same library mapped only for its resources: none of its code runs. For the
  // language and branding libraries, which the module only reads resources from.
  HMODULE TVLoadResourceLibrary(CQorString wsLibrary);
  // (input, name without folder and ".DLL", that name without the installed
  // language code at its end) -> true.
  bool StripLibraryName(CQorString wsInput, CQorString& wsName, CQorString& wsBase);
  // (key under HKEY_LOCAL_MACHINE, value, text read) -> whether it was read.
  bool GetPathFromRegistry(CQorString wsKey, CQorString wsValue, CQorString& wsPath);
  bool GetAgentInstalledDir(CQorString wsAgent, CQorString& wsDir);
  // 0 when read, -1 otherwise.
  int GetInstalledLangShortString(CQorString& wsCode);
  static int GetLocalLanguage(CQorString& wsCode);
  bool GetFamilyVersion(CQorString& wsVersion);
  // (file, "a.b.c.d", the four numbers) from the file's product version.
  bool GetFileVersion(CQorString wsPath, CQorString& wsVersion, std::vector<int>& vNumbers);
  // (buffer holding the text for %1, its size in bytes, string id of the network
  // shell) -> whether the buffer now holds the formatted string.
  static bool FindOSNCPStatusString(wchar_t* pszBuffer, DWORD cbBuffer, DWORD dwStringId);
  // Whether the product key's OEMCustomizeable shares a bit with the mask.
  bool CheckOEMCustomizeableRegKey(DWORD dwMask);
  bool IsShowLocalSettings();
  bool IsHyperVServicePresent();
  // Never true; the output is left as it is.
  bool IsSettingDebugable(CQorString wsSetting, CQorString& wsValue);

 private:
  // The full path TVLoadLibrary loads the library from; false (logged) when there is none.
  bool FindLibraryPath(CQorString wsLibrary, CQorString& wsPath);
  bool IsFeatureInstalled(const wchar_t* pszFunction, const wchar_t* pszValue, const wchar_t* pszNoKey,
                          const wchar_t* pszNoValue, const wchar_t* pszNotInstalled);
};
