#pragma once

#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/instance/InstanceType.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/CollisionTestResults.h"
#include "logic/world/EntityProp.h"
#include "logic/world/EntityRidePos.h"
#include "logic/world/Object.h"
#include "logic/world/bindings/BlockPosLuaValue.h"

#include <LinearMath/btTransform.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

class btCollisionShape;

namespace QUADRON
{
class BasePart;
struct BlockConfig;
class PathEntity;
class VoxelServer;
struct EntityConfig;
struct NavTarget2d;

// A living, movable object of a map: players, non-player characters, mounts and vehicles. It
// adds to the object a typed configuration, its own live copy of the configuration's
// properties, hit and vitality points, movement flags that scripts read and write, riding and
// hitching relations, a forced move, the state of both kinds of navigation and the sets that
// the touch and region checks fill. Main thread only.
class Entity : public Object
{
public:
    enum MovingStyle : std::int32_t
    {
        Normal = 0,
        Sneak = 1,
        Sprint = 2,
        Walk = 3,
    };

    enum Mode : std::int32_t
    {
        CommonMode = 0,
        ObserverMode = 1,
        FreedomMode = 2,
    };

    // The viewing distance of a player in a voxel world.
    static constexpr std::int32_t VoxelViewerDistance = 80;
    // Block cells by x, then y, then z.
    struct BlockCellOrder
    {
        bool operator()(const BlockPos& a, const BlockPos& b) const
        {
            if (a.x != b.x)
                return a.x < b.x;
            if (a.y != b.y)
                return a.y < b.y;
            return a.z < b.z;
        }
    };

    // A null configuration gives the entity one of its own with the defaults.
    Entity(std::shared_ptr<EntityConfig> config, World* world, std::int32_t objID);
    ~Entity() override;
    // A rider going away first takes its shape out of its mount's collider.
    void destroy() override;

    QUADRON_INSTANCE_TYPE;

    // Overrides of the object, in the order of its operations.
    void notification(std::int32_t code, bool reversed) override;
    bool isEntity() const override { return true; }
    std::int32_t getTypeCode() const override { return 2; }
    std::string getClassName() const override { return "Entity"; }
    // A new collision object of a rider joins its mount's compound shape again.
    void onColliderChanged() override;
    // The collision mask of the tile map the entity's 2-D path runs on; 0 without one.
    std::int32_t getTestExcludedGroups() const override;
    std::uint64_t getMemorySize() const override;

    // The entity's own operations.
    // HP and VP from the live properties, the entity at the origin with the configuration's
    // collider, standing and still.
    virtual void resetData();
    // Whether input controls the entity: the client's kinds answer.
    virtual bool isControl() const = 0;
    // isControl as the push solver and the server's movement updates ask it: this client moves
    // the entity itself.
    bool isControlledLocally() const { return isControl(); }
    virtual void setRideOnAttachPointsIndex(std::int32_t index) { rideOnAttachPointsIndex = index; }
    // Rides the seat idx of the entity rideOnId (0 or less: gets off) and ends hitching. With
    // the root mount's "rideOnCombineCollision" the rider sits at its seat and its shape joins
    // the root's compound shape (EntityRiding.cpp).
    virtual void setRideOn(std::int32_t rideOnId, std::int32_t idx);
    // In a map, alive, and the configuration lets it move.
    virtual bool canMove() const;
    // Starts a jump with the horizontal motion (x, z), or a swim jump in water; false when the
    // entity may not jump.
    virtual bool jump(float x, float z);
    // What the car model reports after each of its moves; the client's entity animates from it.
    // speed and speedChange in units per second, the turn rate in radians per second, the
    // centripetal acceleration in units per second squared.
    virtual void onCarMove(float /*speed*/, float /*speedChange*/, float /*turnRate*/, float /*centripetal*/) {}
    // One tick of movement: the wish move (world space, per tick) becomes the motion, which one
    // of the move variants then sweeps through the map.
    virtual void tryMove(const ZEPH::Vector3& wishMove, const ZEPH::Vector3& moveInput);

    // Type code 4 or 6, or the isPlayer flag.
    bool countsAsPlayer() const;

