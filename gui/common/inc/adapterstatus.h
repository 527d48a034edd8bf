#pragma once
// The provider's AdapterStatus bits, the adapter states the system derives from them and
// the adapter warning bits that its callers test.
#include <windows.h>

// AdapterStatus of Sulan_PhysicalEthernetAdapter; the other bits mean nothing here.
constexpr DWORD C_ADAPTER_STATUS_ENABLED = 0x2;
constexpr DWORD C_ADAPTER_STATUS_HW_MISSING = 0x4;
constexpr DWORD C_ADAPTER_STATUS_0x8 = 0x8;
constexpr DWORD C_ADAPTER_STATUS_LINK_UP = 0x20;
constexpr DWORD C_ADAPTER_STATUS_0x1000 = 0x1000;

// CAdapterDynamicInfo::m_nState, decided in this order: hardware missing, not enabled,
// link.
constexpr DWORD C_ADAPTER_STATE_HARDWARE_MISSING = 0;
constexpr DWORD C_ADAPTER_STATE_DISABLED = 1;
constexpr DWORD C_ADAPTER_STATE_NOT_CONNECTED = 2;
constexpr DWORD C_ADAPTER_STATE_CONNECTED = 3;

// Bits of GetAdapterWarnings that make the Teaming tab unusable (0x2000 picks its
// help topic).
constexpr ULONGLONG C_ADAPTER_WARNING_VIRTUAL_NIC = 0x20;
constexpr ULONGLONG C_ADAPTER_WARNING_FCOE = 0x40;
constexpr ULONGLONG C_ADAPTER_WARNING_LBFO = 0x100;
constexpr ULONGLONG C_ADAPTER_WARNING_BOOT_AGENT = 0x200;
constexpr ULONGLONG C_ADAPTER_WARNING_DATA_CENTER_OS_CONTROLLED = 0x800;
constexpr ULONGLONG C_ADAPTER_WARNING_VIRTUAL_GUEST = 0x2000;
constexpr ULONGLONG C_ADAPTER_WARNING_LAA = 0x8000;
