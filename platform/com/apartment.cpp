#include "com/apartment.h"

#include <atomic>
#include <mutex>

#include "base/faults.h"

namespace winplat::com {
namespace {

// A thread's initialisation is valid only in the world it was made in: a reset moves the
// epoch on, and every thread then starts again without COM.
std::atomic<unsigned long long> worldEpoch{1};
std::atomic<unsigned long long> nextApartmentId{1};

struct ThreadApartment {
  unsigned long long epoch = 0;
  int initCount = 0;
  Apartment apartment{};
};

struct MultithreadedApartment {
  std::mutex lock;
  unsigned long long id = 0;
  int threads = 0;
};

MultithreadedApartment& Mta() {
  static MultithreadedApartment* mta = new MultithreadedApartment;
  return *mta;
}

ThreadApartment& CurrentThread() {
  thread_local ThreadApartment state;
  unsigned long long epoch = worldEpoch.load();
  if (state.epoch != epoch) state = ThreadApartment{epoch, 0, {}};
  return state;
}

unsigned long long JoinMta() {
  MultithreadedApartment& mta = Mta();
  std::lock_guard guard(mta.lock);
  if (mta.threads++ == 0) mta.id = nextApartmentId.fetch_add(1);
  return mta.id;
}

void LeaveMta() {
  MultithreadedApartment& mta = Mta();
  std::lock_guard guard(mta.lock);
  if (mta.threads > 0) --mta.threads;
}

}  // namespace

std::optional<Apartment> CurrentApartment() {
  const ThreadApartment& state = CurrentThread();
  if (state.initCount == 0) return std::nullopt;
  return state.apartment;
}

HRESULT RequireCom() { return CurrentThread().initCount > 0 ? S_OK : CO_E_NOTINITIALIZED; }

void ResetApartments() {
  worldEpoch.fetch_add(1);
  MultithreadedApartment& mta = Mta();
  std::lock_guard guard(mta.lock);
  mta.threads = 0;
}

}  // namespace winplat::com

using namespace winplat::com;

HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved) return E_INVALIDARG;
  if (auto fault = winplat::faults::Take("CoInitializeEx")) return static_cast<HRESULT>(*fault);
  ApartmentModel model =
      (dwCoInit & COINIT_APARTMENTTHREADED) ? ApartmentModel::SingleThreaded : ApartmentModel::MultiThreaded;
  ThreadApartment& state = CurrentThread();
  if (state.initCount > 0) {
    if (state.apartment.model != model) return RPC_E_CHANGED_MODE;
    ++state.initCount;
    return S_FALSE;
  }
  unsigned long long id = model == ApartmentModel::SingleThreaded ? nextApartmentId.fetch_add(1) : JoinMta();
  state.apartment = {id, model};
  state.initCount = 1;
  return S_OK;
}

HRESULT WINAPI CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void WINAPI CoUninitialize(void) {
  ThreadApartment& state = CurrentThread();
  if (state.initCount == 0 || --state.initCount > 0) return;
  if (state.apartment.model == ApartmentModel::MultiThreaded) LeaveMta();
  state.apartment = {};
}
