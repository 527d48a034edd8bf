#pragma once
// Partial retrieval by the context values of a call. "GET_EXT_KEYS_ONLY" TRUE leaves only
// the keys of any instance. Otherwise "Sulan_PartialData" (missing or -1: all data)
// selects, by its bits:
// - of an adapter: 0x1 its names and place (Name, Caption, Description,
//   OriginalDisplayName, SlotID, PortNumber, PartitionNumber), 0x8 its Capabilities,
//   0x40 its state (AdapterStatus, ExtendedStatus, SpeedString, Status, StatusInfo,
//   Availability, HardwareStatus, EEE); the keys always, everything else is null;
// - of settings in an enumeration: 256 and 1024 the settings whose PartialDataMask
//   shares the bit; the bit of a performance profile p (0x800 << (p - 2), p 2 to 7) the
//   settings whose ProfileValues hold "p=v", each with CurrentValue v; a mask without
//   these bits selects them all. Settings fetched by path are always whole.
// Instances of the other classes come whole.
#include <optional>

#include "wbem/provider.h"

namespace winplat::provider {

struct Retrieval {
  bool keysOnly = false;
  std::optional<unsigned long> mask;  // none: all data
};

Retrieval RetrievalOf(const wbem::CallContext& call);

// The instance as the call shows it, fetched by path or reached through an association.
wbem::ObjectRef Shown(const Retrieval& retrieval, const wbem::ObjectRef& instance);
// An enumerated instance as the call shows it; null when the mask leaves a setting out.
wbem::ObjectRef Enumerated(const Retrieval& retrieval, const wbem::ObjectRef& instance);

}  // namespace winplat::provider
