#pragma once

#include "client/audio/ObjectSoundList.h"
#include "client/entity/ActionEntryBound.h"
#include "client/objectrender/HeadHpRenderer.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/MessageCharacters.h"
#include "client/entity/VisitedEntities.h"
#include "client/scene/RenderableBase.h"
#include "engine/debug/Fnv1aHash.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "logic/instance/KeptTextTable.h"
#include "logic/scriptlib/misc/Random.h"
#include "logic/world/Entity.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZEPH
{
class ActorObject;
class SceneNode;
class Texture;
}

namespace LUA_REGISTER
{
class TableVisitor;
}

namespace QUADRON
{
class BasePart;
class ControlBase;
class EntityRender;
class World;
struct BlockPos;

// The client scene's view of a client entity: it draws nothing, since the entity renderer
// draws the entity's actor.
class EntityClientRenderable : public RenderableBase
{
public:
    const ZEPH::StringName& getClassName() const override;
    void render(ZEPH::Camera* camera, float partialTick) override;
    void renderShadow() override;
    void renderBake() override;
};

// Key of the blocks an entity carries: FNV-1a 64 over the text "%.1f, %.1f, %.1f" of the
// cell's coordinates.
struct CarriedBlockHash
{
    std::size_t operator()(const ZEPH::Vector3& cell) const;
};

// A game entity as the client shows it: the actor that draws it (made and owned by the entity
// renderer), the actions the renderer plays on it, the smoothing of the moves and angles the
// server sends, and the text, colours and attachments scripts give it. The entity renderer,
// the render global and the head-text layout read the fields directly. Main thread only.
class EntityClient : public Entity, public EntityClientRenderable
{
public:
    static constexpr std::int32_t LocalPlayerKind = 4;
    static constexpr std::int32_t OtherPlayerKind = 6;
    // The actor's length of an action that loops for ever.
    static constexpr std::int32_t EndlessActionMs = 99999999;

    // A child actor at a socket: its action and the ticks its base and upper actions replay it.
    struct ChildActor
    {
        ZEPH::String action;
        std::int32_t baseEndTick = 0;
        std::int32_t upperEndTick = 0;

        friend std::size_t textLength(const ChildActor& child) { return child.action.size(); }
    };

    // actorName replaces the configuration's actor when not empty; mainPlayer only for the
    // local player. The entity renderer current at construction makes the actor.
    EntityClient(std::shared_ptr<EntityConfig> config, World* world, std::int32_t objID,
                 const ZEPH::String& actorName = ZEPH::String(), bool mainPlayer = false);
    ~EntityClient() override;

    // Registers the class "EntityClient" (not creatable) under "Entity" and its script methods.
    static void registerClass();
    static const ZEPH::StringName& staticTypeName();
    // The object as a client entity, or null. Nearly every object of a client world is a plain
    // client entity: its exact type is compared first, and only the rest pay for the full cast.
    static const EntityClient* fromObject(const Object* object);
    static EntityClient* fromObject(Object* object);
    static const TypeKeys& getTypeKeys();
    // What a script is charged for an entity it makes (EntityClient.CreateEntity): what one takes
    // as made, 16 KB measured in the sanitize build (4,880 bytes of its own object).
    static constexpr std::size_t ScriptChargeBytes = 16 * 1024;
    // The entity of the configuration at index of the world's list: null for an empty slot or
    // an index outside the list. In the editor (editor type bit 2) a configuration without an
    // actor takes "boy.actor" for good.
    static EntityClient* CreateEntity(std::int32_t configIndex, World* world, std::int32_t ignored,
                                      const ZEPH::String& actorName);

    // The fishing line's segment: two vertices in a line renderable of the object render
    // manager; nothing when either point is unset or no renderable is to be had.
    static void addLineSegment(const ZEPH::Vector3& from, const ZEPH::Vector3& to, std::uint32_t colour);

    // Overrides of the entity, in slot order.
    const ZEPH::Vector3& getRenderPosition() override;
    const ZEPH::Quaternion& getRenderRotation() override;
    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;
    void notification(std::int32_t code, bool reversed) override;
    // Equal angles change nothing; others clear yaw, pitch and roll and the node's rotation
    // before yaw = y, pitch = x and roll = z are applied.
    void setRotation(const ZEPH::Vector3& degrees) override;
    void tick() override;
    // After the move of a tick: the walking flag once the server's move is over, the ridden
    // entity's base action, what stands underfoot after a server move, the drop shadow.
    void lateTick() override;
    void staticTick() override;
    std::int32_t getTypeCode() const override { return 3; }
    // The configuration again; unless the actor name is the entity's own, the actor too.
    void applyConfig() override;
    // The angle at once, without smoothing from the previous start angle.
    void setRotationYaw(float degrees) override { setRotationYaw(degrees, false); }
    void setRotationPitch(float degrees) override { setRotationPitch(degrees, false); }
    void setRotationRoll(float degrees) override { setRotationRoll(degrees, false); }
    // The respawn reset: the logic entity's, then still, unsmoothed and "idle".
    void resetData() override;
    bool isControl() const override;
    void onCarMove(float speed, float speedChange, float turnRate, float centripetal) override;
    // Swimmers and fliers follow the camera's pitch; a seated entity's input goes to its seat's
    // part and the entity does not move.
    void tryMove(const ZEPH::Vector3& wishMove, const ZEPH::Vector3& moveInput) override;
    // The entity's own operations.
    virtual void setDead(bool dead);
    // The action state (EntityClientActionState.cpp), ticked unless "disableActionStateAutoUpdate"
    // is set; nothing for a static entity: the base action chosen from how the entity moves,
    // the passengers' mapping, child actors replaying, the timed upper action ending and the
    // upper action taking over the whole body.
    virtual void updateActionState();
    // The logic's ride, with the actor moved from the old mount's to the new mount's attach
    // point for the seat (EntityClientRiding.cpp).
    void setRideOn(std::int32_t id, std::int32_t idx) override;
    virtual bool isMainPlayer() const { return false; }

