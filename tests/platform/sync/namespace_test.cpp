// Names of mutexes, events and semaphores: one namespace for the three kinds, the
// session's (no prefix, "Local\") and the machine's ("Global\"), names with case.
#include <sim/faults.h>
#include <sim/sim.h>

#include <string>

#include "sync_support.h"

namespace {

using synctest::Handle;

enum Kind { kMutex, kEvent, kSemaphore };

HANDLE Create(Kind kind, const wchar_t* name) {
  switch (kind) {
    case kMutex: return CreateMutexW(nullptr, FALSE, name);
    case kEvent: return CreateEventW(nullptr, TRUE, FALSE, name);
    case kSemaphore: return CreateSemaphoreW(nullptr, 0, 1, name);
  }
  return nullptr;
}

HANDLE Open(Kind kind, const wchar_t* name) {
  switch (kind) {
    case kMutex: return OpenMutexW(SYNCHRONIZE, FALSE, name);
    case kEvent: return OpenEventW(EVENT_ALL_ACCESS, FALSE, name);
    case kSemaphore: return OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, name);
  }
  return nullptr;
}

// Whether two event handles name one object: setting one shows through the other.
bool SameEvent(HANDLE a, HANDLE b) {
  ResetEvent(b);
  SetEvent(a);
  bool same = WaitForSingleObject(b, 0) == WAIT_OBJECT_0;
  ResetEvent(a);
  return same;
}

TEST(CreateEventW, NamesAndPrefixes) {
  struct Case {
    const wchar_t* first;
    const wchar_t* second;
    bool same;
  };
  const Case cases[] = {
      {L"QorName", L"QorName", true},
      {L"QorName", L"Local\\QorName", true},
      {L"Local\\QorName", L"QorName", true},
      {L"Global\\QorName", L"Global\\QorName", true},
      {L"Global\\QorName", L"QorName", false},
      {L"Global\\QorName", L"Local\\QorName", false},
      {L"QorName", L"QORNAME", false},
      {L"Global\\QorName", L"Global\\qorname", false},
  };
  for (const Case& c : cases) {
    Handle first(Create(kEvent, c.first));
    SetLastError(0xDEAD);
    Handle second(Create(kEvent, c.second));
    ASSERT_TRUE(first && second) << c.first << " / " << c.second;
    EXPECT_EQ(GetLastError(), c.same ? static_cast<DWORD>(ERROR_ALREADY_EXISTS) : 0u) << c.first << " / " << c.second;
    EXPECT_EQ(SameEvent(first.get(), second.get()), c.same) << c.first << " / " << c.second;
  }
}

TEST(CreateMutexW, NamesThatCannotBeCreated) {
  struct Case {
    const wchar_t* name;
    DWORD error;
  };
  const Case cases[] = {
      {L"global\\QorName", ERROR_PATH_NOT_FOUND},  // the prefixes are keywords with case
      {L"Qor\\Name", ERROR_PATH_NOT_FOUND},
      {L"Global\\Qor\\Name", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    Handle mutex(CreateMutexW(nullptr, FALSE, c.name));
    EXPECT_FALSE(mutex) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST(CreateMutexW, KindsShareOneNamespace) {
  const Kind kinds[] = {kMutex, kEvent, kSemaphore};
  for (Kind holder : kinds) {
    for (Kind other : kinds) {
      if (holder == other) continue;
      Handle held(Create(holder, L"Global\\QorShared"));
      SetLastError(0);
      Handle create(Create(other, L"Global\\QorShared"));
      EXPECT_FALSE(create) << holder << " then create " << other;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << holder << " then create " << other;
      SetLastError(0);
      Handle open(Open(other, L"Global\\QorShared"));
      EXPECT_FALSE(open) << holder << " then open " << other;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << holder << " then open " << other;
      Handle local(Create(other, L"QorShared"));
      EXPECT_TRUE(local) << "the session's namespace is another one";
    }
  }
}

TEST(OpenMutexW, FindsOnlyExistingObjectsOfItsKind) {
  Handle held(Create(kMutex, L"QorOpenMe"));
  struct Case {
    Kind kind;
    const wchar_t* name;
    DWORD error;  // 0: opened
  };
  const Case cases[] = {
      {kMutex, L"QorOpenMe", 0},
      {kMutex, L"Local\\QorOpenMe", 0},
      {kMutex, L"Global\\QorOpenMe", ERROR_FILE_NOT_FOUND},
      {kMutex, L"QorOpenme", ERROR_FILE_NOT_FOUND},
      {kMutex, L"QorMissing", ERROR_FILE_NOT_FOUND},
      {kMutex, nullptr, ERROR_INVALID_PARAMETER},
      {kEvent, L"QorMissing", ERROR_FILE_NOT_FOUND},
      {kSemaphore, L"QorMissing", ERROR_FILE_NOT_FOUND},
      {kEvent, L"QorOpenMe", ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    const std::wstring name = c.name ? c.name : L"(null)";
    SetLastError(0);
    Handle opened(Open(c.kind, c.name));
    EXPECT_EQ(static_cast<bool>(opened), c.error == 0) << c.kind << " " << name;
    if (!opened) {
      EXPECT_EQ(GetLastError(), c.error) << c.kind << " " << name;
    }
  }
}

TEST(CreateMutexW, ANameLastsAsLongAsAHandleToItsObject) {
  Handle first(Create(kSemaphore, L"QorLifetime"));
  Handle second(Open(kSemaphore, L"QorLifetime"));
  EXPECT_EQ(sim::sync::NamedObjects(), 1u);
  first.Close();
  Handle third(Open(kSemaphore, L"QorLifetime"));
  EXPECT_TRUE(third) << "one handle is still open";
  second.Close();
  third.Close();
  EXPECT_EQ(sim::sync::NamedObjects(), 0u);
  SetLastError(0);
  Handle gone(Open(kSemaphore, L"QorLifetime"));
  EXPECT_FALSE(gone);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Handle fresh(Create(kSemaphore, L"QorLifetime"));
  EXPECT_EQ(GetLastError(), 0u) << "a name whose object has gone is free again";
}

TEST(CreateEventW, UnnamedObjectsAreDistinct) {
  for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L""}) {
    Handle a(CreateEventW(nullptr, TRUE, FALSE, name));
    SetLastError(0xDEAD);
    Handle b(CreateEventW(nullptr, TRUE, FALSE, name));
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_FALSE(SameEvent(a.get(), b.get()));
  }
  EXPECT_EQ(sim::sync::NamedObjects(), 0u);
}

TEST(CreateMutexW, InjectedFailureLeavesNoObject) {
  sim::faults::Fail("CreateMutexW", ERROR_ACCESS_DENIED);
  SetLastError(0);
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, L"QorFailing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(sim::sync::NamedObjects(), 0u);
  Handle next(CreateMutexW(nullptr, FALSE, L"QorFailing"));
  EXPECT_TRUE(next);
}

}  // namespace
