#pragma once
// The web browser control's automation interface, with the members this system uses.
// The browser is a control that a host window (atlhost.h) creates.
#include <oaidl.h>
#include <oleauto.h>

WINPLAT_INTERFACE(IWebBrowser2, "D30C1661-CDAF-11D0-8A3E-00C04FC9E26E") : public IDispatch {
  // Flags, TargetFrameName, PostData and Headers may each be null or empty.
  STDMETHOD(Navigate)(BSTR URL, VARIANT * Flags, VARIANT * TargetFrameName, VARIANT * PostData,
                      VARIANT * Headers) = 0;
  STDMETHOD(Refresh)() = 0;
  // The address shown, as the browser writes it: blanks come back as "%20".
  STDMETHOD(get_LocationURL)(BSTR * LocationURL) = 0;
  STDMETHOD(get_Visible)(VARIANT_BOOL * pBool) = 0;
  STDMETHOD(put_Visible)(VARIANT_BOOL Value) = 0;
};
inline constexpr IID IID_IWebBrowser2 = __uuidof(IWebBrowser2);

struct WebBrowser;
WINPLAT_UUID(WebBrowser, "8856F961-340A-11D0-A96B-00C04FD705A2")
inline constexpr CLSID CLSID_WebBrowser = __uuidof(WebBrowser);