    // keep: the render start angle stays, so the change is smoothed.
    virtual void setRotationYaw(float degrees, bool keep);
    virtual void setRotationPitch(float degrees, bool keep);
    void setRotationRoll(float degrees, bool keep);
    // Ignored unless a component is above 0.
    void setActorScale(const ZEPH::Vector3& scale);

    // Actors (EntityClientActor.cpp). False when the name is the current one.
    bool doChangeActor(const ZEPH::String& name, bool clearAppearance);
    bool doChangeFirstPRVActor(const ZEPH::String& name, bool clearAppearance);
    // The first- or the third-person actor becomes the entity's actor.
    virtual void viewChange(std::int32_t mode, std::int32_t toThirdPerson);
    // The actor's release callback: forgets an actor the actor manager no longer keeps.
    void onActorReleased(EntityRender& render);

    // The render transform: smoothed server moves, seats, hitches and parts stood on
    // (EntityClientMotion.cpp), angles and rotations (EntityClientRotation.cpp), the body and head
    // yaw (EntityClientBodyYaw.cpp). Times are the world's tick count plus the partial tick.
    // "getRenderPosition": camera mode, a seat, a part stood on, the entity stood on, else the
    // smoothed move. visited may be null; a chain that loops back ends in the smoothed move.
    ZEPH::Vector3 getInterpolatedPosition(float partialTick, VisitedEntities* visited, bool skipCameraMode) const;
    ZEPH::Vector3 getInterpolatedPosition(float partialTick) const
    {
        return getInterpolatedPosition(partialTick, nullptr, false);
    }
    float getRenderYaw(float partialTick) const;
    float getRenderPitch(float partialTick) const;
    float getRenderRoll(float partialTick) const;
    // "getRenderRotation": render pitch, minus render yaw and render roll as Euler degrees.
    ZEPH::Quaternion getRenderRotation(float partialTick) const;
    float getRenderBodyYaw(float partialTick) const;
    float getRenderHeadYaw(float partialTick) const;
    // "getActorRotateQ": the body's render rotation without the locked axes, or the object's
    // axis rotation with the configuration's "useAxisRotation".
    ZEPH::Quaternion getActorRotateQ(float partialTick) const;
    // The eye: the eye height (0.2 less while sneaking) turned by the actor rotation of the entity
    // or of the entity it rides, above the render position or the seat of its mount point.
    ZEPH::Vector3 getRenderEyePos(float partialTick) const;
    // The three of a frame at once, each worked out once: what the renderer and the camera read.
    struct RenderPlacement
    {
        ZEPH::Vector3 position;
        ZEPH::Quaternion actorRotation;
        ZEPH::Vector3 eye;
    };
    RenderPlacement getRenderPlacement(float partialTick) const;
    // A move from the server: position (relative to the hitching entity when its id is not 0),
    // angles, the ticks it is smoothed over and the frame's partial tick.
    void setMove(std::int32_t hitchingId, const ZEPH::Vector3& position, float yaw, float pitch, float smoothTicks,
                 float partialTick, bool keepBodyYaw);
    // Turns body and head towards the yaw, the walking direction or the ladder, once per tick.
    void updateBodyYaw();
    // keep false: the previous body yaw moves by the same turn, so the change is not smoothed.
    void setBodyYaw(float yaw, bool keep);
    float getBodyYaw() const { return m_bodyYaw; }
    // The smoothing starts where the entity is.
    void resetPrevPosition() { m_prevPosition = getPosition(); }
    bool isOnRide() const { return rideOnId > 0; }
    // The frames a rider is drawn behind its mount: negative changes nothing, 0 empties the queue,
    // past MaxRideOnRenderPosQueueSize it is refused and logged (each frame adds a position).
    void setRideOnRenderPosQueueSize(std::int32_t size);
    // Two seconds of frames at 60 a second.
    static constexpr std::int32_t MaxRideOnRenderPosQueueSize = 120;
    // Once a drawn frame: the position of the actor that carries this one's, the oldest dropped
    // once the queue is full.
    void pushRidePosition();
    // The seat of a mount point: its part, the mount point and the seat's rotation rows and
    // offset relative to the part (nine values, then three); a null part for none.
    void setMountTransform(BasePart* part, Instance* mountPoint, const float transform[12]);
    // Whether the seat record still names a live part.
    bool hasMountObject() const { return mountObject() != nullptr; }
    // The seat record's part, null for none, and its twelve values.
    BasePart* getMountObject() const { return mountObject(); }
    const float* getMountTransform() const { return m_mountTransform; }

    // Upper actions (EntityClientActions.cpp): the ticks until the action ends.
    std::int32_t updateUpperAction(const ZEPH::String& action, std::int32_t ticks, bool refreshBase,
                                   std::int32_t elapsedMs);
    std::int32_t updateUpperAction1(const ZEPH::String& action, std::int32_t ticks, bool refreshBase,
                                    std::int32_t elapsedMs, bool loop);

    // Script accessors.
    // The configuration's "hpBarColor" while the entity's own colour is negative.
    std::int32_t getShowHpColor() const;
    void setShowHpColor(std::int32_t colour) { m_showHpColor = colour; }
    const ZEPH::String& getUpperAction() const { return m_upperAction; }
    const ZEPH::String& getBaseAction() const { return m_baseAction; }
    void setBaseAction(const ZEPH::String& action) { m_baseAction = action; }
    // ticks 0 or less: at once; else faded over that many ticks.
    void setAlpha(float alpha, std::int32_t ticks);
    bool isDead() const { return m_deadTick != AliveTick; }
    // The control that moves the entity, or null; either way the entity stops walking
    // (EntityClientControl.cpp).
    void setControl(ControlBase* control);
    ControlBase* getControl() const { return m_control; }
    // A PlayerControl's automatic path to the target; false without a path or such a control.
    bool startAutoMove(const ZEPH::Vector3& target);
    void stopAutoMove();

