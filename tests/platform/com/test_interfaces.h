#pragma once
// An interface and a class of the tests' own. ITestWidget adds nothing to IUnknown, so
// the objects of sim::com::NewObject can stand for it.
#include <sim/com.h>
#include <windows.h>

#include "com_thread.h"

WINPLAT_INTERFACE(ITestWidget, "6c3f5a8e-1d2b-4e7f-9a0c-3b5d7e9f1a2c") : public IUnknown{};

class TestWidget;
WINPLAT_UUID(TestWidget, "0e4b2d6f-8a1c-4f3e-b5d7-9c2a4e6f8b1d")

inline IUnknown* NewWidget() { return sim::com::NewObject({__uuidof(ITestWidget)}); }

using qortest::ComThread;
