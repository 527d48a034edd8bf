#pragma once
// Failure injection shared by the areas: a test arms a result for the nth call of
// an API, and the area asks before doing the real work.
#include <optional>
#include <string>
#include <string_view>

namespace winplat::faults {

// The result to fail this call of `api` with, if one is armed for it.
std::optional<long long> Take(std::string_view api);

void Arm(std::string api, long long result, int skip, int times);
void Clear();
// How often each API asked, for tests that check a call was (or was not) made.
int Calls(std::string_view api);

}  // namespace winplat::faults
