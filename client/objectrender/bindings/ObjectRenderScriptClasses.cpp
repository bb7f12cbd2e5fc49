/*
 * Opens the model classes to Lua and registers the openers that each new script state runs.
 * Entries that need no extra work bind member functions directly; those that check a path or
 * charge the script's memory go through raw Lua functions or a charging wrapper. Creating a model
 * runs in a fixed order: the name is checked, the charge is taken, and then the manager makes the
 * model and receives the charge. ObjectModel is opened before the classes that name it as their
 * parent.
 */
#include "client/objectrender/bindings/ObjectRenderScriptClasses.h"

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/bindings/ObjectModelScriptEntries.h"
#include "client/objectrender/bindings/PartModelScriptClass.h"
#include "client/objectrender/model/MeshModel.h"
#include "client/objectrender/model/PictureModel.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/script/AutoRunner.h"
#include "engine/script/ChargingCall.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
ObjectRenderManager* objectRenderManager() { return ObjectRenderManager::Instance(); }
ModelManager* modelManager() { return ModelManager::Instance(); }

// Meshes and pictures that scripts name stay inside the resource folders: the models open an
// absolute path as it is. A refused name makes no model: index 0. A new model is charged to the
// script's state while the manager keeps it, taken before it is made, so that a refusal raises
// before anything is made; a name made before takes nothing, so that it is never refused.
LUA_REGISTER::NativeCharge modelCharge(lua_State* L, bool made, const ZEPH::String& name, std::size_t modelBytes)
{
    // Both creators pass this empty charge on for a name the manager already has, so asking for a
    // model again costs the script nothing.
    if (made)
        return {};
    return LUA_REGISTER::NativeCharge::take(L, ModelManager::scriptModelBytes(name, modelBytes),
                                            LUA_REGISTER::NativeCharge::EndedBy::Owner);
}

// (self, name) -> index.
int createModelFromMesh(lua_State* L)
{
    ModelManager* models = LUA_REGISTER::readSelf<ModelManager>(L);
    const ZEPH::String name = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
    // The path test comes first in the conditional, so a refused name is neither measured nor
    // charged and the script gets 0. For an accepted name the charge is an argument of the
    // creating call and is therefore complete before that call starts. The byte count is worked
    // out even for a name already made, and modelCharge then ignores it.
    lua_pushinteger(L, ZEPH::FileResourceManager::acceptsScriptPath(name)
                           ? models->createModelFromMesh(
                                 name, modelCharge(L, models->madeFromMesh(name), name, MeshModel::heldBytes(name)))
                           : 0);
    return 1;
}

// (self, name, colour) -> index. Missing channels read 0 and a missing alpha 1, whatever the
// colour is.
int createModelFromPicture(lua_State* L)
{
    ModelManager* models = LUA_REGISTER::readSelf<ModelManager>(L);
    const ZEPH::String name = LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2);
    ZEPH::Color colour(0.0f, 0.0f, 0.0f, 1.0f);
    // Anything but a table, a missing argument included, keeps the opaque black set above instead
    // of raising an error here.
    if (lua_istable(L, 3))
        colour = LUA_REGISTER::readColor(L, 3);
    // The test for an earlier model goes by name alone, so asking for a known picture in another
    // colour is charged nothing. As with meshes, a refused path skips both the charge and the
    // creation.
    lua_pushinteger(L, ZEPH::FileResourceManager::acceptsScriptPath(name)
                           ? models->createModelFromPicture(name, colour,
                                                            modelCharge(L, models->madeFromPicture(name), name,
                                                                        PictureModel::heldBytes(name)))
                           : 0);
    return 1;
}

// A script's hand transform or swing switch for a new id is charged while the manager keeps it.
template <std::int32_t View>
struct MatItemBytes
{
    // The trailing pack accepts the setter's remaining arguments, the scale-like floats and the
    // vector, since only the id and the view decide the size.
    static std::size_t of(const ModelManager& models, std::int32_t id, const auto&...)
    {
        // The view is a template argument, so the first-person and third-person setters are each
        // measured for their own view of the same id.
        return models.scriptMatItemBytes(id, View);
    }
};
// Takes the swing setter's own arguments; the flag has no name because switching on or off costs
// the same.
struct SwingBytes
{
    static std::size_t of(const ModelManager& models, std::int32_t id, bool) { return models.scriptSwingBytes(id); }
};

