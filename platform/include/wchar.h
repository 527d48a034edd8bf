#pragma once
// The host's <wchar.h>, with the Windows C runtime's extensions beside it.
#include_next <wchar.h>
#include <winplat/crt.h>
