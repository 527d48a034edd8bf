#include "accesor.h"

#include "providermethod.h"
#include "qordebug.h"
#include "qorwmiutils.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\accesor_partitions.cpp";

const wchar_t kPartitions[] = L"Partitions";

const UINT kFirstProfileID = 2;
const UINT kLastProfileID = 7;
const DWORD kFirstProfileMask = 0x800;

const providermethod::Method kGetPartitionsForPort{
    .pszName = L"GetPartitionsForPort",
    .pClass = &providermethod::kCoreService,
    .pszGetMethodLine = L"GetMethod -> QOR2_WMI_METHOD_GET_PARTITION_INFO",
    .pszExecMethodLine = L"ExecMethod -> bstrObjectPath, QOR2_WMI_METHOD_GET_PARTITION_INFO",
    .eFailing = providermethod::Failing::kAnyOtherThanOK,
};

const providermethod::Method kValidateAndSetBandwidths{
    .pszName = L"ValidateAndSetBandwidthsForPort",
    .pClass = &providermethod::kCoreService,
    .pszGetMethodLine = L"GetMethod -> QOR2_WMI_METHOD_VALIDATE_AND_SET_BANDWIDTHS",
    .pszExecMethodLine = L"ExecMethod -> bstrObjectPath, QOR2_WMI_METHOD_VALIDATE_AND_SET_BANDWIDTHS",
    .eFailing = providermethod::Failing::kAnyOtherThanOK,
};

// The port's partitions as the provider's own objects, one array of embedded objects
// with its bounds, tested as CQorWMI::GetPropertyPartitions tests them.
HRESULT ReadPartitionObjects(IWbemClassObject* pOutParams, ATL::CComVariant& vArray, LONG& lLower, LONG& lUpper) {
  if (!pOutParams) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyPartitions() -> pIWbemClassObject == NULL");
    return E_FAIL;
  }
  HRESULT hRes = pOutParams->Get(kPartitions, 0, &vArray, nullptr, nullptr);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyPartitions() - pIWbemClassObject->Get() failed!");
    return hRes;
  }
  if (vArray.vt == VT_EMPTY || vArray.vt == VT_NULL) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyPartitions -> invalid data returned!!");
    return E_FAIL;
  }
  // Only embedded objects can take the shares.
  if (vArray.vt != (VT_ARRAY | VT_UNKNOWN) || !vArray.parray) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyPartitions -> invalid array returned!!");
    return E_FAIL;
  }
  if (hRes = SafeArrayGetLBound(vArray.parray, 1, &lLower); FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyPartitions -> call to SafeArrayGetLBound() failed!!");
    return hRes;
  }
  if (hRes = SafeArrayGetUBound(vArray.parray, 1, &lUpper); FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyPartitions -> call to SafeArrayGetUBound() failed!!");
    return hRes;
  }
  return S_OK;
}

// The objects are changed where the array holds them, so the array itself then carries
// the requested shares. An element that cannot be taken keeps the provider's shares.
void PutRequestedShares(SAFEARRAY* pArray, LONG lLower, LONG lUpper, const std::vector<Partition>& vRequested) {
  for (LONG lIndex = lLower; lIndex <= lUpper; ++lIndex) {
    ATL::CComPtr<IUnknown> pUnknown;
    ATL::CComPtr<IWbemClassObject> pPartition;
    if (FAILED(SafeArrayGetElement(pArray, &lIndex, &pUnknown)) || !pUnknown ||
        FAILED(pUnknown.QueryInterface(&pPartition)))
      continue;
    const Partition& cRequested = vRequested[static_cast<size_t>(lIndex - lLower)];
    ATL::CComVariant vMinimum(cRequested.MinBWPercent);
    pPartition->Put(L"MinBWPercent", 0, &vMinimum, 0);
    ATL::CComVariant vMaximum(cRequested.MaxBWPercent);
    pPartition->Put(L"MaxBWPercent", 0, &vMaximum, 0);
  }
}

HRESULT PutBandwidthRequest(IWbemClassObject* pInParameters, ATL::CComVariant& vPartitionObjects,
                            int SetValuesOnNoError) {
  HRESULT hRes = pInParameters ? pInParameters->Put(kPartitions, 0, &vPartitionObjects, 0) : static_cast<HRESULT>(WBEM_E_NOT_FOUND);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Put, QOR_WMI_PARTITION_VARIABLE failed");
    return hRes;
  }
  ATL::CComVariant vSetValues(SetValuesOnNoError);
  hRes = pInParameters->Put(L"SetValuesOnNoError", 0, &vSetValues, 0);
  if (hRes != S_OK) gTAVODebug.Error(kSourceFile, __LINE__, L"Put, QOR_WMI_SET_VALUES_ON_NO_ERROR failed");
  return hRes;
}

}  // namespace