    // World entry and exit, and the transform changes of a player (codes 1, 2, 3 and 23).
    void handleNotification(std::int32_t code);

    // Movement of a tick. calcMoveMotion answers out, the motion the wish move gives.
    ZEPH::Vector3& calcMoveMotion(ZEPH::Vector3& out, const ZEPH::Vector3& wishMove);
    // The move variants; each consumes motion and leaves in it what survived the collisions.
    void moveFree();
    void moveJumping();
    void moveFalling();
    void moveOnGround(bool tryJump);
    void moveSneaking();
    void moveInWater(bool tryJump);
    bool tryStepUp(const ZEPH::Vector3& rest);
    bool tryAutoJump(const ZEPH::Vector3& move);
    bool climbLadder(const ZEPH::Vector3& moveInput);
    // The vehicle model of "carMove" kinds, in units per second over one tick.
    void carMove(float throttle, float steer, bool brake);

    // Speed, water and climbing as movement sees them.
    float getSpeed() const;
    bool isSwimming() const;
    bool isAtWaterSurface() const;
    // The climb point, zero when the entity does not climb.
    ZEPH::Vector3 isClimbing() const;
    // floor(x), floor(y + 0.001), floor(z) of the position.
    BlockPos entityBlockPos() const;
    // The rotation of the body, as seats and the camera turn with it.
    ZEPH::Quaternion getBodyRotation() const;

    // What the entity stands on and what carries it.
    void updateCollidableUnderfoot();
    void updateStandingTarget();
    // The underfoot test again, unless the last one ran in this tick with the collider where it
    // is now: the player control's refresh after a move that ended with that test.
    void refreshCollidableUnderfoot();
    // Announces a changed move status as "moveStatusChange"; the late tick calls it with whether
    // the entity moved since its recorded position. True when it announced, whose scripts may
    // have moved the entity.
    bool updateEntityMoveStatus(bool moved);

    // After the tick's move: what the entity now touches, told to the scripts and triggers, the
    // inputs of the next move, and the push of loose physical blocks (EntityLateTick.cpp).
    void lateTick() override;
    // The checks of the late tick; each keeps its sets while its preconditions fail, so the next
    // check that runs reports the difference since the last one that ran.
    void checkBlockOn();
    void checkBlockTouch();
    void checkEntityTouch();
    void checkInstanceTouchs();
    void checkEntityEnter();
    void checkInRegions();
    void checkPartTouchEvent();
    void solveTouch();
    // Places a rider at its seat; false when it rides nothing that has the seat.
    bool updateRideSeat();
    // Gets off a ride: out of the blocks the entity overlaps, then by the offset.
    void debusFromRide(const ZEPH::Vector3& offset);
    void setColliderMass(float mass);
    // Binds another move controller (a MoveBase) while the configuration lets controllers change.
    void changeMoveNode(Instance* node);
    // The "isStatic" property: a static player stops viewing the voxel terrain.
    void setStatic(bool isStatic);

    // Riding, hitching, forced moves and the camera mode (EntityRiding.cpp).
    // The ridden entity, its seat copied into seat; null when it rides nothing that has the seat.
    Entity* getRideOnEntity(EntityRidePos* seat = nullptr) const;
    // The entity that carries this one, while it exists at a valid position.
    Entity* getHitchingTarget() const;
    // How far the carrier moved the point the entity stands on; a lifting part may raise the
    // vertical motion to its own lift.
    ZEPH::Vector3 getHitchDisplacement();
    // Follows the carrier with collision; false when the way was blocked.
    bool followHitching();
    std::int32_t getHitchingId() const { return hitchingToId; }
    void resetHitchingInfo()
    {
        hitchingToId = 0;
        standingPartId = 0;
    }
    // The horizontal part in passes that step up at each hit, then the vertical part.
    void doForceMove(const ZEPH::Vector3& displacement);
    // On: the body stays behind (a rider gets off first); off: the entity is back where it was.
    void setCameraMode(bool on);
    bool isCameraMode() const { return cameraMode; }

