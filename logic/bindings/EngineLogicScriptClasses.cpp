/*
 * Builds the ordered list of functions that open the engine's and the logic layer's script
 * classes. No Lua state is in hand while the list is built: AutoRunner is given function
 * addresses, and each opener binds its names only when it is called with a state. Some modules are
 * called directly through a register function instead, and a few types are preceded by an entry
 * that ties the C++ type to its script name. A new opener has to be added here, at its place in
 * the sequence, for this list to include it.
 */
#include "logic/bindings/EngineLogicScriptClasses.h"

#include "engine/actor/bindings/ActorResourceUtilScriptClass.h"
#include "engine/config/bindings/GlobalPropertyScriptClass.h"
#include "engine/debug/MemoryProfiler.h"
#include "engine/model/bindings/ModelEntityScriptClass.h"
#include "engine/planeobject/bindings/PlaneObjectScriptClass.h"
#include "engine/render/SamplerState.h"
#include "engine/rendercore/bindings/MaterialScriptClass.h"
#include "engine/root/bindings/RootScriptClass.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scenerender/bindings/EngineSceneManagerScriptClass.h"
#include "engine/script/AutoRunner.h"
#include "engine/texture/bindings/TextureManagerScriptClass.h"
#include "logic/bindings/AutoStaticBatchScriptClass.h"
#include "logic/bindings/BitwiseScriptClasses.h"
#include "logic/bindings/BulletCfgScriptClasses.h"
#include "logic/bindings/EngineInfoScriptClasses.h"
#include "logic/bindings/EngineSaveParamsScriptClass.h"
#include "logic/bindings/FilterWordScriptClass.h"
#include "logic/bindings/InstanceBaseScriptClasses.h"
#include "logic/bindings/LogUtilScriptClass.h"
#include "logic/bindings/MathScriptClasses.h"
#include "logic/bindings/ParamEveryFrameScriptClass.h"
#include "logic/bindings/PlatformUtilScriptClass.h"
#include "logic/bindings/ResourceScriptClasses.h"
#include "logic/bindings/SceneManagerScriptClass.h"
#include "logic/bindings/TextureScriptClasses.h"
#include "logic/bindings/TransformScriptClass.h"
#include "logic/bindings/UUIDScriptClass.h"
#include "logic/bindings/WorldConfigScriptClass.h"
#include "logic/csg/bindings/CSGBrushScriptClass.h"
#include "logic/csg/bindings/MeshPartManagerScriptClass.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/bindings/SceneScriptClass.h"
#include "logic/movable/bindings/SceneSelectionScriptEntry.h"
#include "logic/physics/bindings/CollisionUtilScriptClass.h"
#include "logic/physics/bindings/PhysicsWorldScriptClass.h"
#include "logic/world/bindings/MapInstanceScriptClass.h"
#include "logic/world/bindings/PathFind2DScriptClass.h"
#include "logic/world/bindings/TriggerScriptClass.h"
#include "logic/world/bindings/WorldScriptClass.h"

