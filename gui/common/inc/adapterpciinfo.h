#pragma once
// The hardware description of one physical adapter: the Link tab holds one, refreshes it
// through CAccesor::GetAdapterPCIInfo and hands whole copies to its hardware-information
// and partition-bandwidth dialogs. It owns nothing but its fields, so the copies the
// compiler makes are all it needs. Enumerated numbers arrive as their display texts; only
// MediaType, PartitionNumber and DeviceStatus stay numbers.
#include "qorstring.h"

struct AdapterPCIInfo {
  CQorString ControllerID;
  CQorString MediaTypeString;
  int MediaType = 0;
  // The permanent address when the provider gives one, else the first network address.
  CQorString CurrentMACAddress;
  CQorString HardwareMACAddress;
  CQorString SanMacAddress;
  CQorString PHYDevice;
  CQorString PartNumber;
  CQorString OTPVersion;
  CQorString BusType;
  CQorString NegotiatedLinkSpeed;
  CQorString NegotiatedLinkWidth;
  CQorString PortNumber;
  CQorString PCIDeviceID;
  CQorString ETrackID;
  CQorString NVMVersion;
  CQorString KFRPackageName;
  CQorString KFRPackageVersion;
  CQorString NetlistVersion;
  CQorString KFRPackageTrackId;
  // -1: the port is not partitioned.
  int PartitionNumber = -1;
  // -1: the provider has not reported one.
  int DeviceStatus = -1;
};
