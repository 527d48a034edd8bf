#include "qor2tavo.h"

#include "ostype.h"
#include "qordebug.h"
#include "tavocustompage.h"

// The module's globals are defined together, so that they are built in this order and
// destroyed in the reverse one; the logs, defined with a higher priority, outlive them.
CGlobalVariable gTAVOGlobalVariable;
CTAVOCustomPage gTAVOCustomPage;
CTeams gTeamList;

CGlobalVariable::CGlobalVariable()
    : m_hBrandingRes(nullptr),
      m_hInstVLANPane(nullptr),
      m_hInstBootPane(nullptr),
      m_hInstTeamPane(nullptr),
      m_hInstTAVOLang(nullptr),
      m_pPropPageData(nullptr),
      m_bHelpBrowserRefreshed(true) {
  gTAVODebug.Print(L"Entering CGlobalVariable::CGlobalVariable()");
  m_bHelpBrowserRefreshed = !COSType().IsServer2012x64();
  m_pPropPageData = static_cast<TAVOPropPageData*>(HeapAlloc(GetProcessHeap(), 0, sizeof(TAVOPropPageData)));
  gTAVODebug.Print(L"Exiting CGlobalVariable::CGlobalVariable()");
}

CGlobalVariable::~CGlobalVariable() {
  gTAVODebug.Print(L"Entering CGlobalVariable::~CGlobalVariable()");
  if (m_pPropPageData) HeapFree(GetProcessHeap(), 0, m_pPropPageData);
  m_pPropPageData = nullptr;
  gTAVODebug.Print(L"Exiting CGlobalVariable::~CGlobalVariable()");
}
