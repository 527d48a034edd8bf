// Storage and driver facts of an adapter, each answered by a method of its instance.
#include <comutil.h>

#include "accesor.h"
#include "adaptermethod.h"
#include "qordebug.h"
#include "qorwmiutils.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_storage.cpp";
const UINT kNoVersion = 0xFFFFFFFF;

const adaptermethod::Method kGetHbaPath{L"GetHbaPath", L"L_METHOD_ETHERNETADAPTER_GET_HBA_PATH", true};
const adaptermethod::Method kGetNDISVersion{L"GetNDISVersion", L"L_METHOD_ETHERNETADAPTER_GETNDISVERSION", false};
const adaptermethod::Method kIsiSCSIEnabled{L"IsiSCSIEnabled", L"L_METHOD_ETHERNETADAPTER_IS_ISCSI_ENABLED", false};
const adaptermethod::Method kIsiSCSISupported{L"IsiSCSISupported", L"L_METHOD_ETHERNETADAPTER_IS_ISCSI_SUPPORTED",
                                              false};
const adaptermethod::Method kIsFcoePagingFile{L"IsFcoePagingFileLocatedOnTarget",
                                              L"L_METHOD_ETHERNETADAPTER_IS_FCOE_PAGING_FILE_ON_REMOTE_TARGET", true};

}  // namespace

HRESULT CAccesor::GetHbaPath(const std::wstring& wsAdapterID, std::wstring& wsHbaPath) {
  CQorFunctionTrace cTrace(L"CAccesor::GetHbaPath");
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = adaptermethod::Exec(*this, wsAdapterID, kGetHbaPath, 0, pOutParams);
  if (FAILED(hRes)) return hRes;

  wsHbaPath.clear();
  _bstr_t bstrHbaPath;
  bool bIsNull = true;
  hRes = CQorWMI::GetPropertyAsString(pOutParams, L"HbaPath", bstrHbaPath, &bIsNull);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyAsString -> pAdapter_OutParams, L_PARAM_ETHERNETADAPTER_HBA_PATH");
    return hRes;
  }
  if (!bIsNull && bstrHbaPath.length() != 0) wsHbaPath = static_cast<const wchar_t*>(bstrHbaPath);
  return adaptermethod::ReadReturnValue(pOutParams);
}

HRESULT CAccesor::GetNDIS_Version(const std::wstring& wsAdapterID, UINT* puMajorVersion, UINT* puMinorVersion) {
  CQorFunctionTrace cTrace(L"CAccesor::GetNDIS_Version");
  *puMajorVersion = kNoVersion;
  *puMinorVersion = kNoVersion;
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = adaptermethod::Exec(*this, wsAdapterID, kGetNDISVersion, 0, pOutParams);
  if (FAILED(hRes)) return hRes;

  hRes = adaptermethod::ReadLong(pOutParams, L"dwMajorVersion", L"L_PARAM_ETHERNETADAPTER_NDIS_MAJORVERSION",
                                 L"pAdapter_OutParams", *puMajorVersion);
  if (FAILED(hRes)) return hRes;
  return adaptermethod::ReadLong(pOutParams, L"dwMinorVersion", L"L_PARAM_ETHERNETADAPTER_NDIS_MINORVERSION",
                                 L"pAdapter_OutParams", *puMinorVersion);
}

HRESULT CAccesor::GetiSCSI_Info(const std::wstring& wsAdapterID, AdapteriSCSIInfo& rInfo) {
  CQorFunctionTrace cTrace(L"CAccesor::GetiSCSI_Info");
  rInfo = AdapteriSCSIInfo{};
  ATL::CComPtr<IWbemClassObject> pInstanceHandle;
  HRESULT hRes = adaptermethod::Exec(*this, wsAdapterID, kIsiSCSIEnabled, 0, pInstanceHandle);
  if (FAILED(hRes)) return hRes;
  UINT uStatus = static_cast<UINT>(rInfo.iSCSIStatus);
  hRes = adaptermethod::ReadLong(pInstanceHandle, L"iSCSIStatus", L"L_PARAM_ETHERNETADAPTER_IS_ISCSI_ENABLED",
                                 L"pInstanceHandle", uStatus);
  rInfo.iSCSIStatus = static_cast<int>(uStatus);
  if (FAILED(hRes)) return hRes;

  hRes = adaptermethod::Exec(*this, wsAdapterID, kIsiSCSISupported, 0, pInstanceHandle);
  if (FAILED(hRes)) return hRes;
  const struct {
    const wchar_t* pszName;
    const wchar_t* pszLogName;
    bool AdapteriSCSIInfo::*pFlag;
  } kFlags[] = {
      {L"bIsiSCSIOS", L"L_PARAM_ETHERNETADAPTER_IS_ISCSI_OS", &AdapteriSCSIInfo::bIsiSCSIOS},
      {L"bIsiSCSIPatch", L"L_PARAM_ETHERNETADAPTER_IS_ISCSI_PATCH", &AdapteriSCSIInfo::bIsiSCSIPatch},
      {L"bIsiSCSIHotFix", L"L_PARAM_ETHERNETADAPTER_IS_ISCSI_HOTFIX", &AdapteriSCSIInfo::bIsiSCSIHotFix},
  };
  for (const auto& cFlag : kFlags) {
    hRes = adaptermethod::ReadBool(pInstanceHandle, cFlag.pszName, cFlag.pszLogName, L"pInstanceHandle",
                                   rInfo.*cFlag.pFlag);
    if (FAILED(hRes)) return hRes;
  }
  return hRes;
}

HRESULT CAccesor::IsFcoePagingFileLocatedOnTarget(const std::wstring& wsAdapterID, bool* pbHasRemotePagingFile) {
  CQorFunctionTrace cTrace(L"CAccesor::IsFcoePagingFileLocatedOnTarget");
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = adaptermethod::Exec(*this, wsAdapterID, kIsFcoePagingFile, 0, pOutParams);
  if (FAILED(hRes)) return hRes;

  // A null answer counts as no remote paging file.
  bool bHasRemotePagingFile = false;
  hRes = adaptermethod::ReadBool(pOutParams, L"bHasRemotePagingFile",
                                 L"L_PARAM_ETHERNETADAPTER_HAS_REMOTE_PAGING_FILE", L"pAdapter_OutParams",
                                 bHasRemotePagingFile);
  if (FAILED(hRes)) return hRes;
  *pbHasRemotePagingFile = bHasRemotePagingFile;
  return adaptermethod::ReadReturnValue(pOutParams);
}
