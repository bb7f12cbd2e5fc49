#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
class GameSettings;

// What the scene manager's editing aids ask of the client world above it, which installs the
// link while it lives.
class EditorWorldLink
{
public:
    // The part of the client world's screen ray test that the aids read.
    struct ScreenHit
    {
        bool hitAnything = false;
        bool hitPart = false;
        bool hitBlock = false;
        // Runtime id of the part.
        std::int64_t partId = 0;
        ZEPH::Vector3 hitPos{0.0f, 0.0f, 0.0f};
    };

    virtual ~EditorWorldLink() = default;
    // A distance not above 0 takes the client world's default; ids are runtime ids to pass
    // through, names script class names to pass through.
    virtual ScreenHit rayTestOnScreen(const ZEPH::Vector2& screenPos, float distance,
                                      const std::vector<ZEPH::String>& excludedScriptNames,
                                      const std::vector<std::int64_t>& excludedRuntimeIds) = 0;
    virtual bool getRayTestPartAutoRotate() const = 0;
    // 0 without a main player.
    virtual std::int64_t getMainPlayerInstanceId() const = 0;
    virtual GameSettings* getGameSettings() const = 0;
};
}
