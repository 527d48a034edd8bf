#pragma once
// The compiled test module (data/resources_test.rc), installed and loaded for each test.
#include <gtest/gtest.h>
#include <sim/loader.h>
#include <windows.h>

#include "test_ids.h"

inline constexpr wchar_t kModulePath[] = L"C:\\Program Files\\Maker\\Resources\\ResourcesTest.dll";

class ResourceModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    sim::loader::InstallFile(QOR_RESOURCES_TEST_MODULE, kModulePath);
    module_ = LoadLibraryExW(kModulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << GetLastError();
  }
  void TearDown() override { FreeLibrary(module_); }

  HMODULE module_ = nullptr;
};
