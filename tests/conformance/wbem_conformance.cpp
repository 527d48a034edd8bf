// The WMI client's frame that the system relies on wherever WMI runs: the locator and
// its answer for a namespace that does not exist, and call contexts with their named
// values.
#include <conformance.h>

#include <objbase.h>
#include <wbemidl.h>

#include <string>

namespace {

class Wbem : public conformance::ApartmentTest {
 protected:
  // The caller owns the reference and must call Release. EXPECT_EQ records a failed creation but
  // does not stop the case, so callers assert that the pointer is not null before they use it.
  IWbemContext* NewContext() {
    IWbemContext* pContext = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_WbemContext, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemContext,
                               reinterpret_cast<void**>(&pContext)),
              S_OK);
    return pContext;
  }
};

TEST_F(Wbem, ConnectingToAMissingNamespaceIsRefused) {
  IWbemLocator* pLocator = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                             reinterpret_cast<void**>(&pLocator)),
            S_OK);
  // ConnectServer takes a BSTR, which carries its length before the text, so a plain literal will
  // not do. The dot in the path means the local machine.
  BSTR bstrNamespace = SysAllocString(L"\\\\.\\ROOT\\QorConformanceMissing");
  IWbemServices* pServices = nullptr;
  EXPECT_EQ(pLocator->ConnectServer(bstrNamespace, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &pServices),
            static_cast<HRESULT>(WBEM_E_INVALID_NAMESPACE));
  // A refused connection leaves no services pointer, so only the locator has to be released.
  EXPECT_EQ(pServices, nullptr);
  SysFreeString(bstrNamespace);
  pLocator->Release();
}

TEST_F(Wbem, AContextKeepsCopiesOfNamedValues) {
  IWbemContext* pContext = NewContext();
  ASSERT_NE(pContext, nullptr);
  VARIANT vValue;
  VariantInit(&vValue);
  vValue.vt = VT_BSTR;
  vValue.bstrVal = SysAllocString(L"first");
  EXPECT_EQ(pContext->SetValue(L"ClientSetId", 0, &vValue), S_OK);
  // This frees the caller's string before the value is read back. The read below can find "first"
  // only if SetValue made its own copy.
  VariantClear(&vValue);

  VARIANT vRead;
  VariantInit(&vRead);
  EXPECT_EQ(pContext->GetValue(L"clientsetid", 0, &vRead), S_OK) << "names without regard to case";
  EXPECT_EQ(vRead.vt, VT_BSTR);
  // bstrVal shares its storage with the other members of the VARIANT, so it is read as a string
  // only when the type says so.
  if (vRead.vt == VT_BSTR) {
    EXPECT_EQ(std::wstring(vRead.bstrVal), L"first");
  }
  VariantClear(&vRead);

  // VariantClear left the variant VT_EMPTY, so it can take a number without leaking the old
  // string.
  vValue.vt = VT_I4;
  vValue.lVal = 7;
  EXPECT_EQ(pContext->SetValue(L"ClientSetId", 0, &vValue), S_OK) << "a value of the same name is replaced";
  EXPECT_EQ(pContext->GetValue(L"ClientSetId", 0, &vRead), S_OK);
  EXPECT_EQ(vRead.vt, VT_I4);
  EXPECT_EQ(vRead.lVal, 7);
  VariantClear(&vRead);
  EXPECT_EQ(pContext->GetValue(L"Missing", 0, &vRead), static_cast<HRESULT>(WBEM_E_NOT_FOUND));
  pContext->Release();
}

TEST_F(Wbem, ADeletedContextValueIsGone) {
  SKIP_ON_WINE("IWbemContext::DeleteValue is not implemented (E_NOTIMPL)");
  IWbemContext* pContext = NewContext();
  ASSERT_NE(pContext, nullptr);
  VARIANT vValue;
  VariantInit(&vValue);
  vValue.vt = VT_I4;
  vValue.lVal = 1;
  EXPECT_EQ(pContext->SetValue(L"GET_EXTENSIONS", 0, &vValue), S_OK);
  EXPECT_EQ(pContext->DeleteValue(L"GET_EXTENSIONS", 0), S_OK);
  VARIANT vRead;
  VariantInit(&vRead);
  // After the deletion the name is reported as not found, and not as present with an empty value.
  EXPECT_EQ(pContext->GetValue(L"GET_EXTENSIONS", 0, &vRead), static_cast<HRESULT>(WBEM_E_NOT_FOUND));
  pContext->Release();
}

}  // namespace
