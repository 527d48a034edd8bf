#include "system/privileges.h"
#include "system/sid.h"
#include "system/token.h"

namespace winplat::system {
namespace {

constexpr BYTE kWorld = 1;
constexpr BYTE kLocal = 2;
constexpr BYTE kNt = 5;
constexpr BYTE kMandatoryLabel = 16;
constexpr DWORD kEnabledGroup = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
constexpr DWORD kIntegrity = SE_GROUP_INTEGRITY | SE_GROUP_INTEGRITY_ENABLED;
// The machine's own domain: the identifier authority of its local accounts.
constexpr DWORD kMachine1 = 3623811015, kMachine2 = 3361044348, kMachine3 = 30300820;
constexpr DWORD kFirstUserRid = 1001;

SidBytes AdministratorsSid() { return MakeSid(kNt, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}); }

std::vector<TokenGroup> Groups(Account account) {
  std::vector<TokenGroup> groups;
  groups.push_back({MakeSid(kWorld, {SECURITY_WORLD_RID}), kEnabledGroup});
  if (account == Account::ElevatedAdministrator)
    groups.push_back({AdministratorsSid(), kEnabledGroup | SE_GROUP_OWNER});
  else if (account == Account::Administrator)
    groups.push_back({AdministratorsSid(), SE_GROUP_USE_FOR_DENY_ONLY});
  groups.push_back({MakeSid(kNt, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}), kEnabledGroup});
  groups.push_back({MakeSid(kNt, {SECURITY_INTERACTIVE_RID}), kEnabledGroup});
  groups.push_back({MakeSid(kNt, {SECURITY_AUTHENTICATED_USER_RID}), kEnabledGroup});
  groups.push_back({MakeSid(kLocal, {SECURITY_LOCAL_RID}), kEnabledGroup});
  groups.push_back({MakeSid(kNt, {5, 0, 0x3E7A1}), kEnabledGroup | SE_GROUP_LOGON_ID});
  DWORD level = account == Account::ElevatedAdministrator ? SECURITY_MANDATORY_HIGH_RID : SECURITY_MANDATORY_MEDIUM_RID;
  groups.push_back({MakeSid(kMandatoryLabel, {level}), kIntegrity});
  return groups;
}

std::vector<TokenPrivilege> Privileges(Account account) {
  static const wchar_t* const kElevated[] = {
      SE_INCREASE_QUOTA_NAME,    SE_SECURITY_NAME,         SE_TAKE_OWNERSHIP_NAME,     SE_LOAD_DRIVER_NAME,
      SE_SYSTEM_PROFILE_NAME,    SE_SYSTEMTIME_NAME,       SE_PROF_SINGLE_PROCESS_NAME, SE_INC_BASE_PRIORITY_NAME,
      SE_CREATE_PAGEFILE_NAME,   SE_BACKUP_NAME,           SE_RESTORE_NAME,            SE_SHUTDOWN_NAME,
      SE_DEBUG_NAME,             SE_SYSTEM_ENVIRONMENT_NAME, SE_CHANGE_NOTIFY_NAME,    SE_REMOTE_SHUTDOWN_NAME,
      SE_UNDOCK_NAME,            SE_MANAGE_VOLUME_NAME,    SE_IMPERSONATE_NAME,        SE_CREATE_GLOBAL_NAME,
      SE_INC_WORKING_SET_NAME,   SE_TIME_ZONE_NAME,        SE_CREATE_SYMBOLIC_LINK_NAME,
      SE_DELEGATE_SESSION_USER_IMPERSONATE_NAME,
  };
  static const wchar_t* const kFiltered[] = {
      SE_SHUTDOWN_NAME, SE_CHANGE_NOTIFY_NAME, SE_UNDOCK_NAME, SE_INC_WORKING_SET_NAME, SE_TIME_ZONE_NAME,
  };
  // Only these start enabled; every other privilege has to be enabled before use.
  static const wchar_t* const kEnabledAtLogon[] = {SE_CHANGE_NOTIFY_NAME, SE_IMPERSONATE_NAME, SE_CREATE_GLOBAL_NAME};

  std::vector<TokenPrivilege> privileges;
  auto add = [&](const wchar_t* name) {
    LUID luid = *PrivilegeLuid(name);
    DWORD attributes = 0;
    for (const wchar_t* enabled : kEnabledAtLogon)
      if (SameLuid(luid, *PrivilegeLuid(enabled))) attributes = SE_PRIVILEGE_ENABLED_BY_DEFAULT | SE_PRIVILEGE_ENABLED;
    privileges.push_back({luid, attributes});
  };
  if (account == Account::ElevatedAdministrator)
    for (const wchar_t* name : kElevated) add(name);
  else
    for (const wchar_t* name : kFiltered) add(name);
  return privileges;
}

}  // namespace

std::shared_ptr<Token> MakeToken(Account account) {
  auto token = std::make_shared<Token>();
  DWORD rid = account == Account::StandardUser ? kFirstUserRid : DOMAIN_USER_RID_ADMIN;
  token->user = MakeSid(kNt, {SECURITY_NT_NON_UNIQUE, kMachine1, kMachine2, kMachine3, rid});
  token->groups = Groups(account);
  token->privileges = Privileges(account);
  switch (account) {
    case Account::StandardUser: token->elevationType = TokenElevationTypeDefault; break;
    case Account::Administrator: token->elevationType = TokenElevationTypeLimited; break;
    case Account::ElevatedAdministrator: token->elevationType = TokenElevationTypeFull; break;
  }
  return token;
}

bool IsElevated(const Token& token) { return token.elevationType == TokenElevationTypeFull; }

const SidBytes& OwnerOf(const Token& token) {
  for (const TokenGroup& group : token.groups)
    if ((group.attributes & SE_GROUP_OWNER) && (group.attributes & SE_GROUP_ENABLED)) return group.sid;
  return token.user;
}

TokenPrivilege* FindPrivilege(Token& token, const LUID& luid) {
  for (TokenPrivilege& privilege : token.privileges)
    if (SameLuid(privilege.luid, luid)) return &privilege;
  return nullptr;
}

}  // namespace winplat::system
