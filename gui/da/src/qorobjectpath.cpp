/*
 * Builds WMI object paths for adapters and VLANs, and takes such paths apart to look up single
 * keys. Building runs from class name and keys through a ParsedObjectPath and Unparse into a fixed
 * buffer, then adds the system keys where wanted and replaces the caller's BSTR; a path that
 * cannot be built arrives there as empty text. Reading goes through CQorObjectPath, whose Parse
 * must succeed before the key lookups find anything. The pointers these return lead into its
 * parsed tree and die with the next Parse or the object. The computer name in the system keys is
 * looked up under a lock and cached for the process.
 */
#include "qorobjectpath.h"

#include <stdlib.h>

#include <cwchar>
#include <initializer_list>

#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\da\\src\\qorobjectpath.cpp";

const wchar_t kPhysicalAdapterClass[] = L"Sulan_PhysicalEthernetAdapter";
const wchar_t kLogicalAdapterClass[] = L"Sulan_LogicalEthernetAdapter";
const wchar_t kVlanClass[] = L"Sulan_VLAN";
const wchar_t kComputerSystemClass[] = L"Win32_ComputerSystem";

constexpr size_t kPathCapacity = 5000;
constexpr size_t kComputerNameCapacity = 16;

// Null for a missing key and also for a key whose value is not text, such as a number. The pointer
// is the key's own storage, so the caller must copy it to keep it beyond the parsed path.
const wchar_t* KeyText(const KeyRef* pKey) {
  return pKey && pKey->m_vValue.vt == VT_BSTR ? pKey->m_vValue.bstrVal : nullptr;
}

struct KeyBinding {
  const wchar_t* pszName;
  const wchar_t* pszValue;
};

// The path through the platform's builder, so that a quote or backslash in a value is
// escaped and the value stays one key value. A path that does not fit leaves the buffer
// empty.
void FormatPath(wchar_t (&szPath)[kPathCapacity], const wchar_t* pszClass, std::initializer_list<KeyBinding> keys) {
  ParsedObjectPath cPath;
  cPath.SetClassName(pszClass);
  for (const KeyBinding& cKey : keys) {
    // A null value is written as an empty key value, so the key itself still appears in the path.
    CComVariant vValue(cKey.pszValue ? cKey.pszValue : L"");
    cPath.AddKeyRef(cKey.pszName, &vValue);
  }
  CObjectPathParser cParser;
  LPWSTR pszText = nullptr;
  if (int nResult = CObjectPathParser::Unparse(&cPath, &pszText); nResult != CObjectPathParser::NoError) {
    gTAVODebug.Error(kSourceFile, __LINE__, L"Unparse of a %s path failed (%d)", pszClass, nResult);
    // Nothing has been written yet, so the caller's zero-filled buffer stays the empty text that
    // the later steps take as failure.
    return;
  }
  QorSafeCopy(kSourceFile, __LINE__, szPath, pszText);
  cParser.Free(pszText);
}

// The target must hold null or a BSTR the caller owns, because it is freed here. An empty text
// gives an allocated empty BSTR and not a null one, so callers have to test for length.
void ReplaceBSTR(BSTR* pbstrPath, const wchar_t* pszText) {
  SysFreeString(*pbstrPath);
  *pbstrPath = SysAllocString(pszText);
}

// The section guarding the cached name, built on first use and deleted at process exit.
class CComputerNameCache {
 public:
  CComputerNameCache() { InitializeCriticalSection(&m_csLock); }
  ~CComputerNameCache() { DeleteCriticalSection(&m_csLock); }
  CComputerNameCache(const CComputerNameCache&) = delete;
  CComputerNameCache& operator=(const CComputerNameCache&) = delete;

  CRITICAL_SECTION m_csLock;
  // An empty name means that it has not been looked up yet. 16 characters hold the 15 of a NetBIOS
  // name and the terminator.
  wchar_t m_szName[kComputerNameCapacity] = {};
};

CComputerNameCache& ComputerNameCache() {
  // The language runs the initialisation of a local static once even when threads arrive together,
  // so the section is ready before anyone can enter it.
  static CComputerNameCache cCache;
  return cCache;
}

}  // namespace

CQorObjectPath::CQorObjectPath() : m_cParser(e_ParserAcceptRelativeNamespace), m_pParsedPath(nullptr) {}

CQorObjectPath::~CQorObjectPath() { FreeParsedPath(); }

