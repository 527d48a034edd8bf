#include "wbem/enumerator.h"

#include <mutex>

#include "com/object.h"
#include "wbem/class_object.h"
#include "wbem/journal.h"

namespace winplat::wbem {
namespace {

bool ValidTimeout(LONG timeout) { return timeout >= 0 || timeout == WBEM_INFINITE; }

struct Results {
  std::vector<ObjectRef> objects;
  EnumeratorOptions options;
};

class Enumerator : public com::Implements<IEnumWbemClassObject> {
 public:
  Enumerator(std::shared_ptr<const Results> results, size_t position)
      : m_results(std::move(results)), m_position(position) {}

  STDMETHODIMP Reset() override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (m_results->options.forwardOnly) return WBEM_E_INVALID_OPERATION;
    std::lock_guard guard(m_lock);
    m_position = 0;
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP Next(LONG lTimeout, ULONG uCount, IWbemClassObject** apObjects, ULONG* puReturned) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!apObjects || !puReturned || !ValidTimeout(lTimeout)) return WBEM_E_INVALID_PARAMETER;
    *puReturned = 0;
    if (auto fault = ArmedFailure(L"IEnumWbemClassObject::Next", {})) return *fault;
    std::lock_guard guard(m_lock);
    const auto& objects = m_results->objects;
    ULONG returned = 0;
    while (returned < uCount && m_position < objects.size()) {
      ObjectPtr copy = CopyObject(*objects[m_position++]);
      copy->withAmended = m_results->options.withAmended;
      apObjects[returned++] = WrapObject(std::move(copy));
    }
    *puReturned = returned;
    return returned == uCount ? WBEM_S_NO_ERROR : WBEM_S_FALSE;
  }

  // The stand-in answers every call at once; there is nothing to deliver later.
  STDMETHODIMP NextAsync(ULONG, IWbemObjectSink*) override { return WBEM_E_NOT_SUPPORTED; }

  STDMETHODIMP Clone(IEnumWbemClassObject** ppEnum) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ppEnum) return WBEM_E_INVALID_PARAMETER;
    if (m_results->options.forwardOnly) return WBEM_E_INVALID_OPERATION;
    std::lock_guard guard(m_lock);
    *ppEnum = new Enumerator(m_results, m_position);
    return WBEM_S_NO_ERROR;
  }

  STDMETHODIMP Skip(LONG lTimeout, ULONG nCount) override {
    if (HRESULT hr = CheckApartment(); FAILED(hr)) return hr;
    if (!ValidTimeout(lTimeout)) return WBEM_E_INVALID_PARAMETER;
    std::lock_guard guard(m_lock);
    size_t left = m_results->objects.size() - m_position;
    size_t skipped = nCount < left ? nCount : left;
    m_position += skipped;
    return skipped == nCount ? WBEM_S_NO_ERROR : WBEM_S_FALSE;
  }

 private:
  const std::shared_ptr<const Results> m_results;
  std::mutex m_lock;
  size_t m_position;
};

}  // namespace

IEnumWbemClassObject* NewEnumerator(std::vector<ObjectRef> objects, EnumeratorOptions options) {
  auto results = std::make_shared<Results>(Results{std::move(objects), options});
  return new Enumerator(std::move(results), 0);
}

}  // namespace winplat::wbem
