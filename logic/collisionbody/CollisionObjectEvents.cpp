/*
 * Delivers the recorded contact changes of CollisionObjects to Lua, one observer at a time or,
 * while a root collide object exists, gathered into one enter and one exit call to it. The static
 * root pointer, set and cleared here, picks the route at each dispatch.
 */
#include "logic/collisionbody/CollisionEventRecorder.h"
#include "logic/collisionbody/CollisionObject.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/InstanceScriptObject.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
using CollisionObjectEvents = CollisionEventRecorder<CollisionObject>;
using TakenRecords = std::vector<std::pair<CollisionObject*, CollisionEventMaps>>;

// "scene_event"(root, name, {infos}) with the infos that append writes.
template <typename Append>
void callRoot(const char* eventName, const Append& append)
{
    // The three values left for the call are the root, the name and a one-element table holding
    // the array of infos. The append must leave that array on top, since lua_rawseti pops it.
    callWorldScript("scene_event", [&](lua_State* L) {
        LUA_REGISTER::pushInstance(L, CollisionObject::getRootCollideObject());
        lua_pushstring(L, eventName);
        lua_createtable(L, 1, 0);
        lua_newtable(L);
        append(L);
        lua_rawseti(L, -2, 1);
        return 3;
    });
}
}

void CollisionObject::dispatchCollisionEvents()
{
    if (s_pRootCollideObject == nullptr)
        CollisionObjectEvents::dispatchEach();
    else
        sendCollisionEventsToRoot();
}

void CollisionObject::sendCollisionEventsToRoot()
{
    // Both calls go out every tick, empty or not.
    CollisionObjectEvents::Dispatching scope;
    // Taken once for both calls, so contacts recorded by an enter handler wait for the next
    // dispatch.
    const TakenRecords taken = CollisionObjectEvents::takePending(scope.batch);
    const auto appendAll = [&](lua_State* L, bool enters) {
        // Runs on across observers: two with 2 and 1 infos fill elements 1 to 3.
        int count = 0;
        for (const auto& [observer, records] : taken)
        {
            if (!CollisionObjectEvents::isLive(scope.batch, observer))
                continue;
            if (enters)
                records.appendEnters(L, observer, count);
            else
                records.appendExits(L, observer, count);
        }
    };
    callRoot("entered_collision", [&](lua_State* L) { appendAll(L, true); });
    callRoot("exited_collision", [&](lua_State* L) { appendAll(L, false); });
}

CollisionObject::CollideObjNode* CollisionObject::createRootCollideObject()
{
    releaseRootCollideObject();
    s_pRootCollideObject = new CollideObjNode();
    // Deleted here alone: a script's destroy or setParent would leave the pointer or the new
    // parent's child list naming freed memory.
    s_pRootCollideObject->setHeldByOwner(true);
    return s_pRootCollideObject;
}

void CollisionObject::releaseRootCollideObject()
{
    // The pointer is cleared before the deletion starts, so code run by it finds no root.
    Instance::deleteHeld(std::exchange(s_pRootCollideObject, nullptr));
}
}
