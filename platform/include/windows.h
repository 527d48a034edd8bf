#pragma once
// The platform's umbrella header: the parts of the Windows API this system uses.
#include <stdarg.h>
#include <windef.h>
#include <winbase.h>
#if __has_include(<winnls.h>)
#include <winnls.h>
#endif
#if __has_include(<winreg.h>)
#include <winreg.h>
#endif
#if __has_include(<winver.h>)
#include <winver.h>
#endif
#if __has_include(<winsvc.h>)
#include <winsvc.h>
#endif
#if __has_include(<wingdi.h>)
#include <wingdi.h>
#endif
#if __has_include(<winuser.h>)
#include <winuser.h>
#endif
#include <winplat/shutdown.h>
#if __has_include(<ole2.h>)
#include <ole2.h>
#endif
#include <wchar.h>
#include <stdlib.h>
#include <string.h>
#include <stdio.h>
