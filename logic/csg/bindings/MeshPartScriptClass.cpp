/*
 * Publishes MeshPart to Lua. Opening the class ties the C++ type to its script name, looks up the
 * script name of CSGShape as the parent and adds three methods, which all find their object
 * through readMeshPart.
 */
#include "logic/csg/bindings/MeshPartScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/csg/MeshPart.h"
#include "logic/instance/InstancePropertyScript.h"
#include "logic/instance/InstanceTextsCharge.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// The mesh part the method was called on; null (the call does nothing) for anything else.
MeshPart* readMeshPart(lua_State* L)
{
    if (MeshPart* part = LUA_REGISTER::ObjectConversion<MeshPart>::tryRead(L, 1))
        return part;
    // A mesh part that Lua holds as a plain Instance fails the first read, so it is read as its
    // base and cast down here.
    return MeshPart::castToMeshPart(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, 1));
}

int refreshMeshData(lua_State* L)
{
    if (MeshPart* part = readMeshPart(L))
        part->refreshMeshData();
    return 0;
}
}

void openMeshPartScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MeshPart), "MeshPart");
    // Kept in a local because parent.c_str() must stay valid while the class is declared below.
    const ZEPH::String parent = ClassDB::getScriptName(CSGShape::staticTypeName().str());
    LUA_REGISTER::class_def<MeshPart>("MeshPart", L)
        .parent<CSGShape>(parent.c_str())
        .function("setMesh", chargingInstanceTexts<MeshPart, &MeshPart::setMesh, &readMeshPart>)
        .function("setProperty", &setPropertyFromScript<&readMeshPart>)
        .function("refreshMeshData", &refreshMeshData);
}
}
