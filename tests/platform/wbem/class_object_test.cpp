// Conformance of IWbemClassObject: typed reads and writes, system properties, names,
// property enumeration, qualifiers, instances spawned and cloned, method signatures.
#include "wbem_support.h"

namespace {

using namespace wbem_test;

class ClassObject : public Repository {
 protected:
  CComPtr<IWbemClassObject> Jumbo() { return Get(L"Test_SettingInt.Caption=\"Jumbo\",ParentId=\"{A}\""); }
  CComPtr<IWbemClassObject> Speed() { return Get(L"Test_SettingEnum.Caption=\"Speed\",ParentId=\"{A}\""); }
};

TEST_F(ClassObject, GetGivesEachCimTypeAsTheClientConventionsSay) {
  struct Case {
    const wchar_t* property;
    CIMTYPE type;
    VARTYPE vt;
    const wchar_t* text;
  };
  const Case cases[] = {
      {L"Caption", CIM_STRING, VT_BSTR, L"Jumbo"},
      {L"CurrentValue", CIM_SINT32, VT_I4, L"70000"},
      {L"Max", CIM_UINT32, VT_I4, L"100"},
      {L"Small", CIM_SINT8, VT_I2, L"-5"},
      {L"Byte", CIM_UINT8, VT_UI1, L"200"},
      {L"Short", CIM_SINT16, VT_I2, L"-300"},
      {L"Word", CIM_UINT16, VT_I4, L"65535"},
      {L"Letter", CIM_CHAR16, VT_I2, L"120"},
      {L"Ratio", CIM_REAL64, VT_R8, L"0.5"},
      {L"Changed", CIM_DATETIME, VT_BSTR, L"20240102030405.000000+000"},
      {L"Writable", CIM_BOOLEAN, VT_BOOL, L"TRUE"},
  };
  CComPtr<IWbemClassObject> jumbo = Jumbo();
  for (const Case& c : cases) {
    CComVariant value;
    CIMTYPE type = -1;
    LONG flavor = -1;
    ASSERT_EQ(jumbo->Get(c.property, 0, &value, &type, &flavor), WBEM_S_NO_ERROR) << Narrow(c.property);
    EXPECT_EQ(type, c.type) << Narrow(c.property);
    EXPECT_EQ(value.vt, c.vt) << Narrow(c.property);
    EXPECT_EQ(Text(jumbo, c.property), c.text) << Narrow(c.property);
  }
}

TEST_F(ClassObject, SixtyFourBitNumbersComeAsDecimalText) {
  CComPtr<IWbemClassObject> speed = Speed();
  CComVariant detail, offset;
  ASSERT_EQ(speed->Get(L"Detail", 0, &detail, nullptr, nullptr), S_OK);
  ASSERT_EQ(speed->Get(L"Offset", 0, &offset, nullptr, nullptr), S_OK);
  ASSERT_EQ(detail.vt, VT_BSTR);
  EXPECT_STREQ(detail.bstrVal, L"18446744073709551615");
  EXPECT_STREQ(offset.bstrVal, L"-9000000000");
}

TEST_F(ClassObject, ArraysAreSafeArraysFromIndexZeroAndNullsAreVtNull) {
  CComPtr<IWbemClassObject> speed = Speed();
  CComVariant values;
  CIMTYPE type = 0;
  ASSERT_EQ(speed->Get(L"PossibleValues", 0, &values, &type, nullptr), S_OK);
  EXPECT_EQ(type, CIM_STRING | CIM_FLAG_ARRAY);
  ASSERT_EQ(values.vt, VT_ARRAY | VT_BSTR);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(values.parray, &copy), S_OK);
  EXPECT_EQ(TakeNames(copy), (std::vector<std::wstring>{L"0", L"1", L"2"}));

  CComVariant description;
  ASSERT_EQ(speed->Get(L"Description", 0, &description, &type, nullptr), S_OK);
  EXPECT_EQ(description.vt, VT_NULL) << "no value in the MOF and no default";
  EXPECT_EQ(type, CIM_STRING);

