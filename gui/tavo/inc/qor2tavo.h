#pragma once
// The module's process-wide state and the global objects that hold it, and the start
// and stop of the module. The globals are built when the module is loaded, after the
// two logs, and destroyed when it is unloaded, before them; the module starts in its
// attach notification and stops in its detach notification.
#include <windows.h>

#include <atlapp.h>
#include <setupapi.h>

#include <string>

#include "team.h"

// The device of the last property-page request, as the installation call gave it.
struct TAVOPropPageData {
  HDEVINFO hDevInfo;
  PSP_DEVINFO_DATA pDevInfoData;
};

class CGlobalVariable {
 public:
  // Runs before the module log is configured: its lines are lost.
  CGlobalVariable();
  virtual ~CGlobalVariable();
  CGlobalVariable(const CGlobalVariable&) = delete;
  CGlobalVariable& operator=(const CGlobalVariable&) = delete;

  // The libraries are loaded once each and freed when the module stops.
  HMODULE m_hBrandingRes;
  HMODULE m_hInstVLANPane;
  HMODULE m_hInstBootPane;
  HMODULE m_hInstTeamPane;
  // Also the resource instance of the module: every string, dialog and bitmap comes
  // from it. Null when no language library could be loaded.
  HMODULE m_hInstTAVOLang;
  // From the process heap; null when it could not be had.
  TAVOPropPageData* m_pPropPageData;
  // False only on Windows Server 2012 x64, whose first painted page refreshes its help.
  bool m_bHelpBrowserRefreshed;
};

extern CGlobalVariable gTAVOGlobalVariable;
// The teams of the teaming stack, as the Teaming tabs last listed them.
extern CTeams gTeamList;
// The module's ATL/WTL module; its instance is what the module hands the sibling
// libraries as its own, its resource instance is the language library.
extern CAppModule gAppModule;
// The global warnings have been shown in this process; cleared when the module starts.
extern bool gbGlobalWarningsShown;

// The file name of the process's executable, without folder and extension, is the name
// (without regard to case); false when it cannot be read.
BOOL IsHostProcess(const wchar_t* pszName);
void InitQor2TAVO();
void InitTavoLog();
// Loads the language library of the user's language, else the English one, and makes
// it the resource instance; FALSE when neither could be loaded.
BOOL SetResourceHandle();
// (the library's base name, appended; the three-letter language code, upper case).
bool GetQOR2TAVOResDllName(std::wstring& wsName, std::wstring& wsLanguage);
// Loads the branding library when it is not loaded yet; whether it is loaded.
bool LoadBrandingResource();
// Resets the module key's ASF_Instances to 0, creating a volatile key when there is
// none; the last registry result.
LONG SetASFInstances();
void UninitQor2TAVO();