void CQorObjectPath::FreeParsedPath() {
  if (m_pParsedPath) m_cParser.Free(m_pParsedPath);
  m_pParsedPath = nullptr;
}

bool CQorObjectPath::Parse(const wchar_t* pszPath) {
  // The old tree goes first, so a failed parse leaves no keys of the previous path to be found.
  FreeParsedPath();
  m_bstrPath = pszPath;
  if (!m_bstrPath) return false;
  if (m_cParser.Parse(m_bstrPath, &m_pParsedPath) != CObjectPathParser::NoError) {
    m_pParsedPath = nullptr;
    return false;
  }
  return m_pParsedPath != nullptr;
}

// Returns the first match, comparing names without regard to case. A path such as Sulan_VLAN="V1"
// has a key without a name: it is found only with bAcceptUnnamed, whatever name was asked for.
// Null also when no path has been parsed.
KeyRef* FindKeyInParsedPath(const CQorObjectPath& cPath, const wchar_t* pszKeyName, bool bAcceptUnnamed) {
  ParsedObjectPath* pParsed = cPath.GetParsedPath();
  if (!pParsed || !pParsed->m_paKeys) return nullptr;
  for (DWORD i = 0; i < pParsed->m_dwNumKeys; ++i) {
    KeyRef* pKey = pParsed->m_paKeys[i];
    if (!pKey) continue;
    if (pKey->m_pName ? _wcsicmp(pKey->m_pName, pszKeyName) == 0 : bAcceptUnnamed) return pKey;
  }
  return nullptr;
}

bool GetDeviceIdFromPath(const CQorObjectPath& cPath, const wchar_t** ppszDeviceId) {
  const wchar_t* pszDeviceId = KeyText(FindKeyInParsedPath(cPath, L"DeviceID", false));
  // The caller's pointer is left as it was when there is no text DeviceID.
  if (!pszDeviceId) return false;
  *ppszDeviceId = pszDeviceId;
  return true;
}

const wchar_t* GetClassOrNameFromPath(bool bCreationClassName, const CQorObjectPath& cPath) {
  return KeyText(FindKeyInParsedPath(cPath, bCreationClassName ? L"CreationClassName" : L"Name", false));
}

const wchar_t* GetAdapterIdFromPath(const CQorObjectPath& cPath) {
  gTAVODebug.Print(L"CSulan_VLANMgr::GetAdapterIdFromPath");
  return KeyText(FindKeyInParsedPath(cPath, L"Name", false));
}

namespace {

// Whether the system keys fit after the text; when they do not, the text is left as it
// was rather than cut inside a key value.
bool AppendedSystemKeys(wchar_t* pszPath, size_t cchPath, const wchar_t* pszClassName) {
  size_t cchUsed = wcsnlen_s(pszPath, cchPath);
  // No terminator was found within the capacity, so there is no end to append at.
  if (cchUsed >= cchPath) return false;
  wchar_t* pszEnd = pszPath + cchUsed;
  size_t cchLeft = cchPath - cchUsed;
  int nWritten = 0;
  if (pszClassName) {
    // The text starts with a comma and so must follow an existing key. For example,
    // Sulan_VLAN.Name="V1" uses 20 of 5000 characters and leaves 4980 for the keys and the
    // terminator. With _TRUNCATE a text that is too long gives -1 instead of ending the process
    // through the invalid-parameter handler.
    nWritten = _snwprintf_s(pszEnd, cchLeft, _TRUNCATE, L",%s=\"%s\",%s=\"%s\",%s=\"%s\"", L"CreationClassName",
                            pszClassName, L"SystemCreationClassName", kComputerSystemClass, L"SystemName",
                            GetLocalComputerName());
  } else {
    nWritten = _snwprintf_s(pszEnd, cchLeft, _TRUNCATE, L",%s=\"%s\",%s=\"%s\"", L"SystemCreationClassName",
                            kComputerSystemClass, L"SystemName", GetLocalComputerName());
  }
  if (nWritten >= 0) return true;
  *pszEnd = L'\0';
  gTAVODebug.Error(kSourceFile, __LINE__, L"The system keys do not fit after %u characters", static_cast<unsigned>(cchUsed));
  return false;
}

// The path with the system keys, or the empty text when they do not fit.
void FinishWithSystemKeys(wchar_t (&szPath)[kPathCapacity], BOOL bSuppressSystemKeys, const wchar_t* pszClassName) {
  // An empty path is skipped, as otherwise a failed FormatPath would turn into a bare list of
  // system keys that looks like a result.
  if (bSuppressSystemKeys || !szPath[0]) return;
  if (!AppendedSystemKeys(szPath, kPathCapacity, pszClassName)) szPath[0] = L'\0';
}

}  // namespace

