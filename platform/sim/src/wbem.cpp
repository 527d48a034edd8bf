#include <sim/wbem.h>

#include <cwchar>
#include <fstream>

#include "base/faults.h"
#include "base/text.h"
#include "wbem/journal.h"
#include "wbem/mof_loader.h"
#include "wbem/mof_writer.h"
#include "wbem/object_path.h"
#include "wbem/repository.h"

namespace sim::wbem {
namespace {

namespace wb = winplat::wbem;

Object ToSim(const wb::Object& object);

Value ToSim(const wb::Value& value) {
  Value result;
  result.type = value.type;
  result.null = value.null;
  for (const wb::Scalar& item : value.items) {
    if (const auto* embedded = std::get_if<wb::ObjectRef>(&item)) {
      result.items.push_back(*embedded ? wb::MofObjectText(**embedded) : L"NULL");
      if (*embedded) result.objects.push_back(ToSim(**embedded));
    } else {
      result.items.push_back(wb::ScalarText(value.ElementType(), item));
    }
  }
  return result;
}

Object ToSim(const wb::Object& object) {
  Object result;
  result.className = object.ClassName();
  for (size_t i = 0; i < object.values.size(); ++i)
    result.properties.emplace_back(object.cls->properties[i].name, ToSim(object.values[i]));
  return result;
}

std::vector<std::pair<std::wstring, Value>> ToSim(const wb::NamedValues& values) {
  std::vector<std::pair<std::wstring, Value>> result;
  for (const auto& [name, value] : values) result.emplace_back(name, ToSim(value));
  return result;
}

const Value* FindIn(const std::vector<std::pair<std::wstring, Value>>& values, std::wstring_view name) {
  for (const auto& [valueName, value] : values)
    if (winplat::text::EqualsNoCase(valueName, name)) return &value;
  return nullptr;
}

Result ToSim(const wb::MofResult& result) { return {result.ok, result.error}; }

// The stored instance a path names, under the repository's lock.
wb::ObjectRef Stored(const std::wstring& nspace, const std::wstring& path, wb::Namespace** ns = nullptr) {
  wb::Namespace* space = wb::FindNamespace(nspace);
  auto parsed = wb::ParseObjectPath(path);
  if (ns) *ns = space;
  if (!space || !parsed || parsed->IsClass()) return nullptr;
  return space->FindInstance(*parsed);
}

std::string ServiceOperation(const std::wstring& operation) {
  std::wstring prefix = operation == L"ConnectServer" ? L"IWbemLocator::" : L"IWbemServices::";
  return winplat::text::WideToUtf8(prefix + operation);
}

}  // namespace

std::wstring Value::Text() const { return items.empty() ? std::wstring() : items.front(); }

long long Value::Number() const { return items.empty() ? 0 : std::wcstoll(items.front().c_str(), nullptr, 10); }

const Value* Object::Find(std::wstring_view name) const { return FindIn(properties, name); }

const Value* Call::In(std::wstring_view name) const { return FindIn(inParameters, name); }

const Value* Call::Context(std::wstring_view name) const { return FindIn(context, name); }

Result LoadMof(const std::filesystem::path& file) { return ToSim(wb::LoadMofFile(file)); }

Result LoadMofText(std::wstring_view text, std::string_view source) { return ToSim(wb::LoadMofText(text, source)); }

std::wstring MofText() { return wb::MofRepositoryText(); }

Result SaveMof(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  std::string bytes = winplat::text::WideToUtf8(MofText());
  if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    return {false, file.string() + ": cannot be written"};
  return {};
}

void CreateNamespace(const std::wstring& nspace) {
  std::lock_guard guard(wb::RepositoryLock());
  wb::CreateNamespace(nspace);
}

bool NamespaceExists(const std::wstring& nspace) {
  std::lock_guard guard(wb::RepositoryLock());
  return wb::FindNamespace(nspace) != nullptr;
}

std::vector<std::wstring> InstancePaths(const std::wstring& nspace, const std::wstring& className) {
  std::lock_guard guard(wb::RepositoryLock());
  std::vector<std::wstring> paths;
  wb::Namespace* ns = wb::FindNamespace(nspace);
  wb::ClassRef cls = ns ? ns->FindClass(className) : nullptr;
  if (!cls) return paths;
  for (const wb::ObjectRef& instance : ns->Instances(*cls, true))
    if (auto rel = instance->RelPath()) paths.push_back(*rel);
  return paths;
}

std::optional<Object> GetInstance(const std::wstring& nspace, const std::wstring& path) {
  std::lock_guard guard(wb::RepositoryLock());
  wb::ObjectRef instance = Stored(nspace, path);
  if (!instance) return std::nullopt;
  return ToSim(*instance);
}

std::optional<Value> GetProperty(const std::wstring& nspace, const std::wstring& path, const std::wstring& property) {
  std::lock_guard guard(wb::RepositoryLock());
  wb::ObjectRef instance = Stored(nspace, path);
  const wb::Value* value = instance ? instance->Find(property) : nullptr;
  if (!value) return std::nullopt;
  return ToSim(*value);
}

Result SetProperty(const std::wstring& nspace, const std::wstring& path, const std::wstring& property,
                   std::wstring_view mofValue) {
  std::lock_guard guard(wb::RepositoryLock());
  wb::Namespace* ns = nullptr;
  wb::ObjectRef instance = Stored(nspace, path, &ns);
  if (!instance) return {false, winplat::text::WideToUtf8(path) + ": no such instance"};
  auto index = instance->cls->FindProperty(property);
  if (!index) return {false, winplat::text::WideToUtf8(property) + ": no such property"};
  if (instance->cls->properties[*index].IsKey())
    return {false, winplat::text::WideToUtf8(property) + ": a key names the instance and does not change"};
  wb::ObjectPtr changed = wb::CopyObject(*instance);
  wb::MofResult parsed = wb::ParseMofValue(*ns, instance->cls->properties[*index], mofValue, changed->values[*index]);
  if (!parsed.ok) return ToSim(parsed);
  if (FAILED(ns->StoreInstance(*changed, WBEM_FLAG_CREATE_OR_UPDATE)))
    return {false, winplat::text::WideToUtf8(property) + ": the instance cannot take this value"};
  return {};
}

bool DeleteInstance(const std::wstring& nspace, const std::wstring& path) {
  std::lock_guard guard(wb::RepositoryLock());
  wb::Namespace* ns = wb::FindNamespace(nspace);
  auto parsed = wb::ParseObjectPath(path);
  return ns && parsed && SUCCEEDED(ns->RemoveInstance(*parsed));
}

std::vector<Call> Journal() {
  std::vector<Call> calls;
  for (const wb::JournalEntry& entry : wb::JournalEntries()) {
    calls.push_back({entry.operation, entry.target, entry.method, entry.flags, entry.nspace, entry.locale,
                     ToSim(entry.inParameters), ToSim(entry.context), entry.result, entry.threadId});
  }
  return calls;
}

std::vector<Call> Calls(std::wstring_view operation, std::wstring_view method) {
  std::vector<Call> calls;
  for (Call& call : Journal())
    if (call.operation == operation && (method.empty() || winplat::text::EqualsNoCase(call.method, method)))
      calls.push_back(std::move(call));
  return calls;
}

void ClearJournal() { wb::ClearJournal(); }

void FailCall(const std::wstring& operation, HRESULT result, int skip, int times, const std::wstring& detail) {
  std::string name = ServiceOperation(operation);
  winplat::faults::Arm(wb::FailureName(winplat::text::Utf8ToWide(name), detail), result, skip, times);
}

void FailPropertyRead(const std::wstring& property, HRESULT result, int skip, int times) {
  winplat::faults::Arm(wb::FailureName(L"IWbemClassObject::Get", property), result, skip, times);
}

void FailNext(HRESULT result, int skip, int times) {
  winplat::faults::Arm(wb::FailureName(L"IEnumWbemClassObject::Next"), result, skip, times);
}

}  // namespace sim::wbem
