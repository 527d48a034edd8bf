// Typed reads of provider objects: conversions, null values, failures of the read, and
// the warning and partition lists read from arrays of embedded objects.
#include "qorwmiutils.h"

#include <sim/wbem.h>

#include <string>
#include <vector>

#include "da_fixture.h"

namespace {

using datest::Narrow;
using testing::ElementsAre;

const wchar_t kValuesMof[] = LR"mof(
#pragma namespace("\\\\.\\ROOT\\BramoxQOR2")
class Qor_Values
{
  [key] string Name;
  uint32 Big;
  string BigText;
  uint16 AllOnes;
  sint32 Negative;
  sint32 Nothing;
  boolean Yes;
  uint32 Word256;
  uint64 Max64;
  string MaxText;
  string Label;
  string NoText;
  string Names[];
  string NoNames[];
  string NoElements[];
  uint32 Numbers[];
};
class Qor_Warning
{
  uint32 ErrorCode;
  string MessageText;
  uint32 MessageType;
  uint32 MessageAction;
  sint32 reserved;
  string reserved2;
};
class Qor_ShortWarning
{
  uint32 ErrorCode;
  string MessageText;
  uint32 MessageType;
  uint32 MessageAction;
  sint32 reserved;
};
class Qor_Partition
{
  string DeviceGuid;
  string Name;
  uint32 PortNumber;
  uint32 PartitionNumber;
  uint32 MaxBWPercent;
  uint32 MinBWPercent;
};
class Qor_Answer
{
  [key] string Name;
  object WarningMessages[];
  Qor_Partition Partitions[];
};
instance of Qor_Values
{
  Name = "v";
  Big = 70000;
  BigText = "70000";
  AllOnes = 65535;
  Negative = -5;
  Yes = TRUE;
  Word256 = 256;
  Max64 = 18446744073709551615;
  MaxText = "18446744073709551615";
  Label = "a \"quoted\" text";
  Names = {"a", "", "c"};
  NoElements = {};
  Numbers = {1, 2};
};
instance of Qor_Answer
{
  Name = "full";
  WarningMessages = {
    instance of Qor_Warning { ErrorCode = 0xC0000005; MessageText = "first"; MessageType = 2; MessageAction = 1;
                              reserved = 7; reserved2 = "r2"; },
    instance of Qor_ShortWarning { ErrorCode = 5; MessageText = "second"; MessageType = 3; reserved = 8; }
  };
  Partitions = {
    instance of Qor_Partition { DeviceGuid = "{P1}"; Name = "one"; PortNumber = 0; PartitionNumber = 1;
                                MaxBWPercent = 100; }
  };
};
instance of Qor_Answer { Name = "empty"; WarningMessages = {}; Partitions = {}; };
instance of Qor_Answer { Name = "null"; };
)mof";

enum class Getter { Bool, Int, Long, String, UInt64 };

const char* NameOf(Getter eGetter) {
  switch (eGetter) {
    case Getter::Bool: return "GetPropertyAsBool";
    case Getter::Int: return "GetPropertyAsInt";
    case Getter::Long: return "GetPropertyAsLong";
    case Getter::String: return "GetPropertyAsString";
    case Getter::UInt64: return "GetPropertyAsUINT64";
  }
  return "";
}

struct Read {
  HRESULT hRes;
  bool bIsNull;
  std::wstring sValue;  // the value as text; it starts as "true", 1234 or "old"
};

Read ReadWith(Getter eGetter, IWbemClassObject* pObject, const wchar_t* pszName) {
  Read cRead{S_OK, false, L""};
  switch (eGetter) {
    case Getter::Bool: {
      bool bValue = true;
      cRead.hRes = CQorWMI::GetPropertyAsBool(pObject, pszName, bValue, &cRead.bIsNull);
      cRead.sValue = bValue ? L"true" : L"false";
      break;
    }
    case Getter::Int: {
      int nValue = 1234;
      cRead.hRes = CQorWMI::GetPropertyAsInt(pObject, pszName, nValue, &cRead.bIsNull);
      cRead.sValue = std::to_wstring(nValue);
      break;
    }
    case Getter::Long: {
      LONG lValue = 1234;
      cRead.hRes = CQorWMI::GetPropertyAsLong(pObject, pszName, lValue, &cRead.bIsNull);
      cRead.sValue = std::to_wstring(lValue);
      break;
    }
    case Getter::String: {
      _bstr_t bstrValue(L"old");
      cRead.hRes = CQorWMI::GetPropertyAsString(pObject, pszName, bstrValue, &cRead.bIsNull);
      cRead.sValue = !bstrValue ? L"<null>" : static_cast<const wchar_t*>(bstrValue);
      break;
    }
    case Getter::UInt64: {
      ULONGLONG ullValue = 1234;
      cRead.hRes = CQorWMI::GetPropertyAsUINT64(pObject, pszName, ullValue, &cRead.bIsNull);
      cRead.sValue = std::to_wstring(ullValue);
      break;
    }
  }
  return cRead;
}

