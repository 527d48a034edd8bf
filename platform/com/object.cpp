#include "com/object.h"

#include <algorithm>

#include "com/apartment.h"
#include "com/live_counts.h"

namespace winplat::com {

Object::Object() {
  auto apartment = CurrentApartment();
  home_ = apartment ? apartment->id : 0;
  Objects().Add();
}

Object::~Object() { Objects().Remove(); }

HRESULT Object::CheckApartment() const {
  auto apartment = CurrentApartment();
  if (!apartment) return CO_E_NOTINITIALIZED;
  if (home_ == 0 || apartment->id == home_) return S_OK;
  std::lock_guard guard(lock_);
  bool admitted = std::find(admitted_.begin(), admitted_.end(), apartment->id) != admitted_.end();
  return admitted ? S_OK : RPC_E_WRONG_THREAD;
}

void Object::AdmitCurrentApartment() {
  auto apartment = CurrentApartment();
  if (!apartment || apartment->id == home_) return;
  std::lock_guard guard(lock_);
  if (std::find(admitted_.begin(), admitted_.end(), apartment->id) == admitted_.end())
    admitted_.push_back(apartment->id);
}

namespace {

unsigned long long CurrentApartmentId() {
  auto apartment = CurrentApartment();
  return apartment ? apartment->id : 0;
}

}  // namespace

void Object::SetBlanket(const ProxyBlanket& blanket) {
  unsigned long long apartment = CurrentApartmentId();
  std::lock_guard guard(lock_);
  for (auto& [id, set] : blankets_) {
    if (id == apartment) {
      set = blanket;
      return;
    }
  }
  blankets_.emplace_back(apartment, blanket);
}

ProxyBlanket Object::Blanket() const {
  unsigned long long apartment = CurrentApartmentId();
  std::lock_guard guard(lock_);
  for (const auto& [id, set] : blankets_)
    if (id == apartment) return set;
  return {};
}

}  // namespace winplat::com
