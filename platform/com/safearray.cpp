// SAFEARRAY: a descriptor (with the element type stored just before it) and one block of
// elements; BSTR, VARIANT and interface elements are owned by the array.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/faults.h"
#include "com/live_counts.h"
#include "com/vartype.h"

namespace {

using winplat::com::ElementSize;

constexpr size_t kMaxDataBytes = size_t{1} << 31;
constexpr ULONG kMaxLocks = 0xFFFF;

struct ArrayBlock {
  VARTYPE vt;
  SAFEARRAY array;  // last: its bounds run past the declared one
};

struct LiveArrays {
  std::mutex lock;
  std::unordered_set<SAFEARRAY*> arrays;
};

LiveArrays& Live() {
  static LiveArrays* live = new LiveArrays;  // lives for the whole process
  return *live;
}

bool IsLive(SAFEARRAY* psa) {
  LiveArrays& live = Live();
  std::lock_guard guard(live.lock);
  return live.arrays.count(psa) != 0;
}

ArrayBlock* BlockOf(SAFEARRAY* psa) {
  return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(psa) - offsetof(ArrayBlock, array));
}

// Bounds in the descriptor's order: the last dimension first.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) { return psa->rgsabound; }

size_t ElementCount(SAFEARRAY* psa) {
  size_t count = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) count *= Bounds(psa)[i].cElements;
  return count;
}

void* ElementAt(SAFEARRAY* psa, size_t index) { return static_cast<char*>(psa->pvData) + index * psa->cbElements; }

// The element's position for indexes given the last dimension first, as the descriptor.
std::optional<size_t> IndexOf(SAFEARRAY* psa, const LONG* indices) {
  size_t index = 0;
  size_t stride = 1;
  for (USHORT i = 0; i < psa->cDims; ++i) {
    const SAFEARRAYBOUND& bound = Bounds(psa)[i];
    long long offset = static_cast<long long>(indices[i]) - bound.lLbound;
    if (offset < 0 || offset >= static_cast<long long>(bound.cElements)) return std::nullopt;
    index += static_cast<size_t>(offset) * stride;
    stride *= bound.cElements;
  }
  return index;
}

USHORT FeatureOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_VARIANT;
    default:
      return 0;
  }
}

void ClearElement(VARTYPE vt, void* element) {
  switch (vt) {
    case VT_BSTR:
      SysFreeString(*static_cast<BSTR*>(element));
      *static_cast<BSTR*>(element) = nullptr;
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      if (auto* unknown = *static_cast<IUnknown**>(element)) unknown->Release();
      *static_cast<IUnknown**>(element) = nullptr;
      break;
    case VT_VARIANT:
      VariantClear(static_cast<VARIANT*>(element));
      break;
    default:
      break;
  }
}

// Copies one element into storage that holds nothing (BSTRs duplicated, interfaces
// AddRef'd, variants copied).
HRESULT CopyElement(VARTYPE vt, ULONG size, const void* from, void* to) {
  switch (vt) {
    case VT_BSTR: {
      BSTR source = *static_cast<const BSTR*>(from);
      BSTR copy = source ? SysAllocStringLen(source, SysStringLen(source)) : nullptr;
      *static_cast<BSTR*>(to) = copy;
      return source && !copy ? E_OUTOFMEMORY : S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* unknown = *static_cast<IUnknown* const*>(from);
      if (unknown) unknown->AddRef();
      *static_cast<IUnknown**>(to) = unknown;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(to));
      return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
    default:
      std::memcpy(to, from, size);
      return S_OK;
  }
}

HRESULT Validate(SAFEARRAY* psa) { return psa && IsLive(psa) ? S_OK : E_INVALIDARG; }

HRESULT ElementIndex(SAFEARRAY* psa, LONG* rgIndices, void* pv, size_t& index) {
  if (HRESULT hr = Validate(psa); FAILED(hr)) return hr;
  if (!rgIndices || !pv) return E_INVALIDARG;
  auto found = IndexOf(psa, rgIndices);
  if (!found) return DISP_E_BADINDEX;
  index = *found;
  return S_OK;
}

HRESULT GetBound(SAFEARRAY* psa, UINT nDim, LONG* plBound, bool upper) {
  if (HRESULT hr = Validate(psa); FAILED(hr)) return hr;
  if (!plBound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& bound = Bounds(psa)[psa->cDims - nDim];
  *plBound = upper ? static_cast<LONG>(bound.lLbound + static_cast<long long>(bound.cElements) - 1) : bound.lLbound;
  return S_OK;
}

}  // namespace