class TypedReads : public datest::DataAccessTest {
 protected:
  void SetUp() override {
    DataAccessTest::SetUp();
    LoadMof(kValuesMof);
    m_pServices = ConnectDirectly();
    ASSERT_TRUE(m_pServices);
  }

  ATL::CComPtr<IWbemClassObject> Get(const wchar_t* pszPath) { return GetObject(m_pServices, pszPath); }

  ATL::CComPtr<IWbemServices> m_pServices;
};

TEST_F(TypedReads, ScalarGettersConvertTheProvidersRepresentations) {
  struct Case {
    Getter eGetter;
    const wchar_t* pszProperty;
    HRESULT hRes;
    bool bIsNull;
    const wchar_t* pszValue;
  } cases[] = {
      {Getter::Int, L"Big", S_OK, false, L"4464"},
      {Getter::Int, L"BigText", S_OK, false, L"70000"},
      {Getter::Int, L"AllOnes", S_OK, false, L"-1"},
      {Getter::Int, L"Negative", S_OK, false, L"-5"},
      {Getter::Int, L"Nothing", S_OK, true, L"1234"},
      {Getter::Int, L"Missing", WBEM_E_NOT_FOUND, false, L"1234"},
      {Getter::Long, L"Big", S_OK, false, L"70000"},
      {Getter::Long, L"BigText", S_OK, false, L"70000"},
      {Getter::Long, L"Negative", S_OK, false, L"-5"},
      {Getter::Long, L"Nothing", S_OK, true, L"1234"},
      {Getter::Bool, L"Yes", S_OK, false, L"true"},
      {Getter::Bool, L"Word256", S_OK, false, L"false"},
      {Getter::Bool, L"Big", S_OK, false, L"true"},
      {Getter::Bool, L"Nothing", S_OK, true, L"true"},
      {Getter::Bool, L"Label", WBEM_E_TYPE_MISMATCH, false, L"true"},
      {Getter::UInt64, L"MaxText", S_OK, false, L"18446744073709551615"},
      {Getter::UInt64, L"Max64", S_OK, false, L"18446744073709551615"},
      {Getter::UInt64, L"Big", S_OK, false, L"70000"},
      {Getter::UInt64, L"Nothing", S_OK, true, L"1234"},
      {Getter::String, L"Label", S_OK, false, L"a \"quoted\" text"},
      {Getter::String, L"NoText", S_OK, true, L""},
      {Getter::String, L"Missing", WBEM_E_NOT_FOUND, false, L""},
      {Getter::String, L"Big", WBEM_E_TYPE_MISMATCH, false, L""},
      {Getter::String, L"__CLASS", S_OK, false, L"Qor_Values"},
  };
  ATL::CComPtr<IWbemClassObject> pValues = Get(L"Qor_Values.Name=\"v\"");
  ASSERT_TRUE(pValues);
  for (const Case& c : cases) {
    std::string sWhat = std::string(NameOf(c.eGetter)) + " of " + Narrow(c.pszProperty);
    Read cRead = ReadWith(c.eGetter, pValues, c.pszProperty);
    EXPECT_EQ(cRead.hRes, c.hRes) << sWhat;
    EXPECT_EQ(cRead.bIsNull, c.bIsNull) << sWhat;
    EXPECT_EQ(cRead.sValue, c.pszValue) << sWhat;
  }
  EXPECT_EQ(CountLogged("GetPropertyAsInt -> "), 0u) << "a failed read is the caller's to report";
  EXPECT_THAT(Log(), testing::Contains("ENTRY:  CQorWMI::GetPropertyAsInt"));
}

TEST_F(TypedReads, ALongReadSaysHowItWent) {
  ATL::CComPtr<IWbemClassObject> pValues = Get(L"Qor_Values.Name=\"v\"");
  ReadWith(Getter::Long, pValues, L"Nothing");
  EXPECT_TRUE(Logged("pInstance->Get() passed"));
  EXPECT_TRUE(Logged("variant is empty or null"));
}