    // Buffs and property deltas (EntityBuffs.cpp).
    // Adds (or subtracts) the values of the world's buff buffId to the live properties.
    void calcBuffProp(std::int32_t buffId, bool add);
    // Adds delta to one of the delta properties and, unless noRecord, to its "Delta" total.
    void deltaEntityProp(const std::string& name, float delta, bool noRecord);
    // Takes the recorded "Delta" total of the property back.
    void recoverEntityProp(const std::string& name);
    // A delta property, "ignoreClickPenetrate" or "isStatic" as text; empty for any other key.
    std::string getEntityProp(const std::string& key) const;

    // Queries and actions (EntityQueries.cpp).
    // Whether the cells down to depth below the feet hold a block while the fall is not deeper.
    bool isOnLadder(std::int32_t depth) const;
    // Hurt for ticks (-1: "hurtTime"), knocked back by the motion unless a car.
    void doHurtInC(const ZEPH::Vector3& knockback, std::int32_t ticks);
    bool isHurting() const { return isHurtingAt(getTickCount()); }
    // The same at a tick the caller has read already.
    bool isHurtingAt(std::uint32_t tick) const
    {
        return hurtUntilTick > 0 && static_cast<std::int64_t>(tick) < hurtUntilTick;
    }
    // The position moved by offset, or by offset and the nearest free cell step within rings
    // shells around, when the entity overlaps something there.
    ZEPH::Vector3 seekRoundDroppablePos(const ZEPH::Vector3& offset, std::int32_t rings);
    // A box a little smaller than x by y by z blocks becomes the bounding volume.
    void fillBlock(std::int32_t x, std::int32_t y, std::int32_t z);
    // The map's navigation path between two positions.
    std::vector<ZEPH::Vector3> findPath(const ZEPH::Vector3& from, const ZEPH::Vector3& to) const;

    // 2-D tile paths on the map's rooms (EntityPath2d.cpp); the next tile is the last of path2d.
    // The entry count of the found path; 0 without a room, a tile map or free tiles.
    std::int32_t searchPathTo(std::int32_t roomId, const ZEPH::Vector3& target, std::int32_t depthLimit);
    // As searchPathTo towards an object or a position, keeping the revisit record of the target
    // tile between calls; -1 where searchPathTo answers 0.
    std::int32_t searchPathTowards(std::int32_t roomId, std::int32_t objectId, std::int32_t depthLimit);
    std::int32_t searchPathTowardsPos(std::int32_t roomId, const ZEPH::Vector3& target, std::int32_t depthLimit);
    void clearPath();
    std::int32_t pathSize() const { return static_cast<std::int32_t>(path2d.size()); }
    // From the position to the next tile, or to the one after it when the next is nearer than a
    // tick's move.
    ZEPH::Vector3 get2dNexPathMotion() const;

    // The display name (the scripts' "setName" and "getName"); the instance's own name, which
    // the tree finds children by, stays apart.
    void setEntityName(const ZEPH::String& text) { name = text; }
    // The display name and the falling action with what an object keeps, which scripts set.
    std::size_t setterTextBytes() const override
    {
        return Object::setterTextBytes() + name.size() + fallingAction.size();
    }
    ZEPH::String getEntityName() const { return name; }
    // The name without its text markup.
    ZEPH::String getOriginName() const;

    // Typed property access by the index within the property's type; an index out of range
    // reads 0 and writes nothing.
    float getPropertyFloat(std::int32_t index) const;
    std::int32_t getPropertyInt(std::int32_t index) const;
    void setPropertyFloat(std::int32_t index, float value);
    void setPropertyInt(std::int32_t index, std::int32_t value);

