#include <sim/atl.h>

#include "atl/browser.h"

namespace sim::atl {

std::vector<Navigation> Navigations() {
  std::vector<Navigation> out;
  for (const winplat::atl::Navigation& n : winplat::atl::Navigations()) out.push_back({n.host, n.url, n.refresh});
  return out;
}

size_t LiveBrowsers() { return winplat::atl::LiveBrowsers(); }

}  // namespace sim::atl
