#pragma once
// Two plain records of provider answers that cross the layers: a warning of a
// validation, and one partition of a partitioned port. Callers own the vectors.
#include <windows.h>

#include <vector>

#include "qorstring.h"

// One element of a validation's or of the warnings method's "WarningMessages".
struct WarningMessage {
  // Carried along by copies; nothing in data access fills them.
  std::vector<CQorString> Parameters;
  std::vector<CQorString> Parameters2;
  int ErrorCode = 0;
  CQorString MessageText;
  int MessageType = 0;
  // 1 forbids the change the warning answers; no other value does.
  int MessageAction = 0;
  int reserved = 0;
  CQorString reserved2;
};

// The first record whose ErrorCode has the bits of uCode: TRUE and its position in
// *puIndex; otherwise FALSE and 0xFFFFFFFF.
BOOL FindWarningCode(const std::vector<WarningMessage>& vWarnings, UINT uCode, UINT* puIndex);
// Erases every record with that code, keeping the others in order; TRUE when one went.
BOOL RemoveWarningCode(std::vector<WarningMessage>& vWarnings, UINT uCode);

// One partition of a port, an element of GetPartitionsForPort's "Partitions". A
// number the provider did not report stays -1.
struct Partition {
  CQorString DeviceGuid;
  CQorString Name;
  // Carried along by copies; nothing fills it.
  CQorString Reserved;
  int PortNumber = -1;
  int PartitionNumber = -1;
  int MaxBWPercent = -1;
  int MinBWPercent = -1;
};
