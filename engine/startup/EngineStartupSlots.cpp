#include "engine/startup/EngineStartupSlots.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/bindings/ActorManagerScriptClass.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guisystem/GUISystemRootLink.h"
#include "engine/model/MeshManager.h"
#include "engine/model/bindings/ModelEntityScriptClass.h"
#include "engine/rendercore/RenderManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"

#include <cstring>

namespace ZEPH
{
namespace
{
// Destroyed after the scene manager's clean-up, releasing every cached template material. Each
// subsystem's script class joins the script states made from here on as the subsystem is made.
void createMeshManager(Root&, const RootConfig&)
{
    Singleton<MeshManager>::create();
    registerModelEntityScriptClass();
}
void destroyMeshManager(Root&) { Singleton<MeshManager>::destroy(); }
void createAnimManager(Root&, const RootConfig&) { Singleton<AnimManager>::create(); }
void destroyAnimManager(Root&) { Singleton<AnimManager>::destroy(); }
void createSkeletonManager(Root&, const RootConfig&) { Singleton<SkeletonManager>::create(); }
void destroySkeletonManager(Root&) { Singleton<SkeletonManager>::destroy(); }
void createRenderManager(Root&, const RootConfig&) { Singleton<RenderManager>::create(); }
void destroyRenderManager(Root&) { Singleton<RenderManager>::destroy(); }

// The scene manager's constructor makes the camera manager, which goes with it.
void createSceneManager(Root&, const RootConfig&) { Singleton<SceneManager>::create(); }
void destroySceneManager(Root&)
{
    Singleton<SceneManager>::destroy();
    Singleton<CameraManager>::destroy();
}

// The manager makes the template manager, the merge-mesh manager, the skill-attack manager and the
// merge-actor manager. Its delayed actors are handed on in the delayed-resource pass; it is
// released after the stream and calculation threads, which are made after it, have stopped.
void createActorManager(Root& root, const RootConfig&)
{
    Singleton<ActorManager>::create();
    registerActorManagerScriptClass();
    ActorManager::connectRenderSettings(root.getRenderSettings());
    root.getDelayReleaseSchedule().add(DelayReleaseSchedule::DelayedActors, [](std::uint32_t) {
        if (ActorManager* actors = ActorManager::Instance())
            actors->DestroyDelayActors(false);
    });
}
void destroyActorManager(Root&)
{
    if (ActorManager* actors = ActorManager::Instance())
        actors->Release();
    Singleton<ActorManager>::destroy();
}

// The effect system draws distortion wherever it runs, so the render settings may follow it.
void createEffectSystemManager(Root& root, const RootConfig&)
{
    Singleton<EffectSystemManager>::create();
    root.getRenderSettings().setDistortionSupported(true);
}
// The systems may still point at templates' resources, so the templates go first; keep-flag
// systems are their owners' to destroy.
void destroyEffectSystemManager(Root&)
{
    if (EffectSystemManager* effects = EffectSystemManager::Instance())
    {
        effects->unInitRenderer();
        effects->destroyAllEffectTemplates();
        effects->destroyAllEffectSystems();
    }
    Singleton<EffectSystemManager>::destroy();
}

// Its managers come with the renderer; it reads the root's sizes and switches through the link.
void createGUISystem(Root&, const RootConfig&)
{
    Singleton<GUISystem>::create()->SetRootLink(&GUISystemRootLink::instance());
}
void destroyGUISystem(Root&)
{
    if (GUISystem* gui = GUISystem::Instance())
        gui->Destroy();
    Singleton<GUISystem>::destroy();
}

// Its queues and shared index buffers come with the renderer.
void createTessManager(Root&, const RootConfig&) { Singleton<TessManager>::create(); }
void destroyTessManager(Root&) { Singleton<TessManager>::destroy(); }

const RootStartup::Step kSlots[] = {
    {"MeshManager", &createMeshManager, &destroyMeshManager},
    {"AnimManager", &createAnimManager, &destroyAnimManager},
    {"SkeletonManager", &createSkeletonManager, &destroySkeletonManager},
    {"RenderManager", &createRenderManager, &destroyRenderManager},
    {"SceneManager", &createSceneManager, &destroySceneManager},
    {"ActorManager", &createActorManager, &destroyActorManager},
    {"EffectSystemManager", &createEffectSystemManager, &destroyEffectSystemManager},
    {"TessManager", &createTessManager, &destroyTessManager},
    {"GUISystem", &createGUISystem, &destroyGUISystem},
};
}

const RootStartup::Step* findEngineStartupSlot(const char* name)
{
    for (const RootStartup::Step& slot : kSlots)
    {
        if (std::strcmp(slot.name, name) == 0)
            return &slot;
    }
    return nullptr;
}
}
