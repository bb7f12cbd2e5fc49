#include "client/app/CGame.h"

#include "client/app/CGameUploadEvents.h"
#include "client/app/EntryScriptFailure.h"
#include "client/network/ClientNetwork.h"
#include "client/shellinterface/ShellInterface.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/log/Log.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "engine/util/PathUtil.h"
#include "logic/event/MapDownloadEvents.h"
#include "logic/event/NetworkEvents.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/version/EngineVersionSetting.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"

#include <cstdlib>

namespace GameClient
{
namespace
{
constexpr std::uint32_t ProgressCallsPerLine = 300;

const char* const ErrorCodeKey = "korvex_game_error_code_new";
const char* const EnterGameStatusKey = "korvex_enter_game_status_new";

std::uint32_t loginVersion(const StartParameter& start)
{
    if (!start.testServer)
        return static_cast<std::uint32_t>(QUADRON::EngineVersionSetting::getEngineVersion());
    return static_cast<std::uint32_t>(std::strtoul(start.testVersion.c_str(), nullptr, 10));
}

void pointEngineLogAt(QUADRON::World* world)
{
    if (world != nullptr && world->getScriptEngine() != nullptr)
        ZEPH::Log::setLuaState(world->getScriptEngine()->getState());
}
}

QUADRON::ClientNetwork* CGame::makeClientNetwork()
{
    if (m_hooks.network.recreate)
        return m_hooks.network.recreate();
    return ZEPH::Singleton<QUADRON::ClientNetwork>::create();
}

void CGame::startConnection(const ZEPH::String& ip, std::uint16_t port, const ZEPH::String& requestId,
                            const char* caller)
{
    auto login = std::make_shared<QUADRON::C2SPacketLogin>();
    login->token = m_startParameter.token;
    login->nickName = m_startParameter.nickName;
    login->clientVersion = loginVersion(m_startParameter);
    login->userId = m_startParameter.userId;
    login->timestamp = m_startParameter.timestamp;
    login->lang = m_startParameter.lang;
    login->clientInfo = m_pShellInterface != nullptr ? m_pShellInterface->getClientInfo() : ZEPH::String();
    login->requestId = requestId;

    if (m_pClientNetwork == nullptr)
        m_pClientNetwork = makeClientNetwork();
    if (m_hooks.frame.connect)
        m_hooks.frame.connect(ip, port, login);
    else if (m_pClientNetwork != nullptr)
        m_pClientNetwork->connect(ip, port, login);
    m_startParameter.ip = ip;
    m_startParameter.port = port;
    // The token stays out of the log; the address and the request id are what a support case needs.
    ZEPH_LOG_INFO("%s ip [%s], port [%d], requestId [%s]", caller, ip.c_str(), static_cast<int>(port),
                  requestId.c_str());
}

void CGame::connectServer(const ZEPH::String& ip, std::uint16_t port, const ZEPH::String& requestId)
{
    startConnection(ip, port, requestId, "CGame::connectServer");
}

void CGame::jumpOtherServer(const ZEPH::String& ip, std::uint16_t port, const ZEPH::String& requestId)
{
    if (m_pClientNetwork != nullptr)
    {
        if (m_hooks.network.logout)
            m_hooks.network.logout();
        else
            m_pClientNetwork->logout();
        m_pClientNetwork->resetRaknetInstance();
    }
    startConnection(ip, port, requestId, "CGame::jumpOtherServer");
}

void CGame::onDownloadMapProgress(double progress, float speed)
{
    if (++m_progressCalls >= ProgressCallsPerLine)
    {
        ZEPH_LOG_INFO("onDownloadMapProgress  %.4f %.2f", progress, static_cast<double>(speed));
        m_progressCalls = 0;
    }
    QUADRON::GUI::DownloadMapProgressEvent::fire(static_cast<float>(progress), speed);
}

void CGame::onDownloadMapFailure(bool usable)
{
    if (usable)
    {
        onDownloadMapSuccess();
        return;
    }
    ZEPH_LOG_ERROR("onDownloadMapFailure");
    QUADRON::GUI::DownloadMapFailureEvent::fire();
    notifyGameStatus(ErrorCodeKey, "3");
}

void CGame::onDownloadMapSuccess()
{
    ZEPH_LOG_INFO("onDownloadMapSuccess");
    m_mapStartState = 2;
    frameCall("onDownloadMapSuccess");
    // The game's own fonts, now that its package is in place.
    if (ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance())
        gui->LoadGUIResource("FontSetting.json");
    StartParameter& start = m_startParameter;
    if (m_pQuadron == nullptr)
    {
        ZEPH_LOG_ERROR("onDownloadMapSuccess: no game object to build the world in");
        return;
    }
    if (start.editorType == 2)
        m_pQuadron->singleGame = true;
    const bool singlePlayer = m_pQuadron->singleGame;
    if (!singlePlayer && !start.isDelayConnect)
        connectServer(start.ip, start.port, start.reqId);
    QUADRON::GUI::DownloadMapSuccessEvent::fire();

    const ZEPH::String entryScript = start.editorType == 2 ? ZEPH::String("we.lua") : ZEPH::String();
    if (start.editorType == 2)
        m_pQuadron->initWorld(entryScript, nullptr);
    else
        m_pQuadron->initWorld(entryScript, m_luaEngine);
    QUADRON::World* world = m_pQuadron->world;
    if (world == nullptr)
    {
        ZEPH_LOG_ERROR("onDownloadMapSuccess: the world could not be created");
        return;
    }
    world->setEditor(start.isEditor);
    world->setEditorType(static_cast<std::int32_t>(start.editorType));
    // Without its entry script the game has none of its functions: nothing of it is called.
    const bool scriptRan = world->isScriptLoaded();
    if (!scriptRan)
        failStart(describeEntryScriptFailure(world->getScriptEntryPath(), world->isScriptCompileError(),
                                             world->getScriptError()));

    if (singlePlayer && scriptRan)
    {
        ZEPH_LOG_INFO("game start_single!");
        if (world->getScriptEngine() != nullptr)
            world->getScriptEngine()->callFunction("start_single");
    }
    if (m_luaEngine)
    {
        m_luaEngine.reset();
        pointEngineLogAt(world);
    }

    ZEPH::String folder = start.gameRootDir;
    if (!folder.empty() && !ZEPH::PathUtil::EndsWithSeparator(folder))
        folder += '/';
    folder += start.gameName;
    if (ZEPH::Root* root = ZEPH::Root::Instance())
    {
        if (ZEPH::ResourceGroupManager* groups = root->getResourceGroupManager())
            groups->addResourceLocation(ZEPH::String(), folder, "FileSystem", "Custom");
    }
    // "FontSetting.json" of the group is for the engine GUI's resource loading, which does not
    // exist yet.

    if (scriptRan && start.isEditor && start.editorType != 2 && world->getScriptEngine() != nullptr)
        world->getScriptEngine()->callFunction("loadingUiPage", static_cast<const char*>("edit_mode"));
    pointEngineLogAt(world);
}

void CGame::failStart(const ZEPH::String& reason)
{
    ZEPH_LOG_ERROR("the game could not start: %s", reason.c_str());
    if (m_hooks.startFailed)
        m_hooks.startFailed(reason);
}

void CGame::onUploadProgress(double progress, float speed)
{
    QUADRON::GUI::UploadProgressEvent::fire(static_cast<float>(progress), speed);
    ZEPH_LOG_INFO("onUploadProgress  %.4f %.2f", progress, static_cast<double>(speed));
}

void CGame::onUploadFinished(bool success)
{
    if (success)
        QUADRON::GUI::UploadSuccessEvent::fire();
    else
        QUADRON::GUI::UploadFailureEvent::fire();
}

void CGame::checkEnterGameStatus()
{
    ZEPH::SwitchableProfiler profile(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Function,
                                     "GameClient::CGame::checkEnterGameStatus");
    if (m_bEnterGameTimeout || m_bGameOver || m_connectTime == 0 || m_pQuadron == nullptr)
        return;
    const ZEPH::Root* root = ZEPH::Root::Instance();
    const std::uint32_t now = root != nullptr ? root->getTimerMilliseconds() : 0;
    const auto waiting = static_cast<std::int64_t>(m_pQuadron->gameSettings->loginWaitingTs) * 1000;
    if (static_cast<std::int64_t>(now - m_connectTime) <= waiting)
        return;
    m_bEnterGameTimeout = true;
    const std::int32_t state = networkConnectionState();
    if (state == 1 || state == 2)
    {
        notifyGameStatus(ErrorCodeKey, "2");
        dataReportNotType(EnterGameStatusKey, "2", false);
        showLoadingPage(23);
    }
    else
    {
        notifyGameStatus(ErrorCodeKey, "16");
        dataReportNotType(EnterGameStatusKey, "16", false);
        QUADRON::NETWORK::NetworkConnectionTimeoutEvent::fire();
    }
}
}