    // Modes and switches.
    // Any value is stored; only 1 and 2 count as watching.
    void setMode(Mode value) { mode = value; }
    Mode getMode() const { return mode; }
    Mode getCommonMode() const { return CommonMode; }
    Mode getObserverMode() const { return ObserverMode; }
    Mode getFreedomMode() const { return FreedomMode; }
    bool isWatch() const { return mode == ObserverMode || mode == FreedomMode; }
    // Moves this entity's id from the old target's set of entities aiming at it to the new one's.
    void setTargetId(std::int32_t id);
    std::int32_t getTargetId() const { return targetId; }
    void setSelected(bool on) { selected = on; }
    bool getSelected() const { return selected; }
    void setBodyTurnSpeed(float speed) { prop.bodyTurnSpeed = speed; }
    float getBodyTurnSpeed() const { return prop.bodyTurnSpeed; }
    void setForceSwimMode(bool on) { forceSwimMode = on; }
    // 0.3 in forced swim mode, else the stored fly mode when set, else "flyModulus".
    float getFlyMode() const;
    void setFlyMode(float value) { flyMode = value; }
    std::int32_t getRideOnId() const { return rideOnId; }
    std::int32_t getRideOnIdx() const { return rideOnIdx; }
    void setForceClimbMode(bool on, float speed, float value);
    std::vector<std::int32_t> getEnteredEntities() const;
    std::int32_t getMoveStatus() const { return nextMoveStatus; }

    // What the entity stands on now and stood on before.
    std::int32_t getCollidableUnderfootBlockId() const;
    std::int64_t getCollidableUnderfootInstanceId() const;
    std::int32_t getCollidableUnderfootObjId() const;
    std::int32_t getLastCollidableUnderfootBlockId() const;
    std::int32_t getLastCollidableUnderfootObjId() const;

    // The block ids that path finding treats as free or as blocked; removals refresh the
    // object statistics.
    void addCanMoveToBlock(std::int32_t blockId) { canMoveToBlocks.insert(blockId); }
    void removeCanMoveToBlock(std::int32_t blockId);
    void addCannotMoveToBlock(std::int32_t blockId) { cannotMoveToBlocks.insert(blockId); }
    void removeCannotMoveToBlock(std::int32_t blockId);

    // The block-grid path (EntityNavigate.cpp): a new search towards the target's cell replaces
    // navPath, which stays null without a path. Reads without a path or outside it answer the
    // zero vector and 0.
    void generateNavigateToPos(const ZEPH::Vector3& target);
    void resetNavigate() { navPath.reset(); }
    bool checkNavigateHasPath() const;
    ZEPH::Vector3 getCurNavigatePos() const;
    void incrementNavigate();
    std::int32_t getCurrentPathLength() const;
    ZEPH::Vector3 getPathPointPos(std::int32_t index) const;

    // Raises the scripts' "entity_event" (entity, eventName, args...) in the world's script
    // state, with the entity's profiling around the call; false when the call failed (reported
    // as a script exception), which changes nothing here.
    template <typename... Args>
    bool entityScriptEvent(std::string_view eventName, const Args&... args);
    // The same call without the profiling: what the touch checks raise directly.
    template <typename... Args>
    bool callEntityEvent(std::string_view eventName, const Args&... args);
    // The scripts' "scene_event" (touched, eventName, {entity, "Entity"}) for an instance this
    // entity touches or no longer touches.
    bool callInstanceTouchEvent(Instance* touched, const char* eventName);

