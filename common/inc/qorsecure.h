#pragma once
// Bounded copy and append of wide text into fixed buffers. A source that does not fit
// leaves the destination empty; every failure is logged with the caller's file and
// line. The first call makes the runtime's parameter checks return instead of ending
// the process.
#include <windows.h>

#include <stddef.h>
#include <stdint.h>

#include "qordebug.h"

errno_t QorSafeCopy(const wchar_t* pszSourceFile, int nLine, wchar_t* pszDestination, size_t cchDestination,
                    const wchar_t* pszSource);
errno_t QorSafeCat(const wchar_t* pszSourceFile, int nLine, wchar_t* pszDestination, size_t cchDestination,
                   const wchar_t* pszSource);

void QorSecureInvalidParameterHandler(const wchar_t* pszExpression, const wchar_t* pszFunction,
                                      const wchar_t* pszFile, unsigned int uLine, uintptr_t uReserved);

template <size_t N>
errno_t QorSafeCopy(const wchar_t* pszSourceFile, int nLine, wchar_t (&szDestination)[N], const wchar_t* pszSource) {
  int nResult = 0;
  CQorFunctionTrace trace(L"QorSafeCopy", &nResult);
  nResult = QorSafeCopy(pszSourceFile, nLine, szDestination, N, pszSource);
  return nResult;
}

template <size_t N>
errno_t QorSafeCat(const wchar_t* pszSourceFile, int nLine, wchar_t (&szDestination)[N], const wchar_t* pszSource) {
  int nResult = 0;
  CQorFunctionTrace trace(L"QorSafeCat", &nResult);
  nResult = QorSafeCat(pszSourceFile, nLine, szDestination, N, pszSource);
  return nResult;
}
