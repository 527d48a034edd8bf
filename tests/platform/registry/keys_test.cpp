// Conformance of the key calls: open, create, close, delete, enumerate, query info.
#include <gtest/gtest.h>
#include <sim/faults.h>
#include <sim/registry.h>
#include <sim/sim.h>
#include <windows.h>

#include <functional>

#include "registry_test_support.h"

namespace {

using registry_test::OpenedKey;

// Full path for the simulator's own functions, which also take the short HKLM form. The Win32
// calls get the root as a handle, so the tests repeat the rest of the path without it.
constexpr const wchar_t* kProduct = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product";

// The handle constants are 32-bit values sign-extended to pointer size, so 0x80000002 becomes
// 0xFFFFFFFF80000002. The comparison holds for 64-bit builds.
TEST(PredefinedKeys, HaveThePublishedSignExtendedValues) {
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT), 0xFFFFFFFF80000000ull);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_USER), 0xFFFFFFFF80000001ull);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_LOCAL_MACHINE), 0xFFFFFFFF80000002ull);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_USERS), 0xFFFFFFFF80000003ull);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_CONFIG), 0xFFFFFFFF80000005ull);
  EXPECT_EQ(KEY_READ, 0x20019);
  // KEY_READ is 0x20019 and KEY_WRITE 0x20006; they share the 0x20000 bit, so the union is 0x2001F
  // and not the sum.
  EXPECT_EQ(KEY_READ | KEY_WRITE, 0x2001F);
  EXPECT_EQ(KEY_ALL_ACCESS, 0xF003F);
}

