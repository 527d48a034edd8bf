// The window procedure of the "AtlAxWin140" class: each window gets its host when made,
// answers the host and control questions of atlhost.h, and lets both go at its end.
#include <map>
#include <mutex>

#include "atl/host.h"
#include "base/world.h"

namespace winplat::atl {
namespace {

// The hosts of live windows, one reference each; a world reset lets go of those whose
// windows a test left.
struct Hosts {
  std::mutex lock;
  std::map<HWND, Host*> live;
};

Hosts& AllHosts() {
  static Hosts* hosts = new Hosts;  // lives for the whole process
  return *hosts;
}

void Drop(Host* host) {
  CloseHost(host);
  AsInterface(host)->Release();
}

const ResetHook resetHosts(ResetRank::Ui, [] {
  std::map<HWND, Host*> dropped;
  {
    std::lock_guard guard(AllHosts().lock);
    dropped.swap(AllHosts().live);
  }
  for (auto& [window, host] : dropped) Drop(host);
});

Host* Find(HWND window) {
  std::lock_guard guard(AllHosts().lock);
  auto it = AllHosts().live.find(window);
  return it == AllHosts().live.end() ? nullptr : it->second;
}

void Attach(HWND window) {
  Host* host = NewHost(window);
  std::lock_guard guard(AllHosts().lock);
  AllHosts().live[window] = host;
}

void Detach(HWND window) {
  Host* host = nullptr;
  {
    std::lock_guard guard(AllHosts().lock);
    auto it = AllHosts().live.find(window);
    if (it == AllHosts().live.end()) return;
    host = it->second;
    AllHosts().live.erase(it);
  }
  Drop(host);
}

}  // namespace
}  // namespace winplat::atl

using namespace winplat::atl;

LRESULT CALLBACK AtlAxWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: Attach(hWnd); break;
    case WM_ATLGETHOST: {
      Host* host = Find(hWnd);
      if (!host) return 0;
      IAxWinHostWindow* answer = AsInterface(host);
      answer->AddRef();
      return reinterpret_cast<LRESULT>(static_cast<IUnknown*>(answer));
    }
    case WM_ATLGETCONTROL: {
      Host* host = Find(hWnd);
      return host ? reinterpret_cast<LRESULT>(ControlOf(host)) : 0;
    }
    case WM_NCDESTROY: Detach(hWnd); break;
    default: break;
  }
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}
