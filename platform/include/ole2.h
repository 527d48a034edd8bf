#pragma once
// COM and Automation together, as windows.h brings them in.
#include <objbase.h>
#include <oleauto.h>
