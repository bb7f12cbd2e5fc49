/*
 * Binds the part model class to Lua as a child of ObjectModel, which has to be open before it.
 * Most entries are the model's own members; the two whose script arguments differ from the C++
 * ones go through small adapters that convert the argument and then call the model.
 */
#include "client/objectrender/bindings/PartModelScriptClass.h"

#include "client/objectrender/PartModel.h"
#include "client/objectrender/bindings/ObjectModelScriptEntries.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/scene/Camera.h"
#include "engine/script/ScriptEnumRange.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Read as an enumeration is: a number truncated toward zero, so 2.7 gives mesh type 2.
enum class MeshTypeNumber : std::int32_t
{
};
}
}

// The callee checks the number itself.
template <>
struct LUA_REGISTER::ScriptEnumRange<QUADRON::MeshTypeNumber> : LUA_REGISTER::ScriptEnumInt32<QUADRON::MeshTypeNumber>
{
};

namespace QUADRON
{
namespace
{

// The enumeration's underlying type is a 32-bit integer, so this cast hands the model the same
// number, negative ones included.
void setMeshType(PartModel* model, MeshTypeNumber type) { model->setMeshType(static_cast<std::int32_t>(type)); }

// Scripts pass a flag where the model takes a level-of-detail offset: true stands for 1.
void refreshEntity(PartModel* model, bool flag) { model->rebuildEntity(flag ? 1 : 0); }

// Makes one Lua function for each adapter at compile time; the adapter's first parameter is the
// model, which the script passes as self.
template <auto Function>
constexpr lua_CFunction entry = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;
}

void openPartModelScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(PartModel), "PartModel");
    LUA_REGISTER::class_def<PartModel> partModel("PartModel", L);
    partModel.parent<ObjectModel>("ObjectModel");
    // The shared entries are bound with PartModel as the type, so render and getRenderType convert
    // self to this class.
    ObjectModelScriptEntries::bindOwnEntries<PartModel>(partModel)
        .method("getName", &PartModel::getName)
        .method("getEntity", &PartModel::getEntity)
        .method("setUV", &PartModel::setUV)
        .method("getUV", &PartModel::getUV)
        .method("setColor", &PartModel::setColor)
        .function("setMeshType", entry<&setMeshType>)
        .method("getColor", &PartModel::getColor)
        .method("setAlpha", &PartModel::setAlpha)
        .method("getAlpha", &PartModel::getAlpha)
        .method("setShape", &PartModel::setShape)
        .function("refreshEntiy", entry<&refreshEntity>)
        .method("getMesh", &PartModel::getMesh);
}
}
