// Storage and driver facts of an adapter, each answered by a method of its instance.
#include "accesor.h"
#include "providermethod.h"
#include "qordebug.h"
#include "querysupport.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_storage.cpp";
const LONG kNoVersion = static_cast<LONG>(0xFFFFFFFF);

const providermethod::Method kGetHbaPath{
    .pszName = L"GetHbaPath",
    .pClass = &providermethod::kEthernetAdapter,
    .pszGetMethodLine = L"GetMethod -> L_METHOD_ETHERNETADAPTER_GET_HBA_PATH",
    .pszExecMethodLine = L"ExecMethod -> wsAdapterID, L_METHOD_ETHERNETADAPTER_GET_HBA_PATH",
    .eFailing = providermethod::Failing::kErrorsOnly,
};
const providermethod::Method kGetNDISVersion{
    .pszName = L"GetNDISVersion",
    .pszExecMethodLine = L"ExecMethod -> wsAdapterID, L_METHOD_ETHERNETADAPTER_GETNDISVERSION",
    .eFailing = providermethod::Failing::kErrorsOnly,
};
const providermethod::Method kIsiSCSIEnabled{
    .pszName = L"IsiSCSIEnabled",
    .pszExecMethodLine = L"ExecMethod -> wsAdapterID, L_METHOD_ETHERNETADAPTER_IS_ISCSI_ENABLED",
    .eFailing = providermethod::Failing::kErrorsOnly,
};
const providermethod::Method kIsiSCSISupported{
    .pszName = L"IsiSCSISupported",
    .pszExecMethodLine = L"ExecMethod -> wsAdapterID, L_METHOD_ETHERNETADAPTER_IS_ISCSI_SUPPORTED",
    .eFailing = providermethod::Failing::kErrorsOnly,
};
const providermethod::Method kIsFcoePagingFile{
    .pszName = L"IsFcoePagingFileLocatedOnTarget",
    .pClass = &providermethod::kEthernetAdapter,
    .pszGetMethodLine = L"GetMethod -> L_METHOD_ETHERNETADAPTER_IS_FCOE_PAGING_FILE_ON_REMOTE_TARGET",
    .pszExecMethodLine = L"ExecMethod -> wsAdapterID, L_METHOD_ETHERNETADAPTER_IS_FCOE_PAGING_FILE_ON_REMOTE_TARGET",
    .eFailing = providermethod::Failing::kErrorsOnly,
};

}  // namespace

HRESULT CAccesor::GetHbaPath(const std::wstring& wsAdapterID, std::wstring& wsHbaPath) {
  CQorFunctionTrace cTrace(L"CAccesor::GetHbaPath");
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = providermethod::ExecOnAdapter(*this, wsAdapterID, kGetHbaPath, pOutParams);
  if (FAILED(hRes)) return hRes;

  wsHbaPath.clear();
  CQorString sHbaPath;
  hRes = querysupport::Text(
      pOutParams, L"HbaPath", sHbaPath,
      {kSourceFile, __LINE__, L"GetPropertyAsString -> pAdapter_OutParams, L_PARAM_ETHERNETADAPTER_HBA_PATH"});
  if (FAILED(hRes)) return hRes;
  wsHbaPath = sHbaPath;
  return providermethod::ReadReturnValue(pOutParams);
}

HRESULT CAccesor::GetNDIS_Version(const std::wstring& wsAdapterID, UINT* puMajorVersion, UINT* puMinorVersion) {
  CQorFunctionTrace cTrace(L"CAccesor::GetNDIS_Version");
  LONG lMajor = kNoVersion;
  LONG lMinor = kNoVersion;
  *puMajorVersion = static_cast<UINT>(lMajor);
  *puMinorVersion = static_cast<UINT>(lMinor);
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = providermethod::ExecOnAdapter(*this, wsAdapterID, kGetNDISVersion, pOutParams);
  if (FAILED(hRes)) return hRes;

  hRes = querysupport::Long(
      pOutParams, L"dwMajorVersion", lMajor,
      {kSourceFile, __LINE__, L"GetPropertyAsLong -> pAdapter_OutParams, L_PARAM_ETHERNETADAPTER_NDIS_MAJORVERSION"});
  *puMajorVersion = static_cast<UINT>(lMajor);
  if (FAILED(hRes)) return hRes;
  hRes = querysupport::Long(
      pOutParams, L"dwMinorVersion", lMinor,
      {kSourceFile, __LINE__, L"GetPropertyAsLong -> pAdapter_OutParams, L_PARAM_ETHERNETADAPTER_NDIS_MINORVERSION"});
  *puMinorVersion = static_cast<UINT>(lMinor);
  return hRes;
}

