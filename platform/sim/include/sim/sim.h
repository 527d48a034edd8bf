#pragma once
// The test-facing side of the stand-in platform. System code never includes it.
#include <string>

namespace sim {

// Restores an empty world: registry, file sandbox, clock, captured output, objects.
void Reset();

}  // namespace sim

#include <utility>
#include <vector>

namespace sim {

// Kinds of objects still alive that every test must have released (COM objects,
// BSTRs, arrays, ...), with their counts. Empty when everything was released.
std::vector<std::pair<std::string, size_t>> LiveObjects();

// Number of open kernel handles of the process.
size_t OpenHandles();

}  // namespace sim