using ChargedMatItemSetter = void (ModelManager::*)(std::int32_t, float, const ZEPH::Vector3&, float, float, float,
                                                    LUA_REGISTER::NativeCharge);
using ChargedSwingSetter = void (ModelManager::*)(std::int32_t, bool, LUA_REGISTER::NativeCharge);
// The cast spells out the signature that ends in a charge, so an overload without one cannot be
// bound here by mistake.
constexpr lua_CFunction setModelMatItemFirst =
    &LUA_REGISTER::ChargedMaker<static_cast<ChargedMatItemSetter>(&ModelManager::setModelMatItemFirst),
                                MatItemBytes<ModelManager::FirstPersonView>>::call;
constexpr lua_CFunction setModelMatItemThird =
    &LUA_REGISTER::ChargedMaker<static_cast<ChargedMatItemSetter>(&ModelManager::setModelMatItemThird),
                                MatItemBytes<ModelManager::ThirdPersonView>>::call;
constexpr lua_CFunction setSwing =
    &LUA_REGISTER::ChargedMaker<static_cast<ChargedSwingSetter>(&ModelManager::setSwing), SwingBytes>::call;
}

void openObjectRenderManagerScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ObjectRenderManager), "ObjectRenderManager");
    LUA_REGISTER::class_def<ObjectRenderManager>("ObjectRenderManager", L)
        .staticFunction<&objectRenderManager>("Instance");
}

void openModelScriptClasses(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(ModelManager), "ModelManager");
    // The manager's two creators and three charged setters are raw Lua functions and use function;
    // the other entries are bound as members through method.
    LUA_REGISTER::class_def<ModelManager>("ModelManager", L)
        .staticFunction<&modelManager>("Instance")
        .method("createModelFromBlock", &ModelManager::createModelFromBlock)
        .function("createModelFromMesh", &createModelFromMesh)
        .function("createModelFromPicture", &createModelFromPicture)
        .method("createModelFromSpecialName", &ModelManager::createModelFromSpecialName)
        .function("setModelMatItemFirst", setModelMatItemFirst)
        .function("setModelMatItemThird", setModelMatItemThird)
        .function("setSwing", setSwing)
        .method("setBrightnessScale", &ModelManager::setBrightnessScale);

    LUA_REGISTER::setLuaClassName(typeid(ObjectModel), "ObjectModel");
    // A named object is needed here: bindOwnEntries takes the definition by non-const reference,
    // which cannot bind to a temporary. It returns the same definition, so the chain below goes on
    // adding to ObjectModel.
    LUA_REGISTER::class_def<ObjectModel> objectModel("ObjectModel", L);
    ObjectModelScriptEntries::bindOwnEntries<ObjectModel>(objectModel)
        .method("getModelName", &ObjectModel::getModelName)
        .method("getTextureName", &ObjectModel::getTextureName)
        .method("setBrightnessScale", &ObjectModel::setBrightnessScale);
    // Comes after ObjectModel is defined, because PartModel names it as its parent.
    openPartModelScriptClass(L);
}

void openMeshModelScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MeshModel), "MeshModel");
    LUA_REGISTER::class_def<MeshModel> meshModel("MeshModel", L);
    meshModel.parent<ObjectModel>("ObjectModel");
    // getRenderType, render and getModelName are bound again for MeshModel, so that self is
    // converted as a MeshModel and not as its parent.
    ObjectModelScriptEntries::bindOwnEntries<MeshModel>(meshModel).method("getModelName", &MeshModel::getModelName);
}

void registerObjectRenderScriptClasses()
{
    // The opener that defines ObjectModel is added ahead of the one for MeshModel, which refers to
    // it by name.
    LUA_REGISTER::AutoRunner::addOnce(&openModelScriptClasses);
    LUA_REGISTER::AutoRunner::addOnce(&openMeshModelScriptClass);
    LUA_REGISTER::AutoRunner::addOnce(&openObjectRenderManagerScriptClass);
}
}
