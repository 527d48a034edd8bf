/*
 * Keeps the process-wide table from handle values to sets and resolves callers' handles and device
 * records against it. A set enters through InsertSet, is reached through LockedSet, and leaves
 * through TakeSet or the reset hook, after which ReleaseSet frees its co-installer modules outside
 * the lock. Records are matched by the id that FillDevInfoData puts into Reserved. One mutex
 * guards the table and its two counters.
 */
#include "setupapi/device_sets.h"

#include <map>

#include "base/text.h"
#include "base/world.h"
#include "com/live_counts.h"

namespace winplat::setupapi {
namespace {

struct SetTable {
  std::mutex lock;
  std::map<UINT_PTR, SetRef> open;
  // Handle values are never reused, not even across resets, so a stale handle fails.
  UINT_PTR nextHandle = 0x5E700000;
  // Ids are unique across all sets and start at 1, so neither a record of another set nor one with
  // Reserved still 0 matches an element.
  ULONG_PTR nextElement = 1;
};

SetTable& Table() {
  static SetTable* table = new SetTable;  // lives for the whole process
  return *table;
}

com::LiveCounter& LiveSets() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

const LiveCount liveSets("device information sets", [] { return LiveSets().Count(); });

// What a test left open is a leak; the co-installers those sets loaded go back to the
// loader, whose own reset comes later.
const ResetHook resetSets(ResetRank::Setup, [] {
  LiveSets().Report();
  std::map<UINT_PTR, SetRef> left;
  {
    // The table is emptied under the lock, but the modules are freed after it is released, as in
    // SetupDiDestroyDeviceInfoList.
    std::lock_guard guard(Table().lock);
    left.swap(Table().open);
  }
  for (auto& [handle, set] : left) {
    ReleaseSet(*set);
    LiveSets().Remove();
  }
  LiveSets().Rebase();
});

void ReleaseCoInstallers(ParameterHolder& holder) {
  if (!holder.coInstallers) return;
  for (CoInstaller& coInstaller : *holder.coInstallers)
    if (coInstaller.module) FreeLibrary(coInstaller.module);
  // Back to "not loaded yet", so a second release frees nothing twice.
  holder.coInstallers.reset();
}

DWORD FindElement(DeviceInfoSet& set, const SP_DEVINFO_DATA* data, DeviceElement** element) {
  if (!data || data->cbSize != sizeof(SP_DEVINFO_DATA)) return ERROR_INVALID_PARAMETER;
  for (auto& candidate : set.elements) {
    // Only Reserved decides; the record's class and DevInst are ignored. Removed elements are
    // found too, so callers check the flag themselves.
    if (candidate->id == data->Reserved) {
      *element = candidate.get();
      return ERROR_SUCCESS;
    }
  }
  return ERROR_INVALID_PARAMETER;
}

DWORD FindHolder(DeviceInfoSet& set, const SP_DEVINFO_DATA* data, ParameterHolder** holder) {
  if (!data) {
    *holder = &set;
    return ERROR_SUCCESS;
  }
  DeviceElement* element = nullptr;
  if (DWORD error = FindElement(set, data, &element)) return error;
  *holder = element;
  return ERROR_SUCCESS;
}

}  // namespace

std::mutex& SetsLock() { return Table().lock; }

size_t OpenSetCount() { return Table().open.size(); }

HDEVINFO InsertSet(SetRef set) {
  SetTable& table = Table();
  UINT_PTR value = table.nextHandle;
  table.nextHandle += 0x10;
  set->handle = reinterpret_cast<HDEVINFO>(value);
  table.open.emplace(value, std::move(set));
  LiveSets().Add();
  return reinterpret_cast<HDEVINFO>(value);
}

SetRef FindSet(HDEVINFO handle) {
  auto it = Table().open.find(reinterpret_cast<UINT_PTR>(handle));
  return it == Table().open.end() ? nullptr : it->second;
}

SetRef TakeSet(HDEVINFO handle) {
  auto it = Table().open.find(reinterpret_cast<UINT_PTR>(handle));
  if (it == Table().open.end()) return nullptr;
  SetRef set = std::move(it->second);
  Table().open.erase(it);
  LiveSets().Remove();
  return set;
}

void ReleaseSet(DeviceInfoSet& set) {
  for (auto& element : set.elements) ReleaseCoInstallers(*element);
  ReleaseCoInstallers(set);
}

DeviceElement& AddElement(DeviceInfoSet& set, const MachineDevice& device) {
  for (auto& element : set.elements)
    if (!element->removed && text::EqualsNoCase(element->instanceId, device.instanceId)) return *element;
  auto element = std::make_shared<DeviceElement>();
  element->id = Table().nextElement++;
  element->instanceId = device.instanceId;
  element->classGuid = device.classGuid.value_or(GUID_NULL);
  element->devInst = DevInstOf(device.instanceId);
  element->install.parent = set.install.parent;
  set.elements.push_back(std::move(element));
  // Elements live on the heap behind shared pointers, so this reference survives later growth of
  // the vector.
  return *set.elements.back();
}

void FillDevInfoData(const DeviceElement& element, SP_DEVINFO_DATA& data) {
  data.ClassGuid = element.classGuid;
  data.DevInst = element.devInst;
  data.Reserved = element.id;
}

void MarkRemoved(HDEVINFO handle, const SP_DEVINFO_DATA* data) {
  // Takes the lock itself, so the caller must not hold it. The element stays in the vector, where
  // ReleaseSet still finds its co-installers.
  LockedSet locked(handle);
  DeviceElement* element = nullptr;
  if (locked.Element(data, &element) == ERROR_SUCCESS) element->removed = true;
}

// The guard is declared before the set, so the lookup already runs under the lock. After a failed
// lookup Set() would dereference null, so Error() comes first.
LockedSet::LockedSet(HDEVINFO handle) : m_guard(SetsLock()), m_set(FindSet(handle)) {
  if (!m_set) m_error = ERROR_INVALID_HANDLE;
}

DWORD LockedSet::Element(const SP_DEVINFO_DATA* data, DeviceElement** element) {
  return m_error ? m_error : FindElement(*m_set, data, element);
}

DWORD LockedSet::Holder(const SP_DEVINFO_DATA* data, ParameterHolder** holder) {
  return m_error ? m_error : FindHolder(*m_set, data, holder);
}

}  // namespace winplat::setupapi
