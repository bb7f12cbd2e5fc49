#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "engine/scene/AbstractScene.h"
#include "engine/script/ScriptHandled.h"
#include "logic/instance/CanTick.h"
#include "logic/instance/SceneMapLink.h"
#include "logic/instance/SceneTickBatch.h"
#include "logic/instance/SceneWorldLink.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace ZEPH
{
struct OrientedBox;
struct Transform;
}

namespace QUADRON
{
class Instance;
class MapInstance;
class MovableNode;
class PhysicsWorld;
class SceneFlushJob;
class SceneTouchSource;
class Workspace;
class World;

// The logic scene of one map: it owns the root of the map's instance tree, keeps named groups
// of nodes, runs the tick lists, raises the touch signals of parts and holds the map's voxel
// terrain. The client's drawing scene derives from it and fills the empty hooks.
// Main thread only. Scripts hold a scene by handle: one kept past its release reaches nothing.
class Scene : public ZEPH::AbstractScene, public LUA_REGISTER::ScriptHandled<Scene>
{
public:
    struct Group
    {
        std::vector<Instance*, ZEPH::SA<Instance*>> members; // in joining order, no duplicates
        bool changed = false;
    };

    using NodeList = CanTick::TickList;

    // Makes the map's terrain node for the name of the map's storage folder; installed by the
    // voxel terrain. Without it getTerrain(true) finds nothing to create.
    using TerrainCreator = std::function<Instance*(const ZEPH::String& mapName)>;

    // A scene of no map (tools and tests).
    explicit Scene(World* world = nullptr);
    // The scene of a map, kept by the scene manager under the id. The root enters the scene here.
    Scene(std::int64_t id, MapInstance* map, World* world, Instance* terrain = nullptr);
    // Hands the root tree to the scene manager for its delayed deletion.
    ~Scene() override;

    // The engine's scene interface. The logic scene draws nothing.
    // The tick batches, notification 14 to tick group 0, then the network-owner job's flush.
    void tick() override;
    // Notification 15 to tick group 1, then the touch check. Group 2 is listed but run by neither.
    void lateTick() override;
    void render() override {}
    void renderCamera(ZEPH::Camera*) override {}
    // The engine's current camera.
    ZEPH::Camera* getCamera() override;
    // None in the logic scene; the client scene maps its materials.
    const MaterialMappings& getMaterialMappings() override;

    // Hooks through which nodes tell the scene about themselves; empty here.
    virtual void onPartReady(Instance* /*part*/) {}
    virtual void onPartTransformChanged(Instance* /*part*/) {}
    virtual void onInstanceLeave(Instance* /*instance*/) {}
    virtual void onNodeEnter(Instance* /*node*/) {}
    virtual void onPropertyChanged(Instance*, const ZEPH::String& /*name*/, const ZEPH::String& /*text*/) {}
    // Whether onPropertyChanged is listened to: a change is written out as text only for such a scene.
    virtual bool takesPropertyChanges() const { return false; }
    virtual void onDecalAttached(Instance* /*decal*/) {}
    // The parts in the box; the logic scene keeps no spatial index and finds none.
    virtual NodeList getPartByRange(const ZEPH::Box& box);

    // Creates the group when missing; a member is listed once. The group counts as changed.
    virtual Group* addToGroup(const ZEPH::String& name, Instance* instance);
    // The last member leaving erases the group.
    virtual void removeFromGroup(const ZEPH::String& name, Instance* instance);
    // Script "getPartsInGroup": a copy, empty for an unknown group.
    NodeList getNodesInGroup(const ZEPH::String& name) const;
    // Creates no group.
    void markGroupChanged(const ZEPH::String& name);
    // Script "notifyGroupParts": the notification to a copy of the members, in order.
    void notifyGroupNodes(const ZEPH::String& name, std::int32_t code);
    // Null for a group never created.
    const Group* findGroup(const ZEPH::String& name) const;

    // Tick lists: constant-time registration; removal moves the last node into the gap and
    // keeps the list's storage. Nodes reach them through CanTick.
    void addTickNode(std::int32_t group, Instance* node);
    void removeTickNode(std::int32_t group, Instance* node);
    const NodeList& getTickList(std::int32_t group) const { return m_tickLists[group]; }
    // The batch kept under key (one per module, the key any address of its own), null before
    // the first is kept; batches run in the order they were first kept, before group 0's nodes.
    SceneTickBatch* findTickBatch(const void* key) const;
    SceneTickBatch& keepTickBatch(const void* key, std::unique_ptr<SceneTickBatch> batch);

    // Touches: a part enters the set when it records a new touching node and leaves it when it
    // leaves the scene or is found removed.
    void addTouchPart(SceneTouchSource* part);
    void removeTouchPart(SceneTouchSource* part);
    bool hasTouchPart(const SceneTouchSource* part) const;
    void checkPartTouchEvent();