  CComPtr<IWbemClassObject> other = Get(L"Test_SettingEnum.Caption=\"Speed\",ParentId=\"{B}\"");
  CComVariant empty;
  ASSERT_EQ(other->Get(L"PossibleValues", 0, &empty, nullptr, nullptr), S_OK);
  ASSERT_EQ(empty.vt, VT_ARRAY | VT_BSTR);
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetUBound(empty.parray, 1, &upper), S_OK);
  EXPECT_EQ(upper, -1) << "an empty array is not a null value";
}

TEST_F(ClassObject, GetRefusesBadArgumentsAndUnknownNamesWithoutTouchingTheValue) {
  CComPtr<IWbemClassObject> jumbo = Jumbo();
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = 7;
  EXPECT_EQ(jumbo->Get(L"NoSuchProperty", 0, &value, nullptr, nullptr), WBEM_E_NOT_FOUND);
  EXPECT_EQ(jumbo->Get(nullptr, 0, &value, nullptr, nullptr), WBEM_E_INVALID_PARAMETER);
  EXPECT_EQ(jumbo->Get(L"Caption", 1, &value, nullptr, nullptr), WBEM_E_INVALID_PARAMETER);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 7);
  EXPECT_EQ(jumbo->Get(L"caption", 0, nullptr, nullptr, nullptr), S_OK) << "names are matched without case";
}

TEST_F(ClassObject, SystemPropertiesOfInstancesAndClasses) {
  CComPtr<IWbemClassObject> jumbo = Jumbo();
  const std::wstring relpath = L"Test_SettingInt.Caption=\"Jumbo\",ParentId=\"{A}\"";
  EXPECT_EQ(Text(jumbo, L"__CLASS"), L"Test_SettingInt");
  EXPECT_EQ(Text(jumbo, L"__SUPERCLASS"), L"Test_Setting");
  EXPECT_EQ(Text(jumbo, L"__DYNASTY"), L"Test_Setting");
  EXPECT_EQ(Text(jumbo, L"__GENUS"), L"2");
  EXPECT_EQ(Text(jumbo, L"__RELPATH"), relpath);
  EXPECT_EQ(Text(jumbo, L"__NAMESPACE"), L"ROOT\\Test");
  EXPECT_EQ(Text(jumbo, L"__SERVER"), L"WIN-HOST");
  EXPECT_EQ(Text(jumbo, L"__PATH"), L"\\\\WIN-HOST\\ROOT\\Test:" + relpath);
  EXPECT_EQ(Text(jumbo, L"__PROPERTY_COUNT"), L"13");
  LONG flavor = 0;
  EXPECT_EQ(jumbo->Get(L"__PATH", 0, nullptr, nullptr, &flavor), S_OK);
  EXPECT_EQ(flavor, WBEM_FLAVOR_ORIGIN_SYSTEM);

  CComPtr<IWbemClassObject> cls = Get(L"Test_SettingInt");
  EXPECT_EQ(Text(cls, L"__GENUS"), L"1");
  EXPECT_EQ(Text(cls, L"__RELPATH"), L"Test_SettingInt");
  EXPECT_EQ(Text(cls, L"__PATH"), L"\\\\WIN-HOST\\ROOT\\Test:Test_SettingInt");
  CComVariant derivation;
  ASSERT_EQ(cls->Get(L"__DERIVATION", 0, &derivation, nullptr, nullptr), S_OK);
  ASSERT_EQ(derivation.vt, VT_ARRAY | VT_BSTR);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(derivation.parray, &copy), S_OK);
  EXPECT_EQ(TakeNames(copy), std::vector<std::wstring>{L"Test_Setting"});
  EXPECT_EQ(Text(Get(L"Test_Setting"), L"__SUPERCLASS"), L"NULL");
}

