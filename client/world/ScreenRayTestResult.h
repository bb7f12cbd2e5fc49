#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <utility>

namespace QUADRON
{
// The answer of one ray through a screen point: what was hit (an entity or dropped item, a
// block, a part, another instance or the voxel terrain), where and facing how. A value; a move
// leaves the source's names empty, so a moved-from result reads as "no mesh hit".
struct ScreenRayTestResult
{
    ScreenRayTestResult() = default;
    ScreenRayTestResult(const ScreenRayTestResult&) = default;
    ScreenRayTestResult& operator=(const ScreenRayTestResult&) = default;
    ScreenRayTestResult(ScreenRayTestResult&& other) noexcept { *this = std::move(other); }
    ScreenRayTestResult& operator=(ScreenRayTestResult&& other) noexcept
    {
        if (this == &other)
            return *this;
        // The names move out; every other field is copied, so a new field needs no line here.
        ZEPH::String movedBodyPart = std::exchange(other.bodyPartName, {});
        ZEPH::String movedMesh = std::exchange(other.meshName, {});
        *this = static_cast<const ScreenRayTestResult&>(other);
        bodyPartName = std::move(movedBodyPart);
        meshName = std::move(movedMesh);
        return *this;
    }

    bool hitEntity = false;
    bool hitBlock = false;
    bool hitPart = false;
    bool hitInstance = false;
    bool hitTerrain = false;
    // Object id of the entity or dropped item.
    std::int32_t entityId = 0;
    // Runtime ids.
    std::int64_t partId = 0;
    std::int64_t instanceId = 0;
    std::int32_t blockPos[3] = {0, 0, 0};
    // As the physics hit reports it.
    ZEPH::Vector3 normal{0.0f, 0.0f, 0.0f};
    // Of the face of the unit block cube or object box through which the ray enters.
    ZEPH::Vector3 sideNormal{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 hitPos{0.0f, 0.0f, 0.0f};
    // The actor mesh test's answer.
    ZEPH::String bodyPartName;
    ZEPH::String meshName;
    ZEPH::Vector3 meshBoxMin{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 meshBoxMax{0.0f, 0.0f, 0.0f};
};
}
