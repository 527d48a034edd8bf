#pragma once
// Generic-text names for a Unicode build.
#include <wchar.h>
#define _T(x) L##x
#define _TEXT(x) L##x
#define __T(x) L##x
#ifndef TEXT
#define TEXT(x) L##x
#endif
#define _tcscpy_s wcscpy_s
#define _tcscat_s wcscat_s
#define _tcslen wcslen
#define _tcsicmp _wcsicmp
#define _tcscmp wcscmp
#define _ttoi _wtoi
#define _stprintf_s swprintf_s
#define _sntprintf_s _snwprintf_s
#define _tfsopen _wfsopen
