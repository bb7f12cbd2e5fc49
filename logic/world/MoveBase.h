#pragma once

#include "engine/math/Vector3.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

namespace QUADRON
{
class Entity;
class Object;

// The move controller of an entity: a child instance of the entity that turns the wanted move
// of a logic tick into the entity's motion. The kinds that move ("PlayerMove" and the dynamic
// ones) derive from it; an entity makes one by class name when it enters the world.
class MoveBase : public Instance
{
public:
    MoveBase() = default;
    // A controller freed before it was marked removed lets go of its entity here.
    ~MoveBase() override;

    // Declares the class "MoveBase" (after Instance) once; it has no creator of its own.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void notification(std::int32_t code, bool reversed) override;

    // One tick of movement; the base does nothing.
    virtual void tick() {}
    // Starts a jump with the horizontal motion (x, z); true when it started.
    virtual bool jump(float x, float z) = 0;
    virtual void tryMove(const ZEPH::Vector3& moveDir, const ZEPH::Vector3& moveInput) = 0;

    // Binds the controller to its entity once: null, or a second entity, changes nothing.
    void setEntity(Entity* entity)
    {
        if (m_pEntity == nullptr)
            m_pEntity = entity;
    }
    Entity* getEntity() const { return m_pEntity; }
    // The object is going away first: a controller bound to it stops reaching it.
    void forgetEntity(const Object* owner);

    // The wanted move and raw input that the player's control writes before each tick.
    void setMoveInput(const ZEPH::Vector3& moveDir, const ZEPH::Vector3& moveInput)
    {
        m_moveDir = moveDir;
        m_moveInput = moveInput;
    }
    const ZEPH::Vector3& getMoveDir() const { return m_moveDir; }
    const ZEPH::Vector3& getMoveInput() const { return m_moveInput; }

protected:
    Entity* m_pEntity = nullptr;
    // The wanted move of the tick in world axes, and the raw input (x sideways, y vertical,
    // z forward).
    ZEPH::Vector3 m_moveDir{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 m_moveInput{0.0f, 0.0f, 0.0f};

private:
    // The entity no longer names a controller that is removed or freed.
    void releaseEntity();
};
}
