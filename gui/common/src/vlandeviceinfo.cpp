#include "vlandeviceinfo.h"

#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\vlandeviceinfo.cpp";

}  // namespace

CVLANDeviceInfo::CVLANDeviceInfo() : m_szVLANNetCfgInstanceID{} {}

CVLANDeviceInfo::CVLANDeviceInfo(const CVLANDeviceInfo& cSource) : CCommonVLANDeviceInfo(), m_szVLANNetCfgInstanceID{} {
  *this = cSource;
}

CVLANDeviceInfo::~CVLANDeviceInfo() = default;

CVLANDeviceInfo& CVLANDeviceInfo::operator=(const CVLANDeviceInfo& cSource) {
  // The bounded copy must not run onto its own source.
  if (&cSource == this) return *this;
  QorSafeCopy(kSourceFile, __LINE__, m_szVLANNetCfgInstanceID, cSource.m_szVLANNetCfgInstanceID);
  m_sVLANUniqueID = cSource.m_sVLANUniqueID;
  UINT uParentKey = kParentNone;
  std::wstring wsParentNetCfgInstanceID;
  std::wstring wsParentUniqueID;
  cSource.GetParentKey(&uParentKey);
  cSource.GetParentNetCfgInstanceID(wsParentNetCfgInstanceID);
  cSource.GetParentUniqueID(wsParentUniqueID);
  SetVLANParentDeviceInfo(&uParentKey, wsParentNetCfgInstanceID.c_str(), wsParentUniqueID);
  return *this;
}

void CVLANDeviceInfo::GetVLANNetCfgInstanceID(std::wstring& wsNetCfgInstanceID) const {
  wsNetCfgInstanceID = m_szVLANNetCfgInstanceID;
}

void CVLANDeviceInfo::GetVLANUniqueID(std::wstring& wsUniqueID) const { wsUniqueID = m_sVLANUniqueID; }

void CVLANDeviceInfo::SetVLANDeviceInfo(const wchar_t* pszVLANNetCfgInstanceID, const std::wstring& wsVLANUniqueID) {
  if (pszVLANNetCfgInstanceID)
    QorSafeCopy(kSourceFile, __LINE__, m_szVLANNetCfgInstanceID, pszVLANNetCfgInstanceID);
  m_sVLANUniqueID = wsVLANUniqueID;
  gTAVODebug.Print(L"SetVLANDeviceInfo m_szVLANNetCfgInstanceID: %s", m_szVLANNetCfgInstanceID);
  gTAVODebug.Print(L"SetVLANDeviceInfo m_sVLANUniqueID: %s", m_sVLANUniqueID.c_str());
}