TEST_F(ClassObject, PutConvertsToThePropertyTypeOrRefuses) {
  CComPtr<IWbemClassObject> jumbo = Jumbo();
  struct Case {
    const char* what;
    const wchar_t* property;
    CComVariant value;
    HRESULT expected;
    const wchar_t* after;
  };
  const Case cases[] = {
      {"VT_I4 into sint32", L"CurrentValue", CComVariant(9000), S_OK, L"9000"},
      {"VT_BSTR of digits into sint32", L"CurrentValue", CComVariant(L"-12"), S_OK, L"-12"},
      {"VT_I4 -1 into uint32 reads back as its VT_I4 bits", L"Max", CComVariant(-1), S_OK, L"-1"},
      {"VT_I4 70000 into uint16 does not fit", L"Word", CComVariant(70000), WBEM_E_TYPE_MISMATCH, L"65535"},
      {"VT_BSTR into boolean", L"Writable", CComVariant(L"yes"), WBEM_E_TYPE_MISMATCH, L"TRUE"},
      {"VT_BOOL into boolean", L"Writable", CComVariant(false), S_OK, L"FALSE"},
      {"VT_I4 into string", L"Description", CComVariant(5), WBEM_E_TYPE_MISMATCH, L"Jumbo \"frames\""},
      {"VT_NULL clears", L"Description", [] {
         CComVariant v;
         v.vt = VT_NULL;
         return v;
       }(), S_OK, L"NULL"},
      {"unknown property of an instance", L"Nothing", CComVariant(1), WBEM_E_NOT_FOUND, nullptr},
      {"system property", L"__CLASS", CComVariant(L"x"), WBEM_E_READ_ONLY, nullptr},
  };
  for (const Case& c : cases) {
    CComVariant value(c.value);
    EXPECT_EQ(jumbo->Put(c.property, 0, &value, 0), c.expected) << c.what;
    if (c.after) {
      EXPECT_EQ(Text(jumbo, c.property), c.after) << c.what;
    }
  }
  CComVariant five(5);
  EXPECT_EQ(jumbo->Put(L"CurrentValue", 0, &five, CIM_STRING), WBEM_E_TYPE_MISMATCH) << "a type other than the property's";
  EXPECT_EQ(jumbo->Put(L"CurrentValue", 0, &five, CIM_SINT32), S_OK) << "the property's own type";
  EXPECT_EQ(jumbo->Put(L"CurrentValue", 1, &five, 0), WBEM_E_INVALID_PARAMETER);
}

TEST_F(ClassObject, PutOfAStringArrayAndOfAnEmptyVariantArray) {
  CComPtr<IWbemClassObject> speed = Speed();
  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG index = 0;
  CComBSTR a(L"a"), b(L"b");
  SafeArrayPutElement(texts, &index, a);
  index = 1;
  SafeArrayPutElement(texts, &index, b);
  CComVariant value;
  value.vt = VT_ARRAY | VT_BSTR;
  value.parray = texts;
  ASSERT_EQ(speed->Put(L"PossibleValues", 0, &value, 0), S_OK);
  CComVariant back;
  ASSERT_EQ(speed->Get(L"PossibleValues", 0, &back, nullptr, nullptr), S_OK);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(back.parray, &copy), S_OK);
  EXPECT_EQ(TakeNames(copy), (std::vector<std::wstring>{L"a", L"b"}));

  CComVariant empty;
  empty.vt = VT_ARRAY | VT_VARIANT;
  empty.parray = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  EXPECT_EQ(speed->Put(L"PossibleValues", 0, &empty, 0), S_OK) << "an empty array of any element type";
  CComVariant scalar(L"x");
  EXPECT_EQ(speed->Put(L"PossibleValues", 0, &scalar, 0), WBEM_E_TYPE_MISMATCH) << "a scalar for an array";
}

TEST_F(ClassObject, ChangesStayInTheObjectUntilPutInstance) {
  CComPtr<IWbemClassObject> jumbo = Jumbo();
  CComVariant value(1);
  ASSERT_EQ(jumbo->Put(L"CurrentValue", 0, &value, 0), S_OK);
  EXPECT_EQ(Text(Jumbo(), L"CurrentValue"), L"70000");
}

