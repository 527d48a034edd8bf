#pragma once
// The WMI client: locator, services, class objects, qualifier sets, contexts,
// enumerators and call results, with the status codes, flags and CIM types the
// interfaces take. The codes that do not fit a positive int are written with their
// published bit patterns, so they compare equal to the HRESULTs that carry them. The call
// flags are constants rather than enumerators, so that flags of different kinds combine
// (WBEM_FLAG_UPDATE_ONLY | WBEM_FLAG_USE_AMENDED_QUALIFIERS) without a warning.
// As on the platform, the interfaces come after windows.h, so that the drawing API's
// GetObject name means the same here in every file.
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>
#include <unknwn.h>

typedef LONG CIMTYPE;

typedef enum tag_CIMTYPE_ENUMERATION {
  CIM_ILLEGAL = 0xfff,
  CIM_EMPTY = 0,
  CIM_SINT8 = 16,
  CIM_UINT8 = 17,
  CIM_SINT16 = 2,
  CIM_UINT16 = 18,
  CIM_SINT32 = 3,
  CIM_UINT32 = 19,
  CIM_SINT64 = 20,
  CIM_UINT64 = 21,
  CIM_REAL32 = 4,
  CIM_REAL64 = 5,
  CIM_BOOLEAN = 11,
  CIM_STRING = 8,
  CIM_DATETIME = 101,
  CIM_REFERENCE = 102,
  CIM_CHAR16 = 103,
  CIM_OBJECT = 13,
  CIM_FLAG_ARRAY = 0x2000
} CIMTYPE_ENUMERATION;

