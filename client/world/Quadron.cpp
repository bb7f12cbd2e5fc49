#include "client/world/Quadron.h"

#include "client/blockrender/EntityFxManager.h"
#include "client/blockrender/RenderGlobalInterface.h"
#include "client/blockrender/RenderWorldFrame.h"
#include "client/blockrender/SectionDrawCounters.h"
#include "client/blockrender/VisualTessThread.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/editor/EditorScriptModule.h"
#include "client/editor/EditorRenderer.h"
#include "client/entity/EntityClient.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/input/InputStateRecorder.h"
#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "client/world/CameraIndicator.h"
#include "client/world/GuideLineTable.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/QuadronEntityHost.h"
#include "client/world/WorldClient.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/log/Log.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/instance/Instance.h"
#include "logic/world/ChunkEditGate.h"
#include "logic/world/GameSettings.h"
#include "client/entity/PlayerControl.h"
#include "client/voxel/VoxelRenderManager.h"

#include <atomic>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float QuadronDefaultTickRate = 20.0f;

std::uint64_t nextQuadronGeneration()
{
    static std::atomic<std::uint64_t> s_next{1};
    return s_next.fetch_add(1, std::memory_order_relaxed);
}

// The tessellation thread times its stages once the engine has finished its initialisation
// (which turns the frame-profile switch on), and each stage with the detail switch.
VisualTessThread::TimingSwitches readTessTimingSwitches()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr || !root->getRenderSettings().switches().enableFrameProfile)
        return {};
    return {true, root->getRenderSettings().switches().debugMessageDetail};
}

// The engine GUI's root window "RootWindow" over the whole screen, made the GUI system's root in
// place of the earlier one; none while the engine GUI has no window manager.
ZEPH::GUIWindow* makeRootWindow(ZEPH::GUIWindow* earlier)
{
    ZEPH::GUIWindowManager* windows = ZEPH::GUIWindowManager::Instance();
    ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance();
    if (windows == nullptr || gui == nullptr)
        return nullptr;
    windows->DestroyGUIWindow(earlier);
    ZEPH::GUIWindow* root = windows->CreateGUIWindow(ZEPH::GUIWindowTypes::DefaultWindow, "RootWindow");
    root->SetArea(ZEPH::UDim(0.0f, 0.0f), ZEPH::UDim(0.0f, 0.0f), ZEPH::UDim(1.0f, 0.0f), ZEPH::UDim(1.0f, 0.0f));
    gui->SetRootWindow(root);
    return root;
}
}

Quadron::Quadron(float rate)
    : tickRate(rate > 0.0f ? rate : QuadronDefaultTickRate)
    , tickLength(1.0f / tickRate)
    , playerControl(new PlayerControl())
    , m_nGeneration(nextQuadronGeneration())
    , m_nStepMs(std::lround(tickLength * 1000.0f))
{
}

Quadron::~Quadron()
{
    unInit();
    delete playerControl;
    playerControl = nullptr;
}

