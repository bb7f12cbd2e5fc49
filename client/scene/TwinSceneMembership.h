#pragma once

#include <array>
#include <cstdint>

namespace QUADRON
{
class MovableNode;
class RenderableBase;

// How a drawn client twin keeps its drawable in the client scene of its instance: it joins on
// the class's enter code, leaves on its leave code and moves its octree entry on its transform
// codes. A scene that is not a client scene (a logic-only one) holds nothing. Main thread only.
namespace TwinSceneMembership
{
struct Codes
{
    std::int32_t enter;
    std::int32_t leave;
    // Unused places hold 0, which no notification is.
    std::array<std::int32_t, 3> transform;
};

// Most twins: entered the scene, leaving it, the transform set by the node or by the physics step.
inline constexpr Codes PlainCodes{1, 2, {3, 23, 0}};
// CSG shapes: set up in the scene, leaving it, and also the transform a part smooths itself.
inline constexpr Codes CSGShapeCodes{17, 18, {3, 23, 5}};

// added is the twin's flag that the scene holds the drawable; code 1 twice adds once, and a
// leave code for a drawable never added changes nothing.
void follow(MovableNode& node, RenderableBase& drawable, bool& added, std::int32_t code, const Codes& codes);
}
}
