#pragma once

#include "engine/math/Vector2.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <functional>
#include <memory>

namespace LUA_REGISTER
{
class LuaEngine;
}

namespace QUADRON
{
class ControlBase;
class Entity;
class GameSettings;
class World;

// The client's top game object: it holds the game's name and mode, the client's game settings
// and, once the game is entered, the world, which it ticks at the fixed logic rate. The
// application creates, initialises and deletes it. Main thread only.
class Quadron : public ZEPH::Singleton<Quadron>
{
public:
    // tickRate: logic steps a second; a rate that is not positive is taken as 20.
    explicit Quadron(float tickRate);
    ~Quadron();
    Quadron(const Quadron&) = delete;
    Quadron& operator=(const Quadron&) = delete;

    void init();
    bool isInited() const { return m_bInited; }

    void setGameName(const ZEPH::String& name) { m_strGameName = name; }
    const ZEPH::String& getGameName() const { return m_strGameName; }
    void setSinglePlayer(bool single) { m_bSinglePlayer = single; }
    bool isSinglePlayer() const { return m_bSinglePlayer; }
    float getTickRate() const { return m_fTickRate; }
    float getTickInterval() const { return m_fTickInterval; }

    GameSettings& getGameSettings() { return *m_pGameSettings; }
    // Half the window size; the camera and the touch code turn around it.
    void setScreenCentre(float x, float y) { m_screenCentre = ZEPH::Vector2(x, y); }
    ZEPH::Vector2 getScreenCentre() const { return m_screenCentre; }

    // Null until createWorld.
    World* getWorld() const { return m_pWorld.get(); }
    // The entry script name the last world was created with.
    const ZEPH::String& getEntryScript() const { return m_strEntryScript; }
    // The world named after the game, sharing the given script engine (its own when null); its
    // scripts hear "on_init_game". A previous world is deleted first.
    World* createWorld(const ZEPH::String& entryScript, std::shared_ptr<LUA_REGISTER::LuaEngine> engine);
    // Deletes the world; the main player, which lives in it, must be gone first.
    void destroyWorld();

    // Null until the player exists. Not owned here.
    Entity* getMainPlayer() const { return m_pMainPlayer; }
    void setMainPlayer(Entity* player) { m_pMainPlayer = player; }
    // Always present.
    ControlBase& getPlayerControl() const { return *m_pPlayerControl; }

    // Runs as many fixed logic steps of the world as the seconds cover, the rest carried over.
    void tick(float seconds);
    // The visual tessellation thread's stage of this frame: there is no such thread yet, so
    // there is nothing to wait for or interrupt.
    void finishAsync() {}
    void interruptVTThread() {}

    // Asks the render world to rebuild the rendering of every block; nothing without a render
    // world, which installs its rebuild here.
    void refreshBlocks()
    {
        if (m_refreshBlocks)
            m_refreshBlocks();
    }
    void setBlockRefresh(std::function<void()> refresh) { m_refreshBlocks = std::move(refresh); }

    // The client script event: "client_event" ("emit_event", name, text) in the scripts' engine.
    void emitLuaEvent(const ZEPH::String& name, const ZEPH::String& text);

private:
    float m_fTickRate;
    float m_fTickInterval;
    float m_fPendingSeconds = 0.0f;
    bool m_bInited = false;
    bool m_bSinglePlayer = false;
    ZEPH::String m_strGameName;
    ZEPH::String m_strEntryScript;
    ZEPH::Vector2 m_screenCentre{0.0f, 0.0f};
    std::unique_ptr<GameSettings> m_pGameSettings;
    std::unique_ptr<World> m_pWorld;
    Entity* m_pMainPlayer = nullptr;
    std::unique_ptr<ControlBase> m_pPlayerControl;
    std::function<void()> m_refreshBlocks;
};
}