namespace QUADRON
{
namespace
{
// The scene's names, with those that only the map and movable modules can bind.
void openSceneWithMapScriptClass(lua_State* L)
{
    // Three openers run as one list entry, the class itself first and then the two that bring
    // further names for it. Adding openSceneScriptClass to the list by itself would leave out the
    // map and selection names.
    openSceneScriptClass(L);
    openSceneMapScriptEntry(L);
    openSceneSelectionScriptEntry(L);
}
}

// Meant to be called freely: the first call fills the list, and later ones return without adding
// anything. The guard is a plain bool, so calls must not overlap on different threads.
void addEngineLogicScriptEntries()
{
    static bool s_added = false;
    if (s_added)
        return;
    // Set before the first entry is added, so a call made from within one of the register
    // functions below returns at once and does not start the list over.
    s_added = true;
    using LUA_REGISTER::AutoRunner;
    // Each comment names the classes that join at that place once they are built.
    registerPhysicsWorldScriptClass();
    // From here on add is passed an opener's address, without a call, so nothing is bound yet.
    AutoRunner::add(&openNVector2ScriptClass);
    AutoRunner::add(&openNVector3ScriptClass);
    AutoRunner::add(&openNVector4ScriptClass);
    AutoRunner::add(&openNQuaternionScriptClass);
    AutoRunner::add(&openWorldConfigScriptClass);
    AutoRunner::add(&ZEPH::openRootScriptClass);
    AutoRunner::add(&openFrameStateScriptClass);
    AutoRunner::add(&ZEPH::openGlobalPropertyScriptClass);
    AutoRunner::add(&openLogUtilScriptClass);
    AutoRunner::add(&openFilterWordScriptClass);
    AutoRunner::add(&openMatrix4ScriptClass);
    AutoRunner::add(&openTransformScriptClass);
    AutoRunner::add(&ZEPH::openActorResourceUtilScriptClass);
    AutoRunner::add(&ZEPH::openPlaneObjectScriptClass);
    // The type name entry stands directly before the opener of the same class, here and at the
    // other such pairs below; move the two lines together. This one is the engine's
    // ZEPH::SceneManager, which takes the longer script name because "SceneManager" goes to the
    // QUADRON class further down.
    AutoRunner::add(AutoRunner::typeNameEntry<ZEPH::SceneManager>("EngineSceneManager"));
    AutoRunner::add(&ZEPH::openEngineSceneManagerScriptClass);
    AutoRunner::add(AutoRunner::typeNameEntry<ZEPH::MemoryProfiler>("MemoryProfiler"));
    AutoRunner::add(&openMemoryProfilerScriptClass);
    AutoRunner::add(&openResourceGroupManagerScriptClass);
    AutoRunner::add(&openResourceMD5MakerScriptClass);
    AutoRunner::add(&openResourceScriptClass);
    // This entry, the texture manager's and the model entity's go through addOnce where the other
    // openers use add; keep that call when moving one of them.
    AutoRunner::addOnce(&ZEPH::openTextureScriptClass);
    AutoRunner::add(&openResourceManagerScriptClass);
    AutoRunner::addOnce(&ZEPH::openTextureManagerScriptClass);
    AutoRunner::add(&openFillColorTextureScriptClass);
    AutoRunner::add(&openSystemInfoScriptClass);
    AutoRunner::add(&openZipSystemArchiveScriptClass);
    AutoRunner::add(&openZipResourceManagerScriptClass);
    AutoRunner::add(&openFileResourceManagerScriptClass);
    AutoRunner::add(&openAutoStaticBatchScriptClass);
    AutoRunner::add(&openEngineSaveParamsScriptClass);
    AutoRunner::add(&openGenAtlasParamsScriptClass);
    AutoRunner::add(&openGenAtlasScriptClass);
    // VoxelRenderManager.
    AutoRunner::add(&openUUIDScriptClass);
    // Called now, while the list is being built, unlike the openers around it, which are only
    // recorded. The register functions take no Lua state, so their addresses are not
    // interchangeable with those passed to add.
    registerCollisionUtilScriptClass();
    AutoRunner::add(&openPlatformUtilScriptClass);
    AutoRunner::add(&openEngineVersionSettingScriptClass);
    registerWorldScriptClass();
    AutoRunner::add(&openMapInstanceScriptClass);
    registerPathFind2DScriptClasses();
    registerTriggerScriptClass();
    AutoRunner::add(&openBitwise32ScriptClass);
    AutoRunner::add(&openBitwise64ScriptClass);
    // Unqualified, so inside this namespace it is QUADRON::SceneManager, not the ZEPH class of the
    // same name added earlier.
    AutoRunner::add(AutoRunner::typeNameEntry<SceneManager>("SceneManager"));
    AutoRunner::add(&openSceneManagerScriptClass);
    AutoRunner::add(AutoRunner::typeNameEntry<Scene>("Scene"));
    // The local wrapper, not openSceneScriptClass, so that the map and selection names come with
    // the class.
    AutoRunner::add(&openSceneWithMapScriptClass);
    AutoRunner::add(&openPropertySetScriptClass);
    // The script name is not the C++ one: the nested type Instance::GroupInfo is known to scripts
    // as "InstanceGroupInfo".
    AutoRunner::add(AutoRunner::typeNameEntry<Instance::GroupInfo>("InstanceGroupInfo"));
    AutoRunner::add(&openInstanceGroupInfoScriptClass);
    // A separate opener from openTransformScriptClass, which was added much earlier; neither line
    // replaces the other.
    AutoRunner::add(&openTransformMembersScriptClass);
    registerMeshPartManagerScriptClass();
    registerCSGBrushScriptClass();
    // One entry for two classes: this opener binds CurveCfg and BulletCfg together, whereas the
    // two Bitwise classes above need an entry each.
    AutoRunner::add(&openBulletCfgScriptClasses);
    AutoRunner::add(&openParamEveryFrameScriptClass);
    AutoRunner::add(AutoRunner::typeNameEntry<ZEPH::SamplerState::SamplerDesc>("SamplerDesc"));
    AutoRunner::add(&openSamplerDescScriptClass);
    AutoRunner::add(&openSamplerStateScriptClass);
    AutoRunner::add(&ZEPH::openMaterialScriptClass);
    AutoRunner::addOnce(&ZEPH::openModelEntityScriptClass);
}
}
