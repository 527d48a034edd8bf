#pragma once
// The partitions of a partitioned port and their shares of its bandwidth. A partition
// is an adapter with a PartitionNumber (not -1); the partitions of one port share its
// SlotID and PortNumber, and their minimum shares add up to 100 per cent.
#include <vector>

#include "provider/state.h"
#include "wbem/repository.h"

namespace winplat::provider {

// The port's partitions, first partition first; none for an adapter that is not one.
std::vector<wbem::ObjectRef> PortPartitions(const wbem::Namespace& ns, const wbem::Object& adapter);

// The partitions as the embedded objects of an out-parameter.
wbem::Value PartitionArray(const wbem::Namespace& ns, const wbem::PropertyDef& property,
                           const std::vector<wbem::ObjectRef>& partitions);

struct BandwidthAnswer {
  std::vector<Warning> warnings;
  std::vector<HeldWrite> writes;  // the shares asked for, onto the partitions' adapters
};

// Checks the shares of the requested partition objects (DeviceGuid, MinBWPercent,
// MaxBWPercent).
BandwidthAnswer CheckBandwidths(const wbem::Namespace& ns, const wbem::Value* requested);

}  // namespace winplat::provider
