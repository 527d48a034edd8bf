#pragma once
// What the ATL tests share: the module of the tests' templates, installed on the
// machine's drives and made the ATL module's resource instance for each test.
#include <atlapp.h>
#include <gtest/gtest.h>
#include <sim/loader.h>

namespace atltest {

class ResourceModuleTest : public testing::Test {
 protected:
  static constexpr wchar_t kModulePath[] = L"C:\\Program Files\\Maker\\AtlTest.dll";

  void SetUp() override {
    sim::loader::InstallFile(QOR_ATL_TEST_MODULE, kModulePath);
    resources_ = LoadLibraryExW(kModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(resources_, nullptr);
    module_.Init(nullptr, GetModuleHandleW(nullptr));
    module_.SetResourceInstance(resources_);
  }
  void TearDown() override {
    module_.Term();
    FreeLibrary(resources_);
  }

  CAppModule module_;
  HMODULE resources_ = nullptr;
};

}  // namespace atltest
