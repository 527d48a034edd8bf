#include "team.h"

CTeam::CTeam() = default;

CTeam::~CTeam() = default;

// A member whose adapter the provider does not describe still shows a name.
CTeamedAdapter::CTeamedAdapter() : m_sOriginalDisplayName(L"Not Available") {}

CTeamedAdapter::~CTeamedAdapter() = default;
