// Conformance of IWbemServices::ExecQuery with the WQL subset: SELECT with WHERE, and
// ASSOCIATORS OF and REFERENCES OF over association instances.
#include <algorithm>

#include "wbem_support.h"

namespace {

using namespace wbem_test;

// Turns the answer to a query into a sorted list of strings, so that a test states which objects
// match without depending on the order the enumerator gives them in. Expected lists have to be
// written in ascending order for the same reason.
class Wql : public Repository {
 protected:
  // The __RELPATH of each object of the answer, sorted.
  std::vector<std::wstring> Paths(const std::wstring& wql, HRESULT expected = S_OK) {
    // Query has already checked the status, so an expected failure ends up as an empty list here.
    // An object without a path would show up as the text NULL.
    std::vector<std::wstring> paths;
    for (auto& object : Query(wql, expected)) paths.push_back(Text(object, L"__RELPATH"));
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // Just the one key value of each object, sorted, for shorter tables.
  std::vector<std::wstring> Keys(const std::wstring& wql, const wchar_t* key) {
    // There is no expected status to pass: a query given to Keys has to succeed, even when it
    // matches nothing.
    std::vector<std::wstring> keys;
    for (auto& object : Query(wql)) keys.push_back(Text(object, key));
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

TEST_F(Wql, SelectWhereComparisons) {
  struct Case {
    const wchar_t* query;
    std::vector<std::wstring> ids;
  };
  // The three adapters differ in what they leave unset: {A} has Speed and Enabled, {B} only
  // Enabled, {C} neither. A null matches no comparison, not even an unequal one, so Speed <> 5
  // finds {A} alone and Enabled = FALSE leaves out {C}; IS NULL is the way to find it. The second
  // row shows that keywords, names and compared texts all ignore case.
  const Case cases[] = {
      {L"SELECT * FROM Test_Adapter", {L"{A}", L"{B}", L"{C}"}},
      {L"select * from test_adapter where deviceid = \"{b}\"", {L"{B}"}},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = '{A}'", {L"{A}"}},
      {L"SELECT * FROM Test_Adapter WHERE \"{A}\" = DeviceID", {L"{A}"}},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID <> \"{A}\"", {L"{B}", L"{C}"}},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID != \"{A}\"", {L"{B}", L"{C}"}},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID > \"{A}\" AND DeviceID <= \"{C}\"", {L"{B}", L"{C}"}},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID < \"{B}\" OR DeviceID >= \"{C}\"", {L"{A}", L"{C}"}},
      {L"SELECT * FROM Test_Adapter WHERE NOT (DeviceID = \"{A}\" OR DeviceID = \"{B}\")", {L"{C}"}},
      {L"SELECT * FROM Test_Adapter WHERE Enabled = TRUE", {L"{A}"}},
      {L"SELECT * FROM Test_Adapter WHERE Enabled = FALSE", {L"{B}"}},
      {L"SELECT * FROM Test_Adapter WHERE Enabled IS NULL", {L"{C}"}},
      {L"SELECT * FROM Test_Adapter WHERE Speed IS NOT NULL", {L"{A}"}},
      {L"SELECT * FROM Test_Adapter WHERE Speed > 999999999", {L"{A}"}},
      {L"SELECT * FROM Test_Adapter WHERE Speed <> 5", {L"{A}"}},
      {L"SELECT * FROM Test_Adapter WHERE __CLASS = \"Test_Adapter\" AND DeviceID = \"{C}\"", {L"{C}"}},
  };
  // EXPECT lets the remaining rows run after one fails, and the query in the message tells which
  // row it was.
  for (const Case& c : cases) EXPECT_EQ(Keys(c.query, L"DeviceID"), c.ids) << Narrow(c.query);
}