    // The script methods of the class "EntityClient" beyond the above, by the files that hold
    // them. A forward to the actor does nothing, or answers its default, while there is none.
    // Fields and texts (EntityClientScriptFields.cpp). The head name's layout takes the vertical
    // offset for this layout only: the tick lays the name out again without it.
    void setShowName(const ZEPH::String& text, const ZEPH::String& font, float offset);
    void showHeadMessage(const ZEPH::String& text);
    void showHeadMessage1(const ZEPH::String& text, std::int32_t durationMs, std::int32_t charactersPerLine,
                          const ZEPH::String& font, float height);
    void setGuideTargetAt(const ZEPH::Vector3& position, const ZEPH::String& texture, float speed);
    void setGuideTargetEntity(EntityClient* target, const ZEPH::String& texture, float speed);
    void setGuide2TargetEntity(EntityClient* target) { setGuide2Target(target); }
    void setGuideLineTexture(const ZEPH::String& texture) { m_guideTexture = findGuideTexture(texture); }
    void delGuideTarget();
    void setGuidePosition(const ZEPH::Vector3& position);
    void setFishingHookPos(const ZEPH::Vector3& position) { m_fishingHookPos = position; }
    void setActorCustomColor(const ZEPH::Color& colour);
    void setNaturalColor(const ZEPH::Color& colour) { m_naturalColor = colour; }
    ZEPH::Color getNaturalColor() const { return m_naturalColor; }
    bool isActorPrepared() const;
    void setAlwaysAction(const ZEPH::String& action) { m_alwaysAction = action; }
    // Whole ticks of the action's length; 0 without an actor.
    std::int32_t getUpperActionTicks(const ZEPH::String& action) const;
    // The actions as scripts read them: in lower case, the stored ones keep their case.
    ZEPH::String getBaseActionLowerCase() const;
    ZEPH::String getUpperActionLowerCase() const;
    ZEPH::String getPrevBaseActionLowerCase() const;
    ZEPH::String getPrevUpperActionLowerCase() const;
    void setUpperAction(const ZEPH::String& action) { m_upperAction = action; }
    void setPreBaseAction(const ZEPH::String& action) { m_prevBaseAction = action; }
    void setPreUpperAction(const ZEPH::String& action) { m_prevUpperAction = action; }
    void setActionMapping(const ZEPH::String& action, const ZEPH::String& mapped) { setActionMapping1(action, mapped, false); }
    void setActionMapping1(const ZEPH::String& action, const ZEPH::String& mapped, bool flag);
    // The action itself when it has no entry.
    ZEPH::String getActionMapping(const ZEPH::String& action) const;
    void removeActionMapping(const ZEPH::String& action);
    ZEPH::String getActionChannel(const ZEPH::String& action) const;
    bool getInvisible() const { return m_invisible; }
    void setInvisible(bool invisible) { m_invisible = invisible; }
    // Block breaking for this entity through the render global; the integer is the breaking
    // duration in ticks.
    void destroyBlockStart(const BlockPos& position, std::int32_t duration);
    void destroyBlockStop();
    void destroyBlockCast();
    void setShowHpMode(std::int32_t mode) { m_showHpMode = mode; }
    void setShowHpTextColor(std::int32_t colour) { m_showHpTextColor = colour; }
    void updateHoldModel(std::int32_t modelId) { m_holdModelId = modelId; }
    // The entity's own names, else the configuration's.
    ZEPH::String getActorName() const;
    ZEPH::String getFirstPRVActorName() const;
    void setFirstPRVActorName(const ZEPH::String& name) { m_firstPersonActorName = name; }
    void setDrawGuide(bool draw) { m_drawGuide = draw; }
    void setGuide2LineSpeed(float speed) { m_guide2LineSpeed = speed; }
    // The main player's sounds play without a position.
    std::int32_t play3dSound(const ZEPH::String& sound, bool loop);
    // Each value is a seat (its high 32 bits) and the entity id seated there (its low 32 bits);
    // a seat given again keeps the last id.
    void setPassenger(const std::vector<std::int64_t>& passengers);
    // A script table of action names to action names.
    struct ActionTable
    {
        std::map<ZEPH::String, ZEPH::String> entries;
    };
    void setActions(const ActionTable& actions) { m_actions = actions.entries; }
    // The action, actor, bone, part and head texts the entity keeps, its child actors, carried
    // blocks and passengers, and what its actor keeps for the calls (ActorObject::ScriptKeptBytes),
    // which scripts set, with what an entity keeps.
    std::size_t setterTextBytes() const override;
    void setIgnoreCheckSelfBaseActions(const ActionTable& actions) { m_ignoreCheckSelfBaseActions = actions.entries; }
    void setActorHide(bool hide) { m_actorHide = hide; }
    // Also hidden while the logic entity watches (modes 1 and 2).
    bool getActorHide() const { return m_actorHide || isWatch(); }
    void setActorLineNumber(std::int32_t line) { m_actorLineNumber = line; }
    std::int32_t getActorLineNumber() const { return m_actorLineNumber; }
    // The four in order into r, g, b and a.
    void setHoldModelARGBStrength(float first, float second, float third, float fourth);
    std::array<float, 4> getHoldModelARGBStrength() const;
    void refreshUpperAction() { m_upperActionDirty = true; }
    void refreshBaseAction() { m_baseActionDirty = true; }
    void setHandItemBoneName(const ZEPH::String& bone) { m_handItemBoneName = bone; }
    void setFirstPRVHandItemBoneName(const ZEPH::String& bone) { m_firstPersonHandItemBoneName = bone; }
    void setHandItemRenderOffset(const ZEPH::Vector3& offset) { m_handItemRenderOffset = offset; }
    void setEditorModHideHp(const ZEPH::String& text) { m_editorHideHp = text; }
    float getCarSpeed() const { return m_carSpeed; }
    float getCarAcceleration() const { return m_carAcceleration; }
    float getCarAngularVelocity() const { return m_carAngularVelocity; }
    float getCarAngularAcceleration() const { return m_carAngularAcceleration; }
    // Both actions are played again at the new scale.
    void setBaseActionScale(float scale);
    float getBaseActionScale() const { return baseActionScale; }
    // A new action past the ActionEntryBound is refused, logged once an entity.
    void setActionTimeScale(const ZEPH::String& action, float scale);
    // An action without an entry gets one of 0 (none past the ActionEntryBound).
    float getActionTimeScale(const ZEPH::String& action);
    void removeActionTimeScale(const ZEPH::String& action);
    bool isActionInTimeScaleMap(const ZEPH::String& action) const;
    // The part's runtime id with the rotation it is placed with; nil and other objects are ignored.
    void addAttachPart(BasePart* part, const ZEPH::Quaternion& rotation);
    ZEPH::Vector3 getActorPosOffset() const { return m_actorPosOffset; }
    void setActorPosOffset(const ZEPH::Vector3& offset) { m_actorPosOffset = offset; }
    void resetActorPosOffset() { m_actorPosOffset = ZEPH::Vector3(0.0f, 0.0f, 0.0f); }

