#pragma once
// One connection of the module to the maker's WMI provider on the local machine. Every
// data-access operation is a member and returns an HRESULT. Users construct it on
// "127.0.0.1", call InitAccesor, call operations, call UninitAccesor and delete it, all
// on one thread that has initialised COM in the apartment model; each such thread
// builds its own connection.
//
// The object keeps no provider interface: InitAccesor registers the service, the
// provider's core service and the context in the process's Global Interface Table and
// keeps their cookies, and every operation fetches them afresh for the calling thread's
// apartment (CAccesorCall) and releases them when it is done.
//
// The members are grouped by topic below; each topic's definitions live in a source of
// their own (accesor.cpp for the connection, accesor_<topic>.cpp for the others).
#include <windows.h>

#include <atlbase.h>
#include <objidl.h>
#include <wbemidl.h>

#include <string>

class CAccesorCall;
class CAdapter;
struct CQorCoreServiceMethod;

// The iSCSI answer of an adapter (GetiSCSI_Info). iSCSI counts as enabled when all
// three flags are set and the status is 2 or 3.
struct AdapteriSCSIInfo {
  bool bIsiSCSIOS = false;
  bool bIsiSCSIPatch = false;
  bool bIsiSCSIHotFix = false;
  int iSCSIStatus = 0;
};

class CAccesor {
 public:
  // ---- Connection (accesor.cpp) ------------------------------------------------------

  // Unconnected; (re)configures the data-access log gAccesorDebug.
  explicit CAccesor(std::wstring sMachineName);
  // Shares the source's registrations and client set: UninitAccesor on either ends both.
  CAccesor(const CAccesor& cOther);
  CAccesor& operator=(const CAccesor&) = delete;
  // Revokes nothing; that is UninitAccesor's job.
  virtual ~CAccesor();

  // Connects to the provider's namespace (the registry's Namespace, else
  // \ROOT\BramoxQOR2) in the module's locale and registers the connection's interfaces.
  // A failure leaves the object unconnected.
  HRESULT InitAccesor();
  // Revokes the registrations; S_OK always, also when there were none.
  HRESULT UninitAccesor();
  // The service for the calling thread with its security blanket, one reference for the
  // caller, or null.
  IWbemServices* GetWbemService();
  // The provider's core-service instance (class Sulan_NetService), one reference for the
  // caller, or null.
  IWbemClassObject* GetNetService();

  // ---- Context and client sets (accesor_context.cpp) ----------------------------------

  // Masks of ChangeContext: all data, or (any other mask with this bit) keys only; other
  // masks go to the provider as "Sulan_PartialData".
  static constexpr DWORD kPartialDataAll = 0xFFFFFFFF;
  static constexpr DWORD kPartialDataKeysOnly = 0x80;

  // The connection's context with "ClientSetId" stamped to the open client set (0
  // outside a transaction); one reference for the caller, or null.
  IWbemContext* GetContext();
  // Sets the partial-retrieval values for the mask and, when not 0, the client set;
  // S_OK always, nothing done for a null context. Operations narrow the context through
  // CPartialDataScope, which sets it back to all data on every way out.
  HRESULT ChangeContext(IWbemContext* pContext, DWORD dwMask, DWORD dwClientSetId);

  // ---- Apply transaction (accesor_transaction.cpp) ------------------------------------

  // Opens a client set: the provider's handle is kept and stamped into every later call
  // of this connection. A handle that is not a 32-bit integer is a failure.
  HRESULT BeginApply();
  // Applies the client set and closes it; *pbReboot tells whether the machine must
  // restart (false on every failure). A failure leaves the set open.
  HRESULT ApplyDone(bool* pbReboot);

  // ---- Object paths (accesor_paths.cpp) ------------------------------------------------

  // sFullPath := \\<computer name>\ROOT\BramoxQOR2:<relative path>, the name read anew.
  static void AddNamespacePrefix(const std::wstring& sRelativePath, std::wstring& sFullPath);

  // ---- Reading settings ------------------------------------------------------------------

  // ---- Writing a setting ---------------------------------------------------------------

  // ---- Validation ------------------------------------------------------------------------

  // ---- Teams -----------------------------------------------------------------------------

  // ---- VLANs -----------------------------------------------------------------------------

  // ---- Adapter enumeration and identity ----------------------------------------------

  // ---- Capabilities and status -----------------------------------------------------------

  // Give a record without one its capability block, from the instance's capability
  // codes; on failure the record keeps none.
  HRESULT GetAdapterCapabilities(const std::wstring& wsAdapterID, CAdapter& rAdapter);
  HRESULT PopulateAdapterCapabilities(IWbemClassObject* pInstance, CAdapter& rAdapter);

  // ---- State and storage -----------------------------------------------------------------