TEST_F(Wql, SelectReadsDerivedClassesAndComparesNumbers) {
  // Test_Setting has no instances of its own here; the answer consists of instances of its two
  // derived classes, each with its own class in the path. The setting with ParentId {B} is
  // filtered out.
  EXPECT_EQ(Paths(L"SELECT * FROM Test_Setting WHERE ParentId = \"{A}\""),
            (std::vector<std::wstring>{L"Test_SettingEnum.Caption=\"Speed\",ParentId=\"{A}\"",
                                       L"Test_SettingInt.Caption=\"Jumbo\",ParentId=\"{A}\""}));
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingEnum WHERE CurrentValue >= 2", L"ParentId"),
            std::vector<std::wstring>{L"{B}"});
  // This is 2^64 - 1, which a signed 64-bit parse of the literal could not hold.
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingEnum WHERE Detail = 18446744073709551615", L"ParentId"),
            std::vector<std::wstring>{L"{A}"})
      << "the largest unsigned 64-bit number";
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingEnum WHERE Detail = \"18446744073709551615\"", L"ParentId"),
            std::vector<std::wstring>{L"{A}"})
      << "a 64-bit number as the decimal text it reads as";
  // Offset is -9000000000, beyond 32 bits, for {A}. The {B} instance leaves it unset, and null is
  // not less than -1.
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingEnum WHERE Offset < -1", L"ParentId"), std::vector<std::wstring>{L"{A}"});
  // 0.5 has an exact binary form, so testing a real64 for equality is reliable here.
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingInt WHERE Ratio = 0.5", L"Caption"), std::vector<std::wstring>{L"Jumbo"});
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingEnum WHERE CurrentValue = \"1\"", L"ParentId"),
            std::vector<std::wstring>{L"{A}"})
      << "a text of digits for a number";
}

TEST_F(Wql, QuotesAndBackslashesInsideLiterals) {
  // Two layers of escapes are at work: the C++ literal yields \" in the query, and WQL reads that
  // as a plain quote inside the text.
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingInt WHERE Description = \"Jumbo \\\"frames\\\"\"", L"Caption"),
            std::vector<std::wstring>{L"Jumbo"});
  // Inside single quotes the double quotes need no escape, and the same value is found.
  EXPECT_EQ(Keys(L"SELECT * FROM Test_SettingInt WHERE Description = 'Jumbo \"frames\"'", L"Caption"),
            std::vector<std::wstring>{L"Jumbo"});
  // The new value is passed as a quoted, escaped literal and is stored as C:\Teams\it's. The query
  // below spells the same text in single quotes, so there the apostrophe is what needs the
  // backslash.
  ASSERT_TRUE(sim::wbem::SetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption", L"\"C:\\\\Teams\\\\it's\""));
  EXPECT_EQ(Keys(L"SELECT * FROM Test_Team WHERE Caption = 'C:\\\\Teams\\\\it\\'s'", L"Name"),
            std::vector<std::wstring>{L"T1"});
  // Equality takes the whole text: C:\Teams is only the beginning of the stored caption.
  EXPECT_TRUE(Keys(L"SELECT * FROM Test_Team WHERE Caption = \"C:\\\\Teams\"", L"Name").empty());
}

TEST_F(Wql, APropertyListShowsOnlyThoseProperties) {
  auto adapters = Query(L"SELECT Caption FROM Test_Adapter WHERE DeviceID = \"{A}\"");
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(Text(adapters[0], L"Caption"), L"Adapter A");
  EXPECT_EQ(Text(adapters[0], L"__CLASS"), L"Test_Adapter");
  // The adapter {A} does have a Speed, so the result comes from the property list and not from an
  // unset value. Null out parameters ask only whether the property exists.
  EXPECT_EQ(adapters[0]->Get(L"Speed", 0, nullptr, nullptr, nullptr), WBEM_E_NOT_FOUND);
  EXPECT_EQ(Text(adapters[0], L"__PATH"), L"NULL") << "without its key the object has no path";
  // Naming the key in the list is enough to give the object its path back.
  auto keyed = Query(L"SELECT DeviceID, Caption FROM Test_Adapter WHERE DeviceID = \"{A}\"");
  ASSERT_EQ(keyed.size(), 1u);
  EXPECT_EQ(Text(keyed[0], L"__RELPATH"), L"Test_Adapter.DeviceID=\"{A}\"");
}