TEST_F(ClassObject, GetNamesSelectsByFlagsAndQualifiers) {
  CComPtr<IWbemClassObject> speed = Speed();
  struct Case {
    const char* what;
    const wchar_t* qualifier;
    LONG flags;
    std::vector<std::wstring> names;
  };
  const std::vector<std::wstring> own = {L"Caption", L"ParentId", L"Description", L"Writable",
                                         L"CurrentValue", L"PossibleValues", L"Detail", L"Offset"};
  std::vector<std::wstring> all = {L"__GENUS",  L"__CLASS",     L"__SUPERCLASS", L"__DYNASTY",
                                   L"__RELPATH", L"__PROPERTY_COUNT", L"__DERIVATION", L"__SERVER",
                                   L"__NAMESPACE", L"__PATH"};
  std::vector<std::wstring> system = all;
  all.insert(all.end(), own.begin(), own.end());
  const Case cases[] = {
      {"always", nullptr, WBEM_FLAG_ALWAYS, all},
      {"non-system", nullptr, WBEM_FLAG_NONSYSTEM_ONLY, own},
      {"system", nullptr, WBEM_FLAG_SYSTEM_ONLY, system},
      {"keys", nullptr, WBEM_FLAG_KEYS_ONLY, {L"Caption", L"ParentId"}},
      {"local", nullptr, WBEM_FLAG_LOCAL_ONLY, {L"CurrentValue", L"PossibleValues", L"Detail", L"Offset"}},
      {"propagated", nullptr, WBEM_FLAG_PROPAGATED_ONLY, {L"Caption", L"ParentId", L"Description", L"Writable"}},
      {"with the key qualifier", L"key", WBEM_FLAG_ONLY_IF_TRUE, {L"Caption", L"ParentId"}},
      {"with ValueMap", L"ValueMap", WBEM_FLAG_ONLY_IF_TRUE, {L"CurrentValue"}},
      {"with Values, amended and so hidden", L"Values", WBEM_FLAG_ONLY_IF_TRUE, {}},
  };
  for (const Case& c : cases) {
    SAFEARRAY* names = nullptr;
    ASSERT_EQ(speed->GetNames(c.qualifier, c.flags, nullptr, &names), S_OK) << c.what;
    EXPECT_EQ(TakeNames(names), c.names) << c.what;
  }
  SAFEARRAY* names = nullptr;
  EXPECT_EQ(speed->GetNames(nullptr, WBEM_FLAG_ONLY_IF_TRUE, nullptr, &names), WBEM_E_INVALID_PARAMETER)
      << "a qualifier condition without a name";
  EXPECT_EQ(speed->GetNames(nullptr, WBEM_FLAG_KEYS_ONLY | WBEM_FLAG_REFS_ONLY, nullptr, &names),
            WBEM_E_INVALID_PARAMETER);
  EXPECT_EQ(speed->GetNames(nullptr, 0, nullptr, nullptr), WBEM_E_INVALID_PARAMETER);
}

TEST_F(ClassObject, EnumerationWalksThePropertiesThenReportsNoMoreData) {
  CComPtr<IWbemClassObject> jumbo = Jumbo();
  ASSERT_EQ(jumbo->BeginEnumeration(WBEM_FLAG_KEYS_ONLY), S_OK);
  std::vector<std::wstring> seen;
  while (true) {
    BSTR name = nullptr;
    CComVariant value;
    CIMTYPE type = 0;
    HRESULT hr = jumbo->Next(0, &name, &value, &type, nullptr);
    if (hr == WBEM_S_NO_MORE_DATA) break;
    ASSERT_EQ(hr, S_OK);
    seen.push_back(std::wstring(name) + L"=" + value.bstrVal);
    SysFreeString(name);
  }
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"Caption=Jumbo", L"ParentId={A}"}));
  EXPECT_EQ(jumbo->EndEnumeration(), S_OK);
  EXPECT_EQ(jumbo->Next(0, nullptr, nullptr, nullptr, nullptr), WBEM_E_UNEXPECTED) << "after EndEnumeration";
  EXPECT_EQ(jumbo->BeginEnumeration(WBEM_FLAG_ONLY_IF_TRUE), WBEM_E_INVALID_PARAMETER);
}

