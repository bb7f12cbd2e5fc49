// The sample player shown by an actor window of 200 x 100, side by side in each iteration on a
// Mesa surfaceless context, each side closed by glFinish:
// - ours: the window invalidated and its GUI context drawn: the actor drawn into the window's
//   texture target (bound, cleared, UpdateForUI with the main camera, the effect lists), then
//   the target's quad drawn to the screen;
// - reference: the same actor drawn directly into an engine GUI render target of 200 x 100 with
//   UpdateForUI, bound and cleared the same way, and that target shown as one engine GUI quad.
// Target at most 1.2 in time; the "ratio" counter is ours over the reference's time.
#include "client/gui/ActorWindow.h"
#include "client/gui/GUIManager.h"

#include "bench/support/GUIManagerEngine.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResources.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/client/gui/SamplePlayerSupport.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/gui/GUISystem.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/model/MeshManager.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/WindowManager.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
using namespace ZEPH;
constexpr int Width = 640;
constexpr int Height = 360;
constexpr float WindowWidth = 200.0f;
constexpr float WindowHeight = 100.0f;

class ActorWindowScene
{
public:
    ActorWindowScene()
    {
        m_pRoot = Singleton<Root>::create();
        // Prepared where they are made, as the window's actor and the reference's are the same.
        m_pRoot->setSynchronous(true);
        Bench::MediaResources& media = Bench::processMediaResources(PELORIN_MEDIA_ROOT, "actor-window");
        ResourceRootPaths::setCurrent(&media);
        m_pRenderer = Bench::headlessRenderer(Width, Height);
        if (m_pRenderer == nullptr || !media.loadEnginePrograms())
            return;
        GUITest::copySamplePlayer(PELORIN_SAMPLE_ACTOR_DIR, PELORIN_SAMPLE_ACTOR_SOURCES, media.gameFolder());
        // The game's engine reads its files at once, as the media's "engine.json" has it.
        m_stream.SetSynchronous(true);
        Singleton<CameraManager>::create();
        Singleton<SceneManager>::create()->initialize();
        Bench::writeGameGUIFiles(media);
        m_pSystem = Singleton<GUISystem>::create();
        m_pSystem->setAdateSize(false);
        m_pSystem->Initialize(Width, Height);
        RenderTargetManager::current()->createRenderTarget(RTI_LDRSceneColorMap, RTCF_Fixed, float(Width),
                                                           float(Height), 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                                                           PF_UNKNOWN, true, false, false, false, false);
        Singleton<SkeletonManager>::create();
        Singleton<AnimManager>::create();
        Singleton<MeshManager>::create();
        m_pActors = Singleton<ActorManager>::create();
        RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().glesVersion = 3;
        settings.setDeferredRendering(false);
        ActorManager::connectRenderSettings(settings);
        m_pActors->initActorMaterials();
        m_pActors->initRenderQueues();
        GUITest::aimAtWindowPixels(*SceneManager::Instance()->getMainCamera(), WindowWidth, WindowHeight);

        CEGUI::Exception::setStdErrEnabled(false);
        m_pManager = Singleton<GUI::GUIManager>::create(true, false);
        try
        {
            m_pManager->initialize(1, 1, GUI::GUIManager::LibraryAbi);
            m_pManager->onSize(Width, Height);
            m_pWindow = static_cast<CEGUI::ActorWindow*>(
                CEGUI::WindowManager::getSingleton().createWindow(CEGUI::ActorWindow::WidgetTypeName, "player"));
            m_pWindow->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, WindowWidth),
                                            CEGUI::UDim(0, WindowHeight)));
            CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow()->addChild(m_pWindow);
            m_pWindow->setActorName("player.actor");
            if (m_pWindow->getActor() != nullptr)
                GUITest::paintSkinsGrey(*m_pWindow->getActor(), "ActorWindowBenchGrey");
        }
        catch (const CEGUI::Exception&)
        {
            // Logged by the library; the run is reported as not ready.
            return;
        }
        m_slot = GUIRenderTargetManager::Instance()->CreateRenderTarget(std::int32_t(WindowWidth),
                                                                         std::int32_t(WindowHeight), RTCF_Absolute, true);
        m_bReady = m_pWindow->getActor() != nullptr && m_pWindow->isActorPrepared() && m_slot >= 0 &&
                   SceneManager::Instance()->getMainCamera() != nullptr;
    }
    ~ActorWindowScene()
    {
        if (m_slot >= 0)
            GUIRenderTargetManager::Instance()->DestroyRenderTarget(m_slot);
        if (m_pManager != nullptr && m_pManager->hasLibrarySystem())
            m_pManager->destroy();
        Singleton<GUI::GUIManager>::destroy();
        if (m_pActors != nullptr)
        {
            m_pActors->preUpdateActors();
            m_pActors->DestroyDelayActors(true);
        }
        Singleton<ActorManager>::destroy();
        Singleton<MeshManager>::destroy();
        Singleton<AnimManager>::destroy();
        Singleton<SkeletonManager>::destroy();
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        Singleton<GUISystem>::destroy();
        Material::clearCurrent();
        GPUBuffer::flushDelayRelease();
        if (SceneManager* scene = SceneManager::Instance())
            scene->shutdown();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
        Singleton<Root>::destroy();
    }
    ActorWindowScene(const ActorWindowScene&) = delete;
    ActorWindowScene& operator=(const ActorWindowScene&) = delete;

    bool ready() const { return m_bReady; }

    void begin()
    {
        m_pRenderer->setInRender(true);
        RenderTargetManager::current()->beginRenderTarget(RTI_LDRSceneColorMap, true, Color(0.1f, 0.1f, 0.2f, 1.0f),
                                                          true, 1.0f, false, 0);
    }
    void end() { m_pRenderer->setInRender(false); }

    void windowFrame()
    {
        m_pWindow->invalidate();
        CEGUI::System::getSingleton().getDefaultGUIContext().draw();
    }
    void directFrame()
    {
        GUIRenderTargetManager& slots = *GUIRenderTargetManager::Instance();
        slots.BeginRenderTarget(m_slot, std::int32_t(WindowWidth), std::int32_t(WindowHeight));
        RenderTargetManager* targets = RenderTargetManager::current();
        RenderTarget* target = targets->findRenderTarget(targets->getCurrentTarget());
        if (target != nullptr)
            target->clear(true, Color(0.0f, 0.0f, 0.0f, 0.0f), true, 1.0f, false, 0);
        const std::uint32_t frameTime = m_pRoot->getFrameStatistics().getLastFrameTime();
        m_pWindow->getActor()->UpdateForUI(frameTime, SceneManager::Instance()->getMainCamera());
        slots.EndRenderTarget();
        // Shown as an engine GUI quad, as the window shows its target: a target nobody reads
        // would let the driver drop its drawing at the next clear.
        if (target == nullptr)
            return;
        GUIRenderManager& gui = *GUIRenderManager::Instance();
        const Color white(1.0f, 1.0f, 1.0f, 1.0f);
        gui.AddQuad(Vector3(0.0f, 0.0f, 0.0f), Vector3(WindowWidth, WindowHeight, 0.0f), Vector3(0.0f, WindowHeight, 0.0f),
                    Vector3(WindowWidth, 0.0f, 0.0f), Rect(0.0f, 1.0f, 1.0f, 0.0f), ColourRect(white),
                    ColourRect(Color(0.0f, 0.0f, 0.0f, 0.0f)), target->getColourTexture(0), nullptr, gui.GetMaterial(0));
        gui.Render(GUIRenderManager::Render_Immediate);
    }

private:
    // Outlives the engine GUI, which reads its font files through it.
    StreamThread m_stream;
    Root* m_pRoot = nullptr;
    GLES2Renderer* m_pRenderer = nullptr;
    GUISystem* m_pSystem = nullptr;
    ActorManager* m_pActors = nullptr;
    GUI::GUIManager* m_pManager = nullptr;
    CEGUI::ActorWindow* m_pWindow = nullptr;
    std::int32_t m_slot = -1;
    bool m_bReady = false;
};

void ActorWindowVersusDirectUIActor(benchmark::State& state)
{
    ActorWindowScene scene;
    if (!scene.ready())
    {
        state.SkipWithError("no EGL context, engine programs, sample actor or GUI library");
        return;
    }
    scene.begin();
    Bench::timeSideBySide(
        state, 20, [&scene](int) { scene.windowFrame(); }, [&scene](int) { scene.directFrame(); }, [] { glFinish(); });
    scene.end();
}
BENCHMARK(ActorWindowVersusDirectUIActor)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}

BENCHMARK_MAIN();
