/*
 * Reads the UI switches of setting.json, copies the loaded world configuration into the engine
 * root and drives the script's loading page. In loadGameSetting the order matters: file switches
 * first, then the editor overrides, then the device memory, and last copyWorldConfigToRoot, which
 * needs both results. The loading page is fed by event subscriptions made in initLoadingPageEvent;
 * each handler calls the Lua global with a fixed page number, or with progress values during the
 * map download.
 */
#include "client/app/CGame.h"

#include "client/shellinterface/ShellInterface.h"
#include "client/world/LoadWorldEvents.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/config/WorldConfig.h"
#include "engine/image/ImageCodec.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "logic/event/ApplicationEvents.h"
#include "logic/event/MapDownloadEvents.h"
#include "logic/event/NetworkEvents.h"
#include "logic/world/World.h"

#include <rapidjson/document.h>

#include <cctype>
#include <charconv>

namespace GameClient
{
namespace
{
// The script global "loadingUiPage" is called with the command first, then its arguments.
const char* const LoadingPageCommand = "loading_page";

// Only the JSON value true counts; a missing member leaves the flag as it came.
void readTrueSwitch(const rapidjson::Document& document, const char* key, bool& flag)
{
    // A member that is present but not a boolean clears the flag: 1 or "true" as a text both give
    // false.
    const auto member = document.FindMember(key);
    if (member != document.MemberEnd())
        flag = member->value.IsBool() && member->value.GetBool();
}

// "ram_memory" of the shell's client information, a text "%d MB"; false when absent or
// unreadable.
bool readDeviceMemory(const ZEPH::String& clientInfo, std::int32_t& megabytes)
{
    rapidjson::Document document;
    // The iterative parser does not recurse, so deeply nested input cannot use up the call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(clientInfo.data(), clientInfo.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    // Const: C++20 finds rapidjson's mixed const/non-const iterator comparison ambiguous.
    const rapidjson::Value& root = document;
    const auto member = root.FindMember("ram_memory");
    if (member == root.MemberEnd() || !member->value.IsString())
        return false;
    // As "%d MB" scans it: blanks, a signed decimal number, and whatever follows ignored; but a
    // number outside 32 bits is refused rather than wrapped.
    const char* text = member->value.GetString();
    const char* end = text + member->value.GetStringLength();
    // The cast matters: std::isspace is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    while (text != end && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // std::from_chars accepts a minus but no plus, so a plus is stepped over by hand. "+512 MB"
    // gives 512, "+-5" is refused here, and a lone "+" leaves an empty range that fails below.
    if (text != end && *text == '+' && ++text != end && *text == '-')
        return false;
    std::int32_t value = 0;
    // "2048 MB" gives 2048 and stops at the blank. Text without digits and numbers outside 32 bits
    // both come back as an error.
    const auto [next, error] = std::from_chars(text, end, value);
    if (error != std::errc() || next == text)
        return false;
    // Written only on success, so after a failed read the caller's earlier value stands.
    megabytes = value;
    return true;
}

// The engine switches of the game's setting file, as the world configuration read them, in
// the order the engine expects them.
void copyWorldConfigToRoot(ZEPH::Root& root, bool useNewUI)
{
    const ZEPH::WorldConfig::Values& config = ZEPH::WorldConfig::get();
    ZEPH::ClientRootSettings& settings = root.getClientSettings();
    // The render settings' copies are what the engine's readers use.
    ZEPH::WorldRenderSettings& world = root.getRenderSettings().world();
    // Compared as unsigned: with a limit of 2048, a device with 1024 is low-end and one with
    // exactly 2048 is not. A negative memory size such as -1 becomes 4294967295 and does not count
    // as low-end under that limit.
    world.lowEndDevice = static_cast<std::uint32_t>(world.memoryMegabytes) <
                         static_cast<std::uint32_t>(config.lowEndDeviceMemoryLimit);
    world.useHalfImageSize = config.useHalfImageSize;
    world.lowEndDeviceHalfImageSizeThreshold = config.lowEndDeviceHalfImageSizeThreshold;
    root.setNewUI(useNewUI);
    world.openPartInstance = config.openPartInstance;
    // Any other version leaves the major and minor numbers in the render settings untouched, so a
    // minor version is never paired with a refused major one.
    if (config.glesVersion == 2 || config.glesVersion == 3)
    {
        world.glesVersion = config.glesVersion;
        world.glesMinorVersion = config.glesMinorVersion;
    }
    else
        ZEPH_LOG_ERROR("setting.json: \"glesVersion\" %d is neither 2 nor 3; OpenGL ES %d is used",
                       config.glesVersion, world.glesVersion);
    // Taken from the render settings rather than the configuration, so both copies agree even when
    // the configured version was refused.
    settings.glesVersion = world.glesVersion;
    settings.glesMinorVersion = world.glesMinorVersion;
    world.enableNewLighting = config.enableNewLighting;
    // Light map and baked lighting go to the scene manager, which comes with the scene module.
    world.imguiLighting = config.imguiLighting;
    root.getRenderSettings().setDeferredRendering(config.deferredRendering);
    world.meshPartBatch = config.meshPartBatch;
    world.meshPartAsyncLoad = config.meshPartAsyncLoad;
    world.meshPartMergeVerts = config.meshPartMergeVerts;
    world.mergeCmpNormal = config.mergeCmpNormal;
    world.meshPartSubTexHalfSize = config.meshPartSubTexHalfSize;
    world.meshPartSubTexRegionSize = config.meshPartSubTexRegionSize;
    world.autoJoinAnchorParts = config.autoJoinAnchorParts;
    world.lightForLowShaderStaticSkinnedMesh = config.lightForLowShaderStaticSkinnedMesh;
    // The culling values and the view distance are stored twice, here in the client settings and
    // again in the render settings below. A change to one set needs the same change in the other.
    settings.screenSpaceCull = config.screenSpaceCull;
    settings.screenSpaceCullStartDisLow = config.screenSpaceCullStartDis_Low;
    settings.screenSpaceCullStartDisHigh = config.screenSpaceCullStartDis_High;
    settings.screenSpaceCullRatioSQLow = config.screenSpaceCullRatioSQ_Low;
    settings.screenSpaceCullRatioSQHigh = config.screenSpaceCullRatioSQ_High;
    settings.partModelViewDistance = config.partModelViewDistance;
    // The render settings' copies are what the quality level and the client drawables' cull
    // tests read.
    ZEPH::RenderSettings& render = root.getRenderSettings();
    render.setEnableScreenSpaceCull(config.screenSpaceCull);
    render.world().screenSpaceCull = config.screenSpaceCull;
    render.world().screenSpaceCullStartDisLow = config.screenSpaceCullStartDis_Low;
    render.world().screenSpaceCullStartDisHigh = config.screenSpaceCullStartDis_High;
    render.world().screenSpaceCullRatioSQLow = config.screenSpaceCullRatioSQ_Low;
    render.world().screenSpaceCullRatioSQHigh = config.screenSpaceCullRatioSQ_High;
    render.world().partModelViewDistance = config.partModelViewDistance;
    render.world().useNewMaterial = config.useNewMaterial;
    render.world().enableBakeLight = config.enableBakeLight;
    world.enableLazyUpdate = config.enableLazyUpdate;
    world.collisionObjectInitActive = config.collisionObjectInitActive;
    world.maxTextureSize = config.maxTextureSize;
    // A picture file may declare no more than this limit lets the texture loader scale down.
    ZEPH::ImageCodec::setMaxTextureSize(config.maxTextureSize);
    world.gmCanDownSample = config.GMCanDownSample;
    // Raised whatever value was copied above, so it tells that the configuration has been applied,
    // not that down-sampling is on.
    settings.gmDownSampleConfigured = true;
    world.actorMergeRender = config.actorMergeRender;
    world.meshPartStaticMergeRender = config.meshPartStaticMergeRender;
}
}

// Both switches are in-out: the caller's values are the defaults, and a missing or unreadable
// file, or one that is not a JSON object, leaves them alone.
void CGame::loadGameSetting(const StartParameter& startParameter, bool& useNewUI, bool& useNewUIPool)
{
    ZEPH::String text;
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (files != nullptr && files->readFileInGame("setting.json", text))
    {
        // A UTF-8 byte order mark is cut off first, since it is not part of the JSON text.
        if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        if (!document.HasParseError() && document.IsObject())
        {
            readTrueSwitch(document, "useNewUI", useNewUI);
            readTrueSwitch(document, "useNewUIPool", useNewUIPool);
        }
    }

    // Editor type 2 forces the new UI on, whatever the file says. Type 1 does too, except in the
    // mobile editor, where isEditor decides: with isEditor false the result is false even if the
    // file said true. The pool switch is not overridden.
    if (startParameter.editorType == 2)
        useNewUI = true;
    else if (startParameter.editorType == 1)
    {
        useNewUI = true;
        if (startParameter.isMobileEditor)
            useNewUI = startParameter.isEditor;
    }

    // Without an engine root the engine settings are skipped, but the caller already has both UI
    // switches.
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr)
        return;
    // Must come before the copy below, which compares this memory size with the low-end limit. The
    // result is ignored on purpose of the default: a failed read keeps the size already stored.
    if (m_pShellInterface != nullptr)
        readDeviceMemory(m_pShellInterface->getClientInfo(), root->getRenderSettings().world().memoryMegabytes);
    copyWorldConfigToRoot(*root, useNewUI);
}

