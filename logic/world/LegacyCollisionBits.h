#pragma once

#include <cstdint>

namespace QUADRON::LegacyCollisionBits
{
// The filter bits of the legacy filtering (the world switch "useNewCollisionFiltering" off).
constexpr std::uint32_t Blocks = 0x40u;
constexpr std::uint32_t Objects = 0x80u;
constexpr std::uint32_t StaticCollisionBoxes = 0x100u;
constexpr std::uint32_t Parts = 0x400u;
constexpr std::uint32_t Terrain = 0x800u;
// A script's object group g is the bits g << ObjectGroupShift.
constexpr std::uint32_t ObjectGroupShift = 12;
}
