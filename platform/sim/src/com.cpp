#include <sim/com.h>

#include <algorithm>
#include <vector>

#include "com/apartment.h"
#include "com/class_registry.h"
#include "com/live_counts.h"
#include "com/object.h"
#include "com/security.h"

namespace sim::com {
namespace {

class TestObject : public winplat::com::Implements<IUnknown> {
 public:
  explicit TestObject(std::vector<IID> answers) : answers_(std::move(answers)) {}

 protected:
  void* QueryOther(REFIID riid) override {
    return std::find(answers_.begin(), answers_.end(), riid) != answers_.end() ? Identity() : nullptr;
  }

 private:
  std::vector<IID> answers_;
};

}  // namespace

size_t LiveObjects() { return winplat::com::Objects().Count(); }
size_t LiveStrings() { return winplat::com::Strings().Count(); }
size_t LiveArrays() { return winplat::com::Arrays().Count(); }

std::vector<BlanketCall> ProxyBlankets() {
  std::vector<BlanketCall> calls;
  for (const auto& call : winplat::com::BlanketJournal()) {
    const auto& b = call.blanket;
    calls.push_back({call.proxy, call.threadId, b.authnSvc, b.authzSvc, b.principal, b.authnLevel, b.impLevel,
                     call.authInfo, b.capabilities, call.result});
  }
  return calls;
}

void AddClass(REFCLSID clsid, Creator create) { winplat::com::RegisterTestClass(clsid, std::move(create)); }

void AddClassFactory(REFCLSID clsid, IClassFactory* factory) {
  winplat::com::RegisterTestClassFactory(clsid, factory);
}

IUnknown* NewObject(std::initializer_list<IID> answers) {
  return (new TestObject(std::vector<IID>(answers)))->Identity();
}

ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

HRESULT CheckApartment(IUnknown* object) {
  auto* ours = dynamic_cast<winplat::com::Object*>(object);
  return ours ? ours->CheckApartment() : E_NOINTERFACE;
}

std::optional<unsigned long long> ApartmentId() {
  auto apartment = winplat::com::CurrentApartment();
  if (!apartment) return std::nullopt;
  return apartment->id;
}

}  // namespace sim::com
