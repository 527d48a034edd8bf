#pragma once
// The trace log of the module and the function tracer that writes its ENTRY and EXIT
// lines. Levels: 0 off, 1 normal (the product key's TRACE value replaces it), 2 errors
// only (TRACE replaces it too), 3 normal without the registry, 4 normal and debugger.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

#include <atomic>

#include "qorexport.h"

class QOR_EXPORT CQorDebug {
 public:
  CQorDebug();
  virtual ~CQorDebug();
  CQorDebug(const CQorDebug&) = delete;
  CQorDebug& operator=(const CQorDebug&) = delete;

  // (module name, its capacity, file name, its capacity, level, append, maximum size in
  // bytes or 0, unused) -> 0, or -1 when the log stays as it was or silent.
  int Configure(const wchar_t* pszModule, const ULONGLONG& cchModule, const wchar_t* pszFile,
                const ULONGLONG& cchFile, DWORD dwLevel, int bAppend, DWORD dwMaxSize, const wchar_t* pszUnused);
  void Print(const wchar_t* pszFormat, ...);
  // One line "file (line): message"; written at level 2 as well.
  void Error(const wchar_t* pszSourceFile, int nLine, const wchar_t* pszFormat, ...);
  DWORD GetCurrentLogLevel();
  bool IsConfigured();

 private:
  friend class CQorFunctionTrace;

  bool PrintsAt(DWORD dwLevel) const;
  void PrintAtLevel(DWORD dwLevel, const wchar_t* pszFormat, va_list vaArgs);
  void WriteLine(DWORD dwLevel, const wchar_t* pszMessage);
  bool IsFull();
  void CloseFile();
  FILE* OpenLog(const wchar_t* pszPath, int bAppend);

  // Level and configured flag are read without the lock by the quick tests that keep a
  // silent log cheap, and again under the lock; name, file and size only under it.
  std::atomic<DWORD> m_dwTier;
  wchar_t* m_pszModuleName;
  FILE* m_pFile;
  CRITICAL_SECTION m_csLock;
  std::atomic<bool> m_bConfigured;
  std::atomic<DWORD> m_dwLevel;
  DWORD m_dwMaxSize;
};

// Writes "ENTRY:  name" when built and "EXIT:  name" (with the caller's result, when
// given) when it goes out of scope, always to gTAVODebug, whose tier is the depth.
class CQorFunctionTrace {
 public:
  explicit CQorFunctionTrace(const wchar_t* pszFunctionName);
  CQorFunctionTrace(const wchar_t* pszFunctionName, int* pnResult);
  // The platform's HRESULT and LONG are a 32-bit long.
  CQorFunctionTrace(const wchar_t* pszFunctionName, long* plResult);
  CQorFunctionTrace(const wchar_t* pszFunctionName, bool* pbResult);
  ~CQorFunctionTrace();
  CQorFunctionTrace(const CQorFunctionTrace&) = delete;
  CQorFunctionTrace& operator=(const CQorFunctionTrace&) = delete;

 private:
  enum ResultKind : DWORD { ResultNone = 0, ResultBool = 1, ResultInt = 2, ResultLong = 3 };
  void Enter(const wchar_t* pszFunctionName);

  wchar_t* m_pszFunctionName = nullptr;
  DWORD m_dwResultKind = ResultNone;
  bool* m_pbResult = nullptr;
  int* m_pnResult = nullptr;
  long* m_plResult = nullptr;
};

// The module log, which every part writes to, and the data-access log.
extern CQorDebug gTAVODebug;
extern CQorDebug gAccesorDebug;
