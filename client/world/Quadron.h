#pragma once

#include "engine/util/Singleton.h"

#include <memory>

namespace QUADRON
{
class ControlBase;
class Entity;
class World;

// The client's top game object: the client world, the local main player and the player's
// control. Main thread only.
class Quadron : public ZEPH::Singleton<Quadron>
{
public:
    Quadron();
    ~Quadron();
    Quadron(const Quadron&) = delete;
    Quadron& operator=(const Quadron&) = delete;

    // Null until the client scripts create the world. Not owned here.
    World* getWorld() const { return m_pWorld; }
    void setWorld(World* world) { m_pWorld = world; }
    // Null until the player exists. Not owned here.
    Entity* getMainPlayer() const { return m_pMainPlayer; }
    void setMainPlayer(Entity* player) { m_pMainPlayer = player; }
    // Always present.
    ControlBase& getPlayerControl() const { return *m_pPlayerControl; }

private:
    World* m_pWorld = nullptr;
    Entity* m_pMainPlayer = nullptr;
    std::unique_ptr<ControlBase> m_pPlayerControl;
};
}