  // The core service's state code and state bits of the adapter with that
  // NetCfgInstanceId; *puState is written only once the method has run (0xFFFFFFFF when
  // it answered none).
  HRESULT GetAdapterState(const std::wstring& wsNetCfgInstanceID, UINT* puState);
  HRESULT GetAdapterStateBitmask(const std::wstring& wsNetCfgInstanceID, UINT* puState);
  // Methods of the adapter at its object path; values read before a failure stay.
  // The device instance path of the adapter's FCoE host bus adapter; empty when none.
  HRESULT GetHbaPath(const std::wstring& wsAdapterID, std::wstring& wsHbaPath);
  // 0xFFFFFFFF for a number the provider does not give.
  HRESULT GetNDIS_Version(const std::wstring& wsAdapterID, UINT* puMajorVersion, UINT* puMinorVersion);
  // The record is cleared first; the first failure ends the call.
  HRESULT GetiSCSI_Info(const std::wstring& wsAdapterID, AdapteriSCSIInfo& rInfo);
  // *pbHasRemotePagingFile is written only after a successful read.
  HRESULT IsFcoePagingFileLocatedOnTarget(const std::wstring& wsAdapterID, bool* pbHasRemotePagingFile);

  // ---- Identify --------------------------------------------------------------------------

  // Blinks the adapter's identification light for nSeconds; 0 stops it. S_OK once the
  // provider has answered, whatever its ReturnValue.
  HRESULT IdentifyAdapter(const std::wstring& wsAdapterID, UINT nSeconds);

  // ---- Partitions and warnings -----------------------------------------------------------

  // ---- Hardware information --------------------------------------------------------------

  // ---- Profiles and team membership ------------------------------------------------------

 private:
  // Connection (accesor.cpp).
  HRESULT Connect();
  HRESULT EnableProcessPrivileges();
  std::wstring GetProviderNamespace();
  HRESULT MarshalWbemService(IWbemServices* pService);
  HRESULT CreateNetServices();
  HRESULT MarshalNetService(IWbemClassObject* pNetService);
  HRESULT CreateContext();
  HRESULT MarshalWbemContext(IWbemContext* pContext);
  HRESULT RevokeNetService();
  HRESULT RevokeWbemContext();
  HRESULT RevokeWbemService();
  HRESULT Marshal(IUnknown* pInterface, REFIID riid, DWORD& dwCookie, const wchar_t* pszMember);
  HRESULT Revoke(DWORD& dwCookie, const wchar_t* pszMember, const wchar_t* pszCookie);
  // False, after the member's line, for a missing cookie or table.
  bool IsRegistered(DWORD dwCookie, const wchar_t* pszMember, const wchar_t* pszCookie);
  // The interface for the calling thread's apartment with one reference, or null.
  void* FetchFromGlobal(DWORD dwCookie, REFIID riid, const wchar_t* pszMember, const wchar_t* pszCookie);

  // Apply transaction (accesor_transaction.cpp).
  HRESULT CallCoreServiceMethod(const CQorCoreServiceMethod& cMethod, CAccesorCall& cCall, VARIANT* pvOut);

  // Reading settings.

  // Writing a setting.

  // Validation.

  // Teams.

  // VLANs.

  // Adapter enumeration and identity.

  // Capabilities and status.

  // State and storage.

  // Identify.

  // Partitions and warnings.

  // Hardware information.

  // Profiles and team membership.

  DWORD m_dwService;
  DWORD m_dwNetService;
  DWORD m_dwContext;
  std::wstring m_sMachineName;
  ATL::CComPtr<IGlobalInterfaceTable> m_pGIT;
  DWORD m_dwClientSetId;
};

// The service and the context of a connection for the calling thread, fetched for one
// operation (the context stamped with the open client set) and released at the end of
// the scope.
class CAccesorCall {
 public:
  explicit CAccesorCall(CAccesor& cAccesor);
  CAccesorCall(const CAccesorCall&) = delete;
  CAccesorCall& operator=(const CAccesorCall&) = delete;

  // S_OK with both at hand; otherwise WBEM_E_FAILED after the line
  // "((pIWbemService == NULL) || (pIWbemContext == NULL))" with the caller's place.
  HRESULT Check(const wchar_t* pszSourceFile, int nLine) const;
  IWbemServices* Service() const { return m_pService; }
  IWbemContext* Context() const { return m_pContext; }

 private:
  ATL::CComPtr<IWbemServices> m_pService;
  ATL::CComPtr<IWbemContext> m_pContext;
};

// Narrows a connection's context for one operation (ChangeContext with the mask and
// client set) and sets it back to all data, client set untouched, however the operation
// ends.
class CPartialDataScope {
 public:
  CPartialDataScope(CAccesor& cAccesor, IWbemContext* pContext, DWORD dwMask, DWORD dwClientSetId);
  ~CPartialDataScope();
  CPartialDataScope(const CPartialDataScope&) = delete;
  CPartialDataScope& operator=(const CPartialDataScope&) = delete;

 private:
  CAccesor& m_cAccesor;
  ATL::CComPtr<IWbemContext> m_pContext;
};
