#pragma once
// The test-facing side of the WMI stand-in: the repository loaded from MOF and saved back
// as MOF, stored instances and their properties, the journal of the calls made at the
// interfaces and the failures a test arms for them. Whether an interface may be used on
// the calling thread is sim::com::CheckApartment (sim/com.h).
#include <wbemcli.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim::wbem {

struct Result {
  bool ok = true;
  std::string error;  // "source:line: message" when not ok
  explicit operator bool() const { return ok; }
};

// MOF in UTF-8 or UTF-16LE with its byte-order mark. A text that fails to load leaves the
// repository as it was. Texts start in namespace root\default until a #pragma namespace.
Result LoadMof(const std::filesystem::path& file);
Result LoadMofText(std::wstring_view text, std::string_view source = "<text>");
// The whole repository as MOF, which loads back to the same classes and instances.
std::wstring MofText();
Result SaveMof(const std::filesystem::path& file);  // UTF-8

void CreateNamespace(const std::wstring& nspace);
bool NamespaceExists(const std::wstring& nspace);

struct Object;

struct Value {
  CIMTYPE type = CIM_EMPTY;  // CIM_FLAG_ARRAY set for arrays
  bool null = true;
  // One per item: numbers in decimal, Booleans TRUE or FALSE, texts and references as
  // they are, embedded objects as their MOF text.
  std::vector<std::wstring> items;
  std::vector<Object> objects;  // the embedded objects, for CIM_OBJECT

  std::wstring Text() const;  // the first item, or empty
  long long Number() const;   // the first item as a number, or 0
};

struct Object {
  std::wstring className;
  std::vector<std::pair<std::wstring, Value>> properties;

  const Value* Find(std::wstring_view name) const;  // without regard to case
};

// The relative paths (__RELPATH) of the stored instances of a class and its derived ones.
std::vector<std::wstring> InstancePaths(const std::wstring& nspace, const std::wstring& className);
std::optional<Object> GetInstance(const std::wstring& nspace, const std::wstring& path);
std::optional<Value> GetProperty(const std::wstring& nspace, const std::wstring& path, const std::wstring& property);
// A value in MOF syntax: 5, "text", {1, 2}, NULL, instance of Class { Key = 1; }. Keys
// name the instance and are refused.
Result SetProperty(const std::wstring& nspace, const std::wstring& path, const std::wstring& property,
                   std::wstring_view mofValue);
bool DeleteInstance(const std::wstring& nspace, const std::wstring& path);

struct Call {
  std::wstring operation;  // "ConnectServer", "GetObject", "ExecQuery", "ExecMethod", "PutInstance", ...
  std::wstring target;     // the namespace, class, object path or query text
  std::wstring method;     // ExecMethod's method
  LONG flags = 0;
  std::wstring nspace;  // the connection's namespace
  std::wstring locale;  // the connection's locale
  std::vector<std::pair<std::wstring, Value>> inParameters;  // ExecMethod's, or PutInstance's instance
  std::vector<std::pair<std::wstring, Value>> context;       // the context's values at the call
  HRESULT result = S_OK;
  DWORD threadId = 0;

  const Value* In(std::wstring_view name) const;
  const Value* Context(std::wstring_view name) const;
};

// Every call at IWbemLocator and IWbemServices since the last reset, in call order.
std::vector<Call> Journal();
// The calls of one operation (and, for ExecMethod, one method).
std::vector<Call> Calls(std::wstring_view operation, std::wstring_view method = {});
void ClearJournal();

// Makes calls of an operation ("ConnectServer", "GetObject", "ExecQuery", "ExecMethod",
// "PutInstance", "DeleteInstance", "CreateInstanceEnum") fail with `result` after `skip`
// calls, `times` times (-1: always). A detail narrows it to the calls that name it:
// ExecMethod's method, the class the other calls name (a query's FROM class or
// ResultClass); without regard to case.
void FailCall(const std::wstring& operation, HRESULT result, int skip = 0, int times = 1,
              const std::wstring& detail = {});
// IWbemClassObject::Get of the named property, on any object.
void FailPropertyRead(const std::wstring& property, HRESULT result, int skip = 0, int times = 1);
// IEnumWbemClassObject::Next on any enumerator: the call after `skip` more calls.
void FailNext(HRESULT result, int skip = 0, int times = 1);

}  // namespace sim::wbem
