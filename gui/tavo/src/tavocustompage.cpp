#include "tavocustompage.h"

#include "qordebug.h"

CTAVOCustomPage::CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::CTAVOCustomPage"); }

CTAVOCustomPage::~CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::~CTAVOCustomPage"); }

// Makes no page yet, so it has none to delete; answers so until the page manager is built.
void CTAVOCustomPage::UninitTAVOCutomPage() {}

// No page is registered yet; these answer so until the page manager is built.
CAdvSettingPage* CTAVOCustomPage::GetAdvancedPage(const wchar_t*) { return nullptr; }

void CTAVOCustomPage::RefreshTAVOCustomPages(const wchar_t*, UINT, UINT, bool) {}

bool CTAVOCustomPage::IsAdapterInUse(const wchar_t*) { return false; }
