#pragma once
// Device setup classes by their published GUIDs.
#include <winnt.h>
#include <winplat/uuid.h>

inline constexpr GUID GUID_DEVCLASS_NET = winplat::GuidLiteral("4d36e972-e325-11ce-bfc1-08002be10318");
inline constexpr GUID GUID_DEVCLASS_SCSIADAPTER = winplat::GuidLiteral("4d36e97b-e325-11ce-bfc1-08002be10318");
