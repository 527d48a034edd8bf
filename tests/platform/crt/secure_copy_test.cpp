// The bounded copies: documented results, the destination afterwards, and whether
// the invalid-parameter handler was called.
#include <string.h>
#include <wchar.h>

#include <cerrno>
#include <string>

#include "crt_fixture.h"

namespace {

enum class Call { Copy, Cat, NCopy, NCat };

struct CopyCase {
  const char* name;
  Call call;
  const wchar_t* initial;  // the destination's text before the call
  size_t size;
  const wchar_t* source;
  size_t count;  // for the n-variants
  errno_t result;
  const wchar_t* after;
  size_t reports;
};

errno_t CallWith(const CopyCase& c, wchar_t* dest) {
  switch (c.call) {
    case Call::Copy:
      return wcscpy_s(dest, c.size, c.source);
    case Call::Cat:
      return wcscat_s(dest, c.size, c.source);
    case Call::NCopy:
      return wcsncpy_s(dest, c.size, c.source, c.count);
    case Call::NCat:
      return wcsncat_s(dest, c.size, c.source, c.count);
  }
  return -1;
}

using SecureCopyTest = CrtTest;

TEST_F(SecureCopyTest, WideCopiesAndAppends) {
  const CopyCase cases[] = {
      {"copy fits", Call::Copy, L"old", 6, L"hello", 0, 0, L"hello", 0},
      {"copy needs room for the terminator", Call::Copy, L"old", 5, L"hello", 0, ERANGE, L"", 1},
      {"copy of null source", Call::Copy, L"old", 5, nullptr, 0, EINVAL, L"", 1},
      {"copy into size 0", Call::Copy, L"old", 0, L"x", 0, EINVAL, L"old", 1},
      {"copy of empty", Call::Copy, L"old", 1, L"", 0, 0, L"", 0},
      {"cat fits", Call::Cat, L"ab", 6, L"cde", 0, 0, L"abcde", 0},
      {"cat too long", Call::Cat, L"ab", 5, L"cde", 0, ERANGE, L"", 1},
      {"cat of null source", Call::Cat, L"ab", 5, nullptr, 0, EINVAL, L"", 1},
      {"cat to unterminated", Call::Cat, L"abcd", 3, L"x", 0, EINVAL, L"", 1},
      {"ncopy takes count", Call::NCopy, L"old", 10, L"howdy", 4, 0, L"howd", 0},
      {"ncopy count beyond length", Call::NCopy, L"old", 10, L"howdy", 6, 0, L"howdy", 0},
      {"ncopy count fills the buffer", Call::NCopy, L"old", 5, L"a long string", 5, ERANGE, L"", 1},
      {"ncopy count 0 empties", Call::NCopy, L"old", 5, L"abc", 0, 0, L"", 0},
      {"ncopy _TRUNCATE cuts", Call::NCopy, L"old", 5, L"a long string", _TRUNCATE, STRUNCATE, L"a lo", 0},
      {"ncopy _TRUNCATE fits", Call::NCopy, L"old", 5, L"abcd", _TRUNCATE, 0, L"abcd", 0},
      {"ncopy null source", Call::NCopy, L"old", 5, nullptr, 2, EINVAL, L"", 1},
      {"ncat takes count", Call::NCat, L"hi ", 10, L"there", 4, 0, L"hi ther", 0},
      {"ncat too small", Call::NCat, L"hello ", 10, L"there", 4, ERANGE, L"", 1},
      {"ncat _TRUNCATE cuts", Call::NCat, L"hello ", 10, L"there", _TRUNCATE, STRUNCATE, L"hello the", 0},
      {"ncat _TRUNCATE fits", Call::NCat, L"hello ", 10, L"!", _TRUNCATE, 0, L"hello !", 0},
  };
  for (const CopyCase& c : cases) {
    wchar_t dest[16];
    wcscpy(dest, c.initial);
    errno = 0;
    EXPECT_EQ(CallWith(c, dest), c.result) << c.name;
    EXPECT_STREQ(dest, c.after) << c.name;
    EXPECT_EQ(TakeReports(), c.reports) << c.name;
    if (c.reports) {
      EXPECT_EQ(errno, c.result) << c.name;
    }
  }
}

TEST_F(SecureCopyTest, NullDestinationIsLeftAlone) {
  EXPECT_EQ(wcscpy_s(nullptr, 10, L"x"), EINVAL);
  EXPECT_EQ(wcscat_s(nullptr, 10, L"x"), EINVAL);
  EXPECT_EQ(wcsncpy_s(nullptr, 10, L"x", 1), EINVAL);
  EXPECT_EQ(TakeReports(), 3u);
}

TEST_F(SecureCopyTest, ArrayTemplatesPassTheirSize) {
  wchar_t dest[260];
  std::wstring fits(259, L'a');
  std::wstring tooLong(260, L'a');
  EXPECT_EQ(wcscpy_s(dest, fits.c_str()), 0);
  EXPECT_EQ(dest, fits);
  EXPECT_EQ(wcscpy_s(dest, tooLong.c_str()), ERANGE);
  EXPECT_STREQ(dest, L"");

  wcscpy_s(dest, std::wstring(250, L'b').c_str());
  EXPECT_EQ(wcscat_s(dest, L"0123456789"), ERANGE) << "250 + 10 characters leave no room for the terminator";
  EXPECT_STREQ(dest, L"");
  EXPECT_EQ(TakeReports(), 2u);
}

TEST_F(SecureCopyTest, NarrowCopies) {
  char dest[6] = "old";
  EXPECT_EQ(strcpy_s(dest, sizeof(dest), "hello"), 0);
  EXPECT_STREQ(dest, "hello");
  EXPECT_EQ(strcat_s(dest, sizeof(dest), "!"), ERANGE);
  EXPECT_STREQ(dest, "");
  EXPECT_EQ(strncpy_s(dest, sizeof(dest), "abcdefgh", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(dest, "abcde");
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(SecureCopyTest, MemoryCopies) {
  unsigned char dest[4] = {9, 9, 9, 9};
  const unsigned char src[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(memcpy_s(dest, 4, src, 4), 0);
  EXPECT_EQ(dest[3], 4);
  EXPECT_EQ(memcpy_s(dest, 4, src, 5), ERANGE) << "too small: the destination is zeroed";
  EXPECT_EQ(dest[0], 0);
  EXPECT_EQ(dest[3], 0);
  EXPECT_EQ(memcpy_s(dest, 4, nullptr, 1), EINVAL);
  EXPECT_EQ(memcpy_s(nullptr, 4, src, 1), EINVAL);
  EXPECT_EQ(memcpy_s(nullptr, 0, nullptr, 0), 0) << "a count of 0 checks nothing";
  EXPECT_EQ(TakeReports(), 3u);

  wchar_t wide[3] = {};
  EXPECT_EQ(wmemcpy_s(wide, 3, L"abc", 3), 0);
  EXPECT_EQ(wide[2], L'c');
  EXPECT_EQ(wmemcpy_s(wide, 2, L"abc", 3), ERANGE);
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(SecureCopyTest, BoundedLength) {
  EXPECT_EQ(wcsnlen_s(L"hello", 10), 5u);
  EXPECT_EQ(wcsnlen_s(L"hello", 3), 3u);
  EXPECT_EQ(wcsnlen_s(nullptr, 3), 0u);
  EXPECT_EQ(TakeReports(), 0u);
}

TEST(InvalidParameterHandler, SetReturnsThePreviousOne) {
  _invalid_parameter_handler first = [](const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t) {};
  _invalid_parameter_handler original = _set_invalid_parameter_handler(first);
  EXPECT_EQ(_get_invalid_parameter_handler(), first);
  EXPECT_EQ(_set_invalid_parameter_handler(original), first);
  EXPECT_EQ(_get_invalid_parameter_handler(), original);
}

TEST(InvalidParameterHandlerDeathTest, WithoutHandlerTheProcessEnds) {
  _invalid_parameter_handler original = _set_invalid_parameter_handler(nullptr);
  wchar_t dest[2];
  EXPECT_DEATH(wcscpy_s(dest, 2, L"too long"), "invalid parameter passed to wcscpy_s");
  _set_invalid_parameter_handler(original);
}

}  // namespace