    // Forwards to the actor (EntityClientActorForwards.cpp).
    // The effect's play time in ms for once (count times its length, -1 when unknown), else 0.
    float addEffect(const ZEPH::String& name, const ZEPH::String& file, bool once, const ZEPH::Vector3& position,
                    float yaw, const ZEPH::Vector3& scale, const ZEPH::String& socket);
    float addPluginEffect(const ZEPH::String& name, const ZEPH::String& file, float timeScale, float second, bool once,
                          const ZEPH::Vector3& position, float yaw, const ZEPH::Vector3& scale,
                          const ZEPH::String& socket);
    // What a script's addEffect of name and file would make its actor keep beyond the texts.
    std::size_t effectAddBytes(const ZEPH::String& name, const ZEPH::String& file) const;
    void delEffect(const ZEPH::String& name, bool fadeOut);
    // Corners 0 to 7 of the actor's box of skins and meshes, the number truncated; INVALID for
    // another number.
    ZEPH::Vector3 getActorCorner(float corner) const;
    ZEPH::Vector3 getActorCenter() const;
    ZEPH::Vector3 getActorSize() const;
    // One component of the user scale; the value it has already changes nothing.
    void setActorScaleX(float x);
    void setActorScaleY(float y);
    void setActorScaleZ(float z);
    ZEPH::Vector3 getActorScale() const;
    ZEPH::Vector3 getActorRealScale() const;
    ZEPH::SceneNode* getSocketNode(const ZEPH::String& socket) const;
    ZEPH::Vector3 getSocketPosition(const ZEPH::String& socket) const;
    ZEPH::Quaternion getSocketRotation(const ZEPH::String& socket) const;
    void setAlphaEx(float alpha, const std::vector<ZEPH::String>& excluded);
    void setEdge(bool on, const ZEPH::Color& colour);
    void setXRay(bool on, const ZEPH::Color& colour);
    void setEdgeWithDepth(bool on, const ZEPH::Color& colour, float width);
    void setGhost(bool on, const ZEPH::Color& colour, std::int32_t interval, std::int32_t count);
    void changeMeshTexture(const ZEPH::String& key, const ZEPH::String& mesh, const ZEPH::String& texture);
    void setTransparentPureColorMode(const ZEPH::String& key, const ZEPH::String& mesh, float alpha);
    // "master.slave" to the names of the part's meshes.
    struct BodyMeshes
    {
        std::map<ZEPH::String, std::vector<ZEPH::String>> parts;
    };
    BodyMeshes getBodyMeshMap() const;
    // The body part's box; no box reads as an empty table.
    struct PartBox
    {
        bool found = false;
        ZEPH::Vector3 min;
        ZEPH::Vector3 max;
    };
    PartBox getPartsAABB(const ZEPH::String& mesh) const;
    void setActorPostionDirty(bool dirty);
    bool scaleHandItem(const ZEPH::Vector3& scale);
    float distanceToMainCamera();
    bool isInMainCameraFrustum() const;
    void setUseOverlayColorReplaceMode(const ZEPH::String& mesh, bool on);
    void setOverlayColor(const ZEPH::String& mesh, const ZEPH::Color& colour);
    // What a script's setOverlayColor would make its actor keep beyond the texts.
    std::size_t overlayColorAddBytes() const;
    bool getActorPause() const;
    void setActorPause(bool pause);
    void setActorAnimRewind(bool rewind);
    bool isActorAnimRewind() const;
    void setActorEffectRewind(bool rewind);
    bool isActorEffectRewind() const;
    void setActorRewind(bool rewind);
    void setABKeyFrameRepeat(const ZEPH::String& action, std::int32_t first, std::int32_t last);
    void removeABKeyFrameRepeat(const ZEPH::String& action);
    void clearABKeyFrameRepeat();

    // Carried blocks and collisions (EntityClientBlocks.cpp). Cells are keyed by their centres.
    void setBlock(const ZEPH::Vector3& position, std::int32_t id, float offsetX, float offsetZ);
    // The box collider of the size, then the shell of that box filled with the block id. A side
    // past MaxCarriedBlockSide is refused, logged, and nothing changes: a script's huge size would
    // loop over its whole volume and file every shell cell.
    void fillBlock(std::int32_t sizeX, std::int32_t height, std::int32_t sizeZ, std::int32_t id);
    static constexpr std::int32_t MaxCarriedBlockSide = 64;
    void clearBlock() { m_blocks.clear(); }
    // The first mesh of this actor, among the body parts and meshes whose names contain the
    // patterns (shorter than 2 characters: all), whose box touches the other entity's collision
    // object; empty for none.
    ZEPH::String getCollisionMesh(std::int32_t entityId, const ZEPH::String& partPattern,
                                  const ZEPH::String& meshPattern) const;