typedef enum tag_WBEMSTATUS : LONG {
  WBEM_NO_ERROR = 0,
  WBEM_S_NO_ERROR = 0,
  WBEM_S_SAME = 0,
  WBEM_S_FALSE = 1,
  WBEM_S_ALREADY_EXISTS = 0x40001,
  WBEM_S_RESET_TO_DEFAULT = 0x40002,
  WBEM_S_DIFFERENT = 0x40003,
  WBEM_S_TIMEDOUT = 0x40004,
  WBEM_S_NO_MORE_DATA = 0x40005,
  WBEM_S_OPERATION_CANCELLED = 0x40006,
  WBEM_S_PENDING = 0x40007,
  WBEM_S_DUPLICATE_OBJECTS = 0x40008,
  WBEM_S_ACCESS_DENIED = 0x40009,
  WBEM_S_PARTIAL_RESULTS = 0x40010,
  WBEM_E_FAILED = (LONG)0x80041001,
  WBEM_E_NOT_FOUND = (LONG)0x80041002,
  WBEM_E_ACCESS_DENIED = (LONG)0x80041003,
  WBEM_E_PROVIDER_FAILURE = (LONG)0x80041004,
  WBEM_E_TYPE_MISMATCH = (LONG)0x80041005,
  WBEM_E_OUT_OF_MEMORY = (LONG)0x80041006,
  WBEM_E_INVALID_CONTEXT = (LONG)0x80041007,
  WBEM_E_INVALID_PARAMETER = (LONG)0x80041008,
  WBEM_E_NOT_AVAILABLE = (LONG)0x80041009,
  WBEM_E_CRITICAL_ERROR = (LONG)0x8004100A,
  WBEM_E_INVALID_STREAM = (LONG)0x8004100B,
  WBEM_E_NOT_SUPPORTED = (LONG)0x8004100C,
  WBEM_E_INVALID_SUPERCLASS = (LONG)0x8004100D,
  WBEM_E_INVALID_NAMESPACE = (LONG)0x8004100E,
  WBEM_E_INVALID_OBJECT = (LONG)0x8004100F,
  WBEM_E_INVALID_CLASS = (LONG)0x80041010,
  WBEM_E_PROVIDER_NOT_FOUND = (LONG)0x80041011,
  WBEM_E_INVALID_PROVIDER_REGISTRATION = (LONG)0x80041012,
  WBEM_E_PROVIDER_LOAD_FAILURE = (LONG)0x80041013,
  WBEM_E_INITIALIZATION_FAILURE = (LONG)0x80041014,
  WBEM_E_TRANSPORT_FAILURE = (LONG)0x80041015,
  WBEM_E_INVALID_OPERATION = (LONG)0x80041016,
  WBEM_E_INVALID_QUERY = (LONG)0x80041017,
  WBEM_E_INVALID_QUERY_TYPE = (LONG)0x80041018,
  WBEM_E_ALREADY_EXISTS = (LONG)0x80041019,
  WBEM_E_OVERRIDE_NOT_ALLOWED = (LONG)0x8004101A,
  WBEM_E_PROPAGATED_QUALIFIER = (LONG)0x8004101B,
  WBEM_E_PROPAGATED_PROPERTY = (LONG)0x8004101C,
  WBEM_E_UNEXPECTED = (LONG)0x8004101D,
  WBEM_E_ILLEGAL_OPERATION = (LONG)0x8004101E,
  WBEM_E_CANNOT_BE_KEY = (LONG)0x8004101F,
  WBEM_E_INCOMPLETE_CLASS = (LONG)0x80041020,
  WBEM_E_INVALID_SYNTAX = (LONG)0x80041021,
  WBEM_E_NONDECORATED_OBJECT = (LONG)0x80041022,
  WBEM_E_READ_ONLY = (LONG)0x80041023,
  WBEM_E_PROVIDER_NOT_CAPABLE = (LONG)0x80041024,
  WBEM_E_CLASS_HAS_CHILDREN = (LONG)0x80041025,
  WBEM_E_CLASS_HAS_INSTANCES = (LONG)0x80041026,
  WBEM_E_QUERY_NOT_IMPLEMENTED = (LONG)0x80041027,
  WBEM_E_ILLEGAL_NULL = (LONG)0x80041028,
  WBEM_E_INVALID_QUALIFIER_TYPE = (LONG)0x80041029,
  WBEM_E_INVALID_PROPERTY_TYPE = (LONG)0x8004102A,
  WBEM_E_VALUE_OUT_OF_RANGE = (LONG)0x8004102B,
  WBEM_E_CANNOT_BE_SINGLETON = (LONG)0x8004102C,
  WBEM_E_INVALID_CIM_TYPE = (LONG)0x8004102D,
  WBEM_E_INVALID_METHOD = (LONG)0x8004102E,
  WBEM_E_INVALID_METHOD_PARAMETERS = (LONG)0x8004102F,
  WBEM_E_SYSTEM_PROPERTY = (LONG)0x80041030,
  WBEM_E_INVALID_PROPERTY = (LONG)0x80041031,
  WBEM_E_CALL_CANCELLED = (LONG)0x80041032,
  WBEM_E_SHUTTING_DOWN = (LONG)0x80041033,
  WBEM_E_PROPAGATED_METHOD = (LONG)0x80041034,
  WBEM_E_UNSUPPORTED_PARAMETER = (LONG)0x80041035,
  WBEM_E_MISSING_PARAMETER_ID = (LONG)0x80041036,
  WBEM_E_INVALID_PARAMETER_ID = (LONG)0x80041037,
  WBEM_E_NONCONSECUTIVE_PARAMETER_IDS = (LONG)0x80041038,
  WBEM_E_PARAMETER_ID_ON_RETVAL = (LONG)0x80041039,
  WBEM_E_INVALID_OBJECT_PATH = (LONG)0x8004103A,
  WBEM_E_OUT_OF_DISK_SPACE = (LONG)0x8004103B,
  WBEM_E_BUFFER_TOO_SMALL = (LONG)0x8004103C,
  WBEM_E_UNSUPPORTED_PUT_EXTENSION = (LONG)0x8004103D,
  WBEM_E_METHOD_NOT_IMPLEMENTED = (LONG)0x80041055,
  WBEM_E_METHOD_DISABLED = (LONG)0x80041056,
} WBEMSTATUS;

