#pragma once
// The Windows the module runs on, as a small OS-type number read from the true
// version (RtlGetVersion) and the native processor, with named tests; and whether
// teams are blocked on this Windows 10 system. Short-lived stack objects.
#include <windows.h>

// The oldest NetSetupShim.dll with which Windows 10 allows teams.
inline constexpr int MinWin10TLXVersion[] = {10, 0, 14393, 479};

class COSType {
 public:
  // The callers' argument reads no override: the version is always the true one.
  explicit COSType(bool bReadOverride = false);

  // 0 for a version or edition the module does not tell apart.
  virtual int GetOSType();
  bool IsVistaOrLater();
  bool IsWin7OrLater();
  bool IsWin8OrLater();
  bool IsServer2012OrLater();
  bool IsWorkstation();
  bool IsAMD64();
  bool IsIA64();
  bool IsServer2008();
  bool IsServer2008R2();
  bool IsWin8OrServer2012();
  bool IsServer2012x64();
  bool IsWin10();
  bool IsWin10WithTLXBlock();

 private:
  void InitVersionInfo();
  bool IsServerProduct();
  bool IsOSType(int nFirst, int nLast);

  OSVERSIONINFOEXW m_osVersionInfo;
  void (*m_pfnGetNativeSystemInfo)(LPSYSTEM_INFO);
  SYSTEM_INFO m_SystemInfo;
  bool m_bVersionValid;
};