    // Child actors on sockets (EntityClientChildActors.cpp). The parameter table names the
    // "actor", its first "action" ("idle") and the "parentPoint" and "childPoint" tables.
    void addChildActor(const ZEPH::String& socket, const LUA_REGISTER::TableVisitor& parameters);
    // What a child actor counts among what the entity keeps for scripts: an entity's own charge,
    // which holds one actor (each new socket makes one).
    static constexpr std::size_t ChildActorBytes = ScriptChargeBytes;
    // What addChildActor would add to it: a new socket's child actor, and the action it keeps.
    std::size_t childActorAddBytes(const ZEPH::String& socket, const LUA_REGISTER::TableVisitor& parameters) const;
    void delChildActor(const ZEPH::String& socket);
    // A different action than the child's own plays for at least 10 ticks, then the own one again.
    void playChildBaseAction(const ZEPH::String& socket, const ZEPH::String& action);
    void playChildUpperAction(const ZEPH::String& socket, const ZEPH::String& action);
    // What playChildBaseAction may add to what the entity keeps beyond its texts: at each of the
    // socket's children still loading, a stop and a play queued until it is prepared (the stop no
    // larger than the play), the action kept again by each.
    std::size_t childActionAddBytes(const ZEPH::String& socket, const ZEPH::String& action) const;

    // Appearance (EntityClientAppearance.cpp): requests stored until the next application,
    // each raising the appearance-changed flag. A model "0" unloads the body part.
    void updateAttachModel(const ZEPH::String& part, const ZEPH::String& model);
    void updateModelScale(const ZEPH::String& part, const ZEPH::Vector3& scale);
    void updateModelOffset(const ZEPH::String& part, const ZEPH::Vector3& offset);
    void updateBodyPartsColor(const ZEPH::String& part, const ZEPH::Color& colour);
    void updateBodyPartsBloom(const ZEPH::String& part, bool on);
    // The prepared actor's offset of the part, else the request's, else zero.
    ZEPH::Vector3 getModelOffset(const ZEPH::String& part) const;
    // The requests applied to both actors of the holder and forgotten ("onSkinChanged" follows).
    void applyAppearance();
    // The pass over one actor; nothing for a null or unprepared one.
    void applyAppearanceToActor(ZEPH::ActorObject* actor);

    // Modes outside 0 to 2 are ignored.
    void setRenderMode(std::int32_t mode)
    {
        if (mode >= 0 && mode <= 2)
            m_renderMode = mode;
    }
    std::int32_t getRenderMode() const { return m_renderMode; }

    // Players are ranked for their render mode.
    bool isPlayer() const
    {
        return m_bPlayerFlag || m_bPlayerKind;
    }
    // The "isPlayer" property.
    void setPlayerFlag(bool player) { m_bPlayerFlag = player; }
    // On another actor line than the game settings' current one: not ticked, not drawn.
    bool isOnOtherActorLine() const;

    float eyeHeight = 1.62f;
    // The body's yaw and pitch as drawn, in degrees.
    float renderYaw = 0.0f;
    float renderPitch = 0.0f;

    // What every tick's action choice reads, kept together so that choosing touches few cache
    // lines across many entities: the child map's count, the numbers, the upper and base
    // actions, the passenger map's count and the always action's length lie within 184 bytes
    // (a map's count is at its end, a string's text at its start), and what only the grounded
    // choice reads follows them; the death tick it asks for lies with the visibility test's
    // fields at the class's end. The class keeps the ordinary alignment: aligned to lines, the
    // allocator's padding gives entities a stride that maps a field of thousands of them onto
    // too few cache sets.
    KeptTextTable<std::map<ZEPH::String, ChildActor>> m_childActors;
    std::int32_t m_upperActionEndTick = 0;
    std::int32_t m_upperActionElapsedMs = 0;
    float m_moveStartTick = 0.0f;
    float m_moveSmoothTicks = 0.0f;
    bool m_serverIsMoving = false;
    bool m_serverOnGround = true;
    ZEPH::String m_upperAction = "idle";
    ZEPH::String m_baseAction;
    std::map<std::int32_t, std::int32_t> m_passengers;
    ZEPH::String m_alwaysAction;
    ZEPH::String m_prevBaseAction;
    ControlBase* m_control = nullptr;
    // Owned by the entity renderer's holder of this entity.
    ZEPH::ActorObject* m_actor = nullptr;
    KeptTextTable<std::map<ZEPH::String, ZEPH::String>> m_actions;

