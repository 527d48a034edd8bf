#pragma once
// The host's <string.h>, with the Windows C runtime's extensions beside it.
#include_next <string.h>
#include <winplat/crt.h>
