// Conformance of the object-path parser and builder (objpath.h). The Windows build runs
// the same cases against its own parser, so they use nothing but objpath.h and ATL.
#include <atlbase.h>
#include <gtest/gtest.h>
#include <objpath.h>

#include <string>

namespace {

using ATL::CComVariant;

// A parsed path in one line: server|namespaces|class|keys, keys as name=value with the
// VARIANT type (s text, i number, l 64-bit number, b Boolean), "@" for a singleton.
std::wstring Describe(ParsedObjectPath* path) {
  std::wstring result = (path->m_pServer ? path->m_pServer : L"-") + std::wstring(L"|");
  for (DWORD i = 0; i < path->m_dwNumNamespaces; ++i) result += (i ? L"\\" : L"") + std::wstring(path->m_paNamespaces[i]);
  result += L"|" + std::wstring(path->m_pClass ? path->m_pClass : L"-") + L"|";
  if (path->m_bSingletonObj) result += L"@";
  for (DWORD i = 0; i < path->m_dwNumKeys; ++i) {
    const KeyRef* key = path->m_paKeys[i];
    if (i) result += L",";
    result += (key->m_pName ? key->m_pName : L"") + std::wstring(L"=");
    const VARIANT& v = key->m_vValue;
    if (v.vt == VT_BSTR) result += L"s:" + std::wstring(v.bstrVal);
    if (v.vt == VT_I4) result += L"i:" + std::to_wstring(v.lVal);
    if (v.vt == VT_I8) result += L"l:" + std::to_wstring(v.llVal);
    if (v.vt == VT_BOOL) result += v.boolVal ? L"b:TRUE" : L"b:FALSE";
  }
  return result;
}

TEST(ObjectPathParser, ParsesTheDocumentedForms) {
  struct Case {
    const wchar_t* path;
    const wchar_t* parsed;
  };
  const Case cases[] = {
      {L"Win32_Thing", L"-||Win32_Thing|"},
      {L"MyClass.MyProp=\"e:\"", L"-||MyClass|MyProp=s:e:"},
      {L"MyClass=\"e:\"", L"-||MyClass|=s:e:"},
      {L"MyOtherClass.FirstKey=1,SecondKey=2", L"-||MyOtherClass|FirstKey=i:1,SecondKey=i:2"},
      {L"MyClass=@", L"-||MyClass|@"},
      {L"\\\\Server\\Namespace:Class.KeyName=\"KeyValue\"", L"Server|Namespace|Class|KeyName=s:KeyValue"},
      {L"\\\\127.0.0.1\\ROOT\\BramoxQOR2:Sulan_VLAN.Name=\"{V}\"", L"127.0.0.1|ROOT\\BramoxQOR2|Sulan_VLAN|Name=s:{V}"},
      {L"//./root/cimv2:Win32_LogicalDisk.DeviceID=\"C:\"", L".|root\\cimv2|Win32_LogicalDisk|DeviceID=s:C:"},
      {L"root\\cimv2:Win32_Directory.Name=\"C:\\\\\"", L"-|root\\cimv2|Win32_Directory|Name=s:C:\\"},
      {L"C.K='it\"s'", L"-||C|K=s:it\"s"},
      {L"C.K='say \\'hi\\''", L"-||C|K=s:say 'hi'"},
      {L"C.K=\"say \\\"hi\\\"\"", L"-||C|K=s:say \"hi\""},
      {L"C.K=\"a,b.c=d\"", L"-||C|K=s:a,b.c=d"},
      {L"C.K=0x1F", L"-||C|K=i:31"},
      {L"C.K=-7", L"-||C|K=i:-7"},
      {L"C.K=10000000000", L"-||C|K=l:10000000000"},
      {L"C.K=TRUE,L=false", L"-||C|K=b:TRUE,L=b:FALSE"},
      {L"C.Ref=\"\\\\\\\\H\\\\root:D.N=\\\"x\\\"\"", L"-||C|Ref=s:\\\\H\\root:D.N=\"x\""},
  };
  CObjectPathParser parser;
  for (const Case& c : cases) {
    ParsedObjectPath* parsed = nullptr;
    ASSERT_EQ(parser.Parse(c.path, &parsed), CObjectPathParser::NoError) << c.path;
    EXPECT_EQ(Describe(parsed), c.parsed) << c.path;
    parser.Free(parsed);
  }
}

TEST(ObjectPathParser, RefusesMalformedPaths) {
  const wchar_t* cases[] = {
      L"",
      L"Class.",
      L"Class.Key",
      L"Class.Key=",
      L"Class.Key=\"open",
      L"Class.Key='open",
      L"Class.Key=\"a\"x",
      L"Class.Key=bare",
      L"Class.Key=\"a\",",
      L"Class.Key = \"a\"",
      L" Class",
      L"Class Name",
      L"Class=@x",
      L"1Class",
      L"\\\\server",
      L"\\\\server\\ns",
      L"\\\\\\ns:Class",
      L"ns:",
      L"Class.Key=\"a\\",
      L"Class.Key=0x",
      L"Class.Key=99999999999999999999",
  };
  CObjectPathParser parser;
  for (const wchar_t* path : cases) {
    ParsedObjectPath* parsed = reinterpret_cast<ParsedObjectPath*>(1);
    EXPECT_EQ(parser.Parse(path, &parsed), CObjectPathParser::SyntaxError) << path;
    EXPECT_EQ(parsed, nullptr) << path;
  }
  ParsedObjectPath* parsed = nullptr;
  EXPECT_EQ(parser.Parse(nullptr, &parsed), CObjectPathParser::InvalidParameter);
}

TEST(ObjectPathParser, FlagsDecideWhichPartsMayBeMissing) {
  ParsedObjectPath* parsed = nullptr;
  CObjectPathParser absolute(e_ParserAbsoluteNamespaceOnly);
  EXPECT_EQ(absolute.Parse(L"Class.Key=1", &parsed), CObjectPathParser::SyntaxError);
  ASSERT_EQ(absolute.Parse(L"\\\\.\\root:Class.Key=1", &parsed), CObjectPathParser::NoError);
  absolute.Free(parsed);
  CObjectPathParser all(e_ParserAcceptAll);
  ASSERT_EQ(all.Parse(L"\\\\.\\root\\x", &parsed), CObjectPathParser::NoError);
  EXPECT_EQ(Describe(parsed), L".|root\\x|-|");
  EXPECT_FALSE(parsed->IsObject());
  all.Free(parsed);
}

TEST(ObjectPathParser, UnparseEscapesAndRoundTrips) {
  struct Case {
    const wchar_t* text;  // a key value
    const wchar_t* path;  // what Unparse builds
  };
  const Case cases[] = {
      {L"plain", L"Sulan_VLAN.Name=\"plain\",SystemName=\"HOST\""},
      {L"a\"b", L"Sulan_VLAN.Name=\"a\\\"b\",SystemName=\"HOST\""},
      {L"a\\b", L"Sulan_VLAN.Name=\"a\\\\b\",SystemName=\"HOST\""},
      {L"\",SystemName=\"EVIL", L"Sulan_VLAN.Name=\"\\\",SystemName=\\\"EVIL\",SystemName=\"HOST\""},
      {L"", L"Sulan_VLAN.Name=\"\",SystemName=\"HOST\""},
  };
  CObjectPathParser parser;
  for (const Case& c : cases) {
    ParsedObjectPath built;
    built.SetClassName(L"Sulan_VLAN");
    CComVariant name(c.text), system(L"HOST");
    ASSERT_TRUE(built.AddKeyRef(L"Name", &name));
    ASSERT_TRUE(built.AddKeyRef(L"SystemName", &system));
    LPWSTR text = nullptr;
    ASSERT_EQ(CObjectPathParser::Unparse(&built, &text), CObjectPathParser::NoError) << c.text;
    EXPECT_STREQ(text, c.path);

    ParsedObjectPath* parsed = nullptr;
    ASSERT_EQ(parser.Parse(text, &parsed), CObjectPathParser::NoError) << c.path;
    ASSERT_EQ(parsed->m_dwNumKeys, 2u) << "a quote in the value stays inside one key: " << c.path;
    EXPECT_STREQ(parsed->m_paKeys[0]->m_vValue.bstrVal, c.text);
    LPWSTR again = nullptr;
    ASSERT_EQ(CObjectPathParser::Unparse(parsed, &again), CObjectPathParser::NoError);
    EXPECT_STREQ(again, text) << "parse and unparse give the same text";
    parser.Free(again);
    parser.Free(text);
    parser.Free(parsed);
  }
}

TEST(ObjectPathParser, UnparseOfNumbersServersAndSingletons) {
  ParsedObjectPath built;
  built.m_pServer = new wchar_t[5]{L'H', L'O', L'S', L'T', 0};
  built.AddNamespace(L"ROOT");
  built.AddNamespace(L"X");
  built.SetClassName(L"C");
  CComVariant number(42), flag(true);
  built.AddKeyRef(L"N", &number);
  built.AddKeyRef(L"B", &flag);
  built.AddKeyRef(L"n", &number);
  LPWSTR text = nullptr;
  ASSERT_EQ(CObjectPathParser::Unparse(&built, &text), CObjectPathParser::NoError);
  EXPECT_STREQ(text, L"\\\\HOST\\ROOT\\X:C.n=42,B=TRUE") << "a key of the same name replaces the first in its place";
  CObjectPathParser().Free(text);

  ParsedObjectPath single;
  single.SetClassName(L"S");
  single.m_bSingletonObj = TRUE;
  ASSERT_EQ(CObjectPathParser::Unparse(&single, &text), CObjectPathParser::NoError);
  EXPECT_STREQ(text, L"S=@");
  CObjectPathParser().Free(text);

  ParsedObjectPath noClass;
  EXPECT_EQ(CObjectPathParser::Unparse(&noClass, &text), CObjectPathParser::InvalidParameter);
  ParsedObjectPath badKey;
  badKey.SetClassName(L"C");
  CComVariant real(1.5);
  badKey.AddKeyRef(L"R", &real);
  EXPECT_EQ(CObjectPathParser::Unparse(&badKey, &text), CObjectPathParser::InvalidParameter);
}

}  // namespace
