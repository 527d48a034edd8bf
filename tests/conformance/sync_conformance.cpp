// Named mutexes, events and semaphores as the system shares them with other parties:
// ERROR_ALREADY_EXISTS, names and their namespaces, ownership and WAIT_ABANDONED when
// an owner thread ends, the counts of semaphores; critical sections and thread exit
// codes.
#include <conformance.h>

#include <string>
#include <vector>

namespace {

// Owns one kernel handle and closes it at the end of its scope. Null means that there is none, as
// the create and open calls used here return null on failure.
class Handle {
 public:
  // Only stores the value and makes no system call, so the last error of the call that produced
  // the handle can still be read afterwards.
  explicit Handle(HANDLE hHandle = nullptr) : m_hHandle(hHandle) {}
  // A copy would close the same handle twice.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (m_hHandle) CloseHandle(m_hHandle);
  }
  // Lets the object be passed straight to the system calls. The expectations cast it explicitly so
  // that they compare plain handles.
  operator HANDLE() const { return m_hHandle; }

 private:
  HANDLE m_hHandle;
};

// A name of this program's own, so that parallel runs do not meet.
std::wstring Name(const WCHAR* pszPrefix, const WCHAR* pszBase) {
  // The namespace prefix has to lead the name. In process 1234, Name(L"Global\\", L"Space") gives
  // Global\QorConformance.Space.1234.
  return std::wstring(pszPrefix) + L"QorConformance." + pszBase + L"." + std::to_wstring(GetCurrentProcessId());
}

using ThreadBody = DWORD(WINAPI*)(LPVOID);

// Runs a body on a second thread, waits up to ten seconds for it and returns its exit code.
// Mutexes and critical sections are owned by threads, so another party needs a thread of its own.
// The cases count on that thread having ended when this returns. It returns a value, so it uses
// EXPECT, as a fatal assertion needs a void function.
DWORD RunThread(ThreadBody pfnBody, LPVOID pParameter) {
  Handle hThread(CreateThread(nullptr, 0, pfnBody, pParameter, 0, nullptr));
  EXPECT_NE(static_cast<HANDLE>(hThread), nullptr);
  EXPECT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
  DWORD dwExitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(hThread, &dwExitCode));
  return dwExitCode;
}

