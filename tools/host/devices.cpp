/*
 * Lists the network devices present on the machine, joining the setup API's device list with
 * connection names from the registry and with kind and state from the WMI provider. NetworkDevices
 * reads the provider's classes once into a map keyed by upper-case NetCfgInstanceId, then walks
 * the devices and looks each one up. FindDevice builds that list anew on each call, so the state
 * it returns is current, and accepts a name only if it fits exactly one device.
 */
#include "devices.h"

#include <windows.h>
#include <devguid.h>
#include <setupapi.h>
#include <sim/setupapi.h>

#include <cwctype>
#include <map>

#include "records.h"
#include "text.h"

namespace qorhost {
namespace {

// Ends in a backslash because ConnectionName appends the NetCfgInstanceId directly.
constexpr wchar_t kNetworkClassKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";

// What the provider says of a NetCfgInstanceId.
struct ProviderView {
  std::wstring kind;
  std::wstring state;  // adapters only
};

// The map compares its keys exactly, so ids are put in upper case both when stored and when looked
// up.
std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

// Find gives a null pointer when the record lacks the property, and an empty optional when it is
// there without a value. Both become an empty string.
std::wstring ValueOf(const Record& record, const wchar_t* name) {
  const std::optional<std::wstring>* value = record.Find(name);
  return value && *value ? **value : L"";
}

// Every adapter, team and VLAN the provider lists, by the NetCfgInstanceId it carries.
// The whole classes are read and matched here, so that no name from the machine goes
// into a query.
std::map<std::wstring, ProviderView> ProviderViews(WmiSession& session) {
  std::map<std::wstring, ProviderView> views;
  const struct {
    const wchar_t* query;
    const wchar_t* key;
    const wchar_t* kind;
  } classes[] = {
      {L"SELECT DeviceID, AdapterStatus FROM Sulan_PhysicalEthernetAdapter", L"DeviceID", L"Adapter"},
      {L"SELECT Name FROM Sulan_TeamOfAdapters", L"Name", L"Team"},
      {L"SELECT Name FROM Sulan_VLAN", L"Name", L"VLAN"},
  };
  for (const auto& cls : classes) {
    std::vector<ATL::CComPtr<IWbemClassObject>> objects;
    // A class that cannot be read is left out and the others still count. Its devices are then
    // listed with the kind "Other".
    if (FAILED(session.Query(cls.query, objects))) continue;
    for (const auto& object : objects) {
      Record record = RecordOf(object);
      // Only the adapter query selects AdapterStatus, so for teams and VLANs the pointer is null
      // and the state stays empty.
      const std::optional<std::wstring>* status = record.Find(L"AdapterStatus");
      views[Upper(ValueOf(record, cls.key))] = {cls.kind, status ? AdapterStateText(*status) : L""};
    }
  }
  return views;
}

// Owns the device information set and frees it once. Copying is ruled out because two owners would
// destroy the same handle.
class DeviceList {
 public:
  DeviceList() : m_set(SetupDiGetClassDevsW(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT)) {}
  ~DeviceList() {
    if (m_set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(m_set);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;

  bool Next(SP_DEVINFO_DATA& data) {
    data = {};
    data.cbSize = sizeof data;
    // Each call moves the index on, so one object serves for a single pass. A set that could not
    // be opened ends the pass at once.
    return m_set != INVALID_HANDLE_VALUE && SetupDiEnumDeviceInfo(m_set, m_index++, &data);
  }
  std::wstring InstanceId(SP_DEVINFO_DATA& data) const {
    wchar_t id[MAX_PATH] = {};
    return SetupDiGetDeviceInstanceIdW(m_set, &data, id, MAX_PATH, nullptr) ? id : L"";
  }
  std::wstring Text(SP_DEVINFO_DATA& data, DWORD property) const {
    wchar_t text[MAX_PATH] = {};
    DWORD type = 0;
    // The size given is one character short of the buffer, so the last zero survives even if the
    // stored string has no terminator. Values of another type than REG_SZ count as no text.
    if (!SetupDiGetDeviceRegistryPropertyW(m_set, &data, property, &type, reinterpret_cast<PBYTE>(text),
                                           sizeof text - sizeof(wchar_t), nullptr) ||
        type != REG_SZ)
      return L"";
    return text;
  }
  std::wstring NetCfgInstanceId(SP_DEVINFO_DATA& data) const {
    HKEY key = SetupDiOpenDevRegKey(m_set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
    // This call reports failure with INVALID_HANDLE_VALUE and not with null.
    if (key == INVALID_HANDLE_VALUE) return L"";
    wchar_t id[64] = {};
    // One character is held back for the terminator here too. A GUID in braces takes 38 characters
    // and fits easily.
    DWORD size = sizeof id - sizeof(wchar_t);
    DWORD type = 0;
    LONG read = RegQueryValueExW(key, L"NetCfgInstanceId", nullptr, &type, reinterpret_cast<BYTE*>(id), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? id : L"";
  }

 private:
  HDEVINFO m_set;
  DWORD m_index = 0;
};

}  // namespace

std::vector<Device> NetworkDevices(WmiSession& session) {
  std::map<std::wstring, ProviderView> views = ProviderViews(session);
  std::vector<Device> devices;
  DeviceList list;
  SP_DEVINFO_DATA data{};
  while (list.Next(data)) {
    Device device;
    device.instanceId = list.InstanceId(data);
    device.name = list.Text(data, SPDRP_FRIENDLYNAME);
    // Not every device has a friendly name; the description takes its place.
    if (device.name.empty()) device.name = list.Text(data, SPDRP_DEVICEDESC);
    device.netCfgInstanceId = list.NetCfgInstanceId(data);
    device.connection = ConnectionName(device.netCfgInstanceId);
    auto view = views.find(Upper(device.netCfgInstanceId));
    // The empty id is tested as well, because a provider object without a key value is stored
    // under the empty string and would match any device that has no id.
    device.kind = view == views.end() || device.netCfgInstanceId.empty() ? L"Other" : view->second.kind;
    bool disabled = sim::setupapi::StatusOf(device.instanceId).disabled;
    // The provider gives a state only for adapters. Teams, VLANs and other devices get theirs from
    // the device's disabled flag.
    device.state = device.kind == L"Adapter" ? view->second.state : disabled ? L"Disabled" : L"Enabled";
    devices.push_back(std::move(device));
  }
  return devices;
}

std::optional<Device> FindDevice(WmiSession& session, const std::wstring& name, std::string& error) {
  std::vector<Device> found;
  for (Device& device : NetworkDevices(session))
    for (const std::wstring* known : {&device.instanceId, &device.name, &device.connection, &device.netCfgInstanceId})
      if (!known->empty() && EqualsNoCase(*known, name)) {
        found.push_back(device);
        // A device can match by more than one of its names. Leaving the inner loop counts it once,
        // so it does not look ambiguous.
        break;
      }
  if (found.size() == 1) return found.front();
  if (found.empty()) {
    error = "no device of the machine is named " + Utf8(name) + " (--list-devices lists them)";
  } else {
    // The instance ids are listed because they tell apart devices that share a name.
    error = Utf8(name) + " names " + std::to_string(found.size()) + " devices; name one by its instance id:";
    for (const Device& device : found) error += "\n  " + Utf8(device.instanceId);
  }
  return std::nullopt;
}

std::wstring AdapterStateText(const std::optional<std::wstring>& status) {
  if (!status) return L"";
  // The order of the tests decides: "6" (0x4 and 0x2) is "Hardware missing", "0" is "Disabled",
  // "34" (0x20 and 0x2) is "Connected" and "2" is "Not connected". Text that does not start with a
  // number is read as 0.
  unsigned long bits = std::wcstoul(status->c_str(), nullptr, 10);
  if (bits & 0x4) return L"Hardware missing";
  if (!(bits & 0x2)) return L"Disabled";
  return bits & 0x20 ? L"Connected" : L"Not connected";
}

std::wstring ConnectionName(const std::wstring& netCfgInstanceId) {
  if (netCfgInstanceId.empty()) return L"";
  wchar_t name[256] = {};
  // RegGetValueW takes the size in bytes, not in characters, and ends the string itself.
  DWORD size = sizeof name;
  std::wstring key = kNetworkClassKey + netCfgInstanceId + L"\\Connection";
  // A missing key or value gives an empty name, which FindDevice skips when it compares.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"Name", RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
    return L"";
  return name;
}

}  // namespace qorhost
