/*
 * Opens the script classes of the move controllers as a tree: MoveBase lies under Instance,
 * PlayerMove and DynamicPlayerMove under MoveBase, and DynamicCustomPlayerMove under
 * DynamicPlayerMove. Each open function first ties the C++ type to its script name and then binds
 * the parent and the members. Calls common to all controllers are bound once at MoveBase, and the
 * lower classes add only their own.
 */
#include "logic/world/bindings/MoveNodeScriptClasses.h"

#include "engine/math/Transform.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/world/DynamicCustomPlayerMove.h"
#include "logic/world/PlayerMove.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// The pose comes as a plain object pointer: a value the script owns is refused by the
// conversion ("need pure ptr").
int scriptSetMovePosition(lua_State* L)
{
    DynamicPlayerMove* self = LUA_REGISTER::readSelf<DynamicPlayerMove>(L);
    const ZEPH::Transform* transform = LUA_REGISTER::LuaValue<ZEPH::Transform*>::read(L, 2);
    self->setMovePosition(*transform);
    return 0;
}

// Kept for scripts that ask: it answers nothing.
int scriptIsOnGround(lua_State* L)
{
    // The read stays although its result is dropped, because it still checks the self argument. No
    // value is returned, so a script that tests the call takes the false branch.
    LUA_REGISTER::readSelf<DynamicPlayerMove>(L);
    return 0;
}
}

void openMoveBaseScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MoveBase), "MoveBase");
    // The name of Instance is asked from ClassDB, while the classes below name their parents by
    // literals. Those literals must match the names registered here and in the functions below.
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    LUA_REGISTER::class_def<MoveBase>("MoveBase", L)
        .parent<Instance>(parent.c_str())
        .method("tick", &MoveBase::tick)
        .method("jump", &MoveBase::jump)
        .method("tryMove", &MoveBase::tryMove);
}

void openPlayerMoveScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(PlayerMove), "PlayerMove");
    // Adds no members: "tick", "jump" and "tryMove" are those of MoveBase. The entry gives the
    // type its own script name and place in the tree.
    LUA_REGISTER::class_def<PlayerMove>("PlayerMove", L).parent<MoveBase>("MoveBase");
}

void openDynamicPlayerMoveScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(DynamicPlayerMove), "DynamicPlayerMove");
    // "setMovePosition" and "isOnGround" are stack handlers from above; the other entries bind
    // member functions directly.
    LUA_REGISTER::class_def<DynamicPlayerMove>("DynamicPlayerMove", L)
        .parent<MoveBase>("MoveBase")
        .function("setMovePosition", &scriptSetMovePosition)
        .method("setMoveVelocity", &DynamicPlayerMove::setMoveVelocity)
        .method("getMoveVelocity", &DynamicPlayerMove::getMoveVelocity)
        .method("tryStepUp", &DynamicPlayerMove::tryStepUp)
        .method("moveJumping", &DynamicPlayerMove::moveJumping)
        .method("moveFalling", &DynamicPlayerMove::moveFalling)
        .method("updateEntityUnderfoot", &DynamicPlayerMove::updateEntityUnderfoot)
        .function("isOnGround", &scriptIsOnGround)
        .method("move", &DynamicPlayerMove::move);
}

void openDynamicCustomPlayerMoveScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(DynamicCustomPlayerMove), "DynamicCustomPlayerMove");
    LUA_REGISTER::class_def<DynamicCustomPlayerMove>("DynamicCustomPlayerMove", L)
        .parent<DynamicPlayerMove>("DynamicPlayerMove")
        .method("setCallBackFuncKey", &DynamicCustomPlayerMove::setCallBackFuncKey)
        .method("getCallBackFuncKey", &DynamicCustomPlayerMove::getCallBackFuncKey);
}
}