TEST(NamedObjects, ASecondCreateOpensTheFirstAndSaysSo) {
  const std::wstring wsName = Name(L"", L"Exists");
  // Set to an unrelated error first, so that the success read below must come from the call
  // itself.
  SetLastError(ERROR_INVALID_DATA);
  Handle hFirst(CreateMutexW(nullptr, FALSE, wsName.c_str()));
  ASSERT_NE(static_cast<HANDLE>(hFirst), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "a new object clears the last error";
  // The second create succeeds with a usable handle; only the last error tells that the object was
  // there before.
  Handle hSecond(CreateMutexW(nullptr, FALSE, wsName.c_str()));
  ASSERT_NE(static_cast<HANDLE>(hSecond), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  // Mutexes, events and semaphores share one set of names, so an event cannot be created under the
  // name of the mutex.
  Handle hEvent(CreateEventW(nullptr, TRUE, FALSE, wsName.c_str()));
  EXPECT_EQ(static_cast<HANDLE>(hEvent), nullptr) << "the name belongs to an object of another type";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The inner block ends the life of every handle to the event, and with the last one the object and
// its name are gone.
TEST(NamedObjects, NamesAreCaseSensitiveAndLiveWithTheirLastHandle) {
  const std::wstring wsName = Name(L"", L"Case");
  {
    Handle hEvent(CreateEventW(nullptr, TRUE, FALSE, wsName.c_str()));
    ASSERT_NE(static_cast<HANDLE>(hEvent), nullptr);
    Handle hSame(OpenEventW(SYNCHRONIZE, FALSE, wsName.c_str()));
    EXPECT_NE(static_cast<HANDLE>(hSame), nullptr);
    std::wstring wsUpper = wsName;
    // Only the letters change, so a lookup that ignored case would find the event.
    for (WCHAR& ch : wsUpper)
      if (ch >= L'a' && ch <= L'z') ch = static_cast<WCHAR>(ch - L'a' + L'A');
    Handle hOther(OpenEventW(SYNCHRONIZE, FALSE, wsUpper.c_str()));
    EXPECT_EQ(static_cast<HANDLE>(hOther), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  }
  // The same spelling that opened the event inside the block now finds nothing.
  Handle hGone(OpenEventW(SYNCHRONIZE, FALSE, wsName.c_str()));
  EXPECT_EQ(static_cast<HANDLE>(hGone), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Both namespaces get the same base name with different types of object. If the prefix were
// dropped, the semaphore would meet the mutex's name and its creation would fail.
TEST(NamedObjects, GlobalAndLocalNamesAreKept) {
  const std::wstring wsGlobal = Name(L"Global\\", L"Space");
  Handle hGlobal(CreateMutexW(nullptr, FALSE, wsGlobal.c_str()));
  ASSERT_NE(static_cast<HANDLE>(hGlobal), nullptr);
  Handle hOpened(OpenMutexW(SYNCHRONIZE, FALSE, wsGlobal.c_str()));
  EXPECT_NE(static_cast<HANDLE>(hOpened), nullptr);

  const std::wstring wsLocal = Name(L"Local\\", L"Space");
  Handle hLocal(CreateSemaphoreW(nullptr, 0, 1, wsLocal.c_str()));
  ASSERT_NE(static_cast<HANDLE>(hLocal), nullptr);
  Handle hPlain(OpenSemaphoreW(SYNCHRONIZE, FALSE, Name(L"", L"Space").c_str()));
  EXPECT_NE(static_cast<HANDLE>(hPlain), nullptr) << "a plain name is in the session's namespace, as Local\\ is";
}

TEST(Mutexes, AnOwnerCanTakeItAgainAndOnlyTheOwnerReleases) {
  // Created as owned, the mutex counts as taken once, and the wait takes it a second time. Two
  // releases free it, and the third finds this thread no longer the owner.
  Handle hMutex(CreateMutexW(nullptr, TRUE, nullptr));
  ASSERT_NE(static_cast<HANDLE>(hMutex), nullptr);
  EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(hMutex));
  EXPECT_TRUE(ReleaseMutex(hMutex));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(hMutex)) << "released as often as it was taken";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
}

// Ends without releasing the mutex, which leaves it abandoned. The exit code is the result of the
// wait.
DWORD WINAPI TakeAndEnd(LPVOID pMutex) { return WaitForSingleObject(static_cast<HANDLE>(pMutex), 0); }
// Gives the mutex back if the wait obtained it, abandoned or not, so unlike TakeAndEnd it leaves
// the state to the next step unspoiled. After a timeout there is nothing to release.
DWORD WINAPI TryTake(LPVOID pMutex) {
  DWORD dwResult = WaitForSingleObject(static_cast<HANDLE>(pMutex), 0);
  if (dwResult == WAIT_OBJECT_0 || dwResult == WAIT_ABANDONED) ReleaseMutex(static_cast<HANDLE>(pMutex));
  return dwResult;
}
// The last error belongs to the thread that made the call, so it is carried out as the exit code.
DWORD WINAPI TryRelease(LPVOID pMutex) {
  return ReleaseMutex(static_cast<HANDLE>(pMutex)) ? ERROR_SUCCESS : GetLastError();
}

// The order of steps matters. The first thread takes the mutex and ends; this thread then gets it
// with WAIT_ABANDONED, and its release makes it an ordinary mutex again. While this thread holds
// it, another can neither take nor release it.
TEST(Mutexes, AMutexWhoseOwnerEndedIsAbandonedOnce) {
  Handle hMutex(CreateMutexW(nullptr, FALSE, Name(L"", L"Abandoned").c_str()));
  ASSERT_NE(static_cast<HANDLE>(hMutex), nullptr);
  EXPECT_EQ(RunThread(TakeAndEnd, static_cast<HANDLE>(hMutex)), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_ABANDONED) << "the waiter gets it, abandoned";
  EXPECT_TRUE(ReleaseMutex(hMutex));
  EXPECT_EQ(WaitForSingleObject(hMutex, 0), WAIT_OBJECT_0) << "abandoned only once";
  EXPECT_EQ(RunThread(TryTake, static_cast<HANDLE>(hMutex)), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(RunThread(TryRelease, static_cast<HANDLE>(hMutex)), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_TRUE(ReleaseMutex(hMutex));
  EXPECT_EQ(RunThread(TryTake, static_cast<HANDLE>(hMutex)), WAIT_OBJECT_0);
}

// The wish for initial ownership is ignored when the mutex already exists: the caller gets a
// handle but has to wait like others.
TEST(Mutexes, ASecondCreateWithOwnershipDoesNotTakeAHeldMutex) {
  const std::wstring wsName = Name(L"", L"Held");
  Handle hMutex(CreateMutexW(nullptr, TRUE, wsName.c_str()));
  ASSERT_NE(static_cast<HANDLE>(hMutex), nullptr);
  struct Attempt {
    const std::wstring* pwsName;
    DWORD dwError;
    DWORD dwWait;
  } cAttempt{&wsName, 0, 0};
  // The lambda captures nothing, so it converts to a thread function. Its input and results travel
  // through the Attempt, which lives on the stack of the case waiting in RunThread.
  auto Body = [](LPVOID pParameter) -> DWORD {
    auto* pAttempt = static_cast<Attempt*>(pParameter);
    HANDLE hOther = CreateMutexW(nullptr, TRUE, pAttempt->pwsName->c_str());
    // Read here, on the calling thread and before the next call, since the case's own thread has a
    // separate last error.
    pAttempt->dwError = GetLastError();
    pAttempt->dwWait = WaitForSingleObject(hOther, 0);
    CloseHandle(hOther);
    return 0;
  };
  RunThread(Body, &cAttempt);
  EXPECT_EQ(cAttempt.dwError, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(cAttempt.dwWait, static_cast<DWORD>(WAIT_TIMEOUT)) << "the first owner keeps it";
  EXPECT_TRUE(ReleaseMutex(hMutex));
}

// The events are manual-reset, so a wait does not use up their signal and the second wait meets
// the same states as the first. With the second and third ready, index 1 is reported.
TEST(Waits, WaitingForSeveralNamesTheFirstReadyOneAndItsState) {
  Handle hFirst(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handle hSecond(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  Handle hThird(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  HANDLE ahEvents[] = {hFirst, hSecond, hThird};
  EXPECT_EQ(WaitForMultipleObjects(3, ahEvents, FALSE, 0), WAIT_OBJECT_0 + 1) << "the lowest index that is ready";
  EXPECT_EQ(WaitForMultipleObjects(3, ahEvents, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "not all are ready";

  Handle hMutex(CreateMutexW(nullptr, FALSE, nullptr));
  EXPECT_EQ(RunThread(TakeAndEnd, static_cast<HANDLE>(hMutex)), WAIT_OBJECT_0);
  // The event at index 0 is not signalled, so the mutex at index 1 ends the wait. Its index is
  // then added to WAIT_ABANDONED_0, and this thread owns the mutex and must release it.
  HANDLE ahMixed[] = {hFirst, hMutex};
  EXPECT_EQ(WaitForMultipleObjects(2, ahMixed, FALSE, 0), WAIT_ABANDONED_0 + 1);
  EXPECT_TRUE(ReleaseMutex(hMutex));
}

TEST(NamedObjects, BadArgumentsAndWrongTypesAreRefused) {
  // The initial count of 2 is above the maximum of 1.
  Handle hTooMany(CreateSemaphoreW(nullptr, 2, 1, nullptr));
  EXPECT_EQ(static_cast<HANDLE>(hTooMany), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  Handle hSemaphore(CreateSemaphoreW(nullptr, 0, 1, nullptr));
  SetLastError(0);
  EXPECT_FALSE(SetEvent(hSemaphore));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  const std::wstring wsName = Name(L"", L"Typed");
  Handle hEvent(CreateEventW(nullptr, TRUE, FALSE, wsName.c_str()));
  // A name that exists with another type gives ERROR_INVALID_HANDLE, not the ERROR_FILE_NOT_FOUND
  // of an unknown name.
  Handle hAsMutex(OpenMutexW(SYNCHRONIZE, FALSE, wsName.c_str()));
  EXPECT_EQ(static_cast<HANDLE>(hAsMutex), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Semaphores, AReleaseOfNothingIsRefused) {
  SKIP_ON_WINE("ReleaseSemaphore takes a release count of 0, which must be greater than zero");
  // The count is 0 of at most 1, so there is room for a release and only the amount of 0 can be at
  // fault.
  Handle hSemaphore(CreateSemaphoreW(nullptr, 0, 1, nullptr));
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(hSemaphore, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The second argument of CreateEventW chooses the kind. TRUE keeps the signal until ResetEvent, so
// two waits succeed; FALSE lets the first successful wait clear it, so the next one times out.
TEST(Events, ManualEventsStaySignalledAutomaticOnesServeOneWait) {
  Handle hManual(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ResetEvent(hManual));
  EXPECT_EQ(WaitForSingleObject(hManual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  Handle hAuto(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  EXPECT_EQ(WaitForSingleObject(hAuto, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(SetEvent(hAuto));
  EXPECT_EQ(WaitForSingleObject(hAuto, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(hAuto, 10), static_cast<DWORD>(WAIT_TIMEOUT));
}

// The count goes from 1 to 0 with the first wait, and a release of 2 fills it to the maximum. One
// more would make 3, so it is refused and the count stays at 2.
TEST(Semaphores, CountDownToZeroAndRefuseToPassTheirMaximum) {
  const std::wstring wsName = Name(L"Global\\", L"Semaphore");
  Handle hSemaphore(CreateSemaphoreW(nullptr, 1, 2, wsName.c_str()));
  ASSERT_NE(static_cast<HANDLE>(hSemaphore), nullptr);
  EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // A count cannot be negative, so the 0 read below must have been written by the call.
  LONG lPrevious = -1;
  EXPECT_TRUE(ReleaseSemaphore(hSemaphore, 2, &lPrevious));
  EXPECT_EQ(lPrevious, 0);
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(hSemaphore, 1, &lPrevious));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  Handle hOpened(OpenSemaphoreW(SEMAPHORE_MODIFY_STATE | SYNCHRONIZE, FALSE, wsName.c_str()));
  ASSERT_NE(static_cast<HANDLE>(hOpened), nullptr);
  EXPECT_EQ(WaitForSingleObject(hOpened, 0), WAIT_OBJECT_0) << "the count is the object's, not the handle's";

  Handle hMissing(OpenSemaphoreW(SYNCHRONIZE, FALSE, Name(L"Global\\", L"Missing").c_str()));
  EXPECT_EQ(static_cast<HANDLE>(hMissing), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Returns 1 if this thread could enter and 0 if not. It leaves again at once, so the section is
// not held by a thread that has ended.
DWORD WINAPI TryEnter(LPVOID pSection) {
  auto* pcs = static_cast<CRITICAL_SECTION*>(pSection);
  if (!TryEnterCriticalSection(pcs)) return 0;
  LeaveCriticalSection(pcs);
  return 1;
}

// The section is entered twice and must be left twice before another thread gets in. The attempt
// has to run on a second thread, because the owner's own would succeed.
TEST(CriticalSections, TheOwnerEntersAgainOthersDoNot) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  EXPECT_EQ(RunThread(TryEnter, &cs), 0u);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(RunThread(TryEnter, &cs), 1u);
  DeleteCriticalSection(&cs);
}

DWORD WINAPI ReturnSeven(LPVOID) { return 7; }
// WAIT_OBJECT_0 is 0, so a signalled event gives an exit code of 40. A timeout would give 258 +
// 40, which the case can tell apart.
DWORD WINAPI WaitForGo(LPVOID pEvent) { return WaitForSingleObject(static_cast<HANDLE>(pEvent), 10000) + 40; }

TEST(Threads, ReportStillActiveThenTheirExitCode) {
  EXPECT_EQ(RunThread(ReturnSeven, nullptr), 7u);
  // The thread is held back by this event, so it is sure to be running while its exit code is read
  // as STILL_ACTIVE.
  Handle hGo(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  Handle hThread(CreateThread(nullptr, 0, WaitForGo, static_cast<HANDLE>(hGo), 0, nullptr));
  DWORD dwExitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(hThread, &dwExitCode));
  EXPECT_EQ(dwExitCode, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(hThread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(hGo);
  // The exit code is final only once the thread has ended, so it is waited for before the code is
  // read again.
  EXPECT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(hThread, &dwExitCode));
  EXPECT_EQ(dwExitCode, 40u);
}

}  // namespace
