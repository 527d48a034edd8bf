#pragma once
// The COM library's umbrella header.
#include <combaseapi.h>
#include <objidl.h>
#include <unknwn.h>
#include <wtypes.h>
