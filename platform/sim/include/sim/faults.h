#pragma once
#include <string>

namespace sim::faults {

// Makes an API fail with `result` (its return value or last-error code, as the API
// reports failures) after `skip` successful calls, `times` times (-1: always).
void Fail(const std::string& api, long long result, int skip = 0, int times = 1);
void Clear();
// How often an API that honours failure injection was called since the last reset.
int Calls(const std::string& api);

}  // namespace sim::faults