TEST_F(ClassObject, PropertyQualifiersOfTheClassWithAndWithoutAmendedOnes) {
  CComPtr<IWbemClassObject> amended = Get(L"Test_SettingEnum", WBEM_FLAG_USE_AMENDED_QUALIFIERS);
  CComPtr<IWbemQualifierSet> qualifiers;
  ASSERT_EQ(amended->GetPropertyQualifierSet(L"CurrentValue", &qualifiers), S_OK);
  CComVariant values;
  LONG flavor = 0;
  ASSERT_EQ(qualifiers->Get(L"Values", 0, &values, &flavor), S_OK);
  ASSERT_EQ(values.vt, VT_ARRAY | VT_BSTR);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(values.parray, &copy), S_OK);
  EXPECT_EQ(TakeNames(copy), (std::vector<std::wstring>{L"Off", L"On", L"Auto"}));
  EXPECT_EQ(flavor & WBEM_FLAVOR_AMENDED, WBEM_FLAVOR_AMENDED);
  SAFEARRAY* names = nullptr;
  ASSERT_EQ(qualifiers->GetNames(0, &names), S_OK);
  EXPECT_EQ(TakeNames(names), (std::vector<std::wstring>{L"ValueMap", L"Values"}));

  CComPtr<IWbemClassObject> plain = Get(L"Test_SettingEnum");
  CComPtr<IWbemQualifierSet> hidden;
  ASSERT_EQ(plain->GetPropertyQualifierSet(L"CurrentValue", &hidden), S_OK);
  CComVariant none;
  EXPECT_EQ(hidden->Get(L"Values", 0, &none, nullptr), WBEM_E_NOT_FOUND)
      << "amended qualifiers come only with WBEM_FLAG_USE_AMENDED_QUALIFIERS";

  CComPtr<IWbemQualifierSet> inherited;
  ASSERT_EQ(plain->GetPropertyQualifierSet(L"Caption", &inherited), S_OK);
  ASSERT_EQ(inherited->Get(L"key", 0, nullptr, &flavor), S_OK);
  EXPECT_EQ(flavor & WBEM_FLAVOR_ORIGIN_PROPAGATED, WBEM_FLAVOR_ORIGIN_PROPAGATED);
  CComPtr<IWbemQualifierSet> unused;
  EXPECT_EQ(plain->GetPropertyQualifierSet(L"__PATH", &unused), WBEM_E_SYSTEM_PROPERTY);
  EXPECT_EQ(plain->GetPropertyQualifierSet(L"Nothing", &unused), WBEM_E_NOT_FOUND);
}

TEST_F(ClassObject, QualifierSetEnumeration) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_Setting");
  CComPtr<IWbemQualifierSet> qualifiers;
  ASSERT_EQ(cls->GetQualifierSet(&qualifiers), S_OK);
  ASSERT_EQ(qualifiers->BeginEnumeration(0), S_OK);
  BSTR name = nullptr;
  CComVariant value;
  ASSERT_EQ(qualifiers->Next(0, &name, &value, nullptr), S_OK);
  EXPECT_STREQ(name, L"Description");
  EXPECT_STREQ(value.bstrVal, L"A setting of a device");
  SysFreeString(name);
  EXPECT_EQ(qualifiers->Next(0, nullptr, nullptr, nullptr), WBEM_S_NO_MORE_DATA);
  EXPECT_EQ(qualifiers->EndEnumeration(), S_OK);
}

TEST_F(ClassObject, SpawnInstanceTakesTheClassDefaultsAndCloneIsIndependent) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_SettingInt");
  CComPtr<IWbemClassObject> instance;
  ASSERT_EQ(cls->SpawnInstance(0, &instance), S_OK);
  EXPECT_EQ(Text(instance, L"__GENUS"), L"2");
  EXPECT_EQ(Text(instance, L"Max"), L"100");
  EXPECT_EQ(Text(instance, L"Writable"), L"TRUE") << "a default of the base class";
  EXPECT_EQ(Text(instance, L"__RELPATH"), L"NULL") << "no keys yet";
  CComVariant caption(L"New"), parent(L"{Z}");
  ASSERT_EQ(instance->Put(L"Caption", 0, &caption, 0), S_OK);
  ASSERT_EQ(instance->Put(L"ParentId", 0, &parent, 0), S_OK);
  EXPECT_EQ(Text(instance, L"__RELPATH"), L"Test_SettingInt.Caption=\"New\",ParentId=\"{Z}\"");

  CComPtr<IWbemClassObject> copy;
  ASSERT_EQ(instance->Clone(&copy), S_OK);
  CComVariant other(L"Other");
  ASSERT_EQ(copy->Put(L"Caption", 0, &other, 0), S_OK);
  EXPECT_EQ(Text(instance, L"Caption"), L"New");
  EXPECT_EQ(copy->InheritsFrom(L"Test_Setting"), S_OK);
  EXPECT_EQ(copy->InheritsFrom(L"Test_Team"), WBEM_S_FALSE);
  EXPECT_EQ(cls->SpawnInstance(1, &copy.p), WBEM_E_INVALID_PARAMETER);
}

