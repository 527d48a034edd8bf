// CreateThread and its handle: start, exit codes, suspension, waits, and what a
// thread's end does to the mutexes it owns.
#include <sim/faults.h>

#include <atomic>
#include <vector>

#include "sync_support.h"

namespace {

using synctest::Handle;

DWORD WINAPI ReturnParameter(LPVOID parameter) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(parameter)); }

LPVOID AsParameter(DWORD value) { return reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(value)); }

TEST(CreateThread, ExitCodeIsTheRoutinesResult) {
  for (DWORD code : {0u, 1u, 42u, 0xC0000005u, static_cast<DWORD>(STILL_ACTIVE)}) {
    DWORD id = 0;
    Handle thread(CreateThread(nullptr, 0, ReturnParameter, AsParameter(code), 0, &id));
    ASSERT_TRUE(thread) << code;
    EXPECT_NE(id, 0u) << code;
    EXPECT_EQ(GetThreadId(thread.get()), id) << code;
    ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0) << code;
    DWORD exitCode = 0xBAD;
    EXPECT_TRUE(GetExitCodeThread(thread.get(), &exitCode)) << code;
    EXPECT_EQ(exitCode, code);
    EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_OBJECT_0) << "an ended thread stays signalled";
  }
}

struct Gate {
  Handle open{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<DWORD> seenId{0};
};

DWORD WINAPI WaitAtGate(LPVOID parameter) {
  auto* gate = static_cast<Gate*>(parameter);
  gate->seenId = GetCurrentThreadId();
  WaitForSingleObject(gate->open.get(), INFINITE);
  return 7;
}

TEST(CreateThread, RunningThreadIsStillActiveAndUnsignalled) {
  Gate gate;
  DWORD id = 0;
  Handle thread(CreateThread(nullptr, 0, WaitAtGate, &gate, 0, &id));
  synctest::AwaitWaiters(gate.open.get(), 1);
  EXPECT_EQ(gate.seenId, id) << "the thread runs under the id it was given";
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
  EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(thread.get(), 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(sim::sync::RunningThreads(), 1u);
  SetEvent(gate.open.get());
  EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
  EXPECT_EQ(exitCode, 7u);
  EXPECT_EQ(sim::sync::RunningThreads(), 0u);
}

TEST(CreateThread, SuspendedThreadStartsOnResume) {
  Gate gate;
  SetEvent(gate.open.get());
  Handle thread(CreateThread(nullptr, 0, WaitAtGate, &gate, CREATE_SUSPENDED, nullptr));
  EXPECT_EQ(WaitForSingleObject(thread.get(), 50), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(gate.seenId, 0u) << "the routine ran while suspended";
  EXPECT_EQ(ResumeThread(thread.get()), 1u);
  EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ResumeThread(thread.get()), 0u) << "resuming a thread that is not suspended";
}

void EndHere(DWORD code) { ExitThread(code); }

DWORD WINAPI ExitEarly(LPVOID parameter) {
  EndHere(5);
  *static_cast<bool*>(parameter) = true;
  return 9;
}

TEST(ExitThread, EndsTheThreadWithItsCode) {
  bool ranOn = false;
  Handle thread(CreateThread(nullptr, 0, ExitEarly, &ranOn, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
  EXPECT_EQ(exitCode, 5u);
  EXPECT_FALSE(ranOn);
}

DWORD WINAPI TakeMutexAndEnd(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
  return 0;
}

DWORD WINAPI TakeMutexAndExit(LPVOID parameter) {
  WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
  ExitThread(0);
}

TEST(CreateThread, EndingThreadAbandonsItsMutexesBeforeItsHandleIsSignalled) {
  for (LPTHREAD_START_ROUTINE routine : {TakeMutexAndEnd, TakeMutexAndExit}) {
    Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    Handle thread(CreateThread(nullptr, 0, routine, mutex.get(), 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
  }
}

TEST(CreateThread, ClosingTheHandleLeavesTheThreadRunning) {
  Gate gate;
  Handle thread(CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr));
  synctest::AwaitWaiters(gate.open.get(), 1);
  thread.Close();
  EXPECT_EQ(sim::sync::RunningThreads(), 1u);
  EXPECT_FALSE(sim::sync::JoinThreads(20));
  SetEvent(gate.open.get());
  EXPECT_TRUE(sim::sync::JoinThreads());
  EXPECT_EQ(sim::sync::RunningThreads(), 0u);
}

TEST(CreateThread, ReportsFailures) {
  SetLastError(0);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  sim::faults::Fail("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
  DWORD id = 0xAB;
  EXPECT_EQ(CreateThread(nullptr, 0, ReturnParameter, nullptr, 0, &id), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(id, 0xABu);
  EXPECT_EQ(sim::sync::RunningThreads(), 0u);
}

TEST(GetExitCodeThread, RejectsHandlesThatAreNoThread) {
  Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  for (HANDLE handle : {static_cast<HANDLE>(nullptr), event.get()}) {
    DWORD code = 0;
    SetLastError(0);
    EXPECT_FALSE(GetExitCodeThread(handle, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(ResumeThread(handle), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_EQ(GetThreadId(handle), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
}

TEST(Interlocked, OperationsReturnWhatTheyAreDocumentedToReturn) {
  LONG volatile value = 5;
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12) << "no exchange when the comparand differs";
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
  EXPECT_EQ(value, 1);
  LONG volatile top = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&top), static_cast<LONG>(0x80000000)) << "wraps around";
}

DWORD WINAPI CountUp(LPVOID parameter) {
  for (int i = 0; i < 10000; ++i) InterlockedIncrement(static_cast<LONG volatile*>(parameter));
  return 0;
}

TEST(Interlocked, IncrementsFromManyThreadsAreNotLost) {
  LONG volatile counter = 0;
  std::vector<std::unique_ptr<Handle>> threads;
  for (int i = 0; i < 4; ++i)
    threads.push_back(std::make_unique<Handle>(CreateThread(nullptr, 0, CountUp, const_cast<LONG*>(&counter), 0, nullptr)));
  std::vector<HANDLE> handles;
  for (auto& t : threads) handles.push_back(t->get());
  EXPECT_EQ(WaitForMultipleObjects(4, handles.data(), TRUE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(counter, 40000);
}

}  // namespace
