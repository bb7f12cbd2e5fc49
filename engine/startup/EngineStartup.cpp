/*
 * Connects the root to the engine's actor, effect, GUI, terrain and batch systems.
 * installEngineStartup hands the root an object through which it starts, resizes and releases
 * them, and also installs the material source for effects and the ageing of GUI imagesets. The
 * systems are looked up at the time of each call, not stored. Most calls pass over a system that
 * does not exist.
 */
#include "engine/startup/EngineStartup.h"

#include "engine/actor/ActorManager.h"
#include "engine/effect/EffectEntityMaterials.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/meshbatch/MeshBatchRenderer.h"
#include "engine/guiimage/GUIRenderIrregular.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/root/Root.h"
#include "engine/root/RootSubsystems.h"
#include "engine/startup/EngineStartupSlots.h"
#include "engine/startup/RootRenderStages.h"
#include "engine/tess/TessManager.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
namespace
{
// The root's view of the subsystems. Apart from the actor materials and the render stages, whose
// failure is reported as false, an absent system is simply skipped.
class EngineSubsystems final : public RootSubsystems
{
public:
    const RootStartup::Step* findStep(const char* name) const override { return findEngineStartupSlot(name); }

    bool initActorMaterials(Root& root) override
    {
        ActorManager* actors = ActorManager::Instance();
        if (actors == nullptr)
            return false;
        // The queues are set up before the materials, whichever of the two material sources the
        // world settings choose.
        actors->initRenderQueues();
        if (root.getRenderSettings().world().useNewMaterial)
            actors->initActorMaterialsFromFiles();
        else
            actors->initActorMaterials();
        return true;
    }

    bool initRenderer(Root& root, Renderer& renderer) override
    {
        // The tess queues come before the render stages, while the scene passes are connected only
        // once the stages exist.
        if (TessManager* tess = TessManager::Instance())
            tess->initRenderQueues();
        // On failure the tess queues have already been set up, but no GUI, scene pass or effect
        // has been connected.
        if (!initRenderStages(root, renderer))
            return false;
        connectGUIStages();
        if (TessManager* tess = TessManager::Instance())
            tess->connectScenePasses();
        if (EffectSystemManager* effects = EffectSystemManager::Instance())
        {
            effects->initRenderer();
            // Effect stages are connected only when there is an effect system, and after its
            // renderer side is ready.
            connectEffectStages();
        }
        return true;
    }

    void releaseRenderer() override
    {
        // The effects' GPU objects go while the renderer still lives.
        if (EffectSystemManager* effects = EffectSystemManager::Instance())
            effects->unInitRenderer();
        // The renderables' buffers go while the renderer still lives.
        if (TessManager* tess = TessManager::Instance())
            tess->destroyRenderQueues();
        // The stages go last, after the effects and tess queues that were set up around them.
        destroyRenderStages();
    }

    void createBatchRenderer() override
    {
        // The new renderer is initialised only if create returned one.
        if (MeshBatchRenderer* batches = Singleton<MeshBatchRenderer>::create())
            batches->initialize();
    }

    void destroyBatchRenderer() override { Singleton<MeshBatchRenderer>::destroy(); }

    void onSize(std::uint32_t width, std::uint32_t height) override
    {
        // Resizes the render targets only; the GUI gets its new size through resizeGUI.
        if (RenderTargetManager* targets = RenderTargetManager::current())
            targets->onResize(width, height);
    }

    void initGUI(std::uint32_t width, std::uint32_t height) override
    {
        if (GUISystem* gui = GUISystem::Instance())
            gui->Initialize(width, height);
    }

    void updateGUI() override
    {
        if (GUISystem* gui = GUISystem::Instance())
            gui->UpdateGUI();
    }

    void resizeGUI(std::uint32_t width, std::uint32_t height) override
    {
        if (GUISystem* gui = GUISystem::Instance())
            gui->OnSized(width, height);
    }

    void setEnableDistortion(bool enable) override
    {
        if (EffectSystemManager* effects = EffectSystemManager::Instance())
            effects->setEnableDistortion(enable);
    }

    bool getEnableDistortion() const override
    {
        const EffectSystemManager* effects = EffectSystemManager::Instance();
        // Without an effect system distortion counts as off.
        return effects != nullptr && effects->getEnableDistortion();
    }
};
}

namespace
{
// Installs two functions that turn an effect's material key into an actor material, the first for
// static models and the second for skinned ones. Both copy the key field by field, so a new field
// in the effect key has no effect until it is copied here too.
void installEffectEntityMaterials()
{
    EffectEntityMaterials::install(
        [](const EffectEntityMaterialKey& from) {
            // Looked up on every request, so the functions can be installed before the actor
            // manager exists. Until then the caller gets an empty reference.
            ActorManager* actors = ActorManager::Instance();
            if (actors == nullptr)
                return Ref<Material>();
            StaticMaterialKey key;
            key.kind = from.kind;
            key.transparent = from.transparent;
            key.highQuality = from.highQuality;
            key.sky = from.sky;
            key.alphaTest = from.alphaTest;
            return actors->getStaticMaterial(key);
        },
        [](const EffectEntityMaterialKey& from) {
            ActorManager* actors = ActorManager::Instance();
            if (actors == nullptr)
                return Ref<Material>();
            SkinMaterialKey key;
            key.kind = from.kind;
            key.transparent = from.transparent;
            key.highQuality = from.highQuality;
            key.sky = from.sky;
            // The names differ: an effect skinned on the CPU asks the skin materials for their
            // static form.
            key.staticMaterial = from.cpuSkinning;
            return actors->getSkinMaterial(key);
        });
}
}

void installEngineStartup(Root& root)
{
    // The root takes ownership of the subsystems object.
    root.setSubsystems(std::make_unique<EngineSubsystems>());
    // The model and skin layers of effects draw with the actors' shared materials.
    installEffectEntityMaterials();
    GUIRenderIrregular::installInRenderManager();
    // The GUI's imagesets age with the textures.
    root.getDelayReleaseSchedule().add(DelayReleaseSchedule::TexturesAndImagesets, [](std::uint32_t age) {
        // The manager is fetched on each run because the root keeps this callback, and the manager
        // may be absent when it runs.
        if (GUIImagesetManager* imagesets = GUIImagesetManager::Instance())
            imagesets->updateDelayResource(age);
    });
}
}
