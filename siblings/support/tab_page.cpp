#include "tab_page.h"

namespace siblings {

HPROPSHEETPAGE CreateTabPage(const TabPage&) { return nullptr; }

}  // namespace siblings
