#pragma once

#include <cstdint>

namespace ZEPH
{
// The vertex-element semantics skinned meshes and entities look up in a sub-mesh's layout.
namespace SkinSemantic
{
constexpr std::uint16_t Position = 0;
constexpr std::uint16_t Normal = 1;
constexpr std::uint16_t Colour = 2;
constexpr std::uint16_t TexCoord = 4;
constexpr std::uint16_t BlendIndex = 9;
constexpr std::uint16_t BlendWeight = 10;
}
}
