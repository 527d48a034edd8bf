// The Service Control Manager: opening the manager and services, reading a status.
#include <gtest/gtest.h>
#include <sim/system.h>
#include <windows.h>

namespace {

// Closes what a test opened and checks that nothing else stayed open.
class ServiceManager : public testing::Test {
 protected:
  void TearDown() override {
    for (SC_HANDLE h : m_opened) EXPECT_TRUE(CloseServiceHandle(h));
    EXPECT_EQ(sim::system::OpenServiceHandles(), 0u);
  }

  SC_HANDLE Keep(SC_HANDLE handle) {
    if (handle) m_opened.push_back(handle);
    return handle;
  }

  SC_HANDLE Manager(DWORD access = GENERIC_READ) { return Keep(OpenSCManagerW(nullptr, nullptr, access)); }

  std::vector<SC_HANDLE> m_opened;
};

TEST_F(ServiceManager, TheWmiServiceRuns) {
  SC_HANDLE service = Keep(OpenServiceW(Manager(), L"Winmgmt", GENERIC_READ));
  ASSERT_NE(service, nullptr);
  SERVICE_STATUS status{};
  ASSERT_TRUE(QueryServiceStatus(service, &status));
  EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(status.dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_TRUE(status.dwControlsAccepted & SERVICE_ACCEPT_STOP);
}

TEST_F(ServiceManager, OpenServiceResults) {
  sim::system::AddService(L"Stopped", L"A stopped service", SERVICE_WIN32_OWN_PROCESS, SERVICE_STOPPED,
                          SERVICE_ACCEPT_STOP);
  SC_HANDLE manager = Manager();
  SC_HANDLE service = Keep(OpenServiceW(manager, L"Winmgmt", GENERIC_READ));
  struct Case {
    const char* name;
    SC_HANDLE manager;
    LPCWSTR service;
    DWORD error;
  } cases[] = {
      {"name in another case", manager, L"winMGMT", 0},
      {"stopped service", manager, L"Stopped", 0},
      {"missing service", manager, L"VMMS", ERROR_SERVICE_DOES_NOT_EXIST},
      {"display name is no service name", manager, L"Windows Management Instrumentation",
       ERROR_SERVICE_DOES_NOT_EXIST},
      {"empty name", manager, L"", ERROR_INVALID_NAME},
      {"name with a backslash", manager, L"a\\b", ERROR_INVALID_NAME},
      {"no manager", nullptr, L"Winmgmt", ERROR_INVALID_HANDLE},
      {"a service handle as manager", service, L"Winmgmt", ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    SC_HANDLE opened = Keep(OpenServiceW(c.manager, c.service, SERVICE_QUERY_STATUS));
    EXPECT_EQ(opened != nullptr, c.error == 0) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(ServiceManager, AServiceAddedToTheProfileCanBeOpened) {
  SC_HANDLE manager = Manager();
  EXPECT_EQ(OpenServiceW(manager, L"VMMS", GENERIC_READ), nullptr);
  sim::system::AddService(L"VMMS", L"Hyper-V Virtual Machine Management", SERVICE_WIN32_OWN_PROCESS,
                          SERVICE_START_PENDING, SERVICE_ACCEPT_STOP);
  SC_HANDLE service = Keep(OpenServiceW(manager, L"VMMS", GENERIC_READ));
  ASSERT_NE(service, nullptr);
  SERVICE_STATUS status{};
  ASSERT_TRUE(QueryServiceStatus(service, &status));
  EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_START_PENDING));
  EXPECT_EQ(status.dwControlsAccepted, 0u) << "a service on its way takes no controls";

  sim::system::RemoveService(L"VMMS");
  ASSERT_TRUE(QueryServiceStatus(service, &status));
  EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
}

TEST_F(ServiceManager, OpenSCManagerResults) {
  struct Case {
    const char* name;
    LPCWSTR machine;
    LPCWSTR database;
    DWORD error;
  } cases[] = {
      {"local defaults", nullptr, nullptr, 0},
      {"this machine by name", L"\\\\WIN-HOST", SERVICES_ACTIVE_DATABASEW, 0},
      {"this machine without backslashes", L"win-host", L"servicesactive", 0},
      {"another machine", L"\\\\ELSEWHERE", nullptr, RPC_S_SERVER_UNAVAILABLE},
      {"the failed database", nullptr, SERVICES_FAILED_DATABASEW, ERROR_DATABASE_DOES_NOT_EXIST},
      {"no such database", nullptr, L"Other", ERROR_DATABASE_DOES_NOT_EXIST},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    SC_HANDLE manager = Keep(OpenSCManagerW(c.machine, c.database, GENERIC_READ));
    EXPECT_EQ(manager != nullptr, c.error == 0) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
}

TEST_F(ServiceManager, OnlyAnElevatedAdministratorMayChangeThings) {
  struct Case {
    const char* name;
    sim::system::Account account;
    DWORD managerAccess;
    DWORD serviceAccess;
    bool managerOpens, serviceOpens;
  } cases[] = {
      {"user reads", sim::system::Account::StandardUser, GENERIC_READ, GENERIC_READ, true, true},
      {"user wants everything", sim::system::Account::StandardUser, SC_MANAGER_ALL_ACCESS, 0, false, false},
      {"user starts a service", sim::system::Account::StandardUser, SC_MANAGER_CONNECT, SERVICE_START, true, false},
      {"administrator under UAC starts", sim::system::Account::Administrator, SC_MANAGER_CONNECT, SERVICE_START,
       true, false},
      {"elevated administrator", sim::system::Account::ElevatedAdministrator, SC_MANAGER_ALL_ACCESS,
       SERVICE_ALL_ACCESS, true, true},
  };
  for (const Case& c : cases) {
    sim::system::SetAccount(c.account);
    SetLastError(0);
    SC_HANDLE manager = Keep(OpenSCManagerW(nullptr, nullptr, c.managerAccess));
    EXPECT_EQ(manager != nullptr, c.managerOpens) << c.name;
    if (!manager) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.name;
      continue;
    }
    SC_HANDLE service = Keep(OpenServiceW(manager, L"Winmgmt", c.serviceAccess));
    EXPECT_EQ(service != nullptr, c.serviceOpens) << c.name;
    if (!service) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << c.name;
    }
  }
}

TEST_F(ServiceManager, QueryAndCloseNeedTheRightHandle) {
  SC_HANDLE manager = Manager();
  SC_HANDLE configOnly = Keep(OpenServiceW(manager, L"Winmgmt", SERVICE_QUERY_CONFIG));
  SERVICE_STATUS status{};
  SetLastError(0);
  EXPECT_FALSE(QueryServiceStatus(configOnly, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(QueryServiceStatus(manager, &status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  SC_HANDLE extra = OpenServiceW(manager, L"Winmgmt", GENERIC_READ);
  EXPECT_TRUE(CloseServiceHandle(extra));
  SetLastError(0);
  EXPECT_FALSE(CloseServiceHandle(extra));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
