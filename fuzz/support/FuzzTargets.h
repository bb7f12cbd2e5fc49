#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz targets compiled into one replay executable (cmake/PelorinFuzz.cmake): each one's
// entry point, renamed in its batch, is recorded under its target's name, and the file driver
// runs the one that --fuzz_target=<name> picks.
namespace FuzzTargets
{
using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// Records ENTRY as NAME's. Returns 0, for a static initialiser.
int add(const char* name, Entry entry);
}