TEST_F(Wql, MalformedOrMismatchedQueriesAreInvalid) {
  struct Case {
    const wchar_t* query;
    HRESULT expected;
  };
  // The rows go from broken syntax to well-formed queries whose names or types do not fit. A text
  // of digits may be compared with a number, but twenty nines exceed the uint64 maximum of
  // 18446744073709551615. CurrentValue is declared in the derived classes, so a query on
  // Test_Setting does not know it. An unknown class has a status of its own.
  const Case cases[] = {
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = \"{A}", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = \"{A}\"\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = \"a\\qb\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = \"a\"b\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = Caption", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE (DeviceID = \"{A}\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = \"{A}\" AND", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID IS \"{A}\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = NULL", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE Missing = 1", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = 5", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE Speed = \"fast\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE Speed = \"99999999999999999999\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter WHERE Enabled = \"TRUE\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_SettingEnum WHERE PossibleValues = \"1\"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Setting WHERE CurrentValue = 1", WBEM_E_INVALID_QUERY},
      {L"SELECT Missing FROM Test_Adapter", WBEM_E_INVALID_QUERY},
      {L"SELECT FROM Test_Adapter", WBEM_E_INVALID_QUERY},
      {L"SELECT * Test_Adapter", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM Test_Adapter garbage", WBEM_E_INVALID_QUERY},
      {L"DELETE FROM Test_Adapter", WBEM_E_INVALID_QUERY},
      {L"", WBEM_E_INVALID_QUERY},
      {L"SELECT * FROM No_Class", WBEM_E_INVALID_CLASS},
  };
  for (const Case& c : cases) {
    // A new pointer for each row, so that the null check below speaks of this call alone.
    CComPtr<IEnumWbemClassObject> enumerator;
    EXPECT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(c.query), 0, nullptr, &enumerator), c.expected)
        << Narrow(c.query);
    EXPECT_FALSE(enumerator) << Narrow(c.query);
  }
  CComPtr<IEnumWbemClassObject> enumerator;
  EXPECT_EQ(services->ExecQuery(CComBSTR(L"SQL"), CComBSTR(L"SELECT * FROM Test_Adapter"), 0, nullptr, &enumerator),
            WBEM_E_INVALID_QUERY_TYPE);
  // The pointer is reused, which works because the refused call before left it null: CComPtr's
  // operator& asserts that in debug builds.
  EXPECT_EQ(services->ExecQuery(CComBSTR(L"wql"), CComBSTR(L"SELECT * FROM Test_Adapter"),
                                WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, &enumerator),
            S_OK)
      << "the language name without regard to case";
}

// What GetErrorInfo hands back after a call: the error object's description, its
// __ExtendedStatus's Description, Operation and ParameterInfo, or "" when there is none.
struct Status {
  std::wstring description, statusDescription, operation, parameterInfo;
};

// GetErrorInfo takes the error object off the thread, so a second call would find none. Call this
// directly after the call under test, before further COM calls can replace or clear the object.
Status LastStatus() {
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK) return {};
  Status status;
  CComBSTR description;
  EXPECT_EQ(info->GetDescription(&description), S_OK);
  // A null description becomes an empty string, as a std::wstring cannot be assigned from a null
  // pointer.
  status.description = description ? description.m_str : L"";
  CComPtr<IWbemClassObject> object;
  // The same error object is asked for its second interface. If it has none, the test fails and
  // only the description is returned.
  EXPECT_EQ(info->QueryInterface(IID_IWbemClassObject, reinterpret_cast<void**>(&object)), S_OK);
  if (!object) return status;
  EXPECT_EQ(Text(object, L"__CLASS"), L"__ExtendedStatus");
  status.statusDescription = Text(object, L"Description");
  status.operation = Text(object, L"Operation");
  status.parameterInfo = Text(object, L"ParameterInfo");
  return status;
}

