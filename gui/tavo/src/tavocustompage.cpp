#include "tavocustompage.h"

#include "qordebug.h"

CTAVOCustomPage::CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::CTAVOCustomPage"); }

CTAVOCustomPage::~CTAVOCustomPage() { CQorFunctionTrace trace(L"CTAVOCustomPage::~CTAVOCustomPage"); }