// Flags of the IWbemServices calls.
typedef LONG WBEM_GENERIC_FLAG_TYPE;
inline constexpr LONG WBEM_FLAG_RETURN_IMMEDIATELY = 0x10;
inline constexpr LONG WBEM_FLAG_RETURN_WBEM_COMPLETE = 0;
inline constexpr LONG WBEM_FLAG_BIDIRECTIONAL = 0;
inline constexpr LONG WBEM_FLAG_FORWARD_ONLY = 0x20;
inline constexpr LONG WBEM_FLAG_NO_ERROR_OBJECT = 0x40;
inline constexpr LONG WBEM_FLAG_RETURN_ERROR_OBJECT = 0;
inline constexpr LONG WBEM_FLAG_SEND_STATUS = 0x80;
inline constexpr LONG WBEM_FLAG_DONT_SEND_STATUS = 0;
inline constexpr LONG WBEM_FLAG_ENSURE_LOCATABLE = 0x100;
inline constexpr LONG WBEM_FLAG_DIRECT_READ = 0x200;
inline constexpr LONG WBEM_FLAG_SEND_ONLY_SELECTED = 0;
inline constexpr LONG WBEM_RETURN_WHEN_COMPLETE = 0;
inline constexpr LONG WBEM_RETURN_IMMEDIATELY = 0x10;
inline constexpr LONG WBEM_MASK_RESERVED_FLAGS = 0x1f000;
inline constexpr LONG WBEM_FLAG_USE_AMENDED_QUALIFIERS = 0x20000;
inline constexpr LONG WBEM_FLAG_STRONG_VALIDATION = 0x100000;

// Flags of PutInstance and PutClass.
typedef LONG WBEM_CHANGE_FLAG_TYPE;
inline constexpr LONG WBEM_FLAG_CREATE_OR_UPDATE = 0;
inline constexpr LONG WBEM_FLAG_UPDATE_ONLY = 0x1;
inline constexpr LONG WBEM_FLAG_CREATE_ONLY = 0x2;
inline constexpr LONG WBEM_FLAG_UPDATE_COMPATIBLE = 0;
inline constexpr LONG WBEM_FLAG_UPDATE_SAFE_MODE = 0x20;
inline constexpr LONG WBEM_FLAG_UPDATE_FORCE_MODE = 0x40;
inline constexpr LONG WBEM_MASK_UPDATE_MODE = 0x60;
inline constexpr LONG WBEM_FLAG_ADVISORY = 0x10000;

// Flags of the enumerations.
typedef LONG WBEM_QUERY_FLAG_TYPE;
inline constexpr LONG WBEM_FLAG_DEEP = 0;
inline constexpr LONG WBEM_FLAG_SHALLOW = 1;
inline constexpr LONG WBEM_FLAG_PROTOTYPE = 2;

typedef enum tag_WBEM_CONDITION_FLAG_TYPE {
  WBEM_FLAG_ALWAYS = 0,
  WBEM_FLAG_ONLY_IF_TRUE = 0x1,
  WBEM_FLAG_ONLY_IF_FALSE = 0x2,
  WBEM_FLAG_ONLY_IF_IDENTICAL = 0x3,
  WBEM_MASK_PRIMARY_CONDITION = 0x3,
  WBEM_FLAG_KEYS_ONLY = 0x4,
  WBEM_FLAG_REFS_ONLY = 0x8,
  WBEM_FLAG_LOCAL_ONLY = 0x10,
  WBEM_FLAG_PROPAGATED_ONLY = 0x20,
  WBEM_FLAG_SYSTEM_ONLY = 0x30,
  WBEM_FLAG_NONSYSTEM_ONLY = 0x40,
  WBEM_MASK_CONDITION_ORIGIN = 0x70,
  WBEM_FLAG_CLASS_OVERRIDES_ONLY = 0x100,
  WBEM_FLAG_CLASS_LOCAL_AND_OVERRIDES = 0x200,
  WBEM_MASK_CLASS_CONDITION = 0x300
} WBEM_CONDITION_FLAG_TYPE;

