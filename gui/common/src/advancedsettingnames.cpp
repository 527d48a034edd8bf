#include "advancedsettingnames.h"

#include "ostype.h"

namespace {

struct CommonKeyword {
  const wchar_t* pszStandard;
  const wchar_t* pszLegacy;  // null where the older naming has no such setting
};

constexpr CommonKeyword kCommonKeywords[] = {
    {L"*SpeedDuplex", L"SpeedDuplex"},
    {L"*FlowControl", L"FlowControl"},
    {L"*JumboPacket", L"MaxFrameSize"},
    {L"*RSS", L"RssMode"},
    {L"*TransmitBuffers", L"NumTxDescriptors"},
    {L"*ReceiveBuffers", L"NumRxDescriptors"},
    {L"*LsoV1IPv4", L"TcpSegmentation"},
    {L"*LsoV2IPv4", nullptr},
    {L"*LsoV2IPv6", nullptr},
    {L"*IPsecOffloadV2", L"IPSecEnabled"},
};
constexpr UINT kLsoV1Index = 6;
constexpr UINT kCommonCount = sizeof(kCommonKeywords) / sizeof(kCommonKeywords[0]);

}  // namespace

CAdvancedSettingNames::CAdvancedSettingNames(const CSettings& vSettings) {
  for (const CSetting* pSetting : vSettings) {
    if (pSetting && pSetting->m_sName.find(L'*') != std::wstring::npos) {
      m_bStandardKeywords = true;
      break;
    }
  }
}

std::wstring CAdvancedSettingNames::GetSettingKeyword(UINT nIndex) const {
  if (nIndex >= kCommonCount) return L"None";
  const CommonKeyword& keyword = kCommonKeywords[nIndex];
  // Before Vista the standardized large-send offload keyword did not exist, even for
  // drivers that use the standardized names otherwise.
  if (!m_bStandardKeywords || (nIndex == kLsoV1Index && !COSType().IsVistaOrLater()))
    return keyword.pszLegacy ? keyword.pszLegacy : L"SettingNameUnknown";
  return keyword.pszStandard;
}

bool CAdvancedSettingNames::IsSettingKeyword(UINT nIndex, std::wstring wsName) const {
  if (nIndex >= kCommonCount) return false;
  const CommonKeyword& keyword = kCommonKeywords[nIndex];
  return wsName == keyword.pszStandard || (keyword.pszLegacy && wsName == keyword.pszLegacy);
}