TEST_F(TypedReads, AReadThatAnswersNoMoreDataWritesNothing) {
  ATL::CComPtr<IWbemClassObject> pValues = Get(L"Qor_Values.Name=\"v\"");
  for (Getter eGetter : {Getter::Bool, Getter::Int, Getter::Long, Getter::UInt64}) {
    sim::wbem::FailPropertyRead(L"Big", WBEM_S_NO_MORE_DATA);
    Read cRead = ReadWith(eGetter, pValues, L"Big");
    EXPECT_EQ(cRead.hRes, WBEM_S_NO_MORE_DATA) << NameOf(eGetter);
    EXPECT_TRUE(cRead.sValue == L"1234" || cRead.sValue == L"true") << NameOf(eGetter);
  }
}

TEST_F(TypedReads, ANullObjectIsAFailureThatLeavesTheOutputs) {
  for (Getter eGetter : {Getter::Bool, Getter::Int, Getter::Long, Getter::String, Getter::UInt64}) {
    Read cRead = ReadWith(eGetter, nullptr, L"Big");
    EXPECT_EQ(cRead.hRes, E_FAIL) << NameOf(eGetter);
    EXPECT_TRUE(Logged(std::string(NameOf(eGetter)) + " -> pInstance == NULL")) << NameOf(eGetter);
    if (eGetter == Getter::String) {
      EXPECT_TRUE(cRead.bIsNull) << "the text getter reports null before it looks at the object";
      EXPECT_EQ(cRead.sValue, L"");
    } else {
      EXPECT_FALSE(cRead.bIsNull) << NameOf(eGetter);
      EXPECT_TRUE(cRead.sValue == L"1234" || cRead.sValue == L"true") << NameOf(eGetter);
    }
  }
}

TEST_F(TypedReads, ArraysOfTextsAppendTheirNonEmptyElements) {
  struct Case {
    const wchar_t* pszProperty;
    HRESULT hRes;
    std::vector<std::wstring> vList;  // after "x", which was there before
    UINT uCount;
    const char* pszLine;
  } cases[] = {
      {L"Names", S_OK, {L"x", L"a", L"c"}, 3, nullptr},
      {L"NoElements", S_OK, {L"x"}, 0, nullptr},
      {L"NoNames", E_FAIL, {L"x"}, 99, "GetPropertyArray -> ((vValues.vt == VT_EMPTY) || (vValues.vt == VT_NULL))"},
      {L"Missing", WBEM_E_NOT_FOUND, {L"x"}, 99, "GetPropertyArray -> Get"},
      {L"Numbers", WBEM_E_TYPE_MISMATCH, {L"x"}, 99, "is not an array of texts (type 8195)"},
  };
  ATL::CComPtr<IWbemClassObject> pValues = Get(L"Qor_Values.Name=\"v\"");
  for (const Case& c : cases) {
    std::vector<_bstr_t> vList{_bstr_t(L"x")};
    UINT uCount = 99;
    EXPECT_EQ(CQorWMI::GetPropertyArray(pValues, c.pszProperty, vList, &uCount), c.hRes) << Narrow(c.pszProperty);
    std::vector<std::wstring> vTexts(vList.begin(), vList.end());
    EXPECT_EQ(vTexts, c.vList) << Narrow(c.pszProperty);
    EXPECT_EQ(uCount, c.uCount) << Narrow(c.pszProperty);
    if (c.pszLine) {
      EXPECT_TRUE(Logged(c.pszLine)) << Narrow(c.pszProperty);
    }
  }
  std::vector<_bstr_t> vList;
  EXPECT_EQ(CQorWMI::GetPropertyArray(nullptr, L"Names", vList, nullptr), E_FAIL);
  EXPECT_TRUE(Logged("GetPropertyArray -> pIWbemClassObject == NULL"));
}

TEST_F(TypedReads, WarningListsTakeEachObjectsFieldsAndEndWithTheLastRead) {
  ATL::CComPtr<IWbemClassObject> pAnswer = Get(L"Qor_Answer.Name=\"full\"");
  std::vector<WarningMessage> vWarnings(1);
  vWarnings[0].ErrorCode = 99;
  EXPECT_EQ(CQorWMI::GetPropertyWarningMessages(pAnswer, L"WarningMessages", vWarnings), WBEM_E_NOT_FOUND)
      << "the second object has no reserved2";
  ASSERT_EQ(vWarnings.size(), 3u) << "appended, not replaced";
  EXPECT_EQ(vWarnings[0].ErrorCode, 99);
  const WarningMessage& cFirst = vWarnings[1];
  EXPECT_EQ(cFirst.ErrorCode, static_cast<int>(0xC0000005u));
  EXPECT_EQ(cFirst.MessageText, L"first");
  EXPECT_EQ(cFirst.MessageType, 2);
  EXPECT_EQ(cFirst.MessageAction, 1);
  EXPECT_EQ(cFirst.reserved, 7);
  EXPECT_EQ(cFirst.reserved2, L"r2");
  const WarningMessage& cSecond = vWarnings[2];
  EXPECT_EQ(cSecond.ErrorCode, 5);
  EXPECT_EQ(cSecond.MessageText, L"second");
  EXPECT_EQ(cSecond.MessageAction, 0) << "a null MessageAction keeps the default";
  EXPECT_EQ(cSecond.reserved, 8);
  EXPECT_EQ(cSecond.reserved2, L"");
  EXPECT_THAT(Log(), testing::Contains("ENTRY:  CQorWMI::GetPropertyWarningMessages"));
}

