#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
class Texture;

// A texture a mesh material binds on a unit of its own: by name through the texture manager,
// or else the texture itself.
struct MaterialTextureSlot
{
    String name;
    std::int32_t unit = 0;
    Texture* texture = nullptr;
};
}