HRESULT CAccesor::GetiSCSI_Info(const std::wstring& wsAdapterID, AdapteriSCSIInfo& rInfo) {
  CQorFunctionTrace cTrace(L"CAccesor::GetiSCSI_Info");
  rInfo = AdapteriSCSIInfo{};
  ATL::CComPtr<IWbemClassObject> pInstanceHandle;
  HRESULT hRes = providermethod::ExecOnAdapter(*this, wsAdapterID, kIsiSCSIEnabled, pInstanceHandle);
  if (FAILED(hRes)) return hRes;
  LONG lStatus = rInfo.iSCSIStatus;
  hRes = querysupport::Long(
      pInstanceHandle, L"iSCSIStatus", lStatus,
      {kSourceFile, __LINE__, L"GetPropertyAsLong -> pInstanceHandle, L_PARAM_ETHERNETADAPTER_IS_ISCSI_ENABLED"});
  if (FAILED(hRes)) return hRes;
  rInfo.iSCSIStatus = static_cast<int>(lStatus);

  hRes = providermethod::ExecOnAdapter(*this, wsAdapterID, kIsiSCSISupported, pInstanceHandle);
  if (FAILED(hRes)) return hRes;
  const struct {
    const wchar_t* pszName;
    bool AdapteriSCSIInfo::*pFlag;
    querysupport::Failure cFailure;
  } kFlags[] = {
      {L"bIsiSCSIOS", &AdapteriSCSIInfo::bIsiSCSIOS,
       {kSourceFile, __LINE__, L"GetPropertyAsBool -> pInstanceHandle, L_PARAM_ETHERNETADAPTER_IS_ISCSI_OS"}},
      {L"bIsiSCSIPatch", &AdapteriSCSIInfo::bIsiSCSIPatch,
       {kSourceFile, __LINE__, L"GetPropertyAsBool -> pInstanceHandle, L_PARAM_ETHERNETADAPTER_IS_ISCSI_PATCH"}},
      {L"bIsiSCSIHotFix", &AdapteriSCSIInfo::bIsiSCSIHotFix,
       {kSourceFile, __LINE__, L"GetPropertyAsBool -> pInstanceHandle, L_PARAM_ETHERNETADAPTER_IS_ISCSI_HOTFIX"}},
  };
  for (const auto& cFlag : kFlags)
    if (FAILED(hRes = querysupport::Bool(pInstanceHandle, cFlag.pszName, rInfo.*cFlag.pFlag, cFlag.cFailure)))
      return hRes;
  return hRes;
}

HRESULT CAccesor::IsFcoePagingFileLocatedOnTarget(const std::wstring& wsAdapterID, bool* pbHasRemotePagingFile) {
  CQorFunctionTrace cTrace(L"CAccesor::IsFcoePagingFileLocatedOnTarget");
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = providermethod::ExecOnAdapter(*this, wsAdapterID, kIsFcoePagingFile, pOutParams);
  if (FAILED(hRes)) return hRes;

  // A null answer counts as no remote paging file.
  bool bHasRemotePagingFile = false;
  hRes = querysupport::Bool(pOutParams, L"bHasRemotePagingFile", bHasRemotePagingFile,
                            {kSourceFile, __LINE__,
                             L"GetPropertyAsBool -> pAdapter_OutParams, L_PARAM_ETHERNETADAPTER_HAS_REMOTE_PAGING_FILE"});
  if (FAILED(hRes)) return hRes;
  *pbHasRemotePagingFile = bHasRemotePagingFile;
  return providermethod::ReadReturnValue(pOutParams);
}
