/*
 * Brings the game up from a start record and reports why when that fails. InitGame wraps
 * initGameSteps, which builds the parts in a fixed order: engine root, network, settings,
 * renderer, GUI, world object, input, script engine and event subscriptions. Later steps use what
 * earlier ones made, so moving one can leave it without its object or hook. Many of the callbacks
 * installed on the way capture the game object and read its members when called, so they follow
 * later changes and must not be called after it is gone.
 */
#include "client/app/CGame.h"
#include "client/app/ReportKeys.h"

#include "client/app/CGameObjectRenderHooks.h"
#include "client/app/CGameScriptTarget.h"
#include "client/app/CGameTexts.h"
#include "client/app/DeveloperWindows.h"
#include "client/classes/InstanceClasses.h"
#include "client/editor/EditorScriptModule.h"
#include "client/entity/EntityRender.h"
#include "client/inputhandlers/CEGUIInputHandler.h"
#include "client/item/DropItemRender.h"
#include "client/gui/GUIManager.h"
#include "client/http/ClientHttpAnswers.h"
#include "client/http/ClientHttpRequest.h"
#include "client/input/InputStateRecorder.h"
#include "client/input/InputSystem.h"
#include "client/inputhandlers/ClientEventSender.h"
#include "client/inputhandlers/DefaultInputHandler.h"
#include "client/inputhandlers/EditorInputHandler.h"
#include "client/inputhandlers/GizmoInputHandler.h"
#include "client/inputhandlers/LegacyUIInputHandler.h"
#include "client/inputhandlers/SceneInputHandler.h"
#include "client/script/ClientLuaEngine.h"
#include "client/script/UiEventHook.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/util/LanguageManager.h"
#include "client/render/global/RenderGlobal.h"
#include "client/render/world/RenderWorld.h"
#include "client/world/CaIndicatorInputHandler.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "client/network/ClientNetwork.h"
#include "client/voxel/VoxelRenderHooks.h"
#include "engine/debug/PerformanceStatistics.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/KeyEventDispatcher.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/RendererConfig.h"
#include "engine/root/Root.h"
#include "engine/thread/UThread.h"
#include "engine/util/StringUtil.h"
#include "logic/event/ApplicationEvents.h"
#include "logic/event/NetworkEvents.h"

#include <CEGUI/Exceptions.h>

#include <chrono>
#include <exception>
#include <sstream>
#include <thread>