    // Fields; script properties write them directly and notify nothing.
    // The still-path group, first, right after the object's late-tick fields at its end: the late
    // tick of an entity standing still reads nothing else of the entity, so one run of adjacent
    // cache lines serves it (up to the second underfoot target).
    std::shared_ptr<EntityConfig> config;
    bool isMoving = false;
    bool onGround = true;
    bool recheckTouch = false;
    bool recheckRegions = false;
    std::int32_t moveStatus = 2;
    std::int32_t fallStartY = -1;
    float forwardInput = 0.0f;
    float strafeInput = 0.0f;
    ZEPH::Vector3 lastPos{0.0f, 0.0f, 0.0f};
    ContactTestResult collidableUnderfoot;
    ContactTestResult lastCollidableUnderfoot;
    // What every tick's action choice reads of the entity, side by side, after the
    // still-path group: choosing for many entities then touches few cache lines.
    std::int32_t hurtUntilTick = 0;
    std::int32_t rideOnId = 0;
    MovingStyle movingStyle = Normal;
    float flyMode = 0.0f;
    bool isFalling = false;
    bool forceSwimMode = false;
    bool isStaticEntity = false;
    // The other fields, in their order.
    ZEPH::Vector3 motion{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 lastWishMove{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 lastMoveInput{0.0f, 0.0f, 0.0f};
    ZEPH::String fallingAction;
    // The entity that carries this one, or 0; the part that carries it counts only without.
    std::int32_t hitchingToId = 0;
    std::int64_t standingPartId = 0;
    ZEPH::Vector3 hitchingPos{0.0f, 0.0f, 0.0f};
    // hitchingPos before its last change on the same part: where the client's drawing on the
    // part starts its smoothing.
    ZEPH::Vector3 prevHitchingPos{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 standingPartAnchor{0.0f, 0.0f, 0.0f};
    bool isFlying = false;
    ZEPH::Vector3 forceTargetPos{0.0f, 0.0f, 0.0f};
    std::int32_t forceTime = 0;
    bool isSimpleMove = false;
    bool enableSyncMovement = true;
    std::int32_t localPlayerValue = -1;
    ZEPH::String name;
    std::uint64_t platformUserId = 0;
    float curHp = 0.0f;
    float curVp = 0.0f;
    EntityProp prop;
    std::int32_t inBlockPos[3] = {0, 0, 0};
    std::int32_t inBlockId = 0;
    // Block cells in contact, each with its stale flag.
    std::map<BlockPos, bool, BlockCellOrder> touchedBlocks;
    // Instance ids of the physical blocks pushed since the last check, and of those it reported: a
    // removed one may be deleted before the next check, so it is looked up, never held.
    std::set<std::int64_t> touchedParts;
    std::set<std::int64_t> lastTouchedParts;
    std::set<std::int32_t> regions;
    // Entity ids, each with its present flag.
    std::map<std::int32_t, bool> touchedEntities;
    std::set<std::int32_t> enteredEntities;
    std::set<std::int64_t> touchedInstances;
    std::set<std::int32_t> targetedBy;
    bool isCanMouseHit = true;
    // Box touch queries take only entities whose word is 0; the client entity keeps it.
    std::int32_t touchExclusion = 0;
    std::int32_t nextMoveStatus = 2;
    std::int32_t clientStatusValue = 0;
    std::int32_t unusedValue = -1;
    bool isPlayer = false;
    float baseActionScale = 1.0f;
    bool forceClimbMode = false;
    std::int32_t rideOnIdx = 0;
    btCollisionShape* rideCombinedShape = nullptr;
    // The cached search target of the 2-D tile path; the entity alone holds it.
    std::shared_ptr<NavTarget2d> navTarget2d;
    std::int32_t rideOnAttachPointsIndex = 0;
    float climbYaw = 0.0f;
    bool cameraMode = false;
    ZEPH::Vector3 cameraSavedPos{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 cameraModePos{0.0f, 0.0f, 0.0f};
    std::int64_t interpolationStamp = 0;
    std::int32_t interpolationValue = 0;
    Mode mode = CommonMode;
    std::int32_t targetId = 0;
    float underfootContactY = 0.0f;
    bool unusedFlag = false;
    bool clientFlag = true;
    float forceClimbSpeed = 0.05f;
    float forceClimbParam = 0.0f;
    bool justLoginOrLogout = false;
    std::shared_ptr<PathEntity> navPath;
    std::int32_t path2dMapId = 0;
    // Tile indices, the next tile last.
    std::vector<std::int16_t> path2d;
    std::unordered_set<std::int32_t> canMoveToBlocks;
    std::unordered_set<std::int32_t> cannotMoveToBlocks;
    bool selected = false;
    bool unusedFlags[2] = {false, false};
    std::int64_t unusedClientValue = 0;

private:
    // The position and the collider's transform, to undo a trial step or jump.
    struct MoveSnapshot
    {
        ZEPH::Vector3 position;
        btTransform colliderTransform;
    };
    enum class TwoPassMove
    {
        Free,
        Jumping,
        Falling,
    };

    MoveSnapshot snapshot();
    void restore(const MoveSnapshot& saved);
    // Slides the displacement along what the sweep met; true when it took the touch normal.
    bool slideOn(ZEPH::Vector3& displacement, const SweepResult& hit, bool pushOut);
    void moveTwoPass(TwoPassMove kind);
    void land(const ZEPH::Vector3& start, float fallSpeed);
    void finishGroundMove();
    // Finds what is underfoot; a walker standing within the underfoot reach above it comes down
    // to the skin, so that every landing and every step ends at the same height.
    void updateUnderfootAndSettle();
    void slideMove(const ZEPH::Vector3& displacement, const ZEPH::Vector3& start);
    // The block configuration at the cell; a default one without blocks.
    std::shared_ptr<BlockConfig> blockConfigAt(const BlockPos& pos) const;
    bool isAirAt(const BlockPos& pos) const;
    // The climb direction of an input, turned by climbYaw.
    ZEPH::Vector3 climbDirection(const ZEPH::Vector3& input) const;
    bool isHurtStopped() const;
    float controlledRate(float value) const;
    void startViewingVoxels();
    void stopViewingVoxels();

    void enterWorld();
    void leaveWorld();
    void followPlayerTransform();
    void createMoveNode();
    // The voxel server a player of this world views through; null for anyone else.
    VoxelServer* voxelServerToView() const;
    LUA_REGISTER::LuaEngine* scriptEngine() const;
    std::int32_t blockIdUnderfoot(const ContactTestResult& underfoot) const;
    void checkBlockIn();
    // The inputs of the next move from the last move input, or the wish move turned by the yaw.
    void updateMoveInputs();
    // The late tick's whole work, done here, when the entity stands where and on what it stood
    // with nothing to recheck and no check that runs every tick; false, having changed nothing,
    // otherwise.
    bool finishLateTickStandingStill();
    // The rest of the late tick for an entity that moved or has something to check, out of the
    // still path's way.
    void lateTickChecks();
    static std::int32_t objIdUnderfoot(const ContactTestResult& underfoot);

    // The collider, its transform, its map and the tick of the last underfoot test.
    struct UnderfootStamp
    {
        const InstanceRigidBody* collider = nullptr;
        const MapInstance* map = nullptr;
        btTransform transform;
        std::uint32_t tick = 0;
        bool valid = false;
    };
    UnderfootStamp m_underfootStamp;

    // The connection that feeds the voxel server the entity's positions (0 while none), and
    // the viewer id it feeds.
    std::int32_t m_nViewerConnection = 0;
    std::int64_t m_nViewerId = 0;
};

// The profiling of one raised event: the scope, the frame-profiler event of its wrapper
// instance and, while CPU timing is on, a section under the interned label
// "entityScriptEvent:" followed by the event name.
class EntityEventScope
{
public:
    // wrapperEventName is the wrapper instance's event description, made on first use.
    EntityEventScope(std::string_view eventName, const char*& wrapperEventName);
    ~EntityEventScope();
    EntityEventScope(const EntityEventScope&) = delete;
    EntityEventScope& operator=(const EntityEventScope&) = delete;

private:
    static const char* profilerEventName(std::string_view eventName, const char*& wrapperEventName);

    ZEPH::SwitchableProfiler m_scope;
    ZEPH::SwitchableProfiler m_event;
    bool m_bTimed = false;
};

template <typename... Args>
bool Entity::entityScriptEvent(std::string_view eventName, const Args&... args)
{
    // One per argument list: the frame profiler's description of this wrapper.
    static const char* s_wrapperEventName = nullptr;
    EntityEventScope scope(eventName, s_wrapperEventName);
    return callEntityEvent(eventName, args...);
}

namespace EntityEventArguments
{
// Text literals cross as the texts they are.
template <typename T>
decltype(auto) decayed(const T& value)
{
    if constexpr (std::is_array_v<T>)
        return static_cast<const std::remove_extent_t<T>*>(value);
    else
        return (value);
}
}

template <typename... Args>
bool Entity::callEntityEvent(std::string_view eventName, const Args&... args)
{
    LUA_REGISTER::LuaEngine* engine = scriptEngine();
    if (engine == nullptr)
        return false;
    return engine->callFunction("entity_event", this, eventName, EntityEventArguments::decayed(args)...);
}
}
