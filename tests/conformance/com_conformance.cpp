// COM as the system relies on it: what CoInitializeEx answers, BSTR lengths,
// VariantChangeType for the conversions the system makes, SAFEARRAY bounds and errors,
// and the Global Interface Table's cookies.
#include <conformance.h>

#include <objbase.h>
#include <oleauto.h>

#include <string>
#include <vector>

namespace {

using ThreadBody = DWORD(WINAPI*)(LPVOID);

DWORD RunThread(ThreadBody pfnBody, LPVOID pParameter) {
  HANDLE hThread = CreateThread(nullptr, 0, pfnBody, pParameter, 0, nullptr);
  EXPECT_NE(hThread, nullptr);
  EXPECT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
  DWORD dwExitCode = 0;
  GetExitCodeThread(hThread, &dwExitCode);
  CloseHandle(hThread);
  return dwExitCode;
}

struct InitResults {
  HRESULT hrFirst;
  HRESULT hrAgain;
  HRESULT hrOtherModel;
  HRESULT hrCreateBefore;
};

DWORD WINAPI InitializeTwice(LPVOID pResults) {
  auto* pOut = static_cast<InitResults*>(pResults);
  IUnknown* pUnknown = nullptr;
  pOut->hrCreateBefore = CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IUnknown, reinterpret_cast<void**>(&pUnknown));
  if (pUnknown) pUnknown->Release();
  pOut->hrFirst = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  pOut->hrAgain = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  pOut->hrOtherModel = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(pOut->hrOtherModel)) CoUninitialize();
  if (SUCCEEDED(pOut->hrAgain)) CoUninitialize();
  if (SUCCEEDED(pOut->hrFirst)) CoUninitialize();
  return 0;
}

TEST(Apartments, InitializingAgainIsFalseAnotherModelIsRefused) {
  InitResults cResults{};
  RunThread(InitializeTwice, &cResults);
  EXPECT_EQ(cResults.hrCreateBefore, CO_E_NOTINITIALIZED);
  EXPECT_EQ(cResults.hrFirst, S_OK);
  EXPECT_EQ(cResults.hrAgain, S_FALSE);
  EXPECT_EQ(cResults.hrOtherModel, RPC_E_CHANGED_MODE);
}

using Com = conformance::ApartmentTest;

TEST_F(Com, StringLengthsCountCharactersAndBytes) {
  BSTR bstrText = SysAllocString(L"abc");
  ASSERT_NE(bstrText, nullptr);
  EXPECT_EQ(SysStringLen(bstrText), 3u);
  EXPECT_EQ(SysStringByteLen(bstrText), 3 * sizeof(OLECHAR));
  EXPECT_EQ(bstrText[3], L'\0');
  SysFreeString(bstrText);

  BSTR bstrEmbedded = SysAllocStringLen(L"a\0b", 3);
  EXPECT_EQ(SysStringLen(bstrEmbedded), 3u) << "the length is stored, not searched";
  EXPECT_EQ(bstrEmbedded[2], L'b');
  SysFreeString(bstrEmbedded);

  BSTR bstrRoom = SysAllocStringLen(nullptr, 5);
  ASSERT_NE(bstrRoom, nullptr);
  EXPECT_EQ(SysStringLen(bstrRoom), 5u);
  EXPECT_EQ(bstrRoom[5], L'\0');
  SysFreeString(bstrRoom);

  BSTR bstrBytes = SysAllocStringByteLen("abcdefgh", 8);
  EXPECT_EQ(SysStringByteLen(bstrBytes), 8u);
  EXPECT_EQ(SysStringLen(bstrBytes), 8 / sizeof(OLECHAR));
  SysFreeString(bstrBytes);

  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);

  BSTR bstrCut = SysAllocStringLen(L"abc", 2);
  EXPECT_EQ(std::wstring(bstrCut), L"ab");
  EXPECT_TRUE(SysReAllocStringLen(&bstrCut, L"wxyz", 4));
  EXPECT_EQ(SysStringLen(bstrCut), 4u);
  EXPECT_EQ(std::wstring(bstrCut), L"wxyz");
  SysFreeString(bstrCut);

  BSTR bstrEmpty = SysAllocString(L"");
  ASSERT_NE(bstrEmpty, nullptr) << "an empty string is no null string";
  EXPECT_EQ(SysStringLen(bstrEmpty), 0u);
  SysFreeString(bstrEmpty);
}

VARIANT Text(const WCHAR* pszText) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(pszText);
  return v;
}

VARIANT Number(VARTYPE vt, LONGLONG llValue) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I4: v.lVal = static_cast<LONG>(llValue); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(llValue); break;
    case VT_I8: v.llVal = llValue; break;
    case VT_BOOL: v.boolVal = llValue ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_UI1: v.bVal = static_cast<BYTE>(llValue); break;
    default: break;
  }
  return v;
}

