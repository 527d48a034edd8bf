#include "tavocustompage.h"

#include "qordebug.h"

CTAVOCustomPage::CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::CTAVOCustomPage"); }

CTAVOCustomPage::~CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::~CTAVOCustomPage"); }

// Makes no page yet, so it has none to delete; answers so until the page manager is built.
void CTAVOCustomPage::UninitTAVOCutomPage() {}
