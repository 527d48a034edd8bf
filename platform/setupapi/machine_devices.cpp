/*
 * Derives the machine's devices from the registry on each call instead of caching them, so
 * registry changes show up at once. Lookups by instance id or by NetCfgInstanceId walk the full
 * list, and the driver key path is built from what ReadDevice found. Only device node numbers and
 * absence are held in memory, behind one lock and without regard to case; a reset empties them.
 * Disabling and removal are written to the registry itself.
 */
#include "setupapi/machine_devices.h"

#include <devguid.h>

#include <map>
#include <mutex>
#include <set>

#include "base/text.h"
#include "base/world.h"
#include "setupapi/registry_view.h"

namespace winplat::setupapi {
namespace {

// The lock guards all the other members; every function that uses them takes it first.
struct DeviceNodes {
  std::mutex lock;
  std::map<std::wstring, DEVINST, text::LessNoCase> numbers;
  // Device node 1 is the root of the tree; devices count from 2.
  DEVINST next = 2;
  // Holds only the absent devices, so a device nobody has marked counts as present.
  std::set<std::wstring, text::LessNoCase> absent;
};

DeviceNodes& Nodes() {
  static DeviceNodes* nodes = new DeviceNodes;  // lives for the whole process
  return *nodes;
}

const ResetHook resetNodes(ResetRank::Setup, [] {
  DeviceNodes& nodes = Nodes();
  std::lock_guard guard(nodes.lock);
  nodes.numbers.clear();
  nodes.next = 2;
  nodes.absent.clear();
});

MachineDevice ReadDevice(std::wstring instanceId) {
  MachineDevice device;
  // Built before the id is moved into the device, which leaves the parameter unusable.
  std::wstring key = EnumKeyPath(instanceId);
  device.instanceId = std::move(instanceId);
  // A missing or malformed ClassGUID leaves classGuid empty; the device is listed all the same.
  if (std::optional<std::wstring> classGuid = ReadText(key, L"ClassGUID")) device.classGuid = ParseGuidText(*classGuid);
  device.driver = ReadText(key, L"Driver").value_or(L"");
  return device;
}

}  // namespace

std::vector<MachineDevice> MachineDevices() {
  std::vector<MachineDevice> devices;
  for (const std::wstring& enumerator : SubKeyNames(kEnumKey)) {
    std::wstring enumeratorKey = std::wstring(kEnumKey) + L"\\" + enumerator;
    for (const std::wstring& deviceName : SubKeyNames(enumeratorKey))
      for (const std::wstring& instance : SubKeyNames(enumeratorKey + L"\\" + deviceName))
        devices.push_back(ReadDevice(enumerator + L"\\" + deviceName + L"\\" + instance));
  }
  return devices;
}

std::optional<MachineDevice> FindMachineDevice(std::wstring_view instanceId) {
  // An instance id names exactly three keys below Enum.
  size_t separators = 0;
  for (wchar_t c : instanceId) separators += c == L'\\';
  // An empty id has no separators and is refused by the first test, so front() and back() are not
  // reached for it. `A\B\C` passes, while `A\B` and `\A\B` do not.
  if (separators != 2 || instanceId.front() == L'\\' || instanceId.back() == L'\\') return std::nullopt;
  if (instanceId.find(L"\\\\") != std::wstring_view::npos) return std::nullopt;
  for (MachineDevice& device : MachineDevices())
    if (text::EqualsNoCase(device.instanceId, instanceId)) return std::move(device);
  return std::nullopt;
}

std::optional<MachineDevice> FindNetworkDevice(std::wstring_view netCfgInstanceId) {
  for (MachineDevice& device : MachineDevices()) {
    // An empty classGuid also compares unequal, so devices without a class are skipped too.
    if (device.classGuid != GUID_DEVCLASS_NET) continue;
    std::wstring driverKey = DriverKeyPath(device);
    std::optional<std::wstring> id = driverKey.empty() ? std::nullopt : ReadText(driverKey, L"NetCfgInstanceId");
    if (id && text::EqualsNoCase(*id, netCfgInstanceId)) return std::move(device);
  }
  return std::nullopt;
}

std::wstring DeviceName(const MachineDevice& device) {
  std::wstring key = EnumKeyPath(device.instanceId);
  std::optional<std::wstring> name = ReadText(key, L"FriendlyName");
  // An empty friendly name counts as a missing one.
  if (!name || name->empty()) name = ReadText(key, L"DeviceDesc");
  return name && !name->empty() ? *name : device.instanceId;
}

std::wstring EnumKeyPath(std::wstring_view instanceId) {
  return std::wstring(kEnumKey) + L"\\" + std::wstring(instanceId);
}

std::wstring DriverKeyPath(const MachineDevice& device) {
  if (device.driver.empty()) return L"";
  return std::wstring(kClassKey) + L"\\" + device.driver;
}

DEVINST DevInstOf(std::wstring_view instanceId) {
  DeviceNodes& nodes = Nodes();
  std::lock_guard guard(nodes.lock);
  // try_emplace leaves an existing entry alone, so the counter moves only for a new id. The first
  // id gets 2, the next 3, and the first one asked again in other letter case still gets 2.
  auto [it, added] = nodes.numbers.try_emplace(std::wstring(instanceId), nodes.next);
  if (added) ++nodes.next;
  return it->second;
}

bool IsPresent(std::wstring_view instanceId) {
  DeviceNodes& nodes = Nodes();
  std::lock_guard guard(nodes.lock);
  return !nodes.absent.contains(instanceId);
}

void SetPresent(std::wstring_view instanceId, bool present) {
  DeviceNodes& nodes = Nodes();
  std::lock_guard guard(nodes.lock);
  if (present)
    nodes.absent.erase(std::wstring(instanceId));
  else
    nodes.absent.emplace(instanceId);
}

bool IsDisabled(std::wstring_view instanceId) {
  return ReadDword(EnumKeyPath(instanceId), L"ConfigFlags").value_or(0) & kConfigFlagDisabled;
}

bool SetDisabled(std::wstring_view instanceId, bool disabled) {
  std::wstring key = EnumKeyPath(instanceId);
  if (!KeyExists(key)) return false;
  DWORD flags = ReadDword(key, L"ConfigFlags").value_or(0);
  // Changes just the disabled bit: 0x20 becomes 0x21 when disabled and 0x20 again when enabled. A
  // missing value starts from 0.
  WriteDword(key, L"ConfigFlags", disabled ? flags | kConfigFlagDisabled : flags & ~kConfigFlagDisabled);
  return true;
}

bool RemoveMachineDevice(std::wstring_view instanceId) {
  std::optional<MachineDevice> device = FindMachineDevice(instanceId);
  if (!device) return false;
  std::wstring driverKey = DriverKeyPath(*device);
  if (!driverKey.empty()) {
    // A network device's connection lives under its NetCfgInstanceId, which only
    // the driver key knows.
    std::optional<std::wstring> netCfgInstanceId = ReadText(driverKey, L"NetCfgInstanceId");
    if (device->classGuid == GUID_DEVCLASS_NET && netCfgInstanceId && !netCfgInstanceId->empty())
      DeleteKeyTree(std::wstring(kNetworkKey) + L"\\" + GuidText(GUID_DEVCLASS_NET) + L"\\" + *netCfgInstanceId);
    // The driver key goes only after NetCfgInstanceId has been read from it; the other way round
    // the connection's key could no longer be found.
    DeleteKeyTree(driverKey);
  }
  DeleteKeyTree(EnumKeyPath(device->instanceId));
  return true;
}

std::wstring GuidText(const GUID& guid) {
  wchar_t braced[40] = {};
  // The braced form takes 38 characters and a terminator, so 40 is enough.
  StringFromGUID2(guid, braced, 40);
  std::wstring text = braced;
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'F') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

std::optional<GUID> ParseGuidText(std::wstring_view text) {
  // 38 is the 36 characters of the GUID plus two braces; ParseGuid is given the text between them.
  if (text.size() != 38 || text.front() != L'{' || text.back() != L'}') return std::nullopt;
  std::wstring inner(text.substr(1, 36));
  GUID guid{};
  if (!ParseGuid(inner.c_str(), guid)) return std::nullopt;
  return guid;
}

}  // namespace winplat::setupapi
