// Opening the process's token, reading it and adjusting its privileges.
#include "system/token.h"

#include <cstring>

#include "base/last_error.h"
#include "system/access.h"
#include "system/privileges.h"
#include "system/profile.h"

namespace winplat::system {
namespace {

constexpr GenericMapping kTokenMapping = {TOKEN_READ, TOKEN_WRITE, TOKEN_EXECUTE, TOKEN_ALL_ACCESS};

// Each writer returns the size of its record and lays it out at `out` when given one:
// SIDs follow the fixed part inside the caller's buffer, as the platform places them.
DWORD WriteUser(const Token& token, BYTE* out) {
  DWORD size = static_cast<DWORD>(sizeof(TOKEN_USER) + token.user.size());
  if (out) {
    auto* record = reinterpret_cast<TOKEN_USER*>(out);
    BYTE* sid = out + sizeof(TOKEN_USER);
    std::memcpy(sid, token.user.data(), token.user.size());
    record->User.Sid = sid;
    record->User.Attributes = 0;
  }
  return size;
}

DWORD WriteOwner(const Token& token, BYTE* out) {
  const SidBytes& owner = OwnerOf(token);
  DWORD size = static_cast<DWORD>(sizeof(TOKEN_OWNER) + owner.size());
  if (out) {
    BYTE* sid = out + sizeof(TOKEN_OWNER);
    std::memcpy(sid, owner.data(), owner.size());
    reinterpret_cast<TOKEN_OWNER*>(out)->Owner = sid;
  }
  return size;
}

DWORD WriteGroups(const Token& token, BYTE* out) {
  size_t fixed = offsetof(TOKEN_GROUPS, Groups) + token.groups.size() * sizeof(SID_AND_ATTRIBUTES);
  size_t size = fixed;
  for (const TokenGroup& group : token.groups) size += group.sid.size();
  if (out) {
    auto* record = reinterpret_cast<TOKEN_GROUPS*>(out);
    record->GroupCount = static_cast<DWORD>(token.groups.size());
    SID_AND_ATTRIBUTES* entry = record->Groups;
    BYTE* sid = out + fixed;
    for (const TokenGroup& group : token.groups) {
      std::memcpy(sid, group.sid.data(), group.sid.size());
      entry->Sid = sid;
      entry->Attributes = group.attributes;
      ++entry;
      sid += group.sid.size();
    }
  }
  return static_cast<DWORD>(size);
}

DWORD PrivilegesSize(size_t count) {
  return static_cast<DWORD>(offsetof(TOKEN_PRIVILEGES, Privileges) + count * sizeof(LUID_AND_ATTRIBUTES));
}

void WritePrivilegeList(const std::vector<TokenPrivilege>& privileges, TOKEN_PRIVILEGES* out) {
  out->PrivilegeCount = static_cast<DWORD>(privileges.size());
  LUID_AND_ATTRIBUTES* entry = out->Privileges;
  for (const TokenPrivilege& privilege : privileges) {
    entry->Luid = privilege.luid;
    entry->Attributes = privilege.attributes;
    ++entry;
  }
}

DWORD WritePrivileges(const Token& token, BYTE* out) {
  if (out) WritePrivilegeList(token.privileges, reinterpret_cast<TOKEN_PRIVILEGES*>(out));
  return PrivilegesSize(token.privileges.size());
}

template <class T>
DWORD WriteValue(T value, BYTE* out) {
  if (out) std::memcpy(out, &value, sizeof(T));
  return sizeof(T);
}

// 0 for a class this stand-in does not keep.
DWORD WriteInformation(const Token& token, TOKEN_INFORMATION_CLASS cls, BYTE* out) {
  switch (cls) {
    case TokenUser: return WriteUser(token, out);
    case TokenGroups: return WriteGroups(token, out);
    case TokenOwner: return WriteOwner(token, out);
    case TokenPrivileges: return WritePrivileges(token, out);
    case TokenElevationType: return WriteValue(token.elevationType, out);
    case TokenElevation: return WriteValue(TOKEN_ELEVATION{IsElevated(token) ? 1u : 0u}, out);
    default: return 0;
  }
}

// The token behind a handle opened with every right of `needed`; sets the last error
// and gives null otherwise.
std::shared_ptr<Token> TokenWithAccess(HANDLE handle, ACCESS_MASK needed) {
  auto token = ReferenceHandleAs<Token>(handle);
  if (!token) return Fail(ERROR_INVALID_HANDLE, nullptr);
  if ((HandleAccess(handle) & needed) != needed) return Fail(ERROR_ACCESS_DENIED, nullptr);
  return token;
}

struct PrivilegeChange {
  LUID luid;
  DWORD previous;
  DWORD next;
  bool remove;
};

// What an adjustment would change, without changing it; `notAllAssigned` tells
// whether it named a privilege the token does not hold.
std::vector<PrivilegeChange> PlanAdjustment(Token& token, BOOL disableAll, const TOKEN_PRIVILEGES* requested,
                                            bool* notAllAssigned) {
  std::vector<PrivilegeChange> changes;
  *notAllAssigned = false;
  if (disableAll) {
    for (const TokenPrivilege& held : token.privileges)
      if (held.attributes & SE_PRIVILEGE_ENABLED)
        changes.push_back({held.luid, held.attributes, held.attributes & ~DWORD{SE_PRIVILEGE_ENABLED}, false});
    return changes;
  }
  const LUID_AND_ATTRIBUTES* entry = requested->Privileges;
  for (DWORD i = 0; i < requested->PrivilegeCount; ++i, ++entry) {
    TokenPrivilege* held = FindPrivilege(token, entry->Luid);
    if (!held) {
      *notAllAssigned = true;
      continue;
    }
    if (entry->Attributes & SE_PRIVILEGE_REMOVED) {
      changes.push_back({held->luid, held->attributes, 0, true});
      continue;
    }
    DWORD next = (held->attributes & ~DWORD{SE_PRIVILEGE_ENABLED}) | (entry->Attributes & SE_PRIVILEGE_ENABLED);
    if (next != held->attributes) changes.push_back({held->luid, held->attributes, next, false});
  }
  return changes;
}

void ApplyAdjustment(Token& token, const std::vector<PrivilegeChange>& changes) {
  for (const PrivilegeChange& change : changes) {
    if (change.remove)
      std::erase_if(token.privileges, [&](const TokenPrivilege& p) { return SameLuid(p.luid, change.luid); });
    else if (TokenPrivilege* held = FindPrivilege(token, change.luid))
      held->attributes = change.next;
  }
}

// A removed privilege cannot come back, so it has no previous state to report.
std::vector<TokenPrivilege> PreviousStates(const std::vector<PrivilegeChange>& changes) {
  std::vector<TokenPrivilege> previous;
  for (const PrivilegeChange& change : changes)
    if (!change.remove) previous.push_back({change.luid, change.previous});
  return previous;
}

}  // namespace
}  // namespace winplat::system

