#pragma once

#include "client/objectrender/HandAnimationTrack.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace ZEPH
{
class ActorObject;
class Camera;
}

namespace QUADRON
{
class ObjectModel;

// What the hand code reads and writes of one entity and its render holder for one call. The
// entity render fills it from the entity; the pointers live only as long as the call.
struct HandHolder
{
    using LineSink = void (*)(const ZEPH::Vector3& from, const ZEPH::Vector3& to, std::uint32_t colour);

    // Over the swing and the entity's actions that every call reads and writes; the rest as
    // the defaults below until set.
    static HandHolder over(float& swingTime, float& swingLength, const ZEPH::String& upperAction,
                           const ZEPH::String& baseAction, ZEPH::String& prevUpperAction, bool& upperActionDirty)
    {
        HandHolder h;
        h.swingTime = &swingTime;
        h.swingLength = &swingLength;
        h.upperAction = &upperAction;
        h.baseAction = &baseAction;
        h.prevUpperAction = &prevUpperAction;
        h.upperActionDirty = &upperActionDirty;
        return h;
    }

    // Seconds; written by the swing timer.
    float* swingTime = nullptr;
    float* swingLength = nullptr;
    const ZEPH::String* upperAction = nullptr;
    const ZEPH::String* baseAction = nullptr;
    ZEPH::String* prevUpperAction = nullptr;
    bool* upperActionDirty = nullptr;
    float upperActionSpeed = 1.0f;
    bool dead = false;
    ObjectModel* heldModel = nullptr;
    std::int32_t heldModelId = 0;
    // The actor the third person shows: skill lengths, the hand's colour and alpha.
    const ZEPH::ActorObject* thirdPersonActor = nullptr;
    // The actor drawn now: the alpha of held items.
    const ZEPH::ActorObject* currentActor = nullptr;
    ZEPH::Color holdStrength{1.0f, 1.0f, 1.0f, 1.0f};
    bool hideHolder = false;
    ZEPH::Vector3 fishingHookPos = ZEPH::Vector3::INVALID;
    ZEPH::Vector3 handItemRenderOffset{0.0f, 0.0f, 0.0f};
    ZEPH::Color actorBrightness{1.0f, 1.0f, 1.0f, 1.0f};
    LineSink addLine = nullptr;
};

// The drawn bare hand: the mesh "shou.mesh" on a node of its own. Made on first use; the
// engine form loads the mesh and its textures and waits for them.
class HandBody
{
public:
    virtual ~HandBody() = default;
    // False while the mesh or one of its textures still loads; the body is made once it answers true.
    virtual bool prepare() = 0;
    virtual void setWorldMatrix(const ZEPH::Matrix4& world) = 0;
    virtual void setLocal(const ZEPH::Vector3& position, const ZEPH::Quaternion& orientation) = 0;
    virtual void setColour(const ZEPH::Color& colour) = 0;
    // Into the main camera's group "Default" when cameras keep render groups, else the queue "FPV".
    virtual void submit() = 0;
};

// The first-person hand and the items held in the hands: the swing timer, the bare hand with
// its keyframe animations, the item transforms by model kind and view, the per-action hand
// transforms and the colour of held items. Owned by the entity render. Main thread only.
class FirstPersonHand
{
public:
    static constexpr const char* HandMeshName = "shou.mesh";
    static constexpr const char* AnimationFileName = "FirstFPVAnimation.xml";
    static constexpr float RadiansPerDegree = 0.01745329f;

    using ActionTransform =
        std::function<void(ZEPH::Matrix4& m, float swingLength, float swingTime, float partialTick)>;
    using BodyMaker = std::function<std::unique_ptr<HandBody>()>;
    // The local box of a held mesh model's mesh; false while none is known.
    using MeshBoxSource = std::function<bool(const ObjectModel& model, ZEPH::Box& box)>;

    // Without a body maker the hand draws through the engine's mesh, entity and node.
    explicit FirstPersonHand(BodyMaker bodyMaker = {});
    ~FirstPersonHand();
    FirstPersonHand(const FirstPersonHand&) = delete;
    FirstPersonHand& operator=(const FirstPersonHand&) = delete;

    // Installed by the client start-up with the mesh model kind.
    static MeshBoxSource& meshBoxSource();
    // The scene's actor brightness; white without a scene.
    static ZEPH::Color sceneActorBrightness();

    // Every frame before the hand is drawn: the swing restarts on a new or refreshed upper
    // action and runs down at the action's speed.
    static void updateSwingTimer(HandHolder& holder, float frameSeconds);
    // 0 .. 1 through the swing; 0 without a swing or when the held model does not swing.
    static float swingProgress(const HandHolder& holder);
    // Packed ARGB of the held item's colour, and whether it is not white.
    static std::uint32_t heldColour(const HandHolder& holder, float actorAlpha, bool& notWhite);

    void renderFirstPersonHand(HandHolder& holder, float partialTick);
    void renderHeldItem(HandHolder& holder, const ZEPH::Matrix4& socket, float partialTick);
    void renderFirstPersonHeldItem(HandHolder& holder, const ZEPH::Matrix4& socket, float partialTick);

    // The name of the hand animation the entity's actions choose; empty for none.
    static const char* animationName(bool holdsItem, const ZEPH::String& upperAction, const ZEPH::String& baseAction);
    // The transform the table keeps for the action; null for none.
    const ActionTransform* findAction(const ZEPH::String& action) const;
    // Made on first use and kept, loaded or not.
    const HandAnimationTrack* track(const ZEPH::String& name);
    std::size_t getTrackCount() const { return m_tracks.size(); }
    // Null until the hand was first drawn without an item.
    HandBody* body() const { return m_body.get(); }

private:
    void renderEmptyHand(HandHolder& holder, float d);
    void renderItem(HandHolder& holder, float d, float partialTick);
    void draw(const HandHolder& holder, const ZEPH::Matrix4& m, float actorAlpha, bool firstPerson) const;
    void drawFishingLine(const HandHolder& holder, const ZEPH::Matrix4& socket) const;

    BodyMaker m_bodyMaker;
    std::unique_ptr<HandBody> m_body;
    bool m_bBodyReady = false;
    std::map<ZEPH::String, std::unique_ptr<HandAnimationTrack>> m_tracks;
    std::map<ZEPH::String, ActionTransform> m_actions;
};
}
