// IWbemLocator (CLSID_WbemLocator): connections to the namespaces of this machine.
#include <cwctype>

#include "com/class_registry.h"
#include "com/object.h"
#include "system/profile.h"
#include "wbem/context.h"
#include "wbem/journal.h"
#include "wbem/object_path.h"
#include "wbem/repository.h"
#include "wbem/services.h"
#include "wbem/variant_convert.h"

namespace winplat::wbem {
namespace {

constexpr LONG kConnectFlags =
    WBEM_FLAG_CONNECT_REPOSITORY_ONLY | WBEM_FLAG_CONNECT_USE_MAX_WAIT | WBEM_FLAG_CONNECT_PROVIDERS;

bool IsLocalServer(const std::wstring& server) {
  if (server.empty() || server == L"." || server == L"127.0.0.1" || text::EqualsNoCase(server, L"localhost"))
    return true;
  system::LockedProfile profile;
  return system::IsLocalMachine(*profile, server.c_str());
}

// "MS_" and the hexadecimal LCID; no locale at all means the process's own.
bool ValidLocale(BSTR locale) {
  if (!locale) return true;
  std::wstring_view textValue(locale, SysStringLen(locale));
  if (textValue.size() < 4 || textValue.size() > 11 || !text::StartsWithNoCase(textValue, L"MS_")) return false;
  for (wchar_t c : textValue.substr(3))
    if (!std::iswxdigit(static_cast<wint_t>(c))) return false;
  return true;
}

class Locator : public com::Implements<IWbemLocator> {
 public:
  STDMETHODIMP ConnectServer(const BSTR strNetworkResource, const BSTR /*strUser*/, const BSTR /*strPassword*/,
                             const BSTR strLocale, LONG lSecurityFlags, const BSTR /*strAuthority*/,
                             IWbemContext* pCtx, IWbemServices** ppNamespace) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    JournalEntry entry;
    entry.operation = L"ConnectServer";
    entry.target = TextOf(strNetworkResource);
    entry.flags = lSecurityFlags;
    entry.locale = TextOf(strLocale);
    entry.context = ContextValues(pCtx);
    entry.result = Connect(entry, strNetworkResource, strLocale, lSecurityFlags, ppNamespace);
    Record(entry);
    return entry.result;
  }

 private:
  static HRESULT Connect(JournalEntry& entry, BSTR resource, BSTR locale, LONG flags, IWbemServices** ppNamespace) {
    if (!ppNamespace) return WBEM_E_INVALID_PARAMETER;
    *ppNamespace = nullptr;
    if (!resource || (flags & ~kConnectFlags) || !ValidLocale(locale)) return WBEM_E_INVALID_PARAMETER;
    if (auto fault = ArmedFailure(L"IWbemLocator::ConnectServer", {})) return *fault;
    auto path = ParseNamespacePath(entry.target);
    if (!path) return WBEM_E_INVALID_NAMESPACE;
    if (!IsLocalServer(path->server)) return HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
    std::wstring name;
    for (const std::wstring& element : path->namespaces) name += (name.empty() ? L"" : L"\\") + element;
    std::lock_guard guard(RepositoryLock());
    Namespace* ns = FindNamespace(name);
    if (!ns) return WBEM_E_INVALID_NAMESPACE;
    entry.nspace = ns->Name();
    *ppNamespace = NewServices(ns->Name(), entry.locale);
    return WBEM_S_NO_ERROR;
  }
};

const com::ClassRegistration locatorClass(CLSID_WbemLocator, [](REFIID riid, void** ppv) {
  auto* locator = new Locator;
  HRESULT hr = locator->QueryInterface(riid, ppv);
  locator->Release();
  return hr;
});

}  // namespace
}  // namespace winplat::wbem
