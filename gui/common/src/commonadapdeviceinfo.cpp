#include "commonadapdeviceinfo.h"

#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\commonadapdeviceinfo.cpp";

}  // namespace

CCommonAdapDeviceInfo::CCommonAdapDeviceInfo() {
  CQorFunctionTrace trace(L"CCommonAdapDeviceInfo::CCommonAdapDeviceInfo");
}

CCommonAdapDeviceInfo::CCommonAdapDeviceInfo(const CCommonAdapDeviceInfo& cSource) {
  CQorFunctionTrace trace(L"CCommonAdapDeviceInfo::CCommonAdapDeviceInfo");
  *this = cSource;
}

CCommonAdapDeviceInfo::~CCommonAdapDeviceInfo() {
  CQorFunctionTrace trace(L"CCommonAdapDeviceInfo::~CCommonAdapDeviceInfo");
}

CCommonAdapDeviceInfo& CCommonAdapDeviceInfo::operator=(const CCommonAdapDeviceInfo& cSource) {
  CQorFunctionTrace trace(L"CCommonAdapDeviceInfo::operator =");
  // The bounded copy must not run onto its own source.
  if (&cSource == this) return *this;
  QorSafeCopy(kSourceFile, __LINE__, m_szNetCfgInstanceID, cSource.m_szNetCfgInstanceID);
  m_sAdapUniqueID = cSource.m_sAdapUniqueID;
  m_AdapterBasicInfo = cSource.m_AdapterBasicInfo;
  m_AdapterCapInfo = cSource.m_AdapterCapInfo;
  return *this;
}

void CCommonAdapDeviceInfo::GetAdapUniqueID(std::wstring& wsUniqueID) const {
  CQorFunctionTrace trace(L"CCommonAdapDeviceInfo::GetAdapUniqueID");
  wsUniqueID = m_sAdapUniqueID;
}

void CCommonAdapDeviceInfo::GetNetCfgInstanceID(std::wstring& wsNetCfgInstanceID) const {
  CQorFunctionTrace trace(L"CCommonAdapDeviceInfo::GetNetCfgInstanceID");
  wsNetCfgInstanceID = m_szNetCfgInstanceID;
}

void CCommonAdapDeviceInfo::SetCommonAdapDeviceInfo(const wchar_t* pszNetCfgInstanceID,
                                                    const std::wstring& wsUniqueID) {
  CQorFunctionTrace trace(L"CCommonAdapDeviceInfo::SetCommonAdapDeviceInfo");
  if (pszNetCfgInstanceID) QorSafeCopy(kSourceFile, __LINE__, m_szNetCfgInstanceID, pszNetCfgInstanceID);
  m_sAdapUniqueID = wsUniqueID;
}