TEST(RegOpenKeyExW, Results) {
  // Creates the parents too, so the rows can open SOFTWARE\Maker as well as the full path.
  sim::registry::CreateKey(kProduct);
  struct Case {
    const char* what;
    HKEY root;
    const wchar_t* subKey;
    REGSAM access;
    LSTATUS expected;
  };
  const Case cases[] = {
      {"existing key", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", KEY_READ, ERROR_SUCCESS},
      {"names ignore case", HKEY_LOCAL_MACHINE, L"software\\MAKER\\product", KEY_READ, ERROR_SUCCESS},
      {"64-bit view flag", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker", KEY_READ | KEY_WOW64_64KEY, ERROR_SUCCESS},
      {"32-bit view flag", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker", KEY_READ | KEY_WOW64_32KEY, ERROR_SUCCESS},
      {"null sub-key opens the root", HKEY_LOCAL_MACHINE, nullptr, KEY_READ, ERROR_SUCCESS},
      {"missing key", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Other", KEY_READ, ERROR_FILE_NOT_FOUND},
      {"key of another root", HKEY_CURRENT_USER, L"SOFTWARE\\Maker", KEY_READ, ERROR_FILE_NOT_FOUND},
      {"leading backslash", HKEY_LOCAL_MACHINE, L"\\SOFTWARE", KEY_READ, ERROR_BAD_PATHNAME},
      {"handle never opened", reinterpret_cast<HKEY>(0x1234), L"SOFTWARE", KEY_READ, ERROR_INVALID_HANDLE},
      {"null handle", nullptr, L"SOFTWARE", KEY_READ, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // A preset that is neither null nor a valid handle: null afterwards proves that the call wrote
    // to it.
    HKEY key = reinterpret_cast<HKEY>(0x99);
    EXPECT_EQ(RegOpenKeyExW(c.root, c.subKey, 0, c.access, &key), c.expected) << c.what;
    if (c.expected == ERROR_SUCCESS) {
      EXPECT_NE(key, nullptr) << c.what;
      EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS) << c.what;
    } else {
      EXPECT_EQ(key, nullptr) << c.what << ": the result handle is cleared on failure";
    }
  }
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
  // The opened handles were closed in the loop, so anything left would come from a call that
  // failed and still kept a handle.
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST(RegOpenKeyExW, HandlesDifferFromPredefinedAndFromEachOther) {
  OpenedKey a, b;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &a), ERROR_SUCCESS);
  // An empty sub-key acts like a null one: both open the root itself, yet through a new handle.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"", 0, KEY_READ, &b), ERROR_SUCCESS);
  EXPECT_NE(static_cast<HKEY>(a), HKEY_LOCAL_MACHINE);
  EXPECT_NE(static_cast<HKEY>(a), static_cast<HKEY>(b));
  // Only the two opened handles count; the predefined root does not.
  EXPECT_EQ(sim::registry::OpenKeys(), 2u);
}

TEST(RegCreateKeyExW, Dispositions) {
  DWORD disposition = 0;
  OpenedKey created;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &created, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY)) << "a path of missing keys is created whole";
  // The parent was not named on its own in any call; it came into being on the way to Product.
  EXPECT_TRUE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\Maker"));

  OpenedKey opened;
  // Same path in other letter case, so finding the existing key also shows that creation ignores
  // case.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"software\\maker\\PRODUCT", 0, nullptr, 0, KEY_READ, nullptr,
                            &opened, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

  // The name keeps the case it was created with.
  OpenedKey maker;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker", 0, KEY_READ, &maker), ERROR_SUCCESS);
  wchar_t name[32];
  DWORD chars = 32;
  // Index 0 is enough, since Product is the only key below Maker. The second create spelled it
  // PRODUCT, which must not have renamed it.
  ASSERT_EQ(RegEnumKeyExW(maker, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, L"Product");
}

TEST(RegCreateKeyExW, Results) {
  sim::registry::CreateKey(L"HKLM\\SOFTWARE\\Existing");
  OpenedKey readOnly, volatileKey;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  // Parent for the two Child rows. The last argument is null because the disposition is optional.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Volatile", 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &volatileKey, nullptr),
            ERROR_SUCCESS);
  struct Case {
    const char* what;
    HKEY parent;
    const wchar_t* subKey;
    DWORD options;
    LSTATUS expected;
  };
  // The two Child rows depend on their order: the permanent attempt must run while Child does not
  // exist yet, and its refusal must not leave a key behind for the volatile one.
  const Case cases[] = {
      // Creation is checked against the key's security, not the handle's rights.
      {"new key through a read-only handle", readOnly, L"New", 0, ERROR_SUCCESS},
      {"existing key through a read-only handle", readOnly, L"Existing", 0, ERROR_SUCCESS},
      {"permanent key below a volatile one", volatileKey, L"Child", REG_OPTION_NON_VOLATILE,
       ERROR_CHILD_MUST_BE_VOLATILE},
      {"volatile key below a volatile one", volatileKey, L"Child", REG_OPTION_VOLATILE, ERROR_SUCCESS},
      {"leading backslash", HKEY_LOCAL_MACHINE, L"\\SOFTWARE\\X", 0, ERROR_BAD_PATHNAME},
      {"null sub-key", HKEY_LOCAL_MACHINE, nullptr, 0, ERROR_INVALID_PARAMETER},
      {"invalid handle", reinterpret_cast<HKEY>(0x1234), L"X", 0, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Preset as in the open test, so the null expected after a failure must have been written by
    // the call.
    HKEY key = reinterpret_cast<HKEY>(0x99);
    EXPECT_EQ(RegCreateKeyExW(c.parent, c.subKey, 0, nullptr, c.options, KEY_READ, nullptr, &key, nullptr),
              c.expected)
        << c.what;
    if (c.expected == ERROR_SUCCESS)
      RegCloseKey(key);
    else
      EXPECT_EQ(key, nullptr) << c.what;
  }
  // The read-only handle stands for SOFTWARE, so the relative name New ends up below it.
  EXPECT_TRUE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\New"));
  // X was the name used with the invalid handle; it must not have landed under a root.
  EXPECT_FALSE(sim::registry::KeyExists(L"HKLM\\X"));
}

// A key name holds at most 255 characters and the tree goes at most 512 levels deep.
TEST(RegCreateKeyExW, KeysStayWithinTheRegistrysLimits) {
  // SOFTWARE counts as the first level, so the loop adds levels - 1 parts: path(3) is
  // SOFTWARE\k\k, and path(512) has 511 parts named k.
  auto path = [](size_t levels) {
    std::wstring text = L"SOFTWARE";
    for (size_t i = 1; i < levels; ++i) text += L"\\k";
    return text;
  };
  const struct {
    const char* what;
    std::wstring subKey;
    LSTATUS expected;
  } cases[] = {
      {"a name of 255 characters", L"SOFTWARE\\" + std::wstring(255, L'n'), ERROR_SUCCESS},
      {"a name of 256 characters", L"SOFTWARE\\" + std::wstring(256, L'n'), ERROR_INVALID_PARAMETER},
      {"512 levels", path(512), ERROR_SUCCESS},
      {"513 levels", path(513), ERROR_INVALID_PARAMETER},
      {"100,000 levels", path(100000), ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    HKEY key = reinterpret_cast<HKEY>(0x99);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, c.subKey.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              c.expected)
        << c.what;
    // Closes the handle but leaves the key, which the check below needs: it opens the 512-level
    // key again.
    if (c.expected == ERROR_SUCCESS) RegCloseKey(key);
  }
  OpenedKey deepest;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path(512).c_str(), 0, KEY_READ, &deepest), ERROR_SUCCESS);
  HKEY below = nullptr;
  // A single-part name, but it would be level 513 when counted from the root.
  EXPECT_EQ(RegCreateKeyExW(deepest, L"one-more", 0, nullptr, 0, KEY_READ, nullptr, &below, nullptr),
            ERROR_INVALID_PARAMETER)
      << "the depth counts from the root, not from the handle";
  // Removes all the keys made above in one call, the 512-level chain included.
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE"), ERROR_SUCCESS);
}

