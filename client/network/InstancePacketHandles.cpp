/*
 * Applies the server's changes to the instance tree: creation, deletion, property changes and
 * moves between parents. Records name instances by id, and each id is looked up when its record is
 * handled, so records build on those before them. Creation and parent changes share one bound on
 * instances left without a parent, while creation and property changes share the check that keeps
 * an id with its present holder.
 */
#include "client/network/MeshLastPropertyOrder.h"
#include "client/network/PacketHandlerContext.h"
#include "client/network/ParentlessInstanceBound.h"
#include "client/network/S2CPlayerActionPacketHandles.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/log/Log.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/classdb/PropertyText.h"
#include "logic/csg/MeshPart.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/Workspace.h"
#include "logic/world/Entity.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
using InstanceInfo = S2CPacketCreateInstances::InstanceInfo;

// The root of the current map's scene, which is made when the map has none yet.
Instance* mapRoot(MapInstance& map)
{
    // Null at any step gives a null root; instances with parent id 0 are then created without a
    // parent and noted as waiting.
    World* world = PacketHandlerContext::clientWorld();
    SceneManager* scenes = world != nullptr ? world->getSceneManager() : nullptr;
    Scene* scene = scenes != nullptr ? scenes->getOrCreateScene(&map) : nullptr;
    return scene != nullptr ? scene->getRoot() : nullptr;
}

// An "id" another live instance holds would take the id map's entry from it: every later record
// naming that id would reach this instance instead.
bool takesAnothersId(const Instance& instance, const InstanceProperty* property, const ZEPH::String& text,
                     const char* packetName)
{
    // An unknown property counts as harmless here, so the caller still passes it on to the setter.
    if (property == nullptr || property->getName() != "id")
        return false;
    std::int64_t id = 0;
    PropertyText::read(text, id);
    return instance.refusesIdHeldByAnother(id, packetName);
}

void setIndexedProperty(Instance& instance, std::uint8_t index, const ZEPH::String& text)
{
    if (!takesAnothersId(instance, ::ClassDB::getTypeProperty(instance.getTypeName(), index), text,
                         "S2CPacketCreateInstances"))
        instance.setPropertyByIndex(index, text);
}

// Only mesh parts need the special order; other classes take their properties as the packet lists
// them.
void applyProperties(Instance& instance, const InstanceInfo& info)
{
    if (!instance.isKindOf(MeshPart::staticTypeName()))
    {
        for (const auto& property : info.properties)
            setIndexedProperty(instance, property.index, property.value);
        return;
    }
    for (const auto* property : meshLastPropertyOrder(info.properties))
        setIndexedProperty(instance, property->index, property->value);
}

// Well above what a real map streams in before the parents come.
constexpr std::size_t MaxParentlessInstances = 1u << 16;

// One bound for the whole process. With a limit of 65536 it compacts at 131072 noted entries, then
// destroys the oldest still waiting beyond 65536.
ParentlessInstanceBound& parentlessInstances()
{
    static ParentlessInstanceBound s_bound(MaxParentlessInstances);
    return s_bound;
}

// The server may send an instance before or after its parent: a child whose parent is not known
// yet waits without a parent until the parent's record lists it.
void createInstance(const InstanceInfo& info, Instance* root)
{
    // A record for a known id only moves the instance: its class, properties and child list are
    // ignored, and an unknown parent leaves the present one in place.
    if (Instance* existing = Instance::getByInstanceId(info.instanceId))
    {
        if (Instance* parent = Instance::getByInstanceId(info.parentId))
            existing->setParent(parent);
        return;
    }
    Instance* created = Instance::createInstance(info.className);
    if (created == nullptr)
        return;
    created->setInstanceID(info.instanceId);
    // Properties go in before the parent is set, so the instance joins the tree already
    // configured.
    applyProperties(*created, info);
    // Parent id 0 means the scene root; any other unknown id means waiting. If 7 arrives naming
    // parent 5 before 5 exists, it is noted below, and the later record of 5 adopts it when its
    // child list holds 7.
    if (Instance* parent = Instance::getByInstanceId(info.parentId))
        created->setParent(parent);
    else if (info.parentId == 0 && root != nullptr)
        created->setParent(root);
    if (created->getParent() == nullptr)
        parentlessInstances().note(*created);
    for (const std::int64_t childId : info.childIds)
    {
        Instance* child = Instance::getByInstanceId(childId);
        // Only a child without a parent is adopted, so a listing can't pull back one that has
        // since been placed elsewhere.
        if (child != nullptr && child->getParent() == nullptr)
            child->setParent(created);
    }
}
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketCreateInstances>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketCreateInstances");
    MapInstance* map = PacketHandlerContext::currentMap();
    // Without a map the whole packet is dropped, not kept for later.
    if (map == nullptr)
    {
        if (PacketHandlerContext::mainPlayer() == nullptr)
            ZEPH_LOG_ERROR("create instance packet fast than gameInfo packet!!!");
        ZEPH_LOG_ERROR("create instances before map create !!!");
        return;
    }
    Instance* root = mapRoot(*map);
    for (const InstanceInfo& info : packet->instances)
        createInstance(info, root);
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketDeleteInstances>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketDeleteInstances");
    // The main player goes only with the game: the client world keeps it by pointer.
    const Instance* mainPlayer = PacketHandlerContext::mainPlayer();
    for (const std::int64_t id : packet->instanceIds)
    {
        // Looked up one at a time, since destroying one instance may remove others named later in
        // the list; those, like repeated ids, are skipped.
        Instance* instance = Instance::getByInstanceId(id);
        if (instance == nullptr)
            continue;
        if (instance == mainPlayer)
        {
            ZEPH_LOG_ERROR("S2CPacketDeleteInstances names the main player (id %lld): not removed",
                           static_cast<long long>(id));
            continue;
        }
        instance->destroy();
    }
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketChangePropertys>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketChangePropertys");
    for (const auto& change : packet->changes)
    {
        Instance* instance = Instance::getByInstanceId(change.instanceId);
        if (instance == nullptr)
            continue;
        // Properties are found by name here, not by index, and are set in packet order, for mesh
        // parts too.
        for (const auto& property : change.properties)
            if (!takesAnothersId(*instance, ::ClassDB::getTypeProperty(instance->getTypeName(), property.name),
                                 property.value, "S2CPacketChangePropertys"))
                instance->setProperty(property.name, property.value);
    }
}

void S2CPlayerActionPacketHandles::handlePacket(std::shared_ptr<S2CPacketChangeParent>& packet)
{
    ZEPH::CPUTimerScope timer("S2CPacketChangeParent");
    for (const auto& change : packet->changes)
        if (Instance* instance = Instance::getByInstanceId(change.instanceId))
        {
            // Unlike in creation, parent id 0 gets no special treatment: an id that finds no
            // instance, 0 included, detaches this one.
            instance->setParent(Instance::getByInstanceId(change.parentId));
            // Noting the same instance repeatedly is fine, as the bound drops duplicates when it
            // compacts.
            if (instance->getParent() == nullptr)
                parentlessInstances().note(*instance);
        }
}
}
