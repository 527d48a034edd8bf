#include "teamdeviceinfo.h"

CTeamDeviceInfo::CTeamDeviceInfo() : m_szNetCfgInstanceID{} {}

CTeamDeviceInfo::~CTeamDeviceInfo() = default;