HRESULT CAccesor::GetPartitionsWMIOutput(const std::wstring& wsDeviceID, IWbemClassObject** ppOutParams) {
  CQorFunctionTrace trace(L"CAccesor::GetPartitionsWMIOutput");
  *ppOutParams = nullptr;
  CAccesorCall cCall(*this);
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = providermethod::ExecOnCoreService(*this, cCall, kGetPartitionsForPort, pOutParams,
                                                   providermethod::TextInParameter(L"szDeviceID", wsDeviceID));
  if (hRes != S_OK) return hRes;
  *ppOutParams = pOutParams.Detach();
  return S_OK;
}

HRESULT CAccesor::GetPartitionsForPort(const std::wstring& wsDeviceID, std::vector<Partition>& vPartitions) {
  CQorFunctionTrace trace(L"CAccesor::GetPartitionsForPort");
  ATL::CComPtr<IWbemClassObject> pOutParams;
  HRESULT hRes = GetPartitionsWMIOutput(wsDeviceID, &pOutParams);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPartitionsWMIOutput() failed: 0x%X", hRes);
    return hRes;
  }
  hRes = CQorWMI::GetPropertyPartitions(pOutParams, kPartitions, vPartitions);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyPartitions -> pOutParams, QOR_WMI_PARTITION_VARIABLE");
    return hRes;
  }
  return S_OK;
}

HRESULT CAccesor::ValidateAndSetBandwidthsForPort(const std::wstring& wsDeviceID,
                                                  const std::vector<Partition>& vPartitions,
                                                  std::vector<WarningMessage>& vWarnings, int SetValuesOnNoError) {
  CQorFunctionTrace trace(L"CAccesor::ValidateAndSetBandwidthsForPort");
  CAccesorCall cCall(*this);
  HRESULT hRes = cCall.Check(kSourceFile, __LINE__);
  if (hRes != S_OK) return hRes;

  ATL::CComPtr<IWbemClassObject> pPortOutParams;
  hRes = GetPartitionsWMIOutput(wsDeviceID, &pPortOutParams);
  if (hRes != S_OK) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPartitionsWMIOutput() failed: 0x%X", hRes);
    return hRes;
  }
  ATL::CComVariant vPartitionObjects;
  LONG lLower = 0;
  LONG lUpper = -1;
  hRes = ReadPartitionObjects(pPortOutParams, vPartitionObjects, lLower, lUpper);
  if (hRes != S_OK) return hRes;
  if (lUpper < lLower) {
    gTAVODebug.Print(L"GetPropertyPartitions -> SafeArray is empty!!");
    return S_OK;
  }
  // Record i gives the shares of partition i; a shorter list has none for the last ones.
  const LONGLONG llPortPartitions = static_cast<LONGLONG>(lUpper) - lLower + 1;
  if (static_cast<LONGLONG>(vPartitions.size()) < llPortPartitions) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"ValidateAndSetBandwidthsForPort -> %I64d records for %I64d partitions",
                     static_cast<LONGLONG>(vPartitions.size()), llPortPartitions);
    return E_INVALIDARG;
  }
  PutRequestedShares(vPartitionObjects.parray, lLower, lUpper, vPartitions);

  // This method's target is looked up before its definition.
  _bstr_t bstrObjectPath;
  hRes = providermethod::GetCoreServicePath(*this, kValidateAndSetBandwidths, bstrObjectPath);
  if (hRes != S_OK) return hRes;
  ATL::CComPtr<IWbemClassObject> pOutParams;
  hRes = providermethod::ExecOnObject(cCall, kValidateAndSetBandwidths, bstrObjectPath, pOutParams,
                                      [&](IWbemClassObject* pInParameters) {
                                        return PutBandwidthRequest(pInParameters, vPartitionObjects, SetValuesOnNoError);
                                      });
  if (hRes != S_OK) return hRes;
  hRes = CQorWMI::GetPropertyWarningMessages(pOutParams, L"WarningMessages", vWarnings);
  if (FAILED(hRes)) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"GetPropertyWarningMessages - failed.");
    return hRes;
  }
  return S_OK;
}

HRESULT CAccesor::GetProfileDetails(const std::wstring& wsAdapterID, int eProfileID, CSettings& rSettings) {
  CQorFunctionTrace trace(L"CAccesor::GetProfileDetails");
  gTAVODebug.Print(L"Profile details for eProfileID=%d", eProfileID);
  // Each profile from 2 on has a mask bit of its own, from 0x800 up; the unsigned
  // difference puts negative ids out of range as well.
  const UINT uProfileBit = static_cast<UINT>(eProfileID) - kFirstProfileID;
  if (uProfileBit > kLastProfileID - kFirstProfileID) return static_cast<HRESULT>(0xFFFFFFFF);
  return GetAdapterSettings(wsAdapterID, rSettings, kFirstProfileMask << uProfileBit);
}
