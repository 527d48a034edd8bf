#pragma once
// The module file the loader reads: a container of resources, on its own or appended
// to a shared object.
#include <filesystem>
#include <vector>

#include "model.h"

namespace qorrc {

std::vector<uint8_t> WriteContainer(std::vector<CompiledResource> resources);
void WriteOutput(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Appends a container to a shared object, replacing the one appended before.
void AttachContainer(const std::filesystem::path& container, const std::filesystem::path& sharedObject);

}  // namespace qorrc