bool Quadron::init()
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::init");
    // A second init (an error of the calling order) replaces rather than leaks.
    rootWindow = makeRootWindow(rootWindow);
    delete gameSettings;
    gameSettings = new GameSettings();
    // The client entities read the partial tick, the tick rate and the person view from here.
    installQuadronEntityHost();
    // The scene places parts under the smoothed mouse; (0, 0) once the settings are gone.
    SceneClient::setMousePositionSource([] {
        const Quadron* game = Quadron::Instance();
        return game != nullptr && game->gameSettings != nullptr ? game->gameSettings->getMouseMoveDelta()
                                                                 : ZEPH::Vector2(0.0f, 0.0f);
    });
    // The first input handler translates keys through the key map of these settings.
    InputStateRecorder::setGameSettingsSource([]() -> const GameSettings* {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->gameSettings : nullptr;
    });
    // The world editor's boxes of blocks go into the current map; its pointer test follows
    // the settings' averaged mouse.
    EditChunkLibrary::setSources(
        []() -> MapInstance* {
            const Quadron* game = Quadron::Instance();
            return game != nullptr ? game->getCurMapInstance().get() : nullptr;
        },
        []() -> GameSettings* {
            const Quadron* game = Quadron::Instance();
            return game != nullptr ? game->gameSettings : nullptr;
        });
    // The world editor saves client maps as they save themselves.
    EditorScriptModule::setMapSaving(
        [](MapInstance& map) {
            auto* client = dynamic_cast<MapInstanceClient*>(&map);
            return client != nullptr && client->saveChanges();
        },
        [](MapInstance& map, const ZEPH::String& path) {
            auto* client = dynamic_cast<MapInstanceClient*>(&map);
            return client != nullptr && client->saveAsNewStorage(path);
        });
    // Head texts seen from the front turn with the view.
    HeadTextRenderer::setPersonViewSource([] {
        const Quadron* game = Quadron::Instance();
        return game != nullptr ? game->getPersonView() : 0;
    });
    delete renderGlobal;
    renderGlobal = nullptr;
    if (const auto& create = applicationHooks().createRenderGlobal)
        renderGlobal = create(*this);
    ZEPH::Singleton<ObjectRenderManager>::replace();
    if (const auto& life = applicationHooks().objectRenderManagerLife)
        life(true);
    // Drawn sections count into this object's block quads.
    SectionDrawCounters::addBlockQuads = &Quadron::addBlockQuads;
    tickTimeLeft = 0.0f;
    partialTick = 0.0f;
    tickCount = 0;
    if (visualTessThread != nullptr)
    {
        ZEPH_LOG_ERROR(" --------------- visualTessThread is not null to new !!!! error  ---------------");
        // The old thread would otherwise run on unowned.
        visualTessThread->Stop();
        delete visualTessThread;
    }
    else
        ZEPH_LOG_DEBUG(" --------------- visualTessThread is null to new !!!! ok ---------------");
    visualTessThread = new VisualTessThread(&tessTimings, &readTessTimingSwitches);
    ChunkEditGate::setWait([] {
        if (const Quadron* game = Quadron::Instance(); game != nullptr && game->visualTessThread != nullptr)
            game->visualTessThread->waitBeforeChunkEdit();
    });
    return visualTessThread->Start() == 1;
}

void Quadron::initWorld(const ZEPH::String& entryScript, std::shared_ptr<LUA_REGISTER::LuaEngine> luaEngine)
{
    ZEPH_PROFILE_NAMED("QUADRON::Quadron::initWorld");
    // Entering again replaces the world and render world the last entry made.
    if (visualTessThread != nullptr)
        visualTessThread->forgetRenderWorld(renderWorld);
    deleteWorld();
    delete renderWorld;
    renderWorld = nullptr;
    world = new WorldClient(worldName, entryScript, std::move(luaEngine));
    if (auto* scenes = dynamic_cast<SceneManagerClient*>(world->getSceneManager()))
        scenes->setEditorLink(&m_editorLink);
    if (const auto& create = applicationHooks().createRenderWorld)
        renderWorld = create(*this);
    EditorRenderer::instance().setUpWidgetRenderers();
    ZEPH::Singleton<EntityFxManager>::replace(world);
    m_nFramesSinceWorld = 0;
    // A failure is reported by the engine with its text; the world stays. A world whose entry
    // script did not run has no game to tell: the start ends with that script's error instead.
    if (world->isScriptLoaded())
        world->getScriptEngine()->callFunction("on_init_game");
}