// The suppress flag acts on the logical adapter's path; the physical one carries its four keys
// either way. A kind other than these two gives the empty text.
void BuildAdapterObjectPath(BOOL bSuppressSystemKeys, const wchar_t* pszId, BSTR* pbstrPath, int nKind) {
  wchar_t szPath[kPathCapacity] = {};
  if (nKind == ePhysicalAdapterPath) {
    FormatPath(szPath, kPhysicalAdapterClass,
               {{L"CreationClassName", kPhysicalAdapterClass},
                {L"DeviceID", pszId},
                {L"SystemCreationClassName", kComputerSystemClass},
                {L"SystemName", GetLocalComputerName()}});
  } else if (nKind == eLogicalAdapterPath) {
    FormatPath(szPath, kLogicalAdapterClass, {{L"DeviceID", pszId}});
    FinishWithSystemKeys(szPath, bSuppressSystemKeys, kLogicalAdapterClass);
  }
  ReplaceBSTR(pbstrPath, szPath);
}

void BuildVlanObjectPath(BOOL bSuppressSystemKeys, const wchar_t* pszVlanName, BSTR* pbstrPath) {
  wchar_t szPath[kPathCapacity] = {};
  FormatPath(szPath, kVlanClass, {{L"Name", pszVlanName}});
  FinishWithSystemKeys(szPath, bSuppressSystemKeys, kVlanClass);
  ReplaceBSTR(pbstrPath, szPath);
}

// The class names are the module's own and a NetBIOS name cannot hold a quote or a
// backslash, so these bindings need no escaping.
void AppendSystemKeys(wchar_t* pszPath, const size_t* pcchPath, const wchar_t* pszClassName) {
  // The size is the whole capacity with the terminator, not the room left, and it is not updated.
  // The caller gets no result: keys that do not fit show only as an unchanged text.
  AppendedSystemKeys(pszPath, *pcchPath, pszClassName);
}

// The returned pointer stays valid until process exit. It can be read after the section is left
// because a filled name is not written again.
const wchar_t* GetLocalComputerName() {
  CComputerNameCache& cCache = ComputerNameCache();
  {
    CQorWmiAutoLock cLock(&cCache.m_csLock);
    cLock.Lock();
    if (!cCache.m_szName[0]) {
      wchar_t szName[256] = {};
      DWORD cchName = 256;
      if (GetComputerNameExW(ComputerNameNetBIOS, szName, &cchName)) {
        QorSafeCopy(kSourceFile, __LINE__, cCache.m_szName, szName);
      } else {
        gTAVODebug.Error(kSourceFile, __LINE__, L"GetComputerNameEx failed (%d)", GetLastError());
        // The substitute fills the cache too, so a failed lookup is not repeated and later paths
        // carry this text as their SystemName.
        QorSafeCopy(kSourceFile, __LINE__, cCache.m_szName, L"error");
      }
    }
  }
  gTAVODebug.Print(L"Computer name is %s", cCache.m_szName);
  return cCache.m_szName;
}

// Construction does not enter the section; the owner has to call Lock. The section must outlive
// this object, whose destructor leaves it as many times as it is still held.
CQorWmiAutoLock::CQorWmiAutoLock(CRITICAL_SECTION* pCriticalSection)
    : m_uLockCount(0), m_pCriticalSection(pCriticalSection) {}

CQorWmiAutoLock::~CQorWmiAutoLock() {
  while (m_uLockCount > 0) UnLock();
}

void CQorWmiAutoLock::Lock() {
  gTAVODebug.Print(L"CQorWmiAutoLock::Lock");
  gTAVODebug.Print(L"Locking %p", m_pCriticalSection);
  EnterCriticalSection(m_pCriticalSection);
  // Counted because a critical section may be entered again by its own thread and needs one leave
  // for every enter.
  ++m_uLockCount;
}

// Leaving a section this object does not hold would release another owner's lock.
void CQorWmiAutoLock::UnLock() {
  if (m_uLockCount == 0) return;
  gTAVODebug.Print(L"CQorWmiAutoLock::UnLock");
  gTAVODebug.Print(L"Unlocking %p", m_pCriticalSection);
  LeaveCriticalSection(m_pCriticalSection);
  --m_uLockCount;
}
