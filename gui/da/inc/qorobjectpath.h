#pragma once
// The holder around one parse of a WMI object path with its key lookups, the paths the
// module builds for adapters and VLANs, and the cached NetBIOS name those paths carry.
#include <windows.h>

#include <objpath.h>

#include <atlbase.h>

// One parse of an object path, kept on the caller's stack. The key texts that the
// lookups hand out belong to the parse and live as long as the holder.
class CQorObjectPath {
 public:
  CQorObjectPath();
  ~CQorObjectPath();
  CQorObjectPath(const CQorObjectPath&) = delete;
  CQorObjectPath& operator=(const CQorObjectPath&) = delete;

  // Stores the text and parses it; an earlier parse is given back first.
  bool Parse(const wchar_t* pszPath);
  // Null until a parse succeeded.
  ParsedObjectPath* GetParsedPath() const { return m_pParsedPath; }
  const wchar_t* GetPath() const { return m_bstrPath; }

 private:
  void FreeParsedPath();

  CObjectPathParser m_cParser;
  ParsedObjectPath* m_pParsedPath;
  CComBSTR m_bstrPath;
};

// The first key of that name, without regard to case; a key without a name matches only
// when bAcceptUnnamed. Null without a parse.
KeyRef* FindKeyInParsedPath(const CQorObjectPath& cPath, const wchar_t* pszKeyName, bool bAcceptUnnamed);
// True when the path has a DeviceID key with a text; *ppszDeviceId is that text.
bool GetDeviceIdFromPath(const CQorObjectPath& cPath, const wchar_t** ppszDeviceId);
// The text of the CreationClassName key (flag set) or of the Name key (flag clear), or null.
const wchar_t* GetClassOrNameFromPath(bool bCreationClassName, const CQorObjectPath& cPath);
// The text of the Name key of a VLAN's path, or null.
const wchar_t* GetAdapterIdFromPath(const CQorObjectPath& cPath);

enum AdapterPathKind { ePhysicalAdapterPath = 0, eLogicalAdapterPath = 1 };

// Replaces *pbstrPath (freed first) with the relative path of a physical or logical
// adapter; a physical adapter's path always carries the system keys, and another kind
// gives the empty text, and so does a path that does not fit in 5,000 characters with
// its terminator. The id is one key value whatever characters it holds.
void BuildAdapterObjectPath(BOOL bSuppressSystemKeys, const wchar_t* pszId, BSTR* pbstrPath, int nKind);
// The same for a VLAN, named by its Name key.
void BuildVlanObjectPath(BOOL bSuppressSystemKeys, const wchar_t* pszVlanName, BSTR* pbstrPath);
// Appends ,CreationClassName="<class>",SystemCreationClassName=...,SystemName="<name>" to
// the text in the buffer (the first binding only with a class), within its *pcchPath
// characters; keys that do not fit leave the text as it was, never cut inside a value.
void AppendSystemKeys(wchar_t* pszPath, const size_t* pcchPath, const wchar_t* pszClassName);
// The NetBIOS name of this computer, read once per process ("error" when it could not be).
const wchar_t* GetLocalComputerName();

// Holds a critical section for as many Lock() calls as it has not undone; the destructor
// undoes the rest.
class CQorWmiAutoLock {
 public:
  explicit CQorWmiAutoLock(CRITICAL_SECTION* pCriticalSection);
  virtual ~CQorWmiAutoLock();
  CQorWmiAutoLock(const CQorWmiAutoLock&) = delete;
  CQorWmiAutoLock& operator=(const CQorWmiAutoLock&) = delete;

  void Lock();
  void UnLock();

 private:
  UINT32 m_uLockCount;
  CRITICAL_SECTION* m_pCriticalSection;
};