void Quadron::unInit()
{
    if (visualTessThread != nullptr)
    {
        if (visualTessThread->IsRunning())
        {
            ZEPH_LOG_DEBUG(" --------------- visualTessThread is running to unInit !!!! ok ---------------");
            visualTessThread->Stop();
        }
        else
            ZEPH_LOG_DEBUG(" --------------- visualTessThread is not running to unInit !!!! ok ---------------");
        delete visualTessThread;
        visualTessThread = nullptr;
    }
    delete cameraIndicator;
    cameraIndicator = nullptr;
    deleteWorld();
    // The game ends with its world: what its scripts made and never parented would otherwise
    // live on in the id maps into the next game. The renderers their nodes reach still stand.
    Instance::deleteOrphans();
    // After the world: its terrain's blocks hold the manager's renderables.
    VoxelRenderManager::destroyInstance();
    delete gameSettings;
    gameSettings = nullptr;
    delete renderWorld;
    renderWorld = nullptr;
    delete renderGlobal;
    renderGlobal = nullptr;
    if (const auto& life = applicationHooks().objectRenderManagerLife)
        life(false);
    ZEPH::Singleton<ObjectRenderManager>::destroy();
    if (EntityFxManager* effects = EntityFxManager::Instance())
        effects->clear();
    ZEPH::Singleton<EntityFxManager>::destroy();
}

void Quadron::deleteWorld()
{
    // The render world's share of the current map, and this object's, would keep the map past
    // its world, whose map manager it still reaches when it goes.
    if (renderWorld != nullptr)
        renderWorld->setCurMap(nullptr);
    m_pShownMap.reset();
    // The control lets go of the player before the world deletes it.
    playerControl->attach(nullptr);
    delete world;
    world = nullptr;
    // The map was the world's; the next world's map is shown by setCurMap.
    curMap = nullptr;
    // The players belong to the world.
    player = nullptr;
    viewEntity = nullptr;
    savedMainPlayer = nullptr;
}

void Quadron::registerShellLua(lua_State* L)
{
    if (const auto& open = applicationHooks().openShellLua)
        open(L);
}

std::int32_t Quadron::getWheelStep() const { return gameSettings != nullptr ? gameSettings->wheelStep : 0; }

void Quadron::cleanWheelStep()
{
    if (gameSettings != nullptr)
        gameSettings->wheelStep = 0;
}

void Quadron::setAutoSetMaxFps(bool on)
{
    if (gameSettings != nullptr)
        gameSettings->autoSetMaxFps = on;
}

bool Quadron::isAutoSetMaxFps() const { return gameSettings != nullptr && gameSettings->autoSetMaxFps; }

void Quadron::setGlobalMaxViewRange(std::int32_t range)
{
    if (gameSettings != nullptr && range >= 0 && GameSettings::isRenderRangeAllowed(range, "setGlobalMaxViewRange"))
        gameSettings->globalMaxViewRange = range;
}

void Quadron::resetQualityLevelData()
{
    if (gameSettings != nullptr)
        gameSettings->resetQualityLevelData();
}

void Quadron::setMainPlayer(EntityClientMainPlayer* entity)
{
    player = entity;
    viewEntity = entity;
}

void Quadron::delGuideLine(std::int32_t id)
{
    if (GuideLineTable* lines = GuideLineTable::Instance())
        lines->delGuideLine(id);
}

void Quadron::destoryAllGuideLine()
{
    if (GuideLineTable* lines = GuideLineTable::Instance())
        lines->destoryAllGuideLine();
}

void Quadron::clearBlockRenderBoxs()
{
    if (curMap != nullptr)
        curMap->clearBlockRenderBoxes();
}

void Quadron::reloadfirstPRVAnimationMap()
{
    if (ObjectRenderManager* renderers = ObjectRenderManager::Instance())
        renderers->clearFirstPersonAnimations();
}

void Quadron::setVolumetricCloud(bool on)
{
    if (ZEPH::Root* root = ZEPH::Root::Instance())
        root->getRenderSettings().switches().enableVolumetricCloud = on;
}

std::uint32_t Quadron::getTimerMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getTimerMilliseconds() : 0;
}
}
