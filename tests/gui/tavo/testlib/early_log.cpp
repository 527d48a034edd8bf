// The module's code with its log configured as soon as the log exists, before the
// module's globals are built: their constructors and destructors then leave their lines.
#include "qordebug.h"
#include "qor2tavo.h"
#include "qorexport.h"
#include "team.h"

namespace {

struct CEarlyLog {
  CEarlyLog() { gTAVODebug.Configure(L"TAVO", 5, L"Gui_TAVO.txt", 260, 3, 0, 0, nullptr); }
};

// After the logs (priority 1000), before the globals of default priority.
CEarlyLog gEarlyLog __attribute__((init_priority(1001)));

// Tells when the global team list deletes its teams.
class CTracedTeam : public CTeam {
 public:
  ~CTracedTeam() override { gTAVODebug.Print(L"a team of the global list is deleted"); }
};

}  // namespace

QOR_EXPORT_C void TestAddTeamToGlobalList() { gTeamList.push_back(new CTracedTeam); }

struct TestGlobalState {
  bool bHandlesNull;
  bool bHasPropPageData;
  bool bHelpBrowserRefreshed;
};

QOR_EXPORT_C void TestReadGlobalState(TestGlobalState* pState) {
  const CGlobalVariable& g = gTAVOGlobalVariable;
  pState->bHandlesNull = !g.m_hBrandingRes && !g.m_hInstVLANPane && !g.m_hInstBootPane && !g.m_hInstTeamPane &&
                         !g.m_hInstTAVOLang;
  pState->bHasPropPageData = g.m_pPropPageData != nullptr;
  pState->bHelpBrowserRefreshed = g.m_bHelpBrowserRefreshed;
}
