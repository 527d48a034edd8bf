#include "tab_page.h"

namespace siblings {

HPROPSHEETPAGE CreateTabPage(const TabPage&) { return nullptr; }

bool AnswerTabPage(SiblingCall& call, HPROPSHEETPAGE* page, const TabPage& tab) {
  HPROPSHEETPAGE made = CreateTabPage(tab);
  if (page) *page = made;
  return call.Answer(made != nullptr, {{L"page", PointerText(made)}});
}

}  // namespace siblings
