#include "qorsecure.h"

#include <errno.h>
#include <wchar.h>

namespace {

const wchar_t kSourceFile[] = L"common\\src\\qorsecure.cpp";

// The runtime's own record of the handler is the one that counts: whoever replaced it
// since (a reset of the runtime, another library) is overridden on the next call.
void InstallInvalidParameterHandler() {
  if (_get_invalid_parameter_handler() == QorSecureInvalidParameterHandler) return;
  if (_set_invalid_parameter_handler(QorSecureInvalidParameterHandler) == QorSecureInvalidParameterHandler) return;
  gTAVODebug.Error(kSourceFile, __LINE__, L"Setting invalid parameter handler to: QorSecureInvalidParameterHandler");
}

errno_t Report(errno_t nResult, const wchar_t* pszSourceFile, int nLine, const wchar_t* pszDestination) {
  if (nResult == EINVAL && pszDestination)
    gTAVODebug.Error(pszSourceFile, nLine, L"QorSafeCopy ERROR: NULL == strSource");
  else if (nResult == EINVAL)
    gTAVODebug.Error(kSourceFile, __LINE__, L"QorSafeCopy ERROR: NULL == strDestination");
  else if (nResult == ERANGE)
    gTAVODebug.Error(pszSourceFile, nLine, L"QorSafeCopy ERROR: strDestination size 0, or too small");
  return nResult;
}

}  // namespace

errno_t QorSafeCopy(const wchar_t* pszSourceFile, int nLine, wchar_t* pszDestination, size_t cchDestination,
                    const wchar_t* pszSource) {
  InstallInvalidParameterHandler();
  return Report(wcscpy_s(pszDestination, cchDestination, pszSource), pszSourceFile, nLine, pszDestination);
}

errno_t QorSafeCat(const wchar_t* pszSourceFile, int nLine, wchar_t* pszDestination, size_t cchDestination,
                   const wchar_t* pszSource) {
  InstallInvalidParameterHandler();
  return Report(wcscat_s(pszDestination, cchDestination, pszSource), pszSourceFile, nLine, pszDestination);
}

void QorSecureInvalidParameterHandler(const wchar_t*, const wchar_t*, const wchar_t*, unsigned int, uintptr_t) {
  gTAVODebug.Print(L"QorSecureInvalidParameterHandler : ERROR");
}