TEST_F(ClassObject, PutOnAClassAddsAPropertyAndDeleteResetsAnInstance) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_Team");
  CComVariant count(3);
  ASSERT_EQ(cls->Put(L"Members", 0, &count, 0), S_OK);
  CIMTYPE type = 0;
  EXPECT_EQ(cls->Get(L"Members", 0, nullptr, &type, nullptr), S_OK);
  EXPECT_EQ(type, CIM_SINT32);
  EXPECT_EQ(cls->Put(L"_Hidden", 0, &count, 0), WBEM_E_INVALID_PARAMETER);
  EXPECT_EQ(Text(Get(L"Test_Team"), L"__PROPERTY_COUNT"), L"2") << "the repository's class is unchanged";

  CComPtr<IWbemClassObject> jumbo = Jumbo();
  EXPECT_EQ(jumbo->Delete(L"Max"), WBEM_S_RESET_TO_DEFAULT);
  EXPECT_EQ(jumbo->Delete(L"__PATH"), WBEM_E_SYSTEM_PROPERTY);
  EXPECT_EQ(jumbo->Delete(L"Nothing"), WBEM_E_NOT_FOUND);
}

TEST_F(ClassObject, GetMethodGivesParameterClasses) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_Service");
  CComPtr<IWbemClassObject> in, out;
  ASSERT_EQ(cls->GetMethod(L"Apply", 0, &in, &out), S_OK);
  ASSERT_TRUE(in);
  ASSERT_TRUE(out);
  EXPECT_EQ(Text(in, L"__CLASS"), L"__PARAMETERS");
  EXPECT_EQ(Text(in, L"__GENUS"), L"1");
  SAFEARRAY* names = nullptr;
  ASSERT_EQ(in->GetNames(nullptr, WBEM_FLAG_NONSYSTEM_ONLY, nullptr, &names), S_OK);
  EXPECT_EQ(TakeNames(names), std::vector<std::wstring>{L"ClientSetHandle"});
  ASSERT_EQ(out->GetNames(nullptr, WBEM_FLAG_NONSYSTEM_ONLY, nullptr, &names), S_OK);
  EXPECT_EQ(TakeNames(names), (std::vector<std::wstring>{L"FollowupAction", L"WarningMessages", L"ReturnValue"}));
  CComPtr<IWbemQualifierSet> qualifiers;
  ASSERT_EQ(in->GetPropertyQualifierSet(L"ClientSetHandle", &qualifiers), S_OK);
  EXPECT_EQ(qualifiers->Get(L"in", 0, nullptr, nullptr), S_OK);

  CComPtr<IWbemClassObject> noIn, noOutValue;
  ASSERT_EQ(cls->GetMethod(L"BeginApply", 0, &noIn, &noOutValue), S_OK);
  EXPECT_FALSE(noIn) << "a method without in-parameters has no in-signature";
  EXPECT_EQ(Text(noOutValue, L"ClientSetHandle"), L"NULL");
  CComPtr<IWbemClassObject> unused;
  EXPECT_EQ(cls->GetMethod(L"Nothing", 0, &unused, nullptr), WBEM_E_NOT_FOUND);
  CComPtr<IWbemClassObject> instance = Get(L"Test_Service.Name=\"Core\"");
  EXPECT_EQ(instance->GetMethod(L"Apply", 0, &unused, nullptr), WBEM_E_ILLEGAL_OPERATION)
      << "methods are read from class definitions";
}

