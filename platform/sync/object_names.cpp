#include "sync/object_names.h"

#include <map>
#include <string>

#include "base/last_error.h"
#include "base/world.h"
#include "system/token.h"

namespace winplat::sync {
namespace {

struct QualifiedName {
  bool global = false;
  std::wstring name;
  auto operator<=>(const QualifiedName&) const = default;
};

using Names = std::map<QualifiedName, std::weak_ptr<Waitable>>;

Names& NamesLocked() {
  static Names* names = new Names;
  return *names;
}

constexpr std::wstring_view kGlobalPrefix = L"Global\\";
constexpr std::wstring_view kLocalPrefix = L"Local\\";

// The prefixes are keywords with case; what follows them may not name a folder.
DWORD Qualify(std::wstring_view text, QualifiedName* out) {
  if (text.starts_with(kGlobalPrefix)) {
    out->global = true;
    text.remove_prefix(kGlobalPrefix.size());
  } else if (text.starts_with(kLocalPrefix)) {
    text.remove_prefix(kLocalPrefix.size());
  }
  if (text.find(L'\\') != std::wstring_view::npos) return ERROR_PATH_NOT_FOUND;
  out->name = text;
  return ERROR_SUCCESS;
}

void PruneLocked() { std::erase_if(NamesLocked(), [](const auto& entry) { return entry.second.expired(); }); }

const ResetHook resetNames(ResetRank::Sync, [] {
  std::lock_guard guard(Lock());
  PruneLocked();
});

const LiveCount liveNames("named sync objects", LiveNamedObjects);

NameLookup Fail(DWORD error) {
  NameLookup lookup;
  lookup.error = error;
  return lookup;
}

}  // namespace

NameLookup OpenNamedLocked(LPCWSTR name, std::string_view kind) {
  if (!name) return Fail(ERROR_INVALID_PARAMETER);
  QualifiedName qualified;
  if (DWORD error = Qualify(name, &qualified)) return Fail(error);
  auto it = NamesLocked().find(qualified);
  WaitableRef object = it == NamesLocked().end() ? nullptr : it->second.lock();
  if (!object) return Fail(ERROR_FILE_NOT_FOUND);
  // The kinds share one namespace; a name held by another kind is not a handle of this one.
  if (object->Kind() != kind) return Fail(ERROR_INVALID_HANDLE);
  return {std::move(object), true, ERROR_SUCCESS};
}

NameLookup CreateNamedLocked(LPCWSTR name, std::string_view kind, const std::function<WaitableRef()>& make) {
  if (!name || !*name) return {make(), false, ERROR_SUCCESS};
  NameLookup existing = OpenNamedLocked(name, kind);
  if (existing.error != ERROR_FILE_NOT_FOUND) return existing;
  QualifiedName qualified;
  Qualify(name, &qualified);
  PruneLocked();
  WaitableRef object = make();
  NamesLocked()[qualified] = object;
  return {std::move(object), false, ERROR_SUCCESS};
}

NameLookup CreateNamed(LPCWSTR name, std::string_view kind, const std::function<WaitableRef()>& make) {
  // Read before the sync lock: the token lives under the profile's own lock.
  std::vector<BYTE> owner = system::DefaultOwner();
  std::lock_guard guard(Lock());
  NameLookup lookup = CreateNamedLocked(name, kind, make);
  if (lookup.object && !lookup.existed) lookup.object->owner = std::move(owner);
  return lookup;
}

size_t LiveNamedObjects() {
  std::lock_guard guard(Lock());
  PruneLocked();
  return NamesLocked().size();
}

HANDLE CreateObjectHandle(const char* api, LPCWSTR name, std::string_view kind, ACCESS_MASK allAccess,
                          const std::function<WaitableRef()>& make) {
  if (FailedByTest(api)) return nullptr;
  NameLookup lookup = CreateNamed(name, kind, make);
  if (!lookup.object) {
    SetLastError(lookup.error);
    return nullptr;
  }
  HANDLE handle = InsertHandle(std::move(lookup.object), allAccess);
  // Callers tell a new object from an existing one by the last error alone.
  SetLastError(lookup.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE OpenObjectHandle(const char* api, LPCWSTR name, std::string_view kind, ACCESS_MASK access) {
  if (FailedByTest(api)) return nullptr;
  NameLookup lookup;
  {
    std::lock_guard guard(Lock());
    lookup = OpenNamedLocked(name, kind);
  }
  if (!lookup.object) {
    SetLastError(lookup.error);
    return nullptr;
  }
  return InsertHandle(std::move(lookup.object), access);
}

}  // namespace winplat::sync