    // Fields, in their order; the entity renderer, the render global and the head-text layout
    // read them directly.
    std::int64_t m_headMessageTime = 0;
    float m_renderYawStart = 0.0f;
    float m_renderPitchStart = 0.0f;
    float m_renderRollStart = 0.0f;
    ZEPH::String m_editorHideHp;
    KeptTextTable<std::unordered_map<ZEPH::String, std::pair<ZEPH::String, bool>, ZEPH::Fnv1aHash, std::equal_to<>>>
        m_actionMapping;
    ActionEntryBound m_actionMappingBound;
    // The bound on the actor's A-B key frame repeats, which the entity's scripts set.
    ActionEntryBound m_abKeyFrameRepeatsBound;
    ZEPH::Vector3 m_fishingHookPos = ZEPH::Vector3::INVALID;
    std::unordered_map<ZEPH::Vector3, std::int32_t, CarriedBlockHash> m_blocks;
    // The guide targets by their entity ids, looked up at each read: a removed one reads as none.
    std::int32_t m_guideTargetId = 0;
    ZEPH::Vector3 m_guideTargetPos = ZEPH::Vector3::INVALID;
    float m_guideSpeed = 1.0f;
    ZEPH::Texture* m_guideTexture = nullptr;
    bool m_drawGuide = false;
    std::int32_t m_guide2TargetId = 0;
    float m_guide2LineSpeed = 0.0f;
    KeptTextTable<std::map<ZEPH::String, ZEPH::String>> m_ignoreCheckSelfBaseActions;
    ZEPH::Vector3 m_handItemRenderOffset{0.0f, 0.0f, 0.0f};
    ZEPH::String m_prevUpperAction;
    bool m_upperActionDirty = false;
    bool m_baseActionDirty = false;
    std::int32_t m_upperActionTicks = 0;
    float m_upperActionSpeed = 1.0f;
    bool m_upperActionLoop = false;
    KeptTextTable<std::unordered_map<ZEPH::String, float, ZEPH::Fnv1aHash, std::equal_to<>>> m_actionTimeScales;
    ActionEntryBound m_actionTimeScalesBound;
    ZEPH::String m_actorName;
    ZEPH::String m_firstPersonActorName;
    std::int32_t m_holdModelId = 0;
    ZEPH::Color m_holdModelARGBStrength{1.0f, 1.0f, 1.0f, 1.0f};
    ZEPH::Vector3 m_prevPosition{0.0f, 0.0f, 0.0f};
    std::int32_t m_rideOnRenderPosQueueSize = 0;
    std::deque<ZEPH::Vector3> m_rideOnRenderPosQueue;
    float m_prevHeadYaw = 0.0f;
    float m_headYaw = 0.0f;
    float m_bodyYaw = 0.0f;
    float m_prevBodyYaw = 0.0f;
    bool m_headMessageDone = true;
    std::int64_t m_headMessageDurationMs = 5000;
    float m_headMessageScale = 0.5f;
    ZEPH::String m_nameText;
    ZEPH::String m_nameFont;
    KeptTextTable<std::map<ZEPH::String, ZEPH::String>> m_wantedSkins;
    KeptTextTable<std::map<ZEPH::String, ZEPH::String>> m_attachModels;
    KeptTextTable<std::map<ZEPH::String, ZEPH::Color>> m_bodyPartColors;
    KeptTextTable<std::map<ZEPH::String, bool>> m_bodyPartBloom;
    KeptTextTable<std::map<ZEPH::String, ZEPH::Vector3>> m_bodyPartScales;
    KeptTextTable<std::map<ZEPH::String, ZEPH::Vector3>> m_bodyPartOffsets;
    std::int32_t m_showHpColor = -1;
    std::int32_t m_showHpTextColor = -1;
    std::int32_t m_showHpMode = 0;
    float m_alpha = 1.0f;
    std::int32_t m_alphaMode = 0;
    float m_hpTextHp = 0.0f;
    float m_hpTextMaxHp = 0.0f;
    bool m_actorHide = false;
    std::int32_t m_actorLineNumber = -1;
    float m_carSpeed = 0.0f;
    float m_carAcceleration = 0.0f;
    float m_carAngularVelocity = 0.0f;
    float m_carAngularAcceleration = 0.0f;
    bool m_ghost = false;
    ZEPH::String m_handItemBoneName = "s_hand_r";
    ZEPH::String m_firstPersonHandItemBoneName;
    ZEPH::Vector3 m_actorPosOffset{0.0f, 0.0f, 0.0f};
    bool m_positionSetByServer = true;
    float m_renderModeDistance = 0.0f;
    ZEPH::Color m_naturalColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::map<std::int64_t, ZEPH::Quaternion> m_attachedParts;
    // The seat's part and mount point by runtime id, found again at each use: either may go
    // while the entity sits, and a gone one is no seat.
    std::int64_t m_nMountObjectId = 0;
    // The seat's rotation rows, then its offset.
    float m_mountTransform[12] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    std::int64_t m_nMountPointId = 0;
    // Where camera mode's target was at the last tick; the main player's tick moves it on.
    ZEPH::Vector3 m_prevCameraModePos{0.0f, 0.0f, 0.0f};

    // Placing and drawing the actor (EntityRenderPlace.cpp, EntityRenderDraw.cpp).
    // Non-zero freezes the entity: it leaves the ticked objects and its actor stops updating.
    float m_freezeValue = 0.0f;
    bool m_bFrozen = false;
    // Raised by every request and at construction; a frozen entity with it raised is queued for
    // the world's static tick.
    bool m_bAppearanceChanged = true;
    bool m_bPlacedOnce = false;
    // Frames a frozen entity's actor was placed; it stops at "staticEntityMaxRenderCount".
    std::int32_t m_nFrozenFrames = 0;
    // 1 and 2 hide the actor.
    std::int32_t m_nActorState = 0;
    // The world tick a hurt flash ends at.
    std::int32_t m_flashEndTick = 0;
    float m_brightness = 1.0f;
    bool m_bEditorVisible = true;
    // Non-zero: the head follows the view.
    std::int32_t m_headFollow = 1;
    // Positive: the upper action plays at "baseActionScale".
    std::int32_t m_upperActionScaleMode = 0;
    // The head information as laid out: health text, name and head message.
    HpCharacterList m_hpInfos;
    CharacterInfoList m_nameInfos;
    MessageCharacterList m_messageInfos;
    // The clock a head message is timed by: the system's time in units of 100 ns, so that a
    // change of the system time moves the message's end with it.
    static std::int64_t headMessageNow();

