#pragma once
// The host's <stdlib.h>, with the Windows C runtime's extensions beside it.
#include_next <stdlib.h>
#include <winplat/crt.h>
