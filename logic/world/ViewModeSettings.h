#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

struct lua_State;

namespace QUADRON
{
// The camera settings of one view mode, as the client camera reads them each frame. Script
// tables use the field names as keys.
struct ViewModeSettings
{
    bool enable = true;
    bool enableCollisionDetect = true;
    std::int32_t viewFovAngle = 75; // degrees
    float distance = 4.0f;
    float liftMinHeight = 0.0f;
    bool lockBodyRotation = true;
    bool lockViewPos = false;
    bool lockSlideScreen = false;
    bool horizontalFollow = false;
    std::int32_t cameraHorizontalFollowWaitTime = 1500; // milliseconds
    ZEPH::Vector3 pos{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 offset{0.0f, 0.0f, 0.0f};
    float maxPitch = 90.0f; // degrees
    float minPitch = -90.0f;
    float maxYaw = 0.0f;
    float minYaw = 0.0f;

    // The keys of the table at idx that are not nil replace their fields; booleans also take
    // numbers (non-zero is true), the two integer keys read 0 for what is no integer.
    void readTable(lua_State* L, int idx);
    // Every field into the table at idx.
    void writeTable(lua_State* L, int idx) const;
};
}
