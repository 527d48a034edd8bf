#pragma once
// A team of adapters and one member of it, as the provider reports them. Their lists
// own them; the member order is shared with the team page library.
#include <windows.h>

#include "qorpointerarray.h"
#include "qorstring.h"

class CTeam {
 public:
  // Teaming modes run from 0 to kHighestTeamingMode; kNoTeamingMode means none was
  // read or it made no sense.
  static constexpr DWORD kHighestTeamingMode = 6;
  static constexpr DWORD kNoTeamingMode = 255;

  CTeam();
  virtual ~CTeam();
  CTeam(const CTeam&) = default;
  CTeam& operator=(const CTeam&) = default;

  // The team's provider object path: the team id of every query.
  CQorString m_sPath;
  // The team device's NetCfgInstanceId.
  CQorString m_sName;
  CQorString m_sCaption;
  DWORD m_nTeamingMode = kNoTeamingMode;
  CQorString m_sTeamMacAddress;
  CQorString m_sTeamingModeText;
  bool m_bBoundToHyperV = false;
  bool m_bVLANBoundToHyperV = false;
};

class CTeamedAdapter {
 public:
  // A function of 1 makes the member the team's primary.
  static constexpr DWORD kPrimaryFunction = 1;

  CTeamedAdapter();
  virtual ~CTeamedAdapter();
  CTeamedAdapter(const CTeamedAdapter&) = default;
  CTeamedAdapter& operator=(const CTeamedAdapter&) = default;

  CQorString m_sOriginalDisplayName;
  // The member adapter's provider object path.
  CQorString m_sAdapterID;
  CQorString m_sDeviceID;
  DWORD m_nAdapterFunction = 0;
  CQorString m_sAdapterStatusText;
  CQorString m_sTeamCaption;
  // The team id the members were asked for.
  CQorString m_sTeamID;
  CQorString m_sCaption;
};

class CTeams : public CQorPointerArray<CTeam*> {};
class CTeamedAdapters : public CQorPointerArray<CTeamedAdapter*> {};
