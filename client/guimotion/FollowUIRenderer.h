#pragma once

#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/UDim.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <map>

struct lua_State;

namespace ZEPH
{
class Camera;
class GUIWindow;
}

namespace QUADRON
{
class World;

// Keeps engine GUI windows over moving entities or fixed world points: every rendered frame each
// point is projected through the current camera and its window placed there by an anchor,
// optionally scaled with the distance. One instance for the process; main thread only.
class FollowUIRenderer
{
public:
    // Read from a script's table: each key only when present.
    struct FollowParams
    {
        float anchorX = 0.0f;
        float anchorY = 0.0f;
        bool autoScale = false;
        float maxScale = 0.0f;
        float minScale = 0.0f;
        // Removing the follow window destroys the window too.
        bool autoAddDeskop = false;
        bool canAroundYaw = false;
        ZEPH::UDim baseHeight;
        ZEPH::UDim baseWidth;
    };

    // What the follow step reads of a followed entity at the partial tick.
    struct FollowTarget
    {
        // The actor's root node, or the origin and no turn without an actor.
        ZEPH::Vector3 basePoint{0.0f, 0.0f, 0.0f};
        ZEPH::Quaternion nodeOrientation = ZEPH::Quaternion::IDENTITY;
        ZEPH::Quaternion renderRotation = ZEPH::Quaternion::IDENTITY;
    };

    // Finds the followed entities; the world's client entities in the game.
    class TargetSource
    {
    public:
        virtual ~TargetSource() = default;
        // False when there is no such client entity.
        virtual bool findTarget(std::int32_t objectId, float partialTick, FollowTarget& target) const = 0;
    };

    // The camera a frame is placed through.
    struct View
    {
        ZEPH::Matrix4 viewProjection = ZEPH::Matrix4::IDENTITY;
        ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
    };

    static FollowUIRenderer* Instance();

    // The parameter table at idx of L; a null window is ignored.
    void createFollowObjectWindow(std::int32_t objectId, ZEPH::GUIWindow* window, lua_State* L, int idx);
    void createFollowPosWindow(const ZEPH::Vector3& position, ZEPH::GUIWindow* window, lua_State* L, int idx);
    void removeFollowWindow(ZEPH::GUIWindow* window);
    // Moves the offset to a new one over length ticks from tick.
    void setFollowWindowOffset(ZEPH::GUIWindow* window, const ZEPH::Vector3& offset, std::int32_t length, std::int32_t tick);

    // The frame's step in the world, through the current camera; nothing without either.
    void render(const World* world, float partialTick);
    void render(const TargetSource& targets, const View& view, std::int32_t tick, float partialTick);

    // Where placing puts a window at point: the screen fractions, (-2, -2) off screen, and the
    // size. Exposed for the tests' model of the rule.
    static void placeWindow(ZEPH::GUIWindow& window, const ZEPH::Vector3& point, const FollowParams& params, const View& view);

    bool hasObjectWindow(const ZEPH::GUIWindow* window) const;
    bool hasPosWindow(const ZEPH::GUIWindow* window) const;

private:
    struct ObjectEntry
    {
        ZEPH::GUIWindowRef window;
        std::int32_t objectId = 0;
        ZEPH::Vector3 offset{0.0f, 0.0f, 0.0f};
        ZEPH::Vector3 previousOffset{0.0f, 0.0f, 0.0f};
        std::int32_t transitionLength = 0;
        std::int32_t transitionStart = 0;
        FollowParams params;
    };
    struct PosEntry
    {
        ZEPH::GUIWindowRef window;
        ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
        FollowParams params;
    };

    // By the windows' serial ids.
    std::map<std::int32_t, ObjectEntry> m_objectWindows;
    std::map<std::int32_t, PosEntry> m_posWindows;
};
}