    // Visibility, the drop shadow and the guide line (EntityClientVisibility.cpp,
    // EntityClientShadow.cpp, EntityClientGuide.cpp).
    // The actor's shadow height that hides its drop shadow.
    static constexpr float HiddenShadowHeight = -10000000.0f;
    // Shown by the renderers: not invisible and within view range.
    bool isVisible() const;
    // Within the map's limit for its kind and its own view distance of the main camera, active,
    // in a map at a set position, and alive or dead no longer than "deathHideTime".
    bool isWithinViewRange() const;
    // The guide line's targets; null for none, or for a target that has gone.
    void setGuideTarget(const EntityClient* target) { m_guideTargetId = target != nullptr ? target->getObjID() : 0; }
    EntityClient* getGuideTarget() const { return guideEntity(m_guideTargetId); }
    void setGuide2Target(const EntityClient* target) { m_guide2TargetId = target != nullptr ? target->getObjID() : 0; }
    EntityClient* getGuide2Target() const { return guideEntity(m_guide2TargetId); }
    // The guide line's texture, "debug.png" of the atlases (none registered for it) while none
    // is set; loaded before it is given. Null without atlases.
    ZEPH::Texture* getGuideTexture();
    // The sounds the entity plays, which follow it each tick.
    ObjectSoundList m_sounds;
    // The head text's height offset; the tick lays the text out again while its text and font
    // (m_nameText, m_nameFont) are pending.
    float m_nameOffset = 0.0f;
    // The render-mode rank reads and writes these for every entity of the map, then sets the
    // mode of the ranked ones again: declared last, beside the player and player-kind flags (the
    // class's last fields), they share one cache line of the entity. The visibility test of
    // every entity reads that line too, so the death tick and the invisible flag it asks for
    // join them. The 16-byte alignment keeps the block whole, which no line boundary splits;
    // the allocator aligns entities so already.
    alignas(16) float renderDistanceSq = 0.0f;
    std::int32_t m_renderMode = 0;
    // The world tick the entity died at; AliveTick while alive, for a death at tick 0 is one.
    static constexpr std::int32_t AliveTick = -1;
    std::int32_t m_deadTick = AliveTick;
    bool m_invisible = false;

protected:
    // Adds the entity's renderable to the client scene, updates or removes it.
    void handleNotification(std::int32_t code);

private:
    EntityClient* guideEntity(std::int32_t id) const;
    // The action's entry, made with the scale when missing; null, logged once, when the map is full.
    float* actionTimeScaleEntry(const ZEPH::String& action, float scale);
    // The part of the seat while it lives; null for none.
    BasePart* mountObject() const;
    // The drop shadow's height on the actor; false when a ray to a collision object placed it,
    // which ends the late tick before its counter.
    bool updateShadowHeight();
    bool castsShadow() const;
    // The pending head text laid out again.
    void layOutPendingHeadText();
    // The control forgets the entity, and the entity its control.
    void detachControl();
    // The tick's steps after the line-number test (EntityClientTick.cpp).
    void publishRadialBlur();
    void followForcedMove();
    void fadeAlpha();
    // A static entity fades out between the configuration's "alphaDistance" and its view
    // distance from the camera, while the global "EnableEntityDistanceAlpha" is on.
    void fadeByDistance();
    // A rider plays its ride actions' entry (or "base") for the ridden entity's base action,
    // the ridden entity's own for an empty entry, unless its own action is an ignored one.
    void followRiddenBaseAction();
    // The steps of the base action choice at the tick now (EntityClientActionState.cpp).
    // Each names the chosen action: a name of its own, an entity's string or the base action
    // itself for none.
    std::string_view chooseBaseAction(std::int32_t now, bool hurt);
    std::string_view chooseClimbAction(bool moving) const;
    std::string_view chooseGroundedAction(bool moving) const;
    std::string_view chooseAirborneAction(bool moving);
    // A loaded actor plays the upper action, not "idle", on the whole body: where its template
    // separates the upper and the lower body, only for a skill without a channel of its own.
    bool upperActionTakesWholeBody() const;
    bool isIgnoredBaseAction(std::string_view action) const;
    // The ride actions' entry of the action, else of "base"; null without either.
    const ZEPH::String* rideActionFor(std::string_view action) const;
    // Child records whose replay tick is now play their own action again.
    void replayChildActions(std::int32_t now);
    // The texture of that name in the atlases, registered as an atlas of its own when missing.
    static ZEPH::Texture* findGuideTexture(const ZEPH::String& name);
    void playChildAction(const ZEPH::String& socket, const ZEPH::String& action, bool upper);
    // Raises the logic entity's appearance-changed flag.
    void markAppearanceChanged();
    // The holder and actor again through the current entity renderer, with the creation flag.
    void rebuildActor(bool mainPlayer);
    // The actor's length of the action in logic ticks, from the third-person actor in the
    // main player's first-person view when the current actor has none.
    std::int32_t actionTicks(const ZEPH::String& action, std::int32_t lengthMs) const;
    std::int32_t actionLengthMs(const ZEPH::String& action) const;
    // Child actors at the socket leave the actor and go.
    void dropChildActors(const ZEPH::String& socket);
    // What the child actors at the entity's sockets keep for the calls made on them
    // (ActorObject::ScriptKeptBytes).
    std::size_t childActorsKeptBytes() const;
    // A loaded actor the view changes to takes over the look of the loaded one it replaces.
    static void takeOverActorState(const ZEPH::ActorObject& from, ZEPH::ActorObject& to);
    // The current world tick plus the partial tick, less the move's start. Inline with the share,
    // as every entity's placement reads them each frame.
    float moveElapsed(float partialTick) const
    {
        return static_cast<float>(getTickCount()) + partialTick - m_moveStartTick;
    }
    float smoothAngle(float start, float current, float partialTick) const;
    // How much of the current move is done at the partial tick, 0 to 1.
    float moveShare(float partialTick) const
    {
        // A move smoothed over no ticks is at its end at once.
        if (!(m_moveSmoothTicks > 0.0f))
            return 1.0f;
        const float elapsed = moveElapsed(partialTick);
        if (elapsed <= 0.0f)
            return 0.0f;
        return elapsed >= m_moveSmoothTicks ? 1.0f : elapsed / m_moveSmoothTicks;
    }
    // from, moved by the share of delta that the current move has reached.
    ZEPH::Vector3 lerpMove(const ZEPH::Vector3& from, const ZEPH::Vector3& delta, float partialTick) const;
    ZEPH::Vector3 plainLerp(float partialTick) const;
    ZEPH::Vector3 plainLerpAt(float share) const;
    // Most entities ride, stand on and follow nothing.
    bool followsNothing() const { return rideOnId <= 0 && hitchingToId == 0 && standingPartId == 0; }
    // seatYaw, when given, is the body yaw of a rider on a valid seat, found with its place.
    ZEPH::Quaternion actorRotation(float partialTick, float share, const float* seatYaw = nullptr) const;
    // The position relative to the hitching entity, smoothed as the move is.
    ZEPH::Vector3 hitchRelativePosition(float partialTick) const;
    // The ridden entity as a client entity, with the seat, when the entity rides a valid seat.
    const EntityClient* riddenClient(EntityRidePos* seat) const;
    float renderBodyYaw(float partialTick, VisitedEntities& visited) const;
    // The place on the seat of the ridden entity, with the ridden entity's body yaw it turns by.
    ZEPH::Vector3 seatedPosition(const EntityClient& ridden, const EntityRidePos& seat, float partialTick,
                                 VisitedEntities& passed, bool skipCameraMode, float& riddenYaw) const;
    // The frame's three for a rider, which finds what it rides once. Out of line, as is the
    // seat's frame: most entities ride nothing, and their placement stays small.
    [[gnu::noinline]] RenderPlacement riderPlacement(float partialTick, float share) const;
    // The eye over the render position, with the entity's own actor rotation.
    ZEPH::Vector3 eyeAbove(ZEPH::Vector3 position, ZEPH::Quaternion ownRotation, float partialTick) const;
    // The eye over the render position or the mount point's seat, turned by the rotation given.
    ZEPH::Vector3 eyeOver(ZEPH::Vector3 position, ZEPH::Quaternion rotation, float partialTick) const;
    // eyeOver for an entity with a mount point: on its seat at the partial tick, while the part is there.
    [[gnu::noinline]] ZEPH::Vector3 seatedEye(ZEPH::Vector3 position, ZEPH::Quaternion rotation, float partialTick) const;
    // The eye height, 0.2 less while sneaking.
    float currentEyeHeight() const;

