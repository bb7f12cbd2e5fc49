#pragma once

#include "logic/instance/SceneTickBatch.h"

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

class btRigidBody;

namespace QUADRON
{
class BasePart;
class BodyPush;
class Scene;

// The forces and torques of one scene, packed: a tick walks these records and the bodies they
// push, never the instances, unless a part changed its body or joins since a record looked.
class PushList : public SceneTickBatch
{
public:
    struct Push
    {
        BodyPush* owner = nullptr;
        BasePart* part = nullptr;
        btRigidBody* body = nullptr;
        std::uint64_t bodyEpoch = 0;
        // In Bullet's form, ready for the body.
        btVector3 vector{0, 0, 0};
        bool torque = false;
        bool relative = false;
        // Whether body stays right while the parts' collider count stands at bodyEpoch.
        bool bodyKept = false;
    };

    // The scene's list, made when first asked for.
    static PushList& of(Scene& scene);
    // Null while the scene has none.
    static PushList* find(const Scene& scene);

    // Appends the record and answers its position.
    std::int32_t add(const Push& push);
    // The last record takes the freed position, its owner told of it.
    void remove(std::int32_t index);
    Push& at(std::int32_t index) { return m_pushes[static_cast<std::size_t>(index)]; }

    void runTick() override;

private:
    std::vector<Push> m_pushes;
};
}