using namespace winplat;
using namespace winplat::system;

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
  if (FailedByTest("OpenProcessToken")) return FALSE;
  // The process is the only one this machine runs, so only its pseudo handle names one.
  if (ProcessHandle != CurrentProcessPseudoHandle()) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!TokenHandle) return Fail(ERROR_NOACCESS, FALSE);
  std::shared_ptr<Token> token = LockedProfile()->processToken;
  *TokenHandle = InsertHandle(token, MapGenericAccess(DesiredAccess, kTokenMapping));
  return TRUE;
}

BOOL WINAPI OpenThreadToken(HANDLE ThreadHandle, DWORD /*DesiredAccess*/, BOOL /*OpenAsSelf*/,
                            PHANDLE TokenHandle) {
  if (FailedByTest("OpenThreadToken")) return FALSE;
  if (ThreadHandle != CurrentThreadPseudoHandle() && !ReferenceHandle(ThreadHandle))
    return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (!TokenHandle) return Fail(ERROR_NOACCESS, FALSE);
  // No thread of this machine impersonates anyone.
  return Fail(ERROR_NO_TOKEN, FALSE);
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength) {
  if (FailedByTest("GetTokenInformation")) return FALSE;
  auto token = TokenWithAccess(TokenHandle, TOKEN_QUERY);
  if (!token) return FALSE;
  if (!ReturnLength) return Fail(ERROR_NOACCESS, FALSE);
  LockedProfile lock;
  DWORD size = WriteInformation(*token, TokenInformationClass, nullptr);
  if (size == 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  *ReturnLength = size;
  if (!TokenInformation || TokenInformationLength < size) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  WriteInformation(*token, TokenInformationClass, static_cast<BYTE*>(TokenInformation));
  return TRUE;
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges, PTOKEN_PRIVILEGES NewState,
                                  DWORD BufferLength, PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength) {
  if (FailedByTest("AdjustTokenPrivileges")) return FALSE;
  auto token = TokenWithAccess(TokenHandle, TOKEN_ADJUST_PRIVILEGES | (PreviousState ? TOKEN_QUERY : 0));
  if (!token) return FALSE;
  if (!DisableAllPrivileges && !NewState) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  LockedProfile lock;
  bool notAllAssigned = false;
  // Planned in full first: callers may pass one record as both the new and the previous state.
  std::vector<PrivilegeChange> changes = PlanAdjustment(*token, DisableAllPrivileges, NewState, &notAllAssigned);
  std::vector<TokenPrivilege> previous = PreviousStates(changes);
  if (ReturnLength) *ReturnLength = PrivilegesSize(previous.size());
  if (PreviousState && BufferLength < PrivilegesSize(previous.size())) return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  ApplyAdjustment(*token, changes);
  if (PreviousState) WritePrivilegeList(previous, PreviousState);
  return Fail(notAllAssigned ? ERROR_NOT_ALL_ASSIGNED : ERROR_SUCCESS, TRUE);
}