    // Last, beside the rank's fields above.
    bool m_bPlayerFlag = false;

protected:
    // Whether getTypeCode names a player kind (LocalPlayerKind, OtherPlayerKind), set by the
    // constructors of the classes whose code does: the rank and the visibility test read it on
    // this line, where the virtual call would read the object's first one too.
    bool m_bPlayerKind = false;
};

// The local player: reports leaving and touching the ground, jumps and death to the scripts'
// "player_event", lets the viewer follow its rotation while the body rotation is locked,
// spawns eating particles and centres the physics view on itself.
class EntityClientMainPlayer : public EntityClient
{
public:
    EntityClientMainPlayer(std::shared_ptr<EntityConfig> config, World* world, std::int32_t objID);
    // Spawns into the world with the display name; a null configuration is the defaults.
    EntityClientMainPlayer(std::shared_ptr<EntityConfig> config, World* world, std::int32_t objID,
                           const ZEPH::String& displayName)
        : EntityClientMainPlayer(std::move(config), world, objID)
    {
        setEntityName(displayName);
    }

    // Registers the class "EntityClientMainPlayer" (not creatable) under "EntityClient".
    static void registerClass();
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();

    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;
    std::int32_t getTypeCode() const override { return LocalPlayerKind; }
    bool isMainPlayer() const override { return true; }

    // Main player behaviour (EntityClientMainPlayer.cpp).
    // In camera mode the node follows the camera; the physics view centres on the player.
    void tick() override;
    // "leaveGround" with the feet height, "fallGround" with the height fallen on landing.
    void lateTick() override;
    bool jump(float x, float z) override;
    void setRotationYaw(float degrees, bool keep) override;
    void setRotationPitch(float degrees, bool keep) override;
    using EntityClient::setRotationPitch;
    using EntityClient::setRotationYaw;
    void setDead(bool dead) override;
    // The action state, then the eating particles.
    void updateActionState() override;
    // 25 "item" particles on eating ticks 8, 12, 16, ...
    void spawnEatParticles();
    std::int32_t getLastJumpHeight() const { return m_lastJumpHeight; }
    // The y of the block the feet are in.
    std::int32_t feetBlockHeight() const;

    // HP and VP from the live properties, announced to the scripts.
    void onHpVpChanged() { resetData(); }

    // The platform account the player is signed in with.
    ZEPH::String platformUserName;

private:
    // player_event(player, kind, value) through the world's script engine; a failure is reported
    // there and the tick goes on.
    template <typename Value>
    void playerEvent(const char* kind, const Value& value);

    bool m_bWasOnGround = false;
    std::int32_t m_lastJumpHeight = -1;
    std::unique_ptr<Random> m_random;
    std::int32_t m_eatParticleDelay = 5;
    std::int32_t m_eatParticleInterval = 4;
    std::int32_t m_eatTicks = 0;
};

inline const EntityClient* EntityClient::fromObject(const Object* object)
{
    if (object == nullptr)
        return nullptr;
    return typeid(*object) == typeid(EntityClient) ? static_cast<const EntityClient*>(object)
                                                   : dynamic_cast<const EntityClient*>(object);
}

inline EntityClient* EntityClient::fromObject(Object* object)
{
    return const_cast<EntityClient*>(fromObject(static_cast<const Object*>(object)));
}
}
