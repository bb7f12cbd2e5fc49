/*
 * Sets up the client's world, installing its managers, clock and Lua modules and then starting the
 * scripts, and runs its tick. Each tick hands input to the script's handle_input before the base
 * world's tick runs. Script packets leave through a sender shared by all client worlds, which
 * setPacketSender has to install first.
 */
#include "client/world/WorldClient.h"

#include "client/block/BlockConfigManagerClient.h"
#include "client/scene/SceneManagerClient.h"
#include "client/util/LanguageManager.h"
#include "client/world/MapManagerClient.h"
#include "client/world/Quadron.h"
#include "client/chunk/SectionVisibilityCalculator.h"
#include "client/editor/EditorScriptModule.h"
#include "client/input/ShaderScriptModule.h"
#include "client/world/bindings/WorldClientScriptClass.h"
#include "engine/debug/CPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/ScriptCallScope.h"
#include "logic/network/PacketCatalogue.h"
#include "logic/world/WorldTickClock.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
WorldClient::PacketSender& installedPacketSender()
{
    // One sender for the whole process, created empty on first use.
    static WorldClient::PacketSender s_sender;
    return s_sender;
}

ZEPH::String currentLanguage()
{
    const LanguageManager* languages = LanguageManager::Instance();
    // An unset language falls back to the default, so initScript is not handed an empty name.
    if (languages == nullptr || languages->getLanguage().empty())
        return WorldClient::kDefaultLanguage;
    return languages->getLanguage();
}
}

// The comma expression registers the script class before the World base is constructed with the
// Lua engine.
WorldClient::WorldClient(const ZEPH::String& gameName, const ZEPH::String& entryScript,
                         std::shared_ptr<LUA_REGISTER::LuaEngine> luaEngine)
    : World(gameName, (registerWorldClientScriptClass(), std::move(luaEngine)))
    , m_pVisibilityCalculator(std::make_shared<SectionVisibilityCalculator>(this, m_blockLights))
{
    adoptSceneManager(std::make_unique<SceneManagerClient>(this));
    auto clock = std::make_unique<WorldTickClock>();
    clock->start();
    setTickClock(std::move(clock));
    m_bClient = true;
    auto blocks = std::make_unique<BlockConfigManagerClient>(this);
    // The block manager gets the same light table that the visibility calculator was given.
    blocks->setLightTable(&m_blockLights);
    setBlockConfigManager(std::move(blocks));
    setMapManager(std::make_unique<MapManagerClient>());
    openClientModules(getLuaState());
    Quadron::registerShellLua(getLuaState());
    // Scripts start last, so that the managers, clock and modules set above are in place when the
    // entry script loads.
    initScript(kScriptRoot, gameName, currentLanguage(), entryScript);
}

WorldClient::~WorldClient()
{
    m_pendingSet.clear();
    m_pVisibilityCalculator.reset();
}

void WorldClient::openClientModules(lua_State* L)
{
    openWorldClientScriptClassIfMissing(L);
    preloadShaderScriptModule(L);
    // The 0 keeps the module out of the globals. luaL_requiref leaves the module on the stack,
    // hence the pop.
    luaL_requiref(L, "editor.core", &luaopen_editor_core, 0);
    lua_pop(L, 1);
}

void WorldClient::tick()
{
    ZEPH_PROFILE_NAMED("QUADRON::WorldClient::tick");
    // 0 marks that no input was handled yet; starting from now keeps the first elapsed time near
    // 0.
    if (m_nLastInputTime == 0)
        m_nLastInputTime = nowMilliseconds();
    {
        LUA_REGISTER::ScriptCallScope scope("LuaHandleInput");
        const std::uint32_t now = nowMilliseconds();
        getScriptEngine()->callFunction("handle_input", static_cast<std::int64_t>(now - m_nLastInputTime));
        m_nLastInputTime = now;
    }
    // Asked once and kept, so Begin and End stay paired even if the timer is switched during the
    // tick.
    const bool timed = ZEPH::CPUTimer::IsActive();
    if (timed)
        ZEPH::CPUTimer::Begin("WorldTick");
    World::tick();
    if (timed)
        ZEPH::CPUTimer::End();
}

void WorldClient::setPacketSender(PacketSender sender) { installedPacketSender() = std::move(sender); }

void WorldClient::sendScriptPacket(const ZEPH::String& data) const
{
    auto packet = std::make_shared<C2SPacket<2>>();
    packet->data = data;
    const PacketSender& sender = installedPacketSender();
    // Without a sender the packet is dropped with a warning, not queued for later.
    if (!sender)
    {
        ZEPH_LOG_WARNING("SendScriptPacket: no client network to send through");
        return;
    }
    sender(std::move(packet));
}
}