TEST_F(ClassObject, EmbeddedObjectsAreCopiedInAndOut) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_Service");
  CComPtr<IWbemClassObject> out;
  ASSERT_EQ(cls->GetMethod(L"Apply", 0, nullptr, &out), S_OK);
  CComPtr<IWbemClassObject> warningClass = Get(L"Test_Warning");
  CComPtr<IWbemClassObject> warning;
  ASSERT_EQ(warningClass->SpawnInstance(0, &warning), S_OK);
  CComVariant code(5);
  ASSERT_EQ(warning->Put(L"ErrorCode", 0, &code, 0), S_OK);

  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(array, &index, static_cast<IUnknown*>(warning.p)), S_OK);
  CComVariant warnings;
  warnings.vt = VT_ARRAY | VT_UNKNOWN;
  warnings.parray = array;
  ASSERT_EQ(out->Put(L"WarningMessages", 0, &warnings, 0), S_OK);
  CComVariant later(6);
  ASSERT_EQ(warning->Put(L"ErrorCode", 0, &later, 0), S_OK);

  CComVariant back;
  ASSERT_EQ(out->Get(L"WarningMessages", 0, &back, nullptr, nullptr), S_OK);
  ASSERT_EQ(back.vt, VT_ARRAY | VT_UNKNOWN);
  IUnknown* element = nullptr;
  ASSERT_EQ(SafeArrayGetElement(back.parray, &index, &element), S_OK);
  CComPtr<IWbemClassObject> embedded;
  ASSERT_EQ(element->QueryInterface(&embedded.p), S_OK);
  element->Release();
  EXPECT_EQ(Text(embedded, L"ErrorCode"), L"5") << "Put copies the embedded object";
  EXPECT_EQ(Text(embedded, L"__PATH"), L"NULL") << "an embedded object has no path";

  CComVariant wrongClass;
  wrongClass.vt = VT_ARRAY | VT_UNKNOWN;
  wrongClass.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
  CComPtr<IWbemClassObject> team = Get(L"Test_Team.Name=\"T1\"");
  ASSERT_EQ(SafeArrayPutElement(wrongClass.parray, &index, static_cast<IUnknown*>(team.p)), S_OK);
  EXPECT_EQ(out->Put(L"WarningMessages", 0, &wrongClass, 0), WBEM_E_TYPE_MISMATCH)
      << "an object of another class than the property names";
}

TEST_F(ClassObject, AnInstanceEmbedsACopyOfItself) {
  CComPtr<IWbemClassObject> cls = Get(L"Test_Warning");
  ASSERT_EQ(cls->Put(L"Inner", 0, nullptr, CIM_OBJECT), S_OK);
  CComPtr<IWbemClassObject> warning;
  ASSERT_EQ(cls->SpawnInstance(0, &warning), S_OK);
  CComVariant code(5);
  ASSERT_EQ(warning->Put(L"ErrorCode", 0, &code, 0), S_OK);
  CComVariant itself(static_cast<IUnknown*>(warning.p));
  ASSERT_EQ(warning->Put(L"Inner", 0, &itself, 0), S_OK);
  CComVariant later(6);
  ASSERT_EQ(warning->Put(L"ErrorCode", 0, &later, 0), S_OK);

  CComVariant inner;
  ASSERT_EQ(warning->Get(L"Inner", 0, &inner, nullptr, nullptr), S_OK);
  ASSERT_EQ(inner.vt, VT_UNKNOWN);
  CComQIPtr<IWbemClassObject> embedded(inner.punkVal);
  ASSERT_TRUE(embedded);
  EXPECT_EQ(Text(embedded, L"ErrorCode"), L"5") << "the copy is the object as it was when it was put";
  EXPECT_EQ(Text(embedded, L"Inner"), L"NULL");
}

TEST_F(ClassObject, GetObjectTextIsMof) {
  CComBSTR textValue;
  ASSERT_EQ(Get(L"Test_Team.Name=\"T1\"")->GetObjectText(0, &textValue), S_OK);
  EXPECT_STREQ(textValue, L"instance of Test_Team\n{\n\tName = \"T1\";\n\tCaption = \"Team one\";\n};\n");
}

}  // namespace
