#include "settingvalues.h"

#include <wchar.h>

namespace {

struct OnOffValues {
  const wchar_t* pszKeyword;
  int nOff;
  int nOn;
};

// "WaitAutoNegComplete" is 1 both ways: switching it off leaves it as it is.
constexpr OnOffValues kOnOffValues[] = {
    {L"*RSS", 0, 1},
    {L"RssMode", 0, 65535},
    {L"EnableDca", 0, 1},
    {L"InitiatorDHCP", 0, 1},
    {L"TargetDHCP", 0, 1},
    {L"Authentication", 0, 1},
    {L"*TCPChecksumOffloadIPv4", 0, 3},
    {L"*TCPChecksumOffloadIPv6", 0, 3},
    {L"*UDPChecksumOffloadIPv4", 0, 3},
    {L"*IPChecksumOffloadIPv4", 0, 3},
    {L"LogLinkStateEvent", 16, 51},
    {L"WaitAutoNegComplete", 1, 1},
    {L"*InterruptModeration", 0, 1},
    {L"*PriorityVLANTag", 0, 1},
    {L"TcpSegmentation", 0, 1},
    {L"ChecksumTxTcp", 0, 1},
    {L"ChecksumRxTcp", 0, 1},
    {L"ChecksumRxIp", 0, 1},
    {L"ChecksumTxIp", 0, 1},
    {L"*UDPChecksumOffloadIPv6", 0, 3},
    {L"*IPsecOffloadV2", 0, 3},
    {L"BootTargets", 0, 1},
    {L"FCoEBootEnabled", 0, 1},
    {L"FCoEBootConfigured", 0, 1},
};

const OnOffValues* Find(const CQorString& wsKeyword) {
  for (const OnOffValues& entry : kOnOffValues) {
    if (wcscmp(entry.pszKeyword, wsKeyword.c_str()) == 0) return &entry;
  }
  return nullptr;
}

}  // namespace

int CSettingValues::GetDisabledValue(const CQorString& wsKeyword) {
  const OnOffValues* pEntry = Find(wsKeyword);
  return pEntry ? pEntry->nOff : -1;
}

int CSettingValues::GetEnabledValue(const CQorString& wsKeyword) {
  const OnOffValues* pEntry = Find(wsKeyword);
  return pEntry ? pEntry->nOn : -1;
}