namespace GameClient
{
namespace
{
// The GLES2 renderer on the start record's window.
ZEPH::String initGLES2Renderer(const StartParameter& start)
{
    // Used without a null test: initGameSteps runs PreInit first when there is no root.
    ZEPH::Root* root = ZEPH::Root::Instance();
    ZEPH::RendererConfig config;
    config.width = start.wndWidth;
    config.height = start.wndHeight;
    config.renderScale = start.halfMapScale;
    config.nearClip = 0.1f;
    config.farClip = 10000;
    // The shell's window handle is its SDL window.
    config.window = Platform::NativeWindow::fromSdlWindow(static_cast<SDL_Window*>(start.hwnd));
    // The developer windows' GUI only for a game that asks for its lighting window.
    config.debugUI = root->getRenderSettings().world().imguiLighting;
    ZEPH::GLES2Renderer* renderer = ZEPH::Singleton<ZEPH::GLES2Renderer>::create();
    root->initRenderer(*renderer, config);
    // The size is passed on only after initRenderer has given the root its renderer.
    root->onSize(static_cast<std::uint32_t>(start.wndWidth), static_cast<std::uint32_t>(start.wndHeight));
    const auto& description = root->getRenderCapabilities().description();
    const auto version = description.find("GL_VERSION");
    // An empty answer makes initGameSteps skip the driver report to the shell.
    if (version == description.end())
        return ZEPH::String();
    ZEPH::String text = version->second;
    ZEPH::StringUtil::Trim(text);
    return text;
}

// Splits "prefix*name": the prefix before the first '*', the rest the name.
void splitGameNamePrefix(StartParameter& start)
{
    // Example: "a*b*c" gives the prefix "a" and the name "b*c". A name without a star leaves both
    // fields untouched.
    const std::size_t star = start.gameName.find('*');
    if (star == ZEPH::String::npos)
        return;
    // The prefix is cut first, because the next line overwrites the text it is taken from.
    start.gameNamePrefix = start.gameName.substr(0, star);
    start.gameName = start.gameName.substr(star + 1);
}

// Subscribes and returns the function that ends the subscription. Args can be deduced only from a
// real std::function, which is why the callers wrap their lambdas in one.
template <typename EventType, typename... Args>
std::function<void()> subscribeForRemoval(std::function<void(Args...)> subscriber)
{
    // Held by a shared pointer because std::function needs a callable that can be copied; all
    // copies then end the same subscription.
    auto subscription = std::make_shared<QUADRON::EVENT::Subscription>(EventType::subscribe(std::move(subscriber)));
    return [subscription] { subscription->unsubscribe(); };
}
}

// May be called only from inside a catch block: it throws the current exception again to sort it
// by type, and with none in flight that would terminate the program. It swallows the exception
// itself, so the caller has to rethrow.
void CGame::reportEntryFailure(const char* prefix, const char* unknownText)
{
    ZEPH::String text;
    try
    {
        throw;
    }
    catch (const ZEPH::Exception& exception)
    {
        // Gives, for example, "init game exception: a.cpp:12:message", naming the place of the
        // throw; a standard exception has only its text.
        text = ZEPH::StringUtil::Format("%s: %s:%u:%s", prefix, exception.getFile().c_str(),
                                        static_cast<unsigned>(exception.getLine()), exception.getMessage().c_str());
    }
    catch (const std::exception& exception)
    {
        text = ZEPH::StringUtil::Format("%s: %s", prefix, exception.what());
    }
    catch (...)
    {
        text = unknownText;
    }
    // Passed as an argument and not as the format, since an exception's text may contain percent
    // signs.
    ZEPH::reportError("%s", text.c_str());
    ZEPH_LOG_ERROR("%s", text.c_str());
    // Blocks the calling thread, so the caller's rethrow comes only after the pause.
    if (m_hooks.failureWait)
        m_hooks.failureWait();
    else
        std::this_thread::sleep_for(std::chrono::seconds(2));
}

// Takes the start record by value, because initGameSteps splits the name and fills fields in it.
void CGame::InitGame(StartParameter startParameter)
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::InitGame");
    ZEPH::PerformanceStatistics::StartRecordCurrentAreaTime("InitGame");
    try
    {
        initGameSteps(startParameter);
    }
    catch (const ZEPH::Exception& exception)
    {
        // The shell hears of a shader failure before reportEntryFailure starts its pause.
        if (m_pShellInterface != nullptr && exception.getMessage().find("ShaderProgramManager") != ZEPH::String::npos)
            m_pShellInterface->onAppActionTrigger(100, ZEPH::String());
        reportEntryFailure("init game exception", "init game unknown exception");
        throw;
    }
    catch (...)
    {
        reportEntryFailure("init game exception", "init game unknown exception");
        throw;
    }
    ZEPH::PerformanceStatistics::StopRecordCurrentAreaTime("InitGame");
}

