#pragma once
// The host's <stdio.h>, with the Windows C runtime's extensions beside it.
#include_next <stdio.h>
#include <winplat/crt.h>