TEST_F(Wql, AnInvalidQuerySaysWhyAndWhereThroughTheErrorObject) {
  struct Case {
    const wchar_t* query;
    HRESULT expected;
    const wchar_t* description;
  };
  // Positions count characters from 1: in SELECT * FORM the wrong word starts at 10. For an
  // unclosed text the position is that of its opening quote, 45, and not the end of the query.
  // Errors about a class, a property or a type carry no position.
  const Case cases[] = {
      {L"SELECT * FROM Test_Adapter WHERE (DeviceID = \"{A}\"", WBEM_E_INVALID_QUERY,
       L"a closing parenthesis was expected (at the end of the query)"},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID = \"{A}", WBEM_E_INVALID_QUERY,
       L"a text literal is not closed or holds an escape other than \\\\, \\\" or \\' (at character 45)"},
      {L"SELECT * FORM Test_Adapter", WBEM_E_INVALID_QUERY, L"FROM was expected (at character 10)"},
      {L"SELECT * FROM Test_Adapter WHERE Missing = 1", WBEM_E_INVALID_QUERY,
       L"Missing is not a property of Test_Adapter"},
      {L"SELECT * FROM Test_Adapter WHERE Speed = \"fast\"", WBEM_E_INVALID_QUERY,
       L"Speed cannot be compared with a constant of that kind"},
      {L"SELECT * FROM No_Class", WBEM_E_INVALID_CLASS, L"No_Class is not a class of namespace ROOT\\Test"},
      {L"SELECT * FROM Test_Adapter WHERE DeviceID LIKE \"{%}\"", WBEM_E_INVALID_QUERY,
       L"LIKE is a form of WQL that this repository does not support (at character 43)"},
      {L"SELECT * FROM Test_Adapter WHERE __THIS isa \"Test_Adapter\"", WBEM_E_INVALID_QUERY,
       L"ISA is a form of WQL that this repository does not support (at character 41)"},
  };
  for (const Case& c : cases) {
    CComPtr<IEnumWbemClassObject> enumerator;
    EXPECT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(c.query), 0, nullptr, &enumerator), c.expected)
        << Narrow(c.query);
    // Read before the checks so that the error object still belongs to this query.
    Status status = LastStatus();
    EXPECT_EQ(status.description, c.description) << Narrow(c.query);
    EXPECT_EQ(status.statusDescription, c.description) << Narrow(c.query);
    EXPECT_EQ(status.operation, L"ExecQuery") << Narrow(c.query);
    // The query comes back exactly as it was passed, not in a normalized form.
    EXPECT_EQ(status.parameterInfo, c.query) << Narrow(c.query);
  }
  // This failure leaves an error object that is deliberately not read, so the next, successful
  // query has something to clear. Without it the check below would pass trivially.
  Query(L"SELECT * FROM Test_Adapter WHERE Missing = 1", WBEM_E_INVALID_QUERY);
  Query(L"SELECT * FROM Test_Adapter");
  CComPtr<IErrorInfo> info;
  EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE) << "a call that succeeds leaves no error object behind";
  EXPECT_FALSE(info);
}

// Nesting is bounded so that no query can run the parser or the evaluation out of stack;
// a long chain of AND or OR is no nesting at all.
TEST_F(Wql, DeepNestingIsRefusedAndLongChainsAreNot) {
  auto repeated = [](const std::wstring& part, size_t times) {
    std::wstring text;
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
  };
  const std::wstring select = L"SELECT * FROM Test_Adapter WHERE ";
  const std::wstring compare = L"DeviceID = \"{A}\"";
  // 64 levels are the deepest nesting accepted; the first query in the loop below has 65 and is
  // refused.
  EXPECT_EQ(Keys(select + repeated(L"(", 64) + compare + repeated(L")", 64), L"DeviceID"),
            std::vector<std::wstring>{L"{A}"});
  // Each NOT counts as a level, and 32 pairs make 64. Their number is even, so the condition keeps
  // its meaning and {A} is still found.
  EXPECT_EQ(Keys(select + repeated(L"NOT NOT ", 32) + compare, L"DeviceID"), std::vector<std::wstring>{L"{A}"});
  for (const std::wstring& deep : {select + repeated(L"(", 65) + compare + repeated(L")", 65),
                                   select + repeated(L"(", 5077) + compare + repeated(L")", 5077),
                                   select + repeated(L"NOT ", 50000) + compare}) {
    Query(deep, WBEM_E_INVALID_QUERY);
    // Query returns before draining when the call fails, so the error object is still there to be
    // read. Only the part of the message that names the limit is matched.
    EXPECT_NE(LastStatus().description.find(L"nests more than 64 levels deep"), std::wstring::npos);
  }
  // 100001 comparisons, all on one level.
  EXPECT_EQ(Keys(select + compare + repeated(L" OR " + compare, 100000), L"DeviceID"),
            std::vector<std::wstring>{L"{A}"});
  // There are 50000 NOTs here too, but each covers only its own comparison, so the depth does not
  // add up as it does in the refused query above.
  EXPECT_EQ(Keys(select + compare + repeated(L" AND NOT DeviceID = \"{B}\"", 50000), L"DeviceID"),
            std::vector<std::wstring>{L"{A}"});
}