void CGame::initLoadingPageEvent()
{
    using namespace QUADRON;
    ZEPH_LOG_DEBUG("initLoadingPageEvent");
    // Binds a page number into a handler without arguments, so one lambda serves all the plain
    // events.
    const auto page = [this](std::int32_t number) { return std::function<void()>([this, number] { showLoadingPage(number); }); };
    // The subscription is moved into a shared pointer so that the cleanup lambda can be copied
    // while still referring to one subscription. The handlers capture this, so the cleanups must
    // run before the application object is destroyed.
    const auto keep = [this](EVENT::Subscription subscription) {
        auto held = std::make_shared<EVENT::Subscription>(std::move(subscription));
        addSubscription([held] { held->unsubscribe(); });
    };
    keep(NETWORK::NetworkConnectionDisconnectEvent::subscribe(page(3)));
    keep(NETWORK::NetworkConnectionKickOutEvent::subscribe(page(4)));
    keep(NETWORK::NetworkConnectionTimeoutEvent::subscribe(page(5)));
    keep(APPLICATION::BeKickedEvent::subscribe(page(18)));
    keep(NETWORK::NetworkConnectionSuccessfulEvent::subscribe(page(1)));
    keep(NETWORK::NetworkConnectionFailureEvent::subscribe(page(2)));
    keep(APPLICATION::LoadWorldStartEvent::subscribe(page(6)));
    keep(APPLICATION::LoadWorldEndEvent::subscribe(page(7)));
    keep(APPLICATION::LoginFailureEvent::subscribe(page(9)));
    keep(APPLICATION::CheckCSVersionSuccEvent::subscribe(page(16)));
    keep(APPLICATION::CheckCSVersionFailEvent::subscribe(page(17)));
    keep(APPLICATION::LoginTokenErrorEvent::subscribe(page(10)));
    keep(APPLICATION::LoginGetUserAttrFailEvent::subscribe(page(11)));
    keep(APPLICATION::ServerQuittingEvent::subscribe(page(24)));
    // Progress carries two values, so it has its own handler, which sends page 15 directly.
    keep(QUADRON::GUI::DownloadMapProgressEvent::subscribe(
        [this](float progress, float speed) { showLoadingProgress(progress, speed); }));
    keep(QUADRON::GUI::DownloadMapSuccessEvent::subscribe(page(13)));
    keep(QUADRON::GUI::DownloadMapFailureEvent::subscribe(page(14)));
}

bool CGame::showLoadingPage(std::int32_t page)
{
    // The client engine serves until a world exists; then the world's engine takes over. If that
    // world has no engine, the call is dropped rather than sent to the client engine.
    LUA_REGISTER::LuaEngine* engine = m_luaEngine.get();
    if (m_pQuadron != nullptr && m_pQuadron->world != nullptr)
        engine = m_pQuadron->world->getScriptEngine();
    if (engine != nullptr)
        engine->callFunction("loadingUiPage", LoadingPageCommand, page);
    // True even when there was no engine to call, so the result does not tell whether a page was
    // shown.
    return true;
}

void CGame::showLoadingProgress(float progress, float speed)
{
    // The download runs before the world exists: always the client engine.
    if (m_luaEngine)
        m_luaEngine->callFunction("loadingUiPage", LoadingPageCommand, 15, progress, speed);
}
}
