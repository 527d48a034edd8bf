#pragma once
// The module's process-wide state and the global objects that hold it. They are built
// when the module is loaded, after the two logs, and destroyed when it is unloaded,
// before them.
#include <windows.h>

#include <setupapi.h>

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

  HMODULE m_hBrandingRes;
  HMODULE m_hInstVLANPane;
  HMODULE m_hInstBootPane;
  HMODULE m_hInstTeamPane;
  HMODULE m_hInstTAVOLang;
  // From the process heap; null when it could not be had.
  TAVOPropPageData* m_pPropPageData;
  // False only on Windows Server 2012 x64, whose first painted page refreshes its help.
  bool m_bHelpBrowserRefreshed;
};

extern CGlobalVariable gTAVOGlobalVariable;
// The teams of the teaming stack, as the Teaming tabs last listed them.
extern CTeams gTeamList;
