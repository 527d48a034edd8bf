#pragma once
// The in-process classes that CoCreateInstance and CoGetClassObject create.
#include <windows.h>

#include <functional>

namespace winplat::com {

// Creates a new object and answers its interface riid, with one reference for the caller.
using Creator = std::function<HRESULT(REFIID riid, void** ppv)>;

// A class of a stand-in area, registered for the life of the process (from a namespace-scope
// ClassRegistration or on first use). Its factory refuses aggregation with
// CLASS_E_NOAGGREGATION.
void RegisterClassFactory(REFCLSID clsid, Creator create);

struct ClassRegistration {
  ClassRegistration(REFCLSID clsid, Creator create) { RegisterClassFactory(clsid, std::move(create)); }
};

// Registrations of a test: they take precedence over the areas' (the latest first) and end
// with the world's reset. A factory object is held with one reference until then.
void RegisterTestClass(REFCLSID clsid, Creator create);
void RegisterTestClassFactory(REFCLSID clsid, IClassFactory* factory);
void ReleaseTestClasses();

}  // namespace winplat::com