    // The held terrain when it is still live; else, with create, a new one made for the map and
    // parented to the root; else null.
    Instance* getTerrain(bool create);
    void setTerrain(Instance* terrain);
    static void setTerrainCreator(TerrainCreator creator);
    // A new terrain for the map from the installed creator, not yet parented; null without a
    // creator.
    static Instance* createTerrain(MapInstance* map);

    // The map's physics world; null for a scene without a map.
    PhysicsWorld* getPhysicsWorld() const;
    // Gravity of the map's dynamics world.
    void setGravity(const ZEPH::Vector3& gravity);
    // The world that owns the scene's map; null for a scene outside any world.
    World* getWorld() const { return m_pWorld; }
    bool isEditor() const;

    std::int64_t getId() const { return m_nId; }
    MapInstance* getMap() const { return m_pMap; }
    Workspace* getRoot() const { return m_pRoot; }
    bool getEditorCanCollide() const { return m_bEditorCanCollide; }
    // None in the logic scene; the client scene supplies and owns it.
    SceneFlushJob* getNetworkOwnerJob() const { return m_pNetworkOwnerJob; }
    void setNetworkOwnerJob(SceneFlushJob* job) { m_pNetworkOwnerJob = job; }
    void setEditorCanCollide(bool canCollide) { m_bEditorCanCollide = canCollide; }

    static void setMapLink(const SceneMapLink& link);
    static const SceneMapLink& getMapLink();
    static void setWorldLink(const SceneWorldLink& link);
    static const SceneWorldLink& getWorldLink();
    // The running world; null while there is none.
    static World* currentWorld();

    // Operations on a selection of nodes, for editor tools and scripts; no scene is needed.
    // The transforming ones act on the selection's top-level nodes, whose transforms carry
    // their listed descendants. The movable module defines them, as it knows the nodes.
    using Selection = std::vector<MovableNode*>;
    // Nothing happens for an offset marked absent or shorter than 1e-8; without force a hit
    // of any node in the movement test cancels the move of all.
    static void move(const Selection& nodes, const ZEPH::Vector3& offset, bool force);
    // Every node moves by the offset shortened to the nearest hit among the nodes.
    static void moveUntilCollide(const Selection& nodes, const ZEPH::Vector3& offset);
    // Euler degrees, about the centre of the selection's oriented box.
    static void rotate(const Selection& nodes, const ZEPH::Vector3& degrees);
    static void rotateX(const Selection& nodes, float degrees);
    static void rotateY(const Selection& nodes, float degrees);
    static void rotateZ(const Selection& nodes, float degrees);
    // A unit axis, else no turn; about the centre of the selection's oriented box.
    static void rotateAround(const Selection& nodes, const ZEPH::Vector3& axis, float degrees);
    // About the given centre, every listed node turned on its own and without signals.
    static void rotateAround(const Selection& nodes, const ZEPH::Vector3& axis, const ZEPH::Vector3& centre,
                             float degrees);
    // About the centre of the selection's box with children.
    static void scale(const Selection& nodes, const ZEPH::Vector3& factors);
    // The transform applied about the centre of the selection's oriented box.
    static void xform(const Selection& nodes, const ZEPH::Transform& transform);
    // The nodes none of whose ancestors is in the list, in the list's order, each once.
    static Selection filterTopmostNodes(const Selection& nodes);
    // The union of the nodes' valid boxes; null entries are skipped; empty when none is valid.
    static ZEPH::Box getWorldAABB(const Selection& nodes, bool unionChildren);
    // The box around every node's oriented box, in the axes of the reference (the first node
    // when null). All zero for no nodes; a box without volume has half extents 0 at the
    // reference's centre.
    static ZEPH::OrientedBox getWorldOBB(const Selection& nodes, MovableNode* reference);

private:
    void notifyTickList(std::int32_t group);
    void recordInMap();

    std::map<ZEPH::String, Group> m_groups;
    bool m_bEditorCanCollide = true;
    std::int64_t m_nId = 0;
    MapInstance* m_pMap = nullptr;
    // The terrain is a node of the tree, not owned: its runtime id tells whether it still lives.
    Instance* m_pTerrain = nullptr;
    std::int64_t m_nTerrainRuntimeId = 0;
    Workspace* m_pRoot = nullptr;
    // A walk runs over the live list until the first change to it; the change first copies the
    // list as it stood, and the walk goes on over that copy. So a walk copies nothing unless
    // a node joins or leaves during it.
    struct TickWalk
    {
        bool active = false;
        bool copied = false;
        NodeList snapshot; // its storage is kept for the next walk
    };
    void keepTickWalkSnapshot(std::int32_t group);

    NodeList m_tickLists[CanTick::TickGroupCount];
    TickWalk m_tickWalks[CanTick::TickGroupCount];
    std::vector<std::pair<const void*, std::unique_ptr<SceneTickBatch>>> m_tickBatches;
    // By each part's touch order.
    std::map<std::int64_t, SceneTouchSource*> m_touchParts;
    SceneFlushJob* m_pNetworkOwnerJob = nullptr;
    World* m_pWorld = nullptr;
};
}