SAFEARRAY* WINAPI SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  ULONG size = ElementSize(vt);
  if (size == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
  size_t count = 1;
  for (UINT i = 0; i < cDims; ++i) {
    if (rgsabound[i].cElements != 0 && count > kMaxDataBytes / rgsabound[i].cElements) return nullptr;
    count *= rgsabound[i].cElements;
  }
  if (count > kMaxDataBytes / size) return nullptr;
  if (winplat::faults::Take("SafeArrayCreate")) return nullptr;

  size_t blockSize = offsetof(ArrayBlock, array) + offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<ArrayBlock*>(std::calloc(1, blockSize));
  void* data = count ? std::calloc(count, size) : nullptr;
  if (!block || (count && !data)) {
    std::free(block);
    std::free(data);
    return nullptr;
  }
  block->vt = vt;
  SAFEARRAY* psa = &block->array;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FADF_HAVEVARTYPE | FeatureOf(vt);
  psa->cbElements = size;
  psa->pvData = data;
  for (UINT i = 0; i < cDims; ++i) Bounds(psa)[cDims - 1 - i] = rgsabound[i];
  {
    LiveArrays& live = Live();
    std::lock_guard guard(live.lock);
    live.arrays.insert(psa);
  }
  winplat::com::Arrays().Add();
  return psa;
}

SAFEARRAY* WINAPI SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT WINAPI SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (HRESULT hr = Validate(psa); FAILED(hr)) return hr;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  VARTYPE vt = BlockOf(psa)->vt;
  size_t count = ElementCount(psa);
  for (size_t i = 0; i < count; ++i) ClearElement(vt, ElementAt(psa, i));
  {
    LiveArrays& live = Live();
    std::lock_guard guard(live.lock);
    live.arrays.erase(psa);
  }
  std::free(psa->pvData);
  std::free(BlockOf(psa));
  winplat::com::Arrays().Remove();
  return S_OK;
}

HRESULT WINAPI SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  if (HRESULT hr = Validate(psa); FAILED(hr)) return hr;
  VARTYPE vt = BlockOf(psa)->vt;
  std::vector<SAFEARRAYBOUND> bounds(Bounds(psa), Bounds(psa) + psa->cDims);
  std::reverse(bounds.begin(), bounds.end());
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, bounds.data());
  if (!copy) return E_OUTOFMEMORY;
  size_t count = ElementCount(psa);
  for (size_t i = 0; i < count; ++i) {
    if (FAILED(CopyElement(vt, psa->cbElements, ElementAt(psa, i), ElementAt(copy, i)))) {
      SafeArrayDestroy(copy);
      return E_OUTOFMEMORY;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT WINAPI SafeArrayGetDim(SAFEARRAY* psa) { return SUCCEEDED(Validate(psa)) ? psa->cDims : 0; }

UINT WINAPI SafeArrayGetElemsize(SAFEARRAY* psa) { return SUCCEEDED(Validate(psa)) ? psa->cbElements : 0; }

HRESULT WINAPI SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  return GetBound(psa, nDim, plLbound, false);
}

HRESULT WINAPI SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  return GetBound(psa, nDim, plUbound, true);
}

HRESULT WINAPI SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (HRESULT hr = Validate(psa); FAILED(hr)) return hr;
  if (!pvt) return E_INVALIDARG;
  *pvt = BlockOf(psa)->vt;
  return S_OK;
}

HRESULT WINAPI SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  size_t index = 0;
  if (HRESULT hr = ElementIndex(psa, rgIndices, pv, index); FAILED(hr)) return hr;
  SafeArrayLock(psa);
  HRESULT hr = CopyElement(BlockOf(psa)->vt, psa->cbElements, ElementAt(psa, index), pv);
  SafeArrayUnlock(psa);
  return hr;
}

HRESULT WINAPI SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  size_t index = 0;
  VARTYPE vt = VT_EMPTY;
  if (SUCCEEDED(Validate(psa))) vt = BlockOf(psa)->vt;
  // Pointer elements are passed as the pointer itself, not its address.
  bool byValue = vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH;
  void* probe = byValue ? static_cast<void*>(&pv) : pv;
  if (HRESULT hr = ElementIndex(psa, rgIndices, probe, index); FAILED(hr)) return hr;
  SafeArrayLock(psa);
  void* element = ElementAt(psa, index);
  HRESULT hr = S_OK;
  if (vt == VT_VARIANT) {
    hr = VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(pv));
  } else {
    // The new value is copied before the old one goes, which may be the same object.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)];
    hr = CopyElement(vt, psa->cbElements, probe, fresh);
    if (SUCCEEDED(hr)) {
      ClearElement(vt, element);
      std::memcpy(element, fresh, psa->cbElements);
    }
  }
  SafeArrayUnlock(psa);
  return hr;
}

HRESULT WINAPI SafeArrayLock(SAFEARRAY* psa) {
  if (HRESULT hr = Validate(psa); FAILED(hr)) return hr;
  if (psa->cLocks >= kMaxLocks) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT WINAPI SafeArrayUnlock(SAFEARRAY* psa) {
  if (HRESULT hr = Validate(psa); FAILED(hr)) return hr;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT WINAPI SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!ppvData) return E_INVALIDARG;
  if (HRESULT hr = SafeArrayLock(psa); FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT WINAPI SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }
