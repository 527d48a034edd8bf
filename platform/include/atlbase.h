#pragma once
// ATL's base header.
#include <windows.h>

// COM client classes: CComPtr, CComQIPtr, CComBSTR, CComVariant.
#include <atlcomcli.h>
