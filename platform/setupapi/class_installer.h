#pragma once
// The class installer the stand-in plays for every setup class: after the co-installers'
// pre-processing it carries out a state change or a removal on the machine; every other
// request needs nothing of it.
#include <windows.h>
#include <setupapi.h>

namespace winplat::setupapi {

// The class installer's answer, recorded in the installer journal.
DWORD RunClassInstaller(DI_FUNCTION function, HDEVINFO set, PSP_DEVINFO_DATA device);

}  // namespace winplat::setupapi
