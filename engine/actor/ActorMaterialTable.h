#pragma once

#include "engine/actor/ActorMaterialId.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/SamplerState.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ZEPH
{
// The material kind whose factory makes an entry from its material file.
enum class ActorMaterialClass : std::uint8_t
{
    Skin,
    StaticMesh,
    Part
};

// How the code build sets an entry's blend state: not at all, alpha blending (with or without
// colour writes), or blending off (with or without colour writes).
enum class ActorBlend : std::uint8_t
{
    Unset,
    Alpha,
    AlphaNoColour,
    Off,
    OffNoColour
};

struct ActorDepth
{
    bool set = false;
    bool test = true;
    bool write = true;
    RenderState::ComparisonFunc func = RenderState::CF_LESS;
};

// One entry of the table as the code build makes it. The samplers are pairs of a unit digit and a
// descriptor code (W, P, C, M, L, N, Q), "0W1P" setting units 0 and 1.
struct ActorMaterialRow
{
    const char* entry;
    ActorMaterialClass kind;
    const char* codeName;
    const char* program;
    std::int32_t renderLevel;
    ActorBlend blend;
    ActorDepth depth;
    const char* samplers;
};

// The row of every entry, indexed by ActorMaterial.
const std::array<ActorMaterialRow, kActorMaterialCount>& actorMaterialRows();
inline const ActorMaterialRow& actorMaterialRow(ActorMaterial id)
{
    return actorMaterialRows()[static_cast<std::size_t>(id)];
}

// The descriptors the codes stand for; nothing for Unset or an unknown code.
std::optional<BlendState::BlendDesc> actorBlendDesc(ActorBlend blend);
std::optional<DepthStencilState::DepthStencilDesc> actorDepthDesc(const ActorDepth& depth);
std::optional<SamplerState::SamplerDesc> actorSamplerDesc(char code);
}
