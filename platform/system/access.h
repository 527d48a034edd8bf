#pragma once
// Generic access rights as each kind of object maps them to its own rights.
#include <windows.h>

namespace winplat::system {

struct GenericMapping {
  ACCESS_MASK read;
  ACCESS_MASK write;
  ACCESS_MASK execute;
  ACCESS_MASK all;
};

inline ACCESS_MASK MapGenericAccess(ACCESS_MASK desired, const GenericMapping& mapping) {
  ACCESS_MASK mapped = desired & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
  if (desired & GENERIC_READ) mapped |= mapping.read;
  if (desired & GENERIC_WRITE) mapped |= mapping.write;
  if (desired & GENERIC_EXECUTE) mapped |= mapping.execute;
  if (desired & (GENERIC_ALL | MAXIMUM_ALLOWED)) mapped |= mapping.all;
  return mapped;
}

}  // namespace winplat::system