TEST_F(TypedReads, PartitionListsKeepMinusOneForWhatTheProviderLeftOut) {
  ATL::CComPtr<IWbemClassObject> pAnswer = Get(L"Qor_Answer.Name=\"full\"");
  std::vector<Partition> vPartitions;
  EXPECT_EQ(CQorWMI::GetPropertyPartitions(pAnswer, L"Partitions", vPartitions), S_OK)
      << "the last read is that of a property the class has, null or not";
  ASSERT_EQ(vPartitions.size(), 1u);
  EXPECT_EQ(vPartitions[0].DeviceGuid, L"{P1}");
  EXPECT_EQ(vPartitions[0].Name, L"one");
  EXPECT_EQ(vPartitions[0].PortNumber, 0);
  EXPECT_EQ(vPartitions[0].PartitionNumber, 1);
  EXPECT_EQ(vPartitions[0].MaxBWPercent, 100);
  EXPECT_EQ(vPartitions[0].MinBWPercent, -1);
}

TEST_F(TypedReads, RecordReadersOnEmptyNullAndMissingArrays) {
  struct Case {
    const wchar_t* pszAnswer;
    const wchar_t* pszProperty;
    bool bWarnings;
    HRESULT hRes;
    const char* pszLine;
  } cases[] = {
      {L"empty", L"Partitions", false, S_OK, "GetPropertyPartitions -> SafeArray is empty!!"},
      {L"empty", L"WarningMessages", true, S_OK, "GetPropertyWarningMessages -> SafeArray is empty!!"},
      {L"null", L"Partitions", false, E_FAIL, "GetPropertyPartitions -> invalid data returned!!"},
      {L"null", L"WarningMessages", true, E_FAIL, "GetPropertyWarningMessages -> invalid data returned!!"},
      {L"null", L"Missing", false, WBEM_E_NOT_FOUND, "GetPropertyPartitions() - pIWbemClassObject->Get() failed!"},
      {L"null", L"Missing", true, WBEM_E_NOT_FOUND,
       "GetPropertyWarningMessages() - pIWbemClassObject->Get() failed!"},
      {L"null", L"Name", true, WBEM_E_TYPE_MISMATCH, "GetPropertyWarningMessages -> invalid array returned!!"},
  };
  for (const Case& c : cases) {
    std::string sWhat = Narrow(c.pszAnswer) + " " + Narrow(c.pszProperty);
    ATL::CComPtr<IWbemClassObject> pAnswer = Get((std::wstring(L"Qor_Answer.Name=\"") + c.pszAnswer + L"\"").c_str());
    std::vector<Partition> vPartitions;
    std::vector<WarningMessage> vWarnings;
    HRESULT hRes = c.bWarnings ? CQorWMI::GetPropertyWarningMessages(pAnswer, c.pszProperty, vWarnings)
                               : CQorWMI::GetPropertyPartitions(pAnswer, c.pszProperty, vPartitions);
    EXPECT_EQ(hRes, c.hRes) << sWhat;
    EXPECT_TRUE(vPartitions.empty() && vWarnings.empty()) << sWhat;
    EXPECT_TRUE(Logged(c.pszLine)) << sWhat;
  }
  std::vector<Partition> vPartitions;
  std::vector<WarningMessage> vWarnings;
  EXPECT_EQ(CQorWMI::GetPropertyPartitions(nullptr, L"Partitions", vPartitions), E_FAIL);
  EXPECT_EQ(CQorWMI::GetPropertyWarningMessages(nullptr, L"WarningMessages", vWarnings), E_FAIL);
  EXPECT_TRUE(Logged("GetPropertyPartitions() -> pIWbemClassObject == NULL"));
  EXPECT_TRUE(Logged("GetPropertyWarningMessages() -> pIWbemClassObject == NULL"));
}

}  // namespace