// The rights a handle was opened with decide which calls go through it.
TEST(KeyAccess, CallsNeedTheirRights) {
  // Gives the calls something to find, so a success or failure in the table depends on the rights
  // alone.
  sim::registry::SetDword(kProduct, L"Value", 1);
  sim::registry::CreateKey(std::wstring(kProduct) + L"\\Sub");
  using Call = std::function<LSTATUS(HKEY)>;
  // With neither buffer nor size asked for, the query succeeds if the value exists and may be
  // read.
  const Call query = [](HKEY k) { return RegQueryValueExW(k, L"Value", nullptr, nullptr, nullptr, nullptr); };
  const Call set = [](HKEY k) { return registry_test::SetBytes(k, L"Value", REG_DWORD, {1, 0, 0, 0}); };
  // Deletes a value that does not exist, so Value stays for the other rows. With the right the
  // answer is ERROR_FILE_NOT_FOUND, without it ERROR_ACCESS_DENIED, which also shows that the
  // rights are checked before the name.
  const Call remove = [](HKEY k) { return RegDeleteValueW(k, L"Missing"); };
  // Index 0 is the key Sub created above; without it the answer would be ERROR_NO_MORE_ITEMS.
  const Call enumerate = [](HKEY k) {
    wchar_t name[16];
    DWORD chars = 16;
    return RegEnumKeyExW(k, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
  };
  struct Case {
    const char* what;
    REGSAM access;
    // A reference to one of the named functions above, which must outlive the table.
    const Call& call;
    LSTATUS expected;
  };
  // KEY_READ and KEY_WRITE both contain the standard read right, yet neither call group leaks into
  // the other: querying and enumerating need their own bits. The generic rights must act like the
  // specific ones they map to.
  const Case cases[] = {
      {"query with KEY_READ", KEY_READ, query, ERROR_SUCCESS},
      {"set with KEY_READ", KEY_READ, set, ERROR_ACCESS_DENIED},
      {"delete value with KEY_READ", KEY_READ, remove, ERROR_ACCESS_DENIED},
      {"enumerate with KEY_READ", KEY_READ, enumerate, ERROR_SUCCESS},
      {"query with KEY_WRITE", KEY_WRITE, query, ERROR_ACCESS_DENIED},
      {"enumerate with KEY_WRITE", KEY_WRITE, enumerate, ERROR_ACCESS_DENIED},
      {"set with KEY_WRITE", KEY_WRITE, set, ERROR_SUCCESS},
      {"delete missing value with KEY_WRITE", KEY_WRITE, remove, ERROR_FILE_NOT_FOUND},
      {"set with KEY_SET_VALUE only", KEY_SET_VALUE, set, ERROR_SUCCESS},
      {"query with KEY_SET_VALUE only", KEY_SET_VALUE, query, ERROR_ACCESS_DENIED},
      {"query with KEY_READ|KEY_WRITE", KEY_READ | KEY_WRITE, query, ERROR_SUCCESS},
      {"set with KEY_READ|KEY_WRITE", KEY_READ | KEY_WRITE, set, ERROR_SUCCESS},
      {"set with GENERIC_READ", GENERIC_READ, set, ERROR_ACCESS_DENIED},
      {"set with GENERIC_WRITE", GENERIC_WRITE, set, ERROR_SUCCESS},
      {"query with no rights", 0, query, ERROR_ACCESS_DENIED},
      {"set with KEY_ALL_ACCESS", KEY_ALL_ACCESS, set, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    OpenedKey key;
    // Opening succeeds for each mask, even for 0; a missing right shows only when a call goes
    // through the handle.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, c.access, &key), ERROR_SUCCESS)
        << c.what;
    EXPECT_EQ(c.call(key), c.expected) << c.what;
  }
}

TEST(RegCloseKey, Results) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The variable still holds the old number, which must no longer be accepted.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "closed twice";
  // Predefined keys are not really closed, so the call succeeds and the root stays usable.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS) << "predefined key";
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE) << "null handle";
  EXPECT_EQ(RegQueryValueExW(key, L"x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE)
      << "a closed handle";
}

TEST(RegDeleteKeyW, Results) {
  // Two leaves, so that Tree still has a sub-key after one of them is gone.
  sim::registry::CreateKey(L"HKLM\\SOFTWARE\\Tree\\Leaf");
  sim::registry::CreateKey(L"HKLM\\SOFTWARE\\Tree\\Other");
  struct Case {
    const char* what;
    const wchar_t* subKey;
    LSTATUS expected;
  };
  // The rows run on one tree in this order: the first must fail while Tree has sub-keys, the
  // second removes Leaf through another spelling, and the third finds it missing.
  const Case cases[] = {
      {"key with sub-keys", L"SOFTWARE\\Tree", ERROR_ACCESS_DENIED},
      {"leaf, other case", L"software\\tree\\LEAF", ERROR_SUCCESS},
      {"already deleted", L"SOFTWARE\\Tree\\Leaf", ERROR_FILE_NOT_FOUND},
      {"missing", L"SOFTWARE\\Nothing", ERROR_FILE_NOT_FOUND},
      {"null sub-key", nullptr, ERROR_INVALID_PARAMETER},
      {"the root itself", L"", ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, c.subKey), c.expected) << c.what;
  // The refused deletion of Tree must not have removed part of what lies below it.
  EXPECT_TRUE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\Tree\\Other"));
}

TEST(RegDeleteKeyW, HandlesToADeletedKeyReportKeyDeleted) {
  sim::registry::SetDword(kProduct, L"Value", 7);
  OpenedKey doomed;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_ALL_ACCESS, &doomed),
            ERROR_SUCCESS);
  // An open handle does not stop the deletion; the key goes and the handle stays behind.
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product"), ERROR_SUCCESS);

  wchar_t name[16];
  DWORD chars = 16;
  // The handle is still open, so the answer is ERROR_KEY_DELETED and not ERROR_INVALID_HANDLE,
  // which is kept for handles that are closed or were never opened.
  EXPECT_EQ(RegQueryValueExW(doomed, L"Value", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(registry_test::SetBytes(doomed, L"Value", REG_DWORD, {1, 0, 0, 0}), ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumKeyExW(doomed, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  HKEY child = nullptr;
  // Creating below the deleted key must not bring it back.
  EXPECT_EQ(RegCreateKeyExW(doomed, L"Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr), ERROR_KEY_DELETED);

  // A key of the same name made afterwards is a new key; the old handle stays dead.
  DWORD disposition = 0;
  OpenedKey again;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // The value 7 of the old key is gone: the new key starts empty, so the value is missing and not
  // the key.
  EXPECT_EQ(RegQueryValueExW(again, L"Value", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  // Asked again now that the path exists once more, because a handle resolved by name would find
  // the new key.
  EXPECT_EQ(RegQueryValueExW(doomed, L"Value", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
}

TEST(RegDeleteTreeW, DeletesTheSubtreeOrEmptiesTheKey) {
  // Writing a value also creates the keys on its path, here Tree, A and B.
  sim::registry::SetDword(L"HKLM\\SOFTWARE\\Tree\\A\\B", L"v", 1);
  sim::registry::SetDword(L"HKLM\\SOFTWARE\\Tree", L"top", 1);
  OpenedKey tree;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree", 0, KEY_READ, &tree), ERROR_SUCCESS);
  // Emptying through a handle needs rights on that handle, while the call below names the key
  // under the predefined root.
  EXPECT_EQ(RegDeleteTreeW(tree, nullptr), ERROR_ACCESS_DENIED) << "a read-only handle lacks DELETE";

  // A still holds B, a case that RegDeleteKeyW refuses; here both go.
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree\\A"), ERROR_SUCCESS);
  EXPECT_FALSE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\Tree\\A"));
  EXPECT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree\\A"), ERROR_FILE_NOT_FOUND);

  // A is gone by now, so C gives the emptying call a sub-key to remove besides the value top.
  sim::registry::CreateKey(L"HKLM\\SOFTWARE\\Tree\\C");
  OpenedKey all;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tree", 0, KEY_ALL_ACCESS, &all), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeW(all, nullptr), ERROR_SUCCESS);
  EXPECT_TRUE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\Tree")) << "a null sub-key keeps the key itself";
  EXPECT_FALSE(sim::registry::KeyExists(L"HKLM\\SOFTWARE\\Tree\\C"));
  // Emptying covers the key's own values, not just its sub-keys.
  EXPECT_FALSE(sim::registry::GetValue(L"HKLM\\SOFTWARE\\Tree", L"top"));
}

TEST(RegEnumKeyExW, WalksSubKeysInNameOrder) {
  // Created in an order that differs from the expected one, so a walk in creation order would
  // fail.
  for (const wchar_t* name : {L"beta", L"Alpha", L"gamma"})
    sim::registry::CreateKey(std::wstring(kProduct) + L"\\" + name);
  OpenedKey key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_READ, &key), ERROR_SUCCESS);
  const wchar_t* expected[] = {L"Alpha", L"beta", L"gamma"};
  for (DWORD i = 0; i < 3; ++i) {
    wchar_t name[16] = {};
    // Must be set again for each call: it goes in as the buffer size and comes back as the name's
    // length, 16 becoming 5 for Alpha.
    DWORD chars = 16;
    wchar_t className[4] = {L'x'};
    // Starts non-zero, so the 0 expected below shows that the call reported an empty class.
    DWORD classChars = 4;
    FILETIME written{};
    ASSERT_EQ(RegEnumKeyExW(key, i, name, &chars, nullptr, className, &classChars, &written), ERROR_SUCCESS) << i;
    EXPECT_STREQ(name, expected[i]);
    EXPECT_EQ(chars, wcslen(expected[i])) << "the length comes back without the terminator";
    EXPECT_EQ(classChars, 0u);
    // Any present-day time has a non-zero high half, so this tells a filled-in time from the
    // zeroed struct.
    EXPECT_NE(written.dwHighDateTime, 0u);
  }
  wchar_t name[16];
  DWORD chars = 16;
  // Three sub-keys have the indexes 0 to 2; 3 is the first one past the end, which is how a caller
  // learns to stop.
  EXPECT_EQ(RegEnumKeyExW(key, 3, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST(RegEnumKeyExW, BufferSizes) {
  sim::registry::CreateKey(std::wstring(kProduct) + L"\\Name5");
  OpenedKey key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_READ, &key), ERROR_SUCCESS);
  struct Case {
    const char* what;
    DWORD chars;
    LSTATUS expected;
    DWORD charsAfter;
  };
  // Name5 has five characters and needs six with its terminator. When the buffer is too small the
  // count keeps the size passed in, 4 staying 4, so it does not tell the size needed. On success
  // it becomes 5, without the terminator.
  const Case cases[] = {
      {"room for the name but not its terminator", 5, ERROR_MORE_DATA, 5},
      {"one character short", 4, ERROR_MORE_DATA, 4},
      {"exactly enough", 6, ERROR_SUCCESS, 5},
      {"more than enough", 64, ERROR_SUCCESS, 5},
  };
  for (const Case& c : cases) {
    wchar_t name[64];
    DWORD chars = c.chars;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), c.expected) << c.what;
    EXPECT_EQ(chars, c.charsAfter) << c.what;
  }
  DWORD chars = 16;
  // Neither the name buffer nor its count is optional, unlike the class and time arguments.
  EXPECT_EQ(RegEnumKeyExW(key, 0, nullptr, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  wchar_t name[16];
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(RegQueryInfoKeyW, CountsAndLongestNamesAndData) {
  // Names of two and six characters, so the longest name differs from the number of keys and from
  // the shorter name.
  sim::registry::CreateKey(std::wstring(kProduct) + L"\\ab");
  sim::registry::CreateKey(std::wstring(kProduct) + L"\\abcdef");
  sim::registry::SetString(kProduct, L"x", L"0123456789");  // 11 characters with the terminator
  // Long name with short data, while x has a short name with long data: the two maxima must come
  // from different values.
  sim::registry::SetDword(kProduct, L"longer", 1);
  OpenedKey key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_READ, &key), ERROR_SUCCESS);
  // maxClass and classChars start non-zero, so the zeros expected below must have been written by
  // the call.
  DWORD subKeys = 0, maxSubKey = 0, maxClass = 9, values = 0, maxValueName = 0, maxValue = 0, classChars = 8;
  wchar_t className[8] = {L'x'};
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyW(key, className, &classChars, nullptr, &subKeys, &maxSubKey, &maxClass, &values,
                             &maxValueName, &maxValue, nullptr, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 2u);
  EXPECT_EQ(maxSubKey, 6u) << "characters, without the terminator";
  EXPECT_EQ(maxClass, 0u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxValueName, 6u);
  // In bytes, unlike the name lengths: ten digits and the terminator make 11 characters, 22 bytes,
  // more than the 4 of the DWORD.
  EXPECT_EQ(maxValue, 11 * sizeof(wchar_t));
  EXPECT_EQ(classChars, 0u);
  EXPECT_STREQ(className, L"");
  EXPECT_NE(written.dwHighDateTime, 0u);

  DWORD reserved = 0;
  // The reserved argument must be null, even if it points to a zero.
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, &reserved, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  OpenedKey writeOnly;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_WRITE, &writeOnly), ERROR_SUCCESS);
  // KEY_WRITE does not include the right to query, so not even the number of sub-keys is given.
  EXPECT_EQ(RegQueryInfoKeyW(writeOnly, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_ACCESS_DENIED);
}

TEST(RegFlushKey, Results) {
  OpenedKey key;
  // Opened for reading only, so the flush below shows that no write right is needed.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

TEST(RegOpenKeyW, OpensAndCreatesWithAllAccess) {
  OpenedKey created, opened;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, L"Software\\Maker", &created), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, L"Software\\Maker", &opened), ERROR_SUCCESS);
  // These calls take no access argument; a successful write shows that the handle carries more
  // than read access.
  EXPECT_EQ(registry_test::SetBytes(opened, L"v", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);

  // Without a sub-key both hand back the handle they were given.
  HKEY same = nullptr;
  EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, nullptr, &same), ERROR_SUCCESS);
  EXPECT_EQ(same, HKEY_CURRENT_USER);
  // An empty sub-key counts as none here too. The handle returned is the one passed in, so it must
  // not be closed a second time through same.
  EXPECT_EQ(RegCreateKeyW(opened, L"", &same), ERROR_SUCCESS);
  EXPECT_EQ(same, static_cast<HKEY>(opened));
  // The handle is checked even when there is no sub-key to look up.
  EXPECT_EQ(RegOpenKeyW(reinterpret_cast<HKEY>(0x1234), nullptr, &same), ERROR_INVALID_HANDLE);
  // created and opened are the two; the calls that returned the given handle added none.
  EXPECT_EQ(sim::registry::OpenKeys(), 2u);
}

TEST(RegistryFaults, AnArmedResultFailsTheNextCallOnly) {
  // Also makes SOFTWARE exist, which the RegEnumKeyExW row needs to find a sub-key below the root.
  sim::registry::SetDword(kProduct, L"Value", 1);
  struct Case {
    // The fault is armed under this name, so it must match the function whose result the row's
    // call returns.
    const char* api;
    // Has to succeed when run a second time without a fault, so a call must not use up what it
    // works on.
    std::function<LSTATUS()> call;
  };
  const Case cases[] = {
      {"RegOpenKeyExW",
       [] {
         OpenedKey k;
         return RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_READ, &k);
       }},
      {"RegCreateKeyExW",
       [] {
         OpenedKey k;
         return RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, nullptr, 0, KEY_READ, nullptr,
                                &k, nullptr);
       }},
      {"RegQueryValueExW",
       [] {
         OpenedKey k;
         // Not affected by the armed fault, which is bound to the query's name; the open has to
         // work for the query to be reached.
         RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_READ, &k);
         return RegQueryValueExW(k, L"Value", nullptr, nullptr, nullptr, nullptr);
       }},
      {"RegGetValueW",
       [] {
         return RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", L"Value", RRF_RT_ANY, nullptr, nullptr,
                             nullptr);
       }},
      {"RegSetValueExW",
       [] {
         DWORD one = 1;
         // Writes to the root key itself, since no sub-key has been opened; 4 is the size of the
         // DWORD in bytes.
         return RegSetValueExW(HKEY_LOCAL_MACHINE, L"Value", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
       }},
      {"RegFlushKey", [] { return RegFlushKey(HKEY_LOCAL_MACHINE); }},
      {"RegEnumKeyExW",
       [] {
         wchar_t name[32];
         DWORD chars = 32;
         return RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
       }},
  };
  for (const Case& c : cases) {
    sim::faults::Fail(c.api, ERROR_OUTOFMEMORY);
    // The first call uses the fault up, so the second one must succeed without anything being
    // disarmed.
    EXPECT_EQ(c.call(), ERROR_OUTOFMEMORY) << c.api;
    EXPECT_EQ(c.call(), ERROR_SUCCESS) << c.api << " works again";
  }
  // Checks that neither the failed nor the repeated calls left a handle open.
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
}

TEST(RegistryReset, EmptiesTheTreeAndClosesEveryHandle) {
  sim::registry::SetDword(kProduct, L"Value", 1);
  // A plain HKEY, since Reset closes the handle and nothing remains to be closed here.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Maker\\Product", 0, KEY_READ, &key), ERROR_SUCCESS);
  sim::Reset();
  EXPECT_FALSE(sim::registry::KeyExists(L"HKLM\\SOFTWARE"));
  EXPECT_EQ(sim::registry::OpenKeys(), 0u);
  // The handle itself is gone, hence ERROR_INVALID_HANDLE; a handle left open on a deleted key
  // would answer ERROR_KEY_DELETED.
  EXPECT_EQ(RegQueryValueExW(key, L"Value", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
}

}  // namespace