typedef enum tag_WBEM_FLAVOR_TYPE {
  WBEM_FLAVOR_DONT_PROPAGATE = 0,
  WBEM_FLAVOR_FLAG_PROPAGATE_TO_INSTANCE = 0x1,
  WBEM_FLAVOR_FLAG_PROPAGATE_TO_DERIVED_CLASS = 0x2,
  WBEM_FLAVOR_MASK_PROPAGATION = 0xf,
  WBEM_FLAVOR_OVERRIDABLE = 0,
  WBEM_FLAVOR_NOT_OVERRIDABLE = 0x10,
  WBEM_FLAVOR_MASK_PERMISSIONS = 0x10,
  WBEM_FLAVOR_ORIGIN_LOCAL = 0,
  WBEM_FLAVOR_ORIGIN_PROPAGATED = 0x20,
  WBEM_FLAVOR_ORIGIN_SYSTEM = 0x40,
  WBEM_FLAVOR_MASK_ORIGIN = 0x60,
  WBEM_FLAVOR_NOT_AMENDED = 0,
  WBEM_FLAVOR_AMENDED = 0x80,
  WBEM_FLAVOR_MASK_AMENDED = 0x80
} WBEM_FLAVOR_TYPE;

typedef enum tag_WBEM_LIMITS {
  WBEM_MAX_IDENTIFIER = 0x1000,
  WBEM_MAX_QUERY = 0x4000,
  WBEM_MAX_PATH = 0x2000,
  WBEM_MAX_OBJECT_NESTING = 64,
  WBEM_MAX_USER_PROPERTIES = 1024
} WBEM_LIMITS;

typedef enum tag_WBEM_GENUS_TYPE { WBEM_GENUS_CLASS = 1, WBEM_GENUS_INSTANCE = 2 } WBEM_GENUS_TYPE;

typedef enum tag_WBEM_TIMEOUT_TYPE : LONG {
  WBEM_NO_WAIT = 0,
  WBEM_INFINITE = (LONG)0xFFFFFFFF
} WBEM_TIMEOUT_TYPE;

// Flags of ConnectServer.
typedef LONG WBEM_CONNECT_OPTIONS;
inline constexpr LONG WBEM_FLAG_CONNECT_REPOSITORY_ONLY = 0x40;
inline constexpr LONG WBEM_FLAG_CONNECT_USE_MAX_WAIT = 0x80;
inline constexpr LONG WBEM_FLAG_CONNECT_PROVIDERS = 0x100;

typedef enum tag_WBEM_STATUS_TYPE {
  WBEM_STATUS_COMPLETE = 0,
  WBEM_STATUS_REQUIREMENTS = 1,
  WBEM_STATUS_PROGRESS = 2
} WBEM_STATUS_TYPE;

struct IWbemServices;
struct IWbemCallResult;

WINPLAT_INTERFACE(IWbemQualifierSet, "dc12a680-737f-11cf-884d-00aa004b2e24") : public IUnknown {
  STDMETHOD(Get)(LPCWSTR wszName, LONG lFlags, VARIANT * pVal, LONG * plFlavor) = 0;
  STDMETHOD(Put)(LPCWSTR wszName, VARIANT * pVal, LONG lFlavor) = 0;
  STDMETHOD(Delete)(LPCWSTR wszName) = 0;
  STDMETHOD(GetNames)(LONG lFlags, SAFEARRAY * *pNames) = 0;
  STDMETHOD(BeginEnumeration)(LONG lFlags) = 0;
  STDMETHOD(Next)(LONG lFlags, BSTR * pstrName, VARIANT * pVal, LONG * plFlavor) = 0;
  STDMETHOD(EndEnumeration)() = 0;
};

