/*
 * Binds Model to Lua with three scale setters made from one template: the member function is a
 * template argument, so each instantiation is a separate plain function that Lua can call.
 */
#include "logic/nodes/bindings/ModelScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/nodes/Model.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// The number argument reads as 0 when it is none.
template <void (Model::*Setter)(float)>
int setScaleComponent(lua_State* L)
{
    // A direct Model read is tried first, then an Instance that castToModel accepts. If neither
    // gives a model, the call does nothing and raises no error.
    Model* model = LUA_REGISTER::ObjectConversion<Model>::tryRead(L, 1);
    if (model == nullptr)
        model = Model::castToModel(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1));
    // Lua's own conversion applies, so the string "2.5" sets 2.5 just as the number does.
    if (model != nullptr)
        (model->*Setter)(static_cast<float>(lua_tonumberx(L, 2, nullptr)));
    return 0;
}
}

void openModelScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(Model), "Model");
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<Model>("Model", L)
        .parent<MovableNode>(parent.c_str())
        .function("setScaleX", &setScaleComponent<&Model::setScaleX>)
        .function("setScaleY", &setScaleComponent<&Model::setScaleY>)
        .function("setScaleZ", &setScaleComponent<&Model::setScaleZ>);
}
}