// Does the work of InitGame. m_bInited is raised near the end, so a call after a successful start
// returns at once, while a call after a failed one goes through the steps again.
void CGame::initGameSteps(StartParameter& start)
{
    if (m_bInited)
        return;

    // Done before the record is copied, so m_startParameter, the world name and the script engine
    // get the name without its prefix.
    splitGameNamePrefix(start);
    // These fields are carried over from the previous record, which has to be read before the
    // assignment below replaces it. The token is carried over only when the new record is not for
    // the server library.
    start.baseUrl = m_startParameter.baseUrl;
    start.inviter = m_startParameter.inviter;
    if (!start.isServerLib)
        start.userToken = m_startParameter.userToken;
    m_startParameter = start;
    m_pShellInterface = m_startParameter.shellInterface;
    // The world editor's notifications go to the shell of the running game.
    QUADRON::EditorScriptModule::setShellNotify([](const ZEPH::String& text) {
        // Looked up at each notification instead of captured, so one that arrives without a game
        // or shell is answered with an empty text.
        CGame* game = CGame::Instance();
        ShellInterface* shell = game != nullptr ? game->getShellInterface() : nullptr;
        return shell != nullptr ? shell->onEditorNotify(text) : ZEPH::String();
    });
    m_bShowDebugMessage = m_startParameter.isDebug;
    m_screenOrientation = m_startParameter.screenOrientation;

    // A root that already exists is kept and PreInit is skipped; only a missing sine table is then
    // built.
    if (ZEPH::Root::Instance() == nullptr)
        PreInit(m_startParameter);
    else if (ZEPH::Math::SinTable() == nullptr)
        ZEPH::Math::BuildSinTable();

    ZEPH::UThread::setCurrentThreadName("MainTickThread");
    ZEPH::UThread::setCurrentThreadPriority(2);
    // The calling thread is recorded as the main one, so InitGame belongs on the thread that will
    // tick the game.
    m_mainThreadId = static_cast<std::uint32_t>(ZEPH::UThread::getCurrentThreadId());
    ZEPH_LOG_INFO("MainTickThread started, id: %d", static_cast<int>(m_mainThreadId));

    std::ostringstream dump;
    dump << m_startParameter;
    ZEPH_LOG_INFO("startParameter: %s ", dump.str().c_str());

    // A network that the game already has is kept.
    if (m_pClientNetwork == nullptr && m_hooks.network.recreate)
        m_pClientNetwork = m_hooks.network.recreate();
    // Scripts' packets go through whichever network the game has when they are sent.
    QUADRON::WorldClient::setPacketSender([](std::shared_ptr<QUADRON::DataPacket> packet) {
        // A packet sent while there is no network is dropped silently.
        if (QUADRON::ClientNetwork* network = QUADRON::ClientNetwork::Instance())
            network->sendPacket(std::move(packet));
    });
    if (m_startParameter.isMultiplayerGame && m_startParameter.isDelayConnect && m_pShellInterface != nullptr)
        m_pShellInterface->delayConnect();

    bool useNewUI = false;
    bool useNewUIPool = false;
    // Has to come before the GUI manager is created, which takes both flags in its constructor
    // call.
    loadGameSetting(m_startParameter, useNewUI, useNewUIPool);

    // A hook's renderer is its owner's; the GLES2 one made here is destroyed with the game.
    m_bOwnsRenderer = !m_hooks.initRenderer;
    const ZEPH::String driverVersion =
        m_hooks.initRenderer ? m_hooks.initRenderer(m_startParameter) : initGLES2Renderer(m_startParameter);
    if (!driverVersion.empty() && m_pShellInterface != nullptr)
        m_pShellInterface->onAppActionTrigger(14, driverVersion);

    GUI::GUIManager* guiManager = ZEPH::Singleton<GUI::GUIManager>::create(useNewUI, useNewUIPool);
    // The library's warnings reach the log only while the game is debugging.
    guiManager->setDebugingSwitch([this] { return isDebuging(); });
    try
    {
        guiManager->initialize(1, 1, 208);
    }
    catch (const CEGUI::Exception& error)
    {
        // The game goes on with the engine GUI alone.
        ZEPH_LOG_ERROR("the GUI library did not start: %s", error.getMessage().c_str());
    }
    // Reached even when initialize threw, as the handler above only logs. It replaces the 1 by 1
    // start size with the window's.
    guiManager->onSize(m_startParameter.wndWidth, m_startParameter.wndHeight);

    const ZEPH::String& gamePath = ZEPH::Root::Instance()->getGamePath();
    if (start.gameName.empty())
        ZEPH_LOG_INFO("Game Path Info Fullpath: [%s]", gamePath.c_str());
    else
        ZEPH_LOG_INFO("Game Path Info Fullpath: [%s], gameName[%s]", gamePath.c_str(), start.gameName.c_str());

    // Cleared while the script engine is being set up; uiEventHook is installed once m_luaEngine
    // has been created.
    ZEPH::EventSet::GlobalEventCallback = nullptr;

    QUADRON::Quadron::createGlobalObjects();
    // Filled before the world object is created and initialised, so the hooks are in place for
    // both steps.
    QUADRON::Quadron::ApplicationHooks& quadronHooks = QUADRON::Quadron::applicationHooks();
    quadronHooks.isSuspended = [this] { return m_bSuspended; };
    quadronHooks.reportGameEvent = [this](const ZEPH::String& event) { reportLastStatus(event); };
    quadronHooks.openShellLua = [this](lua_State* L) {
        if (m_pShellInterface != nullptr)
            m_pShellInterface->openLuaLibraries(L);
    };
    // The mouse-over pick looks from the screen's centre while the mouse is locked for looking.
    quadronHooks.mouseState = [this] { return getMouseMode(); };
    quadronHooks.platformUserName = [this] { return getPlatformUserName(); };
    quadronHooks.platformUserId = [this] { return getPlatformUserId(); };
    quadronHooks.clickPos = [this] { return getClickPos(); };
    quadronHooks.isMouseButtonDown = [](std::int32_t button) {
        // With no dispatcher the button counts as up.
        const ZEPH::KeyEventDispatcher* buttons = ZEPH::KeyEventDispatcher::Instance();
        return buttons != nullptr && buttons->isMouseButtonDown(button);
    };
    quadronHooks.setClipboard = [this](const ZEPH::String& text) {
        if (m_pShellInterface != nullptr)
            m_pShellInterface->onSetClipboard(text);
    };
    quadronHooks.createRenderWorld = [](QUADRON::Quadron& owner) { return new QUADRON::RenderWorld(owner); };
    quadronHooks.createRenderGlobal = [](QUADRON::Quadron& owner) { return new QUADRON::RenderGlobal(&owner); };
    // Before the world object makes the object render manager.
    installObjectRenderHooks();
    // Its entity renderer draws entities with the engine's actors.
    QUADRON::EntityRender::installCreator();
    // Its drop item and missile renderers.
    QUADRON::DropItemRender::installCreator();
    // Terrain mesh blocks draw through the voxel render manager.
    QUADRON::installVoxelRenderHooks();
    m_pQuadron = ZEPH::Singleton<QUADRON::Quadron>::replace(m_startParameter.logicTickRate);
    // The name and the single-game flag are set between construction and init, so that init
    // already finds them.
    m_pQuadron->worldName = m_startParameter.gameName;
    m_pQuadron->singleGame = !m_startParameter.isMultiplayerGame;
    m_pQuadron->init();
    // Before any script runs: its requests carry this start's identity and host, and their
    // answers come back through the frame's queue to this game's object alone.
    auto httpAnswers = std::make_shared<QUADRON::ClientHttpAnswers>(m_asyncCall, m_pQuadron->httpResponseReceiver());
    QUADRON::ClientHttpRequest::install(m_startParameter, std::move(httpAnswers));
    CGameScriptTarget::install();
    // A hook put in from outside is kept. The default reads m_pQuadron at each draw and so follows
    // a replaced world object.
    if (!m_hooks.frame.developerWindows)
        m_hooks.frame.developerWindows = [this] { drawDeveloperWindows(m_pQuadron); };

    createInputSystem();

    // Every instance class, before the client's script engine runs their script entries.
    QUADRON::registerInstanceClasses();

    // Without a language manager the start record's language is used.
    const QUADRON::LanguageManager* language = QUADRON::LanguageManager::Instance();
    m_luaEngine = createClientLuaEngine(CGameTexts::clientScriptRoot(), m_startParameter.gameName,
                                        language != nullptr ? language->getLanguage() : m_startParameter.lang);
    ZEPH::EventSet::GlobalEventCallback = &uiEventHook;

    subscribeGameEvents();

    // restartGame copies these back into the start record, so the next game opens at the current
    // size.
    m_wndWidth = m_startParameter.wndWidth;
    m_wndHeight = m_startParameter.wndHeight;
    // Converted before dividing, so an odd size keeps its half: 1281 x 720 gives 640.5 and 360.
    m_pQuadron->screenCentre = ZEPH::Vector2(static_cast<float>(m_wndWidth) / 2.0f, static_cast<float>(m_wndHeight) / 2.0f);

    m_bMapStarted = false;
    m_bInited = true;
    // Both fields must say that there is no editor: type 2 with isEditor false gets no loading
    // page events.
    if (!m_startParameter.isEditor && m_startParameter.editorType == 0)
        initLoadingPageEvent();
    m_bEditorType2 = m_startParameter.editorType == 2;
    ZEPH_LOG_INFO("init game finished!");
}