TEST_F(Wql, AssociatorsOfAnObject) {
  const std::wstring team = L"ASSOCIATORS OF {Test_Team.Name=\"T1\"}";
  // The same team by its full path, with server and namespace in front; it has to lead to the same
  // adapters as the short form.
  const std::wstring fullTeam = L"ASSOCIATORS OF {\\\\WIN-HOST\\ROOT\\Test:Test_Team.Name=\"T1\"}";
  struct Case {
    std::wstring query;
    std::vector<std::wstring> paths;
  };
  const std::wstring a = L"Test_Adapter.DeviceID=\"{A}\"", b = L"Test_Adapter.DeviceID=\"{B}\"";
  const std::wstring t1 = L"Test_Team.Name=\"T1\"";
  // Role names the association's property that refers to the starting object, ResultRole the one
  // that refers to the result. The team sits in GroupComponent, so Role = PartComponent gives
  // nothing, and neither does ResultRole = GroupComponent. Such a mismatch is an empty answer, not
  // an error. Conditions follow one another with a space and no AND. Adapter {C} belongs to no
  // team.
  const Case cases[] = {
      {team, {a, b}},
      {fullTeam + L" WHERE ResultClass = Test_Adapter", {a, b}},
      {team + L" where resultclass = test_adapter", {a, b}},
      {team + L" WHERE ResultClass = Test_Team", {}},
      {team + L" WHERE AssocClass = Test_TeamMember Role = GroupComponent", {a, b}},
      {team + L" WHERE Role = PartComponent", {}},
      {team + L" WHERE ResultRole = PartComponent", {a, b}},
      {team + L" WHERE ResultRole = GroupComponent", {}},
      {L"ASSOCIATORS OF {Test_Adapter.DeviceID=\"{A}\"}", {t1}},
      {L"ASSOCIATORS OF {Test_Adapter.DeviceID=\"{C}\"}", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Paths(c.query), c.paths) << Narrow(c.query);
}

TEST_F(Wql, ReferencesOfAnObject) {
  // Unlike ASSOCIATORS OF, this returns the association instances themselves and not the objects
  // at their other end, so AdapterFunction can be read from the result.
  auto members = Query(L"REFERENCES OF {Test_Adapter.DeviceID=\"{B}\"} WHERE ResultClass = Test_TeamMember");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(Text(members[0], L"AdapterFunction"), L"2");
  EXPECT_EQ(Text(members[0], L"PartComponent"), L"Test_Adapter.DeviceID=\"{B}\"");
  EXPECT_EQ(Query(L"REFERENCES OF {Test_Team.Name=\"T1\"}").size(), 2u);
  EXPECT_EQ(Query(L"REFERENCES OF {Test_Team.Name=\"T1\"} WHERE Role = PartComponent").size(), 0u);
  // Test_Team is a real class but not the class of the associations found, so the filter leaves
  // nothing and the query still succeeds.
  EXPECT_EQ(Query(L"REFERENCES OF {Test_Team.Name=\"T1\"} WHERE ResultClass = Test_Team").size(), 0u);
}

TEST_F(Wql, ClassDefsOnlyAndKeysOnly) {
  auto classes = Query(L"ASSOCIATORS OF {Test_Team.Name=\"T1\"} WHERE ClassDefsOnly");
  ASSERT_EQ(classes.size(), 1u) << "one class, however many instances";
  // A __GENUS of 1 marks a class definition; an instance has 2.
  EXPECT_EQ(Text(classes[0], L"__GENUS"), L"1");
  EXPECT_EQ(Text(classes[0], L"__CLASS"), L"Test_Adapter");
  auto keys = Query(L"REFERENCES OF {Test_Adapter.DeviceID=\"{A}\"} WHERE KeysOnly");
  ASSERT_EQ(keys.size(), 1u);
  // The stored value is 1, but it is not a key and so reads as null. The property itself is still
  // there, in contrast to one left out of a SELECT list, for which Get fails.
  EXPECT_EQ(Text(keys[0], L"AdapterFunction"), L"NULL");
  // Both references are keys of Test_TeamMember, so they keep their values.
  EXPECT_EQ(Text(keys[0], L"GroupComponent"), L"Test_Team.Name=\"T1\"");
}

TEST_F(Wql, MalformedAssociationQueries) {
  struct Case {
    const wchar_t* query;
    HRESULT expected;
  };
  // Values in this WHERE are bare names, so a quoted class is refused, as is AND between
  // conditions. ClassDefsOnly and KeysOnly exclude each other, and REFERENCES OF accepts neither
  // AssocClass nor ResultRole. In the row with "T1} the unclosed quote swallows the brace, so the
  // path never ends. The last two rows have sound query syntax: one fails on the path inside the
  // braces, the other on an object that does not exist.
  const Case cases[] = {
      {L"ASSOCIATORS OF Test_Team.Name=\"T1\"", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T1\"", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS {Test_Team.Name=\"T1\"}", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T1\"} WHERE", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T1\"} WHERE ResultClass", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T1\"} WHERE ResultClass = \"Test_Adapter\"", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T1\"} WHERE ResultClass = A AND Role = B", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T1\"} WHERE ClassDefsOnly KeysOnly", WBEM_E_INVALID_QUERY},
      {L"REFERENCES OF {Test_Team.Name=\"T1\"} WHERE AssocClass = Test_TeamMember", WBEM_E_INVALID_QUERY},
      {L"REFERENCES OF {Test_Team.Name=\"T1\"} WHERE ResultRole = PartComponent", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T1} WHERE Role = X", WBEM_E_INVALID_QUERY},
      {L"ASSOCIATORS OF {Test_Team.Name=T1}", WBEM_E_INVALID_OBJECT_PATH},
      {L"ASSOCIATORS OF {Test_Team.Name=\"T9\"}", WBEM_E_NOT_FOUND},
  };
  for (const Case& c : cases) {
    CComPtr<IEnumWbemClassObject> enumerator;
    EXPECT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(c.query), 0, nullptr, &enumerator), c.expected)
        << Narrow(c.query);
  }
}

TEST_F(Wql, ABraceInsideAQuotedKeyDoesNotEndThePath) {
  // This text adds to the repository that SetUp loaded, which supplies both classes and the
  // adapter {C}. That adapter is in no team there, so only the new membership can lead to it.
  ASSERT_TRUE(sim::wbem::LoadMofText(LR"(#pragma namespace("\\\\.\\ROOT\\Test")
instance of Test_Team { Name = "odd}name"; };
instance of Test_TeamMember { GroupComponent = "Test_Team.Name=\"odd}name\""; PartComponent = "Test_Adapter.DeviceID=\"{C}\""; };
)"));
  // If the first brace ended the path, it would be cut to Test_Team.Name="odd, with its quote left
  // open.
  EXPECT_EQ(Paths(L"ASSOCIATORS OF {Test_Team.Name=\"odd}name\"}"),
            std::vector<std::wstring>{L"Test_Adapter.DeviceID=\"{C}\""});
}

}  // namespace