TEST_F(Com, VariantConversionsOfTheSystem) {
  struct Case {
    const char* pszName;
    VARIANT vSource;
    VARTYPE vtTarget;
    HRESULT hrExpected;
    LONGLONG llExpected;  // the number, for numeric targets
    const WCHAR* pszExpected;  // the text, for VT_BSTR
  };
  VARIANT vDouble;
  VariantInit(&vDouble);
  vDouble.vt = VT_R8;
  vDouble.dblVal = 2.5;
  VARIANT vNull;
  VariantInit(&vNull);
  vNull.vt = VT_NULL;
  VARIANT vEmpty;
  VariantInit(&vEmpty);
  std::vector<Case> cases = {
      {"text to I4", Text(L"42"), VT_I4, S_OK, 42, nullptr},
      {"spaced text to I4", Text(L" 17 "), VT_I4, S_OK, 17, nullptr},
      {"negative text to I8", Text(L"-9000000000"), VT_I8, S_OK, -9000000000LL, nullptr},
      {"words to I4", Text(L"abc"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"large text to I4", Text(L"99999999999"), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"I4 to text", Number(VT_I4, -7), VT_BSTR, S_OK, 0, L"-7"},
      {"UI4 to text", Number(VT_UI4, 4294967295LL), VT_BSTR, S_OK, 0, L"4294967295"},
      {"I4 to I8", Number(VT_I4, -3), VT_I8, S_OK, -3, nullptr},
      {"UI4 to I4", Number(VT_UI4, 2147483647LL), VT_I4, S_OK, 2147483647LL, nullptr},
      {"I8 to I4", Number(VT_I8, 1LL << 40), VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {"UI1 to I4", Number(VT_UI1, 200), VT_I4, S_OK, 200, nullptr},
      {"BOOL to I4", Number(VT_BOOL, 1), VT_I4, S_OK, -1, nullptr},
      {"I4 to BOOL", Number(VT_I4, 5), VT_BOOL, S_OK, -1, nullptr},
      {"R8 to I4 rounds to even", vDouble, VT_I4, S_OK, 2, nullptr},
      {"EMPTY to I4", vEmpty, VT_I4, S_OK, 0, nullptr},
      {"EMPTY to BSTR", vEmpty, VT_BSTR, S_OK, 0, L""},
      {"BOOL to BSTR", Number(VT_BOOL, 1), VT_BSTR, S_OK, 0, L"-1"},
      {"text to BOOL", Text(L"-1"), VT_BOOL, S_OK, -1, nullptr},
      {"NULL to I4", vNull, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"empty text to I4", Text(L""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {"fraction text to I4", Text(L"1.5"), VT_I4, S_OK, 2, nullptr},
      {"negative text to UI4", Text(L"-1"), VT_UI4, DISP_E_OVERFLOW, 0, nullptr},
      {"I4 to UI1", Number(VT_I4, 300), VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
      {"large text to I8", Text(L"99999999999999999999"), VT_I8, DISP_E_OVERFLOW, 0, nullptr},
  };
  for (Case& c : cases) {
    VARIANT vResult;
    VariantInit(&vResult);
    EXPECT_EQ(VariantChangeType(&vResult, &c.vSource, 0, c.vtTarget), c.hrExpected) << c.pszName;
    if (c.hrExpected == S_OK) {
      EXPECT_EQ(vResult.vt, c.vtTarget) << c.pszName;
      if (c.vtTarget == VT_BSTR)
        EXPECT_EQ(std::wstring(vResult.bstrVal ? vResult.bstrVal : L"?"), c.pszExpected) << c.pszName;
      else if (c.vtTarget == VT_I8)
        EXPECT_EQ(vResult.llVal, c.llExpected) << c.pszName;
      else if (c.vtTarget == VT_UI4)
        EXPECT_EQ(static_cast<LONGLONG>(vResult.ulVal), c.llExpected) << c.pszName;
      else if (c.vtTarget == VT_UI1)
        EXPECT_EQ(vResult.bVal, c.llExpected) << c.pszName;
      else if (c.vtTarget == VT_BOOL)
        EXPECT_EQ(vResult.boolVal, static_cast<VARIANT_BOOL>(c.llExpected)) << c.pszName;
      else
        EXPECT_EQ(vResult.lVal, c.llExpected) << c.pszName;
    } else {
      EXPECT_EQ(vResult.vt, VT_EMPTY) << c.pszName << ": a failed conversion leaves the target alone";
    }
    VariantClear(&vResult);
    VariantClear(&c.vSource);
  }

  VARIANT vInPlace = Text(L"12");
  EXPECT_EQ(VariantChangeType(&vInPlace, &vInPlace, 0, VT_I4), S_OK) << "a variant converted into itself";
  EXPECT_EQ(vInPlace.vt, VT_I4);
  EXPECT_EQ(vInPlace.lVal, 12);
  VariantClear(&vInPlace);
}

TEST_F(Com, AnUnsignedNumberTooLargeForI4Overflows) {
  SKIP_ON_WINE("VariantChangeType takes a VT_UI4 above 0x7FFFFFFF into a VT_I4 without DISP_E_OVERFLOW");
  VARIANT vSource = Number(VT_UI4, 4294967295LL);
  VARIANT vResult;
  VariantInit(&vResult);
  EXPECT_EQ(VariantChangeType(&vResult, &vSource, 0, VT_I4), DISP_E_OVERFLOW);
  EXPECT_EQ(vResult.vt, VT_EMPTY);
}

TEST_F(Com, SafeArrayBoundsAndErrors) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 3);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 1u);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  LONG lLower = -1;
  LONG lUpper = -1;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lLower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &lUpper), S_OK);
  EXPECT_EQ(lLower, 0);
  EXPECT_EQ(lUpper, 2);
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &lUpper), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 0, &lUpper), DISP_E_BADINDEX);

  BSTR bstrItem = SysAllocString(L"item");
  LONG lIndex = 1;
  EXPECT_EQ(SafeArrayPutElement(psa, &lIndex, bstrItem), S_OK) << "the array keeps a copy";
  SysFreeString(bstrItem);
  lIndex = 3;
  EXPECT_EQ(SafeArrayPutElement(psa, &lIndex, bstrItem), DISP_E_BADINDEX);
  BSTR bstrRead = nullptr;
  lIndex = 1;
  EXPECT_EQ(SafeArrayGetElement(psa, &lIndex, &bstrRead), S_OK);
  EXPECT_EQ(std::wstring(bstrRead), L"item");
  SysFreeString(bstrRead);

  void* pData = nullptr;
  EXPECT_EQ(SafeArrayAccessData(psa, &pData), S_OK);
  EXPECT_EQ(std::wstring(static_cast<BSTR*>(pData)[1]), L"item");
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED) << "unlocked more often than locked";
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  SAFEARRAY* psaEmpty = SafeArrayCreateVector(VT_I4, 1, 0);
  ASSERT_NE(psaEmpty, nullptr);
  EXPECT_EQ(SafeArrayGetLBound(psaEmpty, 1, &lLower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psaEmpty, 1, &lUpper), S_OK);
  EXPECT_EQ(lLower, 1);
  EXPECT_EQ(lUpper, 0) << "an empty vector ends before it starts";
  EXPECT_EQ(SafeArrayDestroy(psaEmpty), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

// An object that counts its references, to see what the table holds.
class Counted : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *ppv = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_lRefs)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&m_lRefs)); }
  LONG Refs() const { return m_lRefs; }

 private:
  LONG m_lRefs = 1;
};