// Registers each handler under its own priority constant. Only the recorder is also kept in a
// member; the game holds no pointer to the others.
void CGame::createInputSystem()
{
    using namespace QUADRON;
    InputSystem* input = ZEPH::Singleton<InputSystem>::create();
    m_inputStateRecorder = std::make_shared<InputStateRecorder>();
    input->addHandler(m_inputStateRecorder, InputSystem::RecorderPriority);
    input->addHandler(std::make_shared<ClientEventSender>(), InputSystem::ClientEventSenderPriority);
    input->addHandler(std::make_shared<CaIndicatorInputHandler>(), InputSystem::CaIndicatorPriority);
    input->addHandler(std::make_shared<EditorInputHandler>(), InputSystem::EditorPriority);
    input->addHandler(std::make_shared<GizmoInputHandler>(), InputSystem::GizmoPriority);
    input->addHandler(std::make_shared<CEGUIInputHandler>(), InputSystem::CEGUIPriority);
    input->addHandler(std::make_shared<LegacyUIInputHandler>(), InputSystem::LegacyUIPriority);
    input->addHandler(std::make_shared<SceneInputHandler>(sceneInputApplication()), InputSystem::ScenePriority);
    input->addHandler(std::make_shared<DefaultInputHandler>(), InputSystem::DefaultPriority);
}