WINPLAT_INTERFACE(IWbemClassObject, "dc12a681-737f-11cf-884d-00aa004b2e24") : public IUnknown {
  STDMETHOD(GetQualifierSet)(IWbemQualifierSet * *ppQualSet) = 0;
  STDMETHOD(Get)(LPCWSTR wszName, LONG lFlags, VARIANT * pVal, CIMTYPE * pType, LONG * plFlavor) = 0;
  STDMETHOD(Put)(LPCWSTR wszName, LONG lFlags, VARIANT * pVal, CIMTYPE Type) = 0;
  STDMETHOD(Delete)(LPCWSTR wszName) = 0;
  STDMETHOD(GetNames)(LPCWSTR wszQualifierName, LONG lFlags, VARIANT * pQualifierVal, SAFEARRAY * *pNames) = 0;
  STDMETHOD(BeginEnumeration)(LONG lEnumFlags) = 0;
  STDMETHOD(Next)(LONG lFlags, BSTR * strName, VARIANT * pVal, CIMTYPE * pType, LONG * plFlavor) = 0;
  STDMETHOD(EndEnumeration)() = 0;
  STDMETHOD(GetPropertyQualifierSet)(LPCWSTR wszProperty, IWbemQualifierSet * *ppQualSet) = 0;
  STDMETHOD(Clone)(IWbemClassObject * *ppCopy) = 0;
  STDMETHOD(GetObjectText)(LONG lFlags, BSTR * pstrObjectText) = 0;
  STDMETHOD(SpawnDerivedClass)(LONG lFlags, IWbemClassObject * *ppNewClass) = 0;
  STDMETHOD(SpawnInstance)(LONG lFlags, IWbemClassObject * *ppNewInstance) = 0;
  STDMETHOD(CompareTo)(LONG lFlags, IWbemClassObject * pCompareTo) = 0;
  STDMETHOD(GetPropertyOrigin)(LPCWSTR wszName, BSTR * pstrClassName) = 0;
  STDMETHOD(InheritsFrom)(LPCWSTR strAncestor) = 0;
  STDMETHOD(GetMethod)(LPCWSTR wszName, LONG lFlags, IWbemClassObject * *ppInSignature,
                       IWbemClassObject * *ppOutSignature) = 0;
  STDMETHOD(PutMethod)(LPCWSTR wszName, LONG lFlags, IWbemClassObject * pInSignature,
                       IWbemClassObject * pOutSignature) = 0;
  STDMETHOD(DeleteMethod)(LPCWSTR wszName) = 0;
  STDMETHOD(BeginMethodEnumeration)(LONG lEnumFlags) = 0;
  STDMETHOD(NextMethod)(LONG lFlags, BSTR * pstrName, IWbemClassObject * *ppInSignature,
                        IWbemClassObject * *ppOutSignature) = 0;
  STDMETHOD(EndMethodEnumeration)() = 0;
  STDMETHOD(GetMethodQualifierSet)(LPCWSTR wszMethod, IWbemQualifierSet * *ppQualSet) = 0;
  STDMETHOD(GetMethodOrigin)(LPCWSTR wszMethodName, BSTR * pstrClassName) = 0;
};

WINPLAT_INTERFACE(IWbemContext, "44aca674-e8fc-11d0-a07c-00c04fb68820") : public IUnknown {
  STDMETHOD(Clone)(IWbemContext * *ppNewCopy) = 0;
  STDMETHOD(GetNames)(LONG lFlags, SAFEARRAY * *pNames) = 0;
  STDMETHOD(BeginEnumeration)(LONG lFlags) = 0;
  STDMETHOD(Next)(LONG lFlags, BSTR * pstrName, VARIANT * pValue) = 0;
  STDMETHOD(EndEnumeration)() = 0;
  STDMETHOD(SetValue)(LPCWSTR wszName, LONG lFlags, VARIANT * pValue) = 0;
  STDMETHOD(GetValue)(LPCWSTR wszName, LONG lFlags, VARIANT * pValue) = 0;
  STDMETHOD(DeleteValue)(LPCWSTR wszName, LONG lFlags) = 0;
  STDMETHOD(DeleteAll)() = 0;
};

