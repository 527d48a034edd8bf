#pragma once
// The host of an "AtlAxWin140" window: IAxWinHostWindow over the one control it holds.
#include <atliface.h>

namespace winplat::atl {

class Host;

// A new host for a window, with one reference for the caller.
Host* NewHost(HWND window);
IAxWinHostWindow* AsInterface(Host* host);
// The control held, with a reference for the caller; null when there is none.
IUnknown* ControlOf(Host* host);
// Lets go of the control, as the window goes.
void CloseHost(Host* host);

}  // namespace winplat::atl