// Hands the scene handler functions instead of values, so it sees the mouse mode, window size and
// scale of the moment, not those of the start.
QUADRON::SceneInputApplication CGame::sceneInputApplication()
{
    QUADRON::SceneInputApplication application;
    application.mouseState = [this] { return getMouseMode(); };
    application.windowSize = [this] { return getWndSize(); };
    application.scale = [this] { return getScaleValue(); };
    application.mode = [this] { return getModeValue(); };
    application.debugging = [this] { return isDebuging(); };
    application.moveCursor = [this](std::int32_t x, std::int32_t y) { putCursorAt(x, y); };
    return application;
}

// Each subscription goes to addSubscription as its removal function. A successful connection and a
// successful version check both lead to onLoadTimeReport, so m_connectTime holds the time of the
// later one.
void CGame::subscribeGameEvents()
{
    using namespace QUADRON;
    addSubscription(subscribeForRemoval<NETWORK::NetworkConnectionSuccessfulEvent>(
        std::function<void()>([this] { onLoadTimeReport(); })));
    addSubscription(subscribeForRemoval<APPLICATION::CheckCSVersionSuccEvent>(
        std::function<void()>([this] { onLoadTimeReport(); })));
    addSubscription(subscribeForRemoval<NETWORK::NetworkRetryConnectionEvent>(
        std::function<void()>([this] { retryConnect(); })));
    addSubscription(subscribeForRemoval<APPLICATION::LoginSuccEvent>(
        std::function<void()>([this] { showLoadingPage(8); })));
    addSubscription(subscribeForRemoval<APPLICATION::LoginTargetNotExistEvent>(
        std::function<void()>([this] { showLoadingPage(26); })));
}

void CGame::onLoadTimeReport()
{
    // Recorded even when nothing is reported; 0 stands in when there is no root to read the timer
    // from.
    m_connectTime = ZEPH::Root::Instance() != nullptr ? ZEPH::Root::Instance()->getTimerMilliseconds() : 0;
    // resetGameAddr lowers m_bLoadReport, which silences the report for the connection it asks
    // for. The flag is not lowered here, so while it is up each of the two events sends its own
    // report.
    if (m_pShellInterface != nullptr && m_bLoadReport)
        m_pShellInterface->onAppActionTrigger(
            16, ZEPH::StringUtil::Format(ReportKeys::connectServerSuccessFormat().c_str(),
                                         m_startParameter.gameName.c_str()));
}
}
