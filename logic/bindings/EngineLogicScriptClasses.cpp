#include "logic/bindings/EngineLogicScriptClasses.h"

#include "engine/debug/MemoryProfiler.h"
#include "engine/render/SamplerState.h"
#include "engine/script/AutoRunner.h"
#include "logic/bindings/FilterWordScriptClass.h"
#include "logic/bindings/InstanceBaseScriptClasses.h"
#include "logic/csg/bindings/CSGBrushScriptClass.h"
#include "logic/csg/bindings/MeshPartManagerScriptClass.h"
#include "logic/instance/Instance.h"
#include "logic/instance/Scene.h"
#include "logic/instance/SceneManager.h"
#include "logic/instance/bindings/SceneScriptClass.h"
#include "logic/movable/bindings/SceneSelectionScriptEntry.h"
#include "logic/physics/bindings/CollisionUtilScriptClass.h"
#include "logic/world/bindings/MapInstanceScriptClass.h"
#include "logic/world/bindings/PathFind2DScriptClass.h"
#include "logic/world/bindings/WorldScriptClass.h"

namespace QUADRON
{
namespace
{
// The scene's names, with those that only the map and movable modules can bind.
void openSceneWithMapScriptClass(lua_State* L)
{
    openSceneScriptClass(L);
    openSceneMapScriptEntry(L);
    openSceneSelectionScriptEntry(L);
}
}

void addEngineLogicScriptEntries()
{
    static bool s_added = false;
    if (s_added)
        return;
    s_added = true;
    using LUA_REGISTER::AutoRunner;
    // Each comment names the classes that join at that place once they are built.
    // PhysicsWorld, NVector2, NVector3, NVector4, NQuaternion, WorldConfig, Root, FrameState,
    // GlobalProperty, LogUtil.
    AutoRunner::add(&openFilterWordScriptClass);
    // Matrix4, Transform, ActorResourceUtil, PlaneObject, the name "EngineSceneManager" and its
    // class.
    AutoRunner::add(AutoRunner::typeNameEntry<ZEPH::MemoryProfiler>("MemoryProfiler"));
    // MemoryProfiler, ResourceGroupManager, ResourceMD5Maker, Resource, Texture,
    // ResourceManager, TextureManager, FillColorTexture, SystemInfo, ZipSystemArchive,
    // ZipResourceManager, FileResourceManager, AutoStaticBatch, EngineSaveParams,
    // GenAtlasParams, GenAtlas, VoxelRenderManager, UUID.
    registerCollisionUtilScriptClass();
    // PlatformUtil, EngineVersionSetting.
    registerWorldScriptClass();
    AutoRunner::add(&openMapInstanceScriptClass);
    registerPathFind2DScriptClasses();
    // Trigger, Bitwise32, Bitwise64.
    AutoRunner::add(AutoRunner::typeNameEntry<SceneManager>("SceneManager"));
    // SceneManager.
    AutoRunner::add(AutoRunner::typeNameEntry<Scene>("Scene"));
    AutoRunner::add(&openSceneWithMapScriptClass);
    AutoRunner::add(&openPropertySetScriptClass);
    AutoRunner::add(AutoRunner::typeNameEntry<Instance::GroupInfo>("InstanceGroupInfo"));
    AutoRunner::add(&openInstanceGroupInfoScriptClass);
    // Transform (its second part).
    registerMeshPartManagerScriptClass();
    registerCSGBrushScriptClass();
    // CurveCfg, BulletCfg, paramEveryFrame.
    AutoRunner::add(AutoRunner::typeNameEntry<ZEPH::SamplerState::SamplerDesc>("SamplerDesc"));
    // SamplerDesc, SamplerState, Material, ModelEntity.
}
}
