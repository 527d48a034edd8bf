#pragma once
// The runtime tests' fixture, which records each invalid-parameter report for the
// length of a test and puts the previous handler back afterwards, and a helper that
// formats into a wide text.
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

#include <string>
#include <vector>

// The text a format gives, cut to 511 characters, or "<failed>".
inline std::wstring Wide(const wchar_t* format, ...) {
  wchar_t buffer[512];
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf_s(buffer, _countof(buffer), _TRUNCATE, format, args);
  va_end(args);
  return n < 0 ? L"<failed>" : std::wstring(buffer, n);
}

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
