#pragma once
// Apartments of the calling thread, for the areas whose objects are bound to one.
//
// The rule the stand-in offers (see object.h): an object belongs to the apartment that
// created it; it may be used from that apartment and from every apartment that fetched it
// from the Global Interface Table. Any other apartment gets RPC_E_WRONG_THREAD, a thread
// without COM gets CO_E_NOTINITIALIZED. All threads of the multithreaded apartment share
// one apartment; each single-threaded apartment is its thread's own. Apartment ids are
// never reused.
#include <windows.h>

#include <optional>

namespace winplat::com {

enum class ApartmentModel { SingleThreaded, MultiThreaded };

struct Apartment {
  unsigned long long id;
  ApartmentModel model;
};

// The calling thread's apartment; none when the thread has not initialised COM.
std::optional<Apartment> CurrentApartment();

// S_OK when the calling thread has initialised COM, else CO_E_NOTINITIALIZED.
HRESULT RequireCom();

// Forgets every thread's initialisation (the world's reset).
void ResetApartments();

}  // namespace winplat::com
