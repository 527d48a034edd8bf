#pragma once
// ATL's hosting interface, and what the "AtlAxWin140" window class's procedure answers:
// the two questions a host window takes, and the procedure itself, which the platform
// brings (atlhost.h).
#include <windows.h>
#include <ole2.h>

struct IStream;
struct IDocHostUIHandlerDispatch;

struct IAxWinHostWindow : public IUnknown {
  STDMETHOD(CreateControl)(LPCOLESTR lpTricsData, HWND hWnd, IStream* pStream) = 0;
  STDMETHOD(CreateControlEx)(LPCOLESTR lpTricsData, HWND hWnd, IStream* pStream, IUnknown** ppUnk,
                             REFIID riidAdvise, IUnknown* punkAdvise) = 0;
  STDMETHOD(AttachControl)(IUnknown* pUnkControl, HWND hWnd) = 0;
  STDMETHOD(QueryControl)(REFIID riid, void** ppvObject) = 0;
  STDMETHOD(SetExternalDispatch)(IDispatch* pDisp) = 0;
  STDMETHOD(SetExternalUIHandler)(IDocHostUIHandlerDispatch* pDisp) = 0;
};
#ifdef _WIN32
__CRT_UUID_DECL(IAxWinHostWindow, 0xb6ea2050, 0x048a, 0x11d1, 0x82, 0xb9, 0x00, 0xc0, 0x4f, 0xb1, 0x62, 0x5d)
#else
WINPLAT_UUID(IAxWinHostWindow, "B6EA2050-048A-11D1-82B9-00C04FB1625D")
#endif

#define CAXWINDOW_CLASSNAME L"AtlAxWin140"

// The host window's questions: each answers with an interface pointer that the asker
// releases, or null. (The platform registers a pair of messages for them; these are the
// class's own.)
#define WM_ATLGETHOST (WM_USER + 0x0AF0)
#define WM_ATLGETCONTROL (WM_USER + 0x0AF1)

#ifdef _WIN32
extern "C" LRESULT CALLBACK AtlAxWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
#else
WINUSERAPI LRESULT CALLBACK AtlAxWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
#endif
