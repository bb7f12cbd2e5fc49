#include "client/world/Quadron.h"

#include "client/script/ClientScriptTarget.h"
#include "engine/log/Log.h"
#include "engine/script/LuaEngine.h"
#include "logic/object/ControlBase.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
constexpr float QuadronDefaultTickRate = 20.0f;
}

Quadron::Quadron(float tickRate)
    : m_fTickRate(tickRate > 0.0f ? tickRate : QuadronDefaultTickRate)
    , m_fTickInterval(1.0f / m_fTickRate)
    , m_pGameSettings(std::make_unique<GameSettings>())
    , m_pPlayerControl(std::make_unique<ControlBase>())
{
}

Quadron::~Quadron()
{
    // The world's scripts may still read the settings while it goes.
    m_pWorld.reset();
    m_pGameSettings.reset();
}

void Quadron::init() { m_bInited = true; }

World* Quadron::createWorld(const ZEPH::String& entryScript, std::shared_ptr<LUA_REGISTER::LuaEngine> engine)
{
    m_pWorld.reset();
    m_strEntryScript = entryScript;
    m_pWorld = std::make_unique<World>(m_strGameName, std::move(engine));
    m_pWorld->getScriptEngine()->callFunction("on_init_game");
    return m_pWorld.get();
}

void Quadron::destroyWorld()
{
    m_pMainPlayer = nullptr;
    m_pWorld.reset();
}

void Quadron::tick(float seconds)
{
    if (m_pWorld == nullptr || !(seconds > 0.0f))
        return;
    m_fPendingSeconds += seconds;
    while (m_fPendingSeconds >= m_fTickInterval)
    {
        m_fPendingSeconds -= m_fTickInterval;
        m_pWorld->tick();
    }
}

void Quadron::emitLuaEvent(const ZEPH::String& name, const ZEPH::String& text)
{
    LUA_REGISTER::LuaEngine* engine = GameClient::ClientScriptTarget::current().eventEngine();
    if (engine != nullptr)
        engine->callFunction("client_event", ZEPH::String("emit_event"), name, text);
}
}
