#pragma once
// An access token: the user, the groups and the privileges of the process.
#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

#include "base/handles.h"

namespace winplat::system {

using SidBytes = std::vector<BYTE>;

struct TokenGroup {
  SidBytes sid;
  DWORD attributes;
};

struct TokenPrivilege {
  LUID luid;
  DWORD attributes;
};

// Its contents are read and changed only under the profile's lock: every handle to
// the process token shares the one object, as the platform's handles do.
class Token : public KernelObject {
 public:
  std::string_view Kind() const override { return "Token"; }

  SidBytes user;
  std::vector<TokenGroup> groups;
  std::vector<TokenPrivilege> privileges;
  TOKEN_ELEVATION_TYPE elevationType = TokenElevationTypeDefault;
};

enum class Account { StandardUser, Administrator, ElevatedAdministrator };

// A token with the groups and privileges Windows gives such an account at logon; an
// administrator who is not elevated holds the filtered token of User Account Control.
std::shared_ptr<Token> MakeToken(Account account);

bool IsElevated(const Token& token);
// The owner a token gives the objects its process creates (TokenOwner): its enabled
// owner group (the Administrators group of an elevated administrator), else its user.
const SidBytes& OwnerOf(const Token& token);
// The process token's.
SidBytes DefaultOwner();
TokenPrivilege* FindPrivilege(Token& token, const LUID& luid);

}  // namespace winplat::system