WINPLAT_INTERFACE(IWbemObjectSink, "7c857801-7381-11cf-884d-00aa004b2e24") : public IUnknown {
  STDMETHOD(Indicate)(LONG lObjectCount, IWbemClassObject * *apObjArray) = 0;
  STDMETHOD(SetStatus)(LONG lFlags, HRESULT hResult, BSTR strParam, IWbemClassObject * pObjParam) = 0;
};

WINPLAT_INTERFACE(IEnumWbemClassObject, "027947e1-d731-11ce-a357-000000000001") : public IUnknown {
  STDMETHOD(Reset)() = 0;
  STDMETHOD(Next)(LONG lTimeout, ULONG uCount, IWbemClassObject * *apObjects, ULONG * puReturned) = 0;
  STDMETHOD(NextAsync)(ULONG uCount, IWbemObjectSink * pSink) = 0;
  STDMETHOD(Clone)(IEnumWbemClassObject * *ppEnum) = 0;
  STDMETHOD(Skip)(LONG lTimeout, ULONG nCount) = 0;
};

WINPLAT_INTERFACE(IWbemCallResult, "44aca675-e8fc-11d0-a07c-00c04fb68820") : public IUnknown {
  STDMETHOD(GetResultObject)(LONG lTimeout, IWbemClassObject * *ppResultObject) = 0;
  STDMETHOD(GetResultString)(LONG lTimeout, BSTR * pstrResultString) = 0;
  STDMETHOD(GetResultServices)(LONG lTimeout, IWbemServices * *ppServices) = 0;
  STDMETHOD(GetCallStatus)(LONG lTimeout, LONG * plStatus) = 0;
};

