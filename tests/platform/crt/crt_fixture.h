#pragma once
// Installs a handler that records each invalid-parameter report for the length of a
// test, and puts the previous handler back afterwards.
#include <gtest/gtest.h>
#include <wchar.h>

#include <string>
#include <vector>

class CrtTest : public testing::Test {
 protected:
  void SetUp() override {
    reports().clear();
    previous_ = _set_invalid_parameter_handler(&Record);
  }
  void TearDown() override { _set_invalid_parameter_handler(previous_); }

  static std::vector<std::wstring>& reports() {
    static std::vector<std::wstring> calls;
    return calls;
  }
  // How many reports arrived since the last call, so each case checks its own.
  static size_t TakeReports() {
    size_t n = reports().size();
    reports().clear();
    return n;
  }

 private:
  static void Record(const wchar_t*, const wchar_t* function, const wchar_t*, unsigned int, uintptr_t) {
    reports().push_back(function ? function : L"");
  }

  _invalid_parameter_handler previous_ = nullptr;
};
