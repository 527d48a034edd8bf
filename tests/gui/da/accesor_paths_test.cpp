// Full object paths: the computer name read at each call and the provider's fixed
// namespace in front of a relative path.
#include <sim/faults.h>
#include <sim/registry.h>
#include <sim/system.h>

#include <string>

#include "accesor.h"
#include "da_fixture.h"

namespace {

class NamespacePrefix : public datest::DataAccessTest {};

TEST_F(NamespacePrefix, TheComputerNameAndTheFixedNamespaceGoInFront) {
  const std::wstring sRelative =
      L"Sulan_PhysicalEthernetAdapter.CreationClassName=\"Sulan_PhysicalEthernetAdapter\",DeviceID=\"{X}\","
      L"SystemCreationClassName=\"Win32_ComputerSystem\",SystemName=\"HOST\"";
  sim::system::SetComputerName(L"HOST", L"host");
  sim::registry::SetString(L"HKLM\\SOFTWARE\\BRAMOX\\NETWORK_SERVICES\\QOR2\\WMI\\Providers", L"Namespace",
                           L"Custom");
  std::wstring sFull = L"replaced, not appended to";
  CAccesor::AddNamespacePrefix(sRelative, sFull);
  EXPECT_EQ(sFull, L"\\\\HOST\\ROOT\\BramoxQOR2:" + sRelative);

  sim::system::SetComputerName(L"OTHER", L"other");
  CAccesor::AddNamespacePrefix(L"Sulan_VLAN.Name=\"{V}\"", sFull);
  EXPECT_EQ(sFull, L"\\\\OTHER\\ROOT\\BramoxQOR2:Sulan_VLAN.Name=\"{V}\"") << "the name is read at every call";

  sim::faults::Fail("GetComputerNameW", ERROR_BUFFER_OVERFLOW);
  CAccesor::AddNamespacePrefix(L"Sulan_VLAN.Name=\"{V}\"", sFull);
  EXPECT_EQ(sFull, L"\\\\error\\ROOT\\BramoxQOR2:Sulan_VLAN.Name=\"{V}\"");
  EXPECT_TRUE(Logged("GetComputerName Failure!!!"));
}

}  // namespace