WINPLAT_INTERFACE(IWbemServices, "9556dc99-828c-11cf-a37e-00aa003240c7") : public IUnknown {
  STDMETHOD(OpenNamespace)(const BSTR strNamespace, LONG lFlags, IWbemContext* pCtx,
                           IWbemServices** ppWorkingNamespace, IWbemCallResult** ppResult) = 0;
  STDMETHOD(CancelAsyncCall)(IWbemObjectSink * pSink) = 0;
  STDMETHOD(QueryObjectSink)(LONG lFlags, IWbemObjectSink * *ppResponseHandler) = 0;
  STDMETHOD(GetObject)(const BSTR strObjectPath, LONG lFlags, IWbemContext* pCtx, IWbemClassObject** ppObject,
                       IWbemCallResult** ppCallResult) = 0;
  STDMETHOD(GetObjectAsync)(const BSTR strObjectPath, LONG lFlags, IWbemContext* pCtx,
                            IWbemObjectSink* pResponseHandler) = 0;
  STDMETHOD(PutClass)(IWbemClassObject * pObject, LONG lFlags, IWbemContext * pCtx,
                      IWbemCallResult * *ppCallResult) = 0;
  STDMETHOD(PutClassAsync)(IWbemClassObject * pObject, LONG lFlags, IWbemContext * pCtx,
                           IWbemObjectSink * pResponseHandler) = 0;
  STDMETHOD(DeleteClass)(const BSTR strClass, LONG lFlags, IWbemContext* pCtx, IWbemCallResult** ppCallResult) = 0;
  STDMETHOD(DeleteClassAsync)(const BSTR strClass, LONG lFlags, IWbemContext* pCtx,
                              IWbemObjectSink* pResponseHandler) = 0;
  STDMETHOD(CreateClassEnum)(const BSTR strSuperclass, LONG lFlags, IWbemContext* pCtx,
                             IEnumWbemClassObject** ppEnum) = 0;
  STDMETHOD(CreateClassEnumAsync)(const BSTR strSuperclass, LONG lFlags, IWbemContext* pCtx,
                                  IWbemObjectSink* pResponseHandler) = 0;
  STDMETHOD(PutInstance)(IWbemClassObject * pInst, LONG lFlags, IWbemContext * pCtx,
                         IWbemCallResult * *ppCallResult) = 0;
  STDMETHOD(PutInstanceAsync)(IWbemClassObject * pInst, LONG lFlags, IWbemContext * pCtx,
                              IWbemObjectSink * pResponseHandler) = 0;
  STDMETHOD(DeleteInstance)(const BSTR strObjectPath, LONG lFlags, IWbemContext* pCtx,
                            IWbemCallResult** ppCallResult) = 0;
  STDMETHOD(DeleteInstanceAsync)(const BSTR strObjectPath, LONG lFlags, IWbemContext* pCtx,
                                 IWbemObjectSink* pResponseHandler) = 0;
  STDMETHOD(CreateInstanceEnum)(const BSTR strFilter, LONG lFlags, IWbemContext* pCtx,
                                IEnumWbemClassObject** ppEnum) = 0;
  STDMETHOD(CreateInstanceEnumAsync)(const BSTR strFilter, LONG lFlags, IWbemContext* pCtx,
                                     IWbemObjectSink* pResponseHandler) = 0;
  STDMETHOD(ExecQuery)(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags, IWbemContext* pCtx,
                       IEnumWbemClassObject** ppEnum) = 0;
  STDMETHOD(ExecQueryAsync)(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags, IWbemContext* pCtx,
                            IWbemObjectSink* pResponseHandler) = 0;
  STDMETHOD(ExecNotificationQuery)(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags,
                                   IWbemContext* pCtx, IEnumWbemClassObject** ppEnum) = 0;
  STDMETHOD(ExecNotificationQueryAsync)(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags,
                                        IWbemContext* pCtx, IWbemObjectSink* pResponseHandler) = 0;
  STDMETHOD(ExecMethod)(const BSTR strObjectPath, const BSTR strMethodName, LONG lFlags, IWbemContext* pCtx,
                        IWbemClassObject* pInParams, IWbemClassObject** ppOutParams,
                        IWbemCallResult** ppCallResult) = 0;
  STDMETHOD(ExecMethodAsync)(const BSTR strObjectPath, const BSTR strMethodName, LONG lFlags, IWbemContext* pCtx,
                             IWbemClassObject* pInParams, IWbemObjectSink* pResponseHandler) = 0;
};

WINPLAT_INTERFACE(IWbemLocator, "dc12a687-737f-11cf-884d-00aa004b2e24") : public IUnknown {
  STDMETHOD(ConnectServer)(const BSTR strNetworkResource, const BSTR strUser, const BSTR strPassword,
                           const BSTR strLocale, LONG lSecurityFlags, const BSTR strAuthority, IWbemContext* pCtx,
                           IWbemServices** ppNamespace) = 0;
};

inline constexpr IID IID_IWbemQualifierSet = __uuidof(IWbemQualifierSet);
inline constexpr IID IID_IWbemClassObject = __uuidof(IWbemClassObject);
inline constexpr IID IID_IWbemContext = __uuidof(IWbemContext);
inline constexpr IID IID_IWbemObjectSink = __uuidof(IWbemObjectSink);
inline constexpr IID IID_IEnumWbemClassObject = __uuidof(IEnumWbemClassObject);
inline constexpr IID IID_IWbemCallResult = __uuidof(IWbemCallResult);
inline constexpr IID IID_IWbemServices = __uuidof(IWbemServices);
inline constexpr IID IID_IWbemLocator = __uuidof(IWbemLocator);

class WbemLocator;
WINPLAT_UUID(WbemLocator, "4590f811-1d3a-11d0-891f-00aa004b2e24")
inline constexpr CLSID CLSID_WbemLocator = __uuidof(WbemLocator);

class WbemContext;
WINPLAT_UUID(WbemContext, "674b6698-ee92-11d0-ad71-00c04fd8fdff")
inline constexpr CLSID CLSID_WbemContext = __uuidof(WbemContext);
