#pragma once
// The test-facing side of the COM area: live counts, the journal of security blankets,
// classes for CoCreateInstance, and counted objects to register, fetch and wrap.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace sim::com {

// Alive since the last reset: what every test must have released by its end.
size_t LiveObjects();
size_t LiveStrings();
size_t LiveArrays();

struct BlanketCall {
  IUnknown* proxy;
  DWORD threadId;
  DWORD authnSvc;
  DWORD authzSvc;
  std::optional<std::wstring> principal;
  DWORD authnLevel;
  DWORD impLevel;
  bool authInfo;  // an identity was passed
  DWORD capabilities;
  HRESULT result;
};

// Every CoSetProxyBlanket call since the last reset that named a proxy, in call order.
std::vector<BlanketCall> ProxyBlankets();

// Creates a new object and answers its interface riid, with one reference for the caller.
using Creator = std::function<HRESULT(REFIID riid, void** ppv)>;

// Classes for CoCreateInstance and CoGetClassObject until the next reset. They take
// precedence over the platform's own (the latest first). A class added with a Creator
// refuses aggregation with CLASS_E_NOAGGREGATION; a factory object decides for itself and
// is held with one reference until the reset.
void AddClass(REFCLSID clsid, Creator create);
void AddClassFactory(REFCLSID clsid, IClassFactory* factory);

// A counted COM object, with one reference for the caller, belonging to the calling
// thread's apartment. It answers IUnknown and the given interface ids, all with its
// IUnknown, so only IUnknown's methods may be called through them.
IUnknown* NewObject(std::initializer_list<IID> answers = {});

// The reference count of any object (AddRef and Release around the question).
ULONG RefCount(IUnknown* object);

// What a stand-in object answers a call from this thread: S_OK, CO_E_NOTINITIALIZED or
// RPC_E_WRONG_THREAD (the apartment rule of the platform's objects); E_NOINTERFACE for an
// object that is not the platform's.
HRESULT CheckApartment(IUnknown* object);

// The calling thread's apartment; none when it has not initialised COM.
std::optional<unsigned long long> ApartmentId();

}  // namespace sim::com
