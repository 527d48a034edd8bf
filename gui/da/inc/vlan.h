#pragma once
// One VLAN as the provider describes it (an instance of Sulan_VLAN), and the list that
// owns such records. The member order is shared with the VLAN page library.
#include <windows.h>

#include "qorpointerarray.h"
#include "qorstring.h"

class CVLAN {
 public:
  // The VLAN's key: the VLAN device's network-configuration GUID.
  CQorString m_sName;
  CQorString m_sCaption;
  // The DeviceID of the parent adapter or the Name of the parent team.
  CQorString m_sParentID;
  CQorString m_sVLANName;
  // The VLAN id; -1 until read.
  int m_nVLANNumber = -1;
  // The VLAN's provider object path.
  CQorString m_sPath;
  UINT m_nStatusInfo = 2;
};

class CVLANs : public CQorPointerArray<CVLAN*> {};