TEST_F(Com, TheGlobalInterfaceTableHoldsAReferencePerCookie) {
  IGlobalInterfaceTable* pTable = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                             reinterpret_cast<void**>(&pTable)),
            S_OK);
  Counted cObject;
  DWORD dwCookie = 0;
  EXPECT_EQ(pTable->RegisterInterfaceInGlobal(&cObject, IID_IUnknown, &dwCookie), S_OK);
  EXPECT_NE(dwCookie, 0u);
  LONG lRegistered = cObject.Refs();
  EXPECT_GT(lRegistered, 1) << "the table keeps a reference";

  IUnknown* pBack = nullptr;
  EXPECT_EQ(pTable->GetInterfaceFromGlobal(dwCookie, IID_IUnknown, reinterpret_cast<void**>(&pBack)), S_OK);
  EXPECT_EQ(pBack, static_cast<IUnknown*>(&cObject)) << "the same apartment gets the object itself";
  if (pBack) pBack->Release();

  EXPECT_EQ(pTable->RevokeInterfaceFromGlobal(dwCookie), S_OK);
  EXPECT_EQ(cObject.Refs(), 1) << "revoking releases the table's reference";
  pBack = nullptr;
  EXPECT_EQ(pTable->GetInterfaceFromGlobal(dwCookie, IID_IUnknown, reinterpret_cast<void**>(&pBack)), E_INVALIDARG);
  EXPECT_EQ(pTable->RevokeInterfaceFromGlobal(dwCookie), E_INVALIDARG);
  pTable->Release();
}

TEST_F(Com, AnUnregisteredClassIsNotRegistered) {
  const CLSID clsidMissing = {0x1b2c3d4e, 0x0001, 0x0002, {0x80, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
  IUnknown* pUnknown = nullptr;
  EXPECT_EQ(CoCreateInstance(clsidMissing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&pUnknown)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(pUnknown, nullptr);
}

}  // namespace
