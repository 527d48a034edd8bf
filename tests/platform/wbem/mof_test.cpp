// The MOF loader and writer: what a text declares reaches the repository, a bad text
// names its source and line and changes nothing, and saved MOF loads back the same.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sim/files.h>

#include "wbem_support.h"

namespace {

using namespace wbem_test;

TEST(MofLoader, LoadsClassesInstancesArraysAndEmbeddedObjects) {
  ASSERT_TRUE(sim::wbem::LoadMofText(LR"mof(
// A line comment.
#pragma namespace("\\\\.\\ROOT\\Mof")
/* A block
   comment. */
class Part { [key] uint32 Id; string Label = "none"; };
class Whole
{
  [key, Description("The name" " in two texts")] string Name;
  Part Parts[];
  object Anything;
  sint32 Numbers[] = {1, -2, 0x10};
  real32 Level;
};
instance of Whole
{
  Name = "w\tone";
  Parts = {instance of Part { Id = 1; }, instance of Part { Id = 2; Label = "two"; }};
  Anything = instance of Part { Id = 3; };
  Level = 2;
};
)mof"));
  auto whole = sim::wbem::GetInstance(L"root\\mof", L"Whole.Name=\"w\tone\"");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->Find(L"Name")->Text(), L"w\tone");
  const sim::wbem::Value* parts = whole->Find(L"Parts");
  ASSERT_EQ(parts->objects.size(), 2u);
  EXPECT_EQ(parts->type, CIM_OBJECT | CIM_FLAG_ARRAY);
  EXPECT_EQ(parts->objects[0].Find(L"Label")->Text(), L"none") << "an embedded instance takes its class's defaults";
  EXPECT_EQ(parts->objects[1].Find(L"Label")->Text(), L"two");
  EXPECT_EQ(whole->Find(L"Anything")->objects.at(0).className, L"Part");
  EXPECT_EQ(whole->Find(L"Numbers")->items, (std::vector<std::wstring>{L"1", L"-2", L"16"}));
  EXPECT_EQ(whole->Find(L"Level")->Text(), L"2");
}

TEST(MofLoader, ErrorsNameTheSourceAndLineAndChangeNothing) {
  ASSERT_TRUE(sim::wbem::LoadMofText(kRepository));
  const std::wstring before = sim::wbem::MofText();
  struct Case {
    const wchar_t* text;
    const char* error;
  };
  const Case cases[] = {
      {L"class A { string X; };\nclass B : Missing { };", "t.mof:2: superclass Missing is not defined"},
      {L"class A {\n  string X\n};", "t.mof:3: ';' was expected"},
      {L"instance of Nowhere { X = 1; };", "t.mof:1: class Nowhere is not defined"},
      {L"class A { [key] string K; };\ninstance of A\n{\n  Y = 1;\n};", "t.mof:4: class A has no property Y"},
      {L"class A { uint8 N; [key] string K; };\ninstance of A { K = \"k\"; N = 300; };",
       "t.mof:2: 300 does not fit uint8"},
      {L"class A { [key] string K; };\ninstance of A { };", "t.mof:2: a key of A has no value"},
      {L"class A { string S; };\ninstance of A { S = \"x\"; };", "t.mof:2: class A has no keys"},
      {L"class A { string S = \"open; };", "t.mof:1: text is not closed"},
      {L"class A { string S = \"a\\q\"; };", "t.mof:1: unknown escape in text"},
      {L"/* never closed\nclass A { };", "t.mof:1: comment is not closed"},
      {L"#pragma include(\"x.mof\")", "t.mof:1: pragma include is not supported"},
      {L"class A { [key] string K; Zed ref R; };\ninstance of A { K = \"k\"; R = \"not a path\"; };",
       "t.mof:2: \"not a path\" is not an object path"},
      {L"class A { boolean B = 1; };", "t.mof:1: TRUE or FALSE was expected"},
      {L"class A { string X; string X; };", "t.mof:1: property X is declared twice"},
      {L"class A { [key, key] string X; };", "t.mof:1: qualifier key is given twice"},
      {L"class A { void V; };", "t.mof:1: property V cannot be void"},
      {L"qualifier key : boolean;", "t.mof:1: a class or an instance declaration was expected"},
      {L"class A { [key] string K; string S; };\ninstance of A\n{\n  K = \"k\";\ninstance of A { K = \"j\"; };",
       "t.mof:2: the instance of A is not closed with '};'"},
      {L"class A { [key] string K; };\ninstance of A { K = \"k\";", "t.mof:2: the instance of A is not closed with '};'"},
      {L"class A { [key] string K; Zed ref R; };\ninstance of A { K = \"k\"; R = $Nowhere; };",
       "t.mof:2: alias $Nowhere is not defined"},
      {L"class A { [key] string K; };\ninstance of A as $X { K = \"a\"; };\ninstance of A as $X { K = \"b\"; };",
       "t.mof:3: alias $X is given twice"},
      {L"instance of __Namespace { Name = \"a\\\\b\"; };", "t.mof:1: an __Namespace instance needs the name of one namespace"},
  };
  for (const Case& c : cases) {
    auto result = sim::wbem::LoadMofText(std::wstring(L"#pragma namespace(\"\\\\\\\\.\\\\ROOT\\\\Test\")\n") + c.text,
                                        "t.mof");
    EXPECT_FALSE(result) << c.error;
    // The pragma took the first line.
    std::string expected = c.error;
    size_t colon = expected.find(':');
    int line = std::stoi(expected.substr(colon + 1)) + 1;
    expected = expected.substr(0, colon + 1) + std::to_string(line) + expected.substr(expected.find(':', colon + 1));
    EXPECT_EQ(result.error, expected);
    EXPECT_EQ(sim::wbem::MofText(), before) << c.error;
  }
}

// A provider registers itself as a provider's MOF does: its namespace as an __Namespace
// instance, its COM server as __Win32Provider and its classes' registrations by alias.
TEST(MofLoader, RegistersAProviderWithTheSystemClassesAndAliases) {
  ComThread com;
  ASSERT_TRUE(sim::wbem::LoadMofText(LR"mof(
#pragma namespace("\\\\.\\root")
instance of __Namespace { Name = "Maker"; };
#pragma namespace("\\\\.\\root\\Maker")
instance of __Win32Provider as $P
{
  Name = "MakerProvider";
  CLSID = "{11111111-2222-3333-4444-555555555555}";
  HostingModel = "LocalSystemHost";
};
instance of __InstanceProviderRegistration { Provider = $P; SupportsGet = TRUE; QuerySupportLevels = {"WQL:UnarySelect"}; };
instance of __MethodProviderRegistration { Provider = $p; };
[dynamic, provider("MakerProvider")] class Maker_Thing { [key] string Id; };
)mof"));
  EXPECT_TRUE(sim::wbem::NamespaceExists(L"root\\Maker"));
  EXPECT_EQ(sim::wbem::InstancePaths(L"root", L"__Namespace"), std::vector<std::wstring>{L"__Namespace.Name=\"Maker\""});
  const std::wstring provider = L"__Win32Provider.Name=\"MakerProvider\"";
  EXPECT_EQ(sim::wbem::GetProperty(L"root\\maker", provider, L"Pure")->Text(), L"TRUE") << "the documented default";
  EXPECT_EQ(sim::wbem::InstancePaths(L"root\\Maker", L"__ProviderRegistration"),
            (std::vector<std::wstring>{L"__InstanceProviderRegistration.Provider=\"__Win32Provider.Name=\\\"MakerProvider\\\"\"",
                                       L"__MethodProviderRegistration.Provider=\"__Win32Provider.Name=\\\"MakerProvider\\\"\""}));

  // The classes answer queries like any other, and the saved state loads back.
  auto services = Connect(L"\\\\.\\root\\Maker");
  CComPtr<IEnumWbemClassObject> enumerator;
  ASSERT_EQ(services->ExecQuery(CComBSTR(L"WQL"), CComBSTR(L"SELECT * FROM __Win32Provider WHERE HostingModel = \"LocalSystemHost\""),
                                0, nullptr, &enumerator),
            S_OK);
  CComPtr<IWbemClassObject> object;
  ULONG returned = 0;
  ASSERT_EQ(enumerator->Next(WBEM_INFINITE, 1, &object, &returned), S_OK);
  EXPECT_EQ(Text(object, L"CLSID"), L"{11111111-2222-3333-4444-555555555555}");
  const std::wstring saved = sim::wbem::MofText();
  EXPECT_EQ(saved.find(L"class __"), std::wstring::npos) << "system classes are not written out";
  object.Release();
  enumerator.Release();
  services.Release();
  sim::Reset();
  ASSERT_TRUE(sim::wbem::LoadMofText(saved));
  EXPECT_EQ(sim::wbem::MofText(), saved);
}

TEST(MofLoader, EmbeddedInstancesNestNoDeeperThanThePlatformAllows) {
  auto nested = [](size_t levels) {
    std::wstring text = L"class Node { [key] uint32 Id; Node Child; };\ninstance of Node { Id = 0; Child = ";
    for (size_t i = 1; i < levels; ++i) text += L"instance of Node { Child = ";
    text += L"NULL";
    for (size_t i = 1; i < levels; ++i) text += L"; }";
    return text + L"; };";
  };
  EXPECT_TRUE(sim::wbem::LoadMofText(nested(64))) << "64 levels";
  for (size_t levels : {65, 2546, 20000}) {
    sim::Reset();
    auto result = sim::wbem::LoadMofText(nested(levels), "deep.mof");
    EXPECT_FALSE(result) << levels;
    EXPECT_EQ(result.error, "deep.mof:2: embedded instances nest more than 64 levels deep") << levels;
  }
}

TEST(MofLoader, FilesInUtf8AndUtf16AndAMissingFile) {
  auto dir = sim::files::Root() / "mof";
  std::filesystem::create_directories(dir);
  {
    std::ofstream utf8(dir / "a.mof", std::ios::binary);
    utf8 << "\xEF\xBB\xBF#pragma namespace(\"\\\\\\\\.\\\\root\\\\u8\")\nclass Caf\xC3\xA9 { [key] string K; };\n";
    std::ofstream utf16(dir / "b.mof", std::ios::binary);
    // Code units: a pair for U+1F600, then a lead surrogate that no trail follows.
    std::u16string textValue = u"#pragma namespace(\"\\\\\\\\.\\\\root\\\\u16\")\nclass Wide { [key] string K; string S; };\n"
                               u"instance of Wide { K = \"x\"; S = \"\xD83D\xDE00 \xD800y\"; };\n";
    utf16 << '\xFF' << '\xFE';
    for (char16_t c : textValue) utf16 << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
  }
  EXPECT_TRUE(sim::wbem::LoadMof(dir / "a.mof"));
  EXPECT_TRUE(sim::wbem::LoadMof(dir / "b.mof"));
  EXPECT_EQ(sim::wbem::InstancePaths(L"root\\u16", L"Wide"), std::vector<std::wstring>{L"Wide.K=\"x\""});
  EXPECT_EQ(sim::wbem::GetProperty(L"root\\u16", L"Wide.K=\"x\"", L"S")->Text(), L"\U0001F600 \uFFFDy")
      << "a surrogate pair joins; a lone lead surrogate becomes U+FFFD and keeps what follows";
  EXPECT_NE(sim::wbem::MofText().find(L"class Café"), std::wstring::npos);
  auto missing = sim::wbem::LoadMof(dir / "none.mof");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("none.mof"), std::string::npos);
}

TEST(MofWriter, SavedStateLoadsBackTheSame) {
  ASSERT_TRUE(sim::wbem::LoadMofText(kRepository));
  ASSERT_TRUE(sim::wbem::SetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption", L"\"Changed \\\"here\\\"\""));
  ASSERT_TRUE(sim::wbem::SetProperty(kNamespace, L"Test_SettingEnum.Caption=\"Speed\",ParentId=\"{B}\"", L"Writable",
                                     L"NULL"));
  const std::wstring saved = sim::wbem::MofText();
  const wchar_t kState[] = L"C:\\state.mof";
  ASSERT_TRUE(sim::wbem::SaveMof(sim::files::HostPath(kState)));
  // A reset empties the sandbox too: carry the saved file across it.
  const std::string bytes = sim::files::ReadBytes(kState);
  sim::Reset();
  sim::files::WriteBytes(kState, bytes);
  auto loaded = sim::wbem::LoadMof(sim::files::HostPath(kState));
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(sim::wbem::MofText(), saved);
  EXPECT_EQ(sim::wbem::GetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption")->Text(), L"Changed \"here\"");
  EXPECT_TRUE(
      sim::wbem::GetProperty(kNamespace, L"Test_SettingEnum.Caption=\"Speed\",ParentId=\"{B}\"", L"Writable")->null)
      << "a null over a default is kept";
  EXPECT_NE(saved.find(L"[ValueMap{\"0\", \"1\", \"2\"}, Values{\"Off\", \"On\", \"Auto\"}: Amended] uint32 CurrentValue;"),
            std::wstring::npos);
  EXPECT_NE(saved.find(L"uint32 Apply([in] sint32 ClientSetHandle, [out] uint32 FollowupAction, [out] "
                       L"Test_Warning WarningMessages[]);"),
            std::wstring::npos);
  EXPECT_NE(saved.find(L"[key] Test_Team ref GroupComponent;"), std::wstring::npos);
}

TEST(MofWriter, SetPropertyRefusesWhatTheTypeCannotHold) {
  ASSERT_TRUE(sim::wbem::LoadMofText(kRepository));
  auto result = sim::wbem::SetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Caption", L"5");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, "<value>:1: a text was expected");
  EXPECT_FALSE(sim::wbem::SetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Nothing", L"5"));
  EXPECT_FALSE(sim::wbem::SetProperty(kNamespace, L"Test_Team.Name=\"T1\"", L"Name", L"\"T2\""));
  EXPECT_FALSE(sim::wbem::SetProperty(kNamespace, L"Test_Team.Name=\"T9\"", L"Caption", L"\"x\""));
}

}  // namespace
