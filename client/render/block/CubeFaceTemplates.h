#pragma once

#include "client/render/block/BlockVertex.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace QUADRON
{
class AtlasSprite;
class BlockConfigClient;

// The bytes of a cube's face vertices that depend neither on where the cube is nor on its light
// (uv codes, scale and emission codes, texture layer, normal, LOD-cull flag, and the positions
// less the cube's minimum codes), kept per configuration during a section build while the cubes'
// codes keep their shape: a face's first writing fills them, the others copy them with the
// minimum added and write only the light.
class CubeFaceTemplates
{
public:
    // What those bytes depend on besides the configuration's own fields, which hold still
    // while a section scope is open.
    struct Key
    {
        const BlockConfigClient* config = nullptr;
        const AtlasSprite* spriteOverride = nullptr;
        std::int32_t layerOverride = -1;
        std::uint8_t scale = 0;
        std::uint8_t emission = 0;
        std::uint8_t lodCull = 0;
        std::uint8_t layout = 0;

        bool operator==(const Key&) const = default;
    };

    // By corner slot (bit 1 << slot ready), each face's four vertices with the positions less
    // the minimum and zero light bytes.
    struct Faces
    {
        Key key;
        std::uint32_t ready = 0;
        BlockQuad quads[6];
    };

    // The faces kept for the key; they start empty when their way held another key.
    Faces& facesFor(const Key& key)
    {
        // Fibonacci hashing: the configurations' addresses are evenly spaced.
        const auto address = std::uint64_t(reinterpret_cast<std::uintptr_t>(key.config));
        Faces& faces = m_ways[std::size_t((address * 0x9E3779B97F4A7C15ull) >> (64 - kWayBits))];
        if (!(faces.key == key))
        {
            faces.key = key;
            faces.ready = 0;
        }
        return faces;
    }
    // When the configurations, the normals or the codes' shape may have changed.
    void forget()
    {
        for (Faces& faces : m_ways)
            faces.ready = 0;
    }

private:
    static constexpr int kWayBits = 6;
    std::array<Faces, std::size_t(1) << kWayBits> m_ways{};
};
}
