#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/faults.h>
#include <sim/sim.h>
#include <windows.h>

#include <string>
#include <thread>

#include "test_interfaces.h"

namespace {

HRESULT SetConnectionBlanket(IUnknown* proxy, OLECHAR* principal = nullptr) {
  return CoSetProxyBlanket(proxy, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, principal, RPC_C_AUTHN_LEVEL_CALL,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
}

struct Queried {
  DWORD authn = 0, authz = 0, level = 0, imp = 0, caps = 0xFFFF;
  std::wstring principal;
  bool hasPrincipal = false;
};

Queried Query(IUnknown* proxy) {
  Queried q;
  LPOLESTR principal = nullptr;
  RPC_AUTH_IDENTITY_HANDLE identity = &q;
  EXPECT_EQ(CoQueryProxyBlanket(proxy, &q.authn, &q.authz, &principal, &q.level, &q.imp, &identity, &q.caps), S_OK);
  EXPECT_EQ(identity, nullptr);
  if (principal) {
    q.hasPrincipal = true;
    q.principal = principal;
    CoTaskMemFree(principal);
  }
  return q;
}

TEST(CoInitializeSecurity, OnlyTheFirstCallOfTheProcessCounts) {
  ComThread com;
  EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr),
            S_OK);
  EXPECT_EQ(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr),
            RPC_E_TOO_LATE);
}

TEST(CoSetProxyBlanket, IsJournaledAndAnsweredByCoQueryProxyBlanket) {
  ComThread com;
  IUnknown* proxy = NewWidget();
  Queried before = Query(proxy);
  EXPECT_EQ(before.level, static_cast<DWORD>(RPC_C_AUTHN_LEVEL_CONNECT)) << "the default blanket";
  EXPECT_EQ(before.imp, static_cast<DWORD>(RPC_C_IMP_LEVEL_IDENTIFY));

  wchar_t principal[] = L"host/server";
  ASSERT_EQ(SetConnectionBlanket(proxy, principal), S_OK);
  Queried after = Query(proxy);
  EXPECT_EQ(after.authn, static_cast<DWORD>(RPC_C_AUTHN_WINNT));
  EXPECT_EQ(after.authz, static_cast<DWORD>(RPC_C_AUTHZ_NONE));
  EXPECT_EQ(after.level, static_cast<DWORD>(RPC_C_AUTHN_LEVEL_CALL));
  EXPECT_EQ(after.imp, static_cast<DWORD>(RPC_C_IMP_LEVEL_IMPERSONATE));
  EXPECT_EQ(after.caps, static_cast<DWORD>(EOAC_NONE));
  EXPECT_TRUE(after.hasPrincipal);
  EXPECT_EQ(after.principal, L"host/server");

  auto journal = sim::com::ProxyBlankets();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].proxy, proxy);
  EXPECT_EQ(journal[0].threadId, GetCurrentThreadId());
  EXPECT_EQ(journal[0].authnSvc, static_cast<DWORD>(RPC_C_AUTHN_WINNT));
  EXPECT_EQ(journal[0].authnLevel, static_cast<DWORD>(RPC_C_AUTHN_LEVEL_CALL));
  EXPECT_EQ(journal[0].impLevel, static_cast<DWORD>(RPC_C_IMP_LEVEL_IMPERSONATE));
  EXPECT_EQ(journal[0].principal, std::optional<std::wstring>(L"host/server"));
  EXPECT_FALSE(journal[0].authInfo);
  EXPECT_EQ(journal[0].result, S_OK);
  proxy->Release();
}

TEST(CoSetProxyBlanket, BelongsToTheApartmentThatSetIt) {
  ComThread com;
  IUnknown* proxy = NewWidget();
  ASSERT_EQ(SetConnectionBlanket(proxy), S_OK);
  std::thread([&] {
    ComThread other;
    EXPECT_EQ(Query(proxy).level, static_cast<DWORD>(RPC_C_AUTHN_LEVEL_CONNECT))
        << "another apartment's proxy has the defaults until it sets its own";
  }).join();
  EXPECT_EQ(Query(proxy).level, static_cast<DWORD>(RPC_C_AUTHN_LEVEL_CALL));
  proxy->Release();
}

// A COM object that is none of the platform's: it has no proxy to secure.
struct PlainObject : IUnknown {
  STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
};

TEST(CoSetProxyBlanket, Errors) {
  ComThread com;
  PlainObject plain;
  EXPECT_EQ(SetConnectionBlanket(nullptr), E_INVALIDARG);
  EXPECT_EQ(SetConnectionBlanket(&plain), E_NOINTERFACE);
  DWORD level = 0;
  EXPECT_EQ(CoQueryProxyBlanket(&plain, nullptr, nullptr, nullptr, &level, nullptr, nullptr, nullptr), E_NOINTERFACE);
  IUnknown* proxy = NewWidget();
  sim::faults::Fail("CoSetProxyBlanket", E_ACCESSDENIED);
  EXPECT_EQ(SetConnectionBlanket(proxy), E_ACCESSDENIED);
  EXPECT_EQ(Query(proxy).level, static_cast<DWORD>(RPC_C_AUTHN_LEVEL_CONNECT)) << "a failed call sets nothing";
  auto journal = sim::com::ProxyBlankets();
  ASSERT_EQ(journal.size(), 2u) << "calls that named a proxy are journaled with their results";
  EXPECT_EQ(journal[0].result, E_NOINTERFACE);
  EXPECT_EQ(journal[1].result, E_ACCESSDENIED);
  proxy->Release();
  sim::Reset();
  EXPECT_TRUE(sim::com::ProxyBlankets().empty());
}

}  // namespace
