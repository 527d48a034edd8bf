#include "commonvlandeviceinfo.h"

#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\commonvlandeviceinfo.cpp";

}  // namespace

CCommonVLANDeviceInfo::CCommonVLANDeviceInfo()
    : m_nReserved(0), m_nParentKey(kParentNone), m_szParentNetCfgInstanceID{} {}

CCommonVLANDeviceInfo::~CCommonVLANDeviceInfo() = default;

void CCommonVLANDeviceInfo::GetParentKey(UINT* puParentKey) const { *puParentKey = m_nParentKey; }

void CCommonVLANDeviceInfo::GetParentNetCfgInstanceID(std::wstring& wsNetCfgInstanceID) const {
  wsNetCfgInstanceID = m_szParentNetCfgInstanceID;
}

void CCommonVLANDeviceInfo::GetParentUniqueID(std::wstring& wsUniqueID) const { wsUniqueID = m_sParentUniqueID; }

void CCommonVLANDeviceInfo::SetVLANParentDeviceInfo(const UINT* puParentKey, const wchar_t* pszParentNetCfgInstanceID,
                                                    const std::wstring& wsParentUniqueID) {
  const UINT uKind = puParentKey ? *puParentKey : kParentNone;
  m_nParentKey = (uKind == kParentAdapter || uKind == kParentTeam) ? uKind : kParentNone;
  if (pszParentNetCfgInstanceID)
    QorSafeCopy(kSourceFile, __LINE__, m_szParentNetCfgInstanceID, pszParentNetCfgInstanceID);
  m_sParentUniqueID = wsParentUniqueID;
  gTAVODebug.Print(L"SetVLANParentDeviceInfo m_szParentNetCfgInstanceID: %s", m_szParentNetCfgInstanceID);
  gTAVODebug.Print(L"SetVLANParentDeviceInfo m_sParentUniqueID: %s", m_sParentUniqueID.c_str());
}

void CCommonVLANDeviceInfo::SetDeviceInfo(HDEVINFO, PSP_DEVINFO_DATA) {}
