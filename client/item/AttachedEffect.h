#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZEPH
{
class EffectSystem;
class SceneNode;
}

namespace QUADRON
{
// One effect attached to a dropped item or a missile: its effect system on a child node of the
// object's node, kept in a singly linked list, newest first. The object's twin makes records;
// its renderer advances them and removes the ones that stopped or ran out. A listed record
// always has its effect. Main thread.
struct AttachedEffect
{
    // An offset with a component at the largest float stands for none.
    static bool isNoOffset(const ZEPH::Vector3& offset);

    // The record of a started effect below parent, or null (nothing kept) when the file gives no
    // effect. A negative lifetime never ends it.
    static std::unique_ptr<AttachedEffect> start(const ZEPH::String& name, const ZEPH::String& file, bool once,
                                                 std::int32_t lifetime, std::int32_t worldTick,
                                                 ZEPH::SceneNode& parent, const ZEPH::Vector3& offset,
                                                 const ZEPH::Quaternion& orientation, const ZEPH::Vector3& scale);

    // Advances every record by the frame and drops those whose once-effect stopped or whose end
    // tick the world tick has reached; a stopped effect that is not once starts again.
    static void update(std::unique_ptr<AttachedEffect>& head, std::uint32_t frameMilliseconds,
                       std::int32_t worldTick);
    // Stops (letting it finish) and removes every record the test picks; the first only when
    // firstOnly is set.
    template <typename Test>
    static void removeWhere(std::unique_ptr<AttachedEffect>& head, Test test, bool firstOnly);
    // The frame's milliseconds of the engine root, 0 without one.
    static std::uint32_t frameMilliseconds();
    // What a record keeps for the script that played it: its effect system at its stated charge
    // (ZEPH::EffectSystem::ScriptChargeBytes), its node and itself.
    static std::size_t scriptRecordBytes();
    // The same of every record of the list.
    static std::size_t scriptBytes(const AttachedEffect* head);

    AttachedEffect() = default;
    // Its effect, then its node, then the rest of the list.
    ~AttachedEffect();
    AttachedEffect(const AttachedEffect&) = delete;
    AttachedEffect& operator=(const AttachedEffect&) = delete;

    ZEPH::String name;
    bool once = false;
    std::int32_t endTick = -1;
    // Only dropped items hand out ids; a missile's records keep 0.
    std::int32_t id = 0;
    ZEPH::EffectSystem* effect = nullptr;
    // A child of the object's node.
    ZEPH::SceneNode* node = nullptr;
    std::unique_ptr<AttachedEffect> next;

private:
    // Unlinks the record at link, which goes with its effect and node.
    static void unlink(std::unique_ptr<AttachedEffect>& link);
    void stopEffect();
};

template <typename Test>
void AttachedEffect::removeWhere(std::unique_ptr<AttachedEffect>& head, Test test, bool firstOnly)
{
    std::unique_ptr<AttachedEffect>* link = &head;
    while (*link != nullptr)
    {
        if (!test(**link))
        {
            link = &(*link)->next;
            continue;
        }
        (*link)->stopEffect();
        unlink(*link);
        if (firstOnly)
            return;
    }
}

using DropItemEffect = AttachedEffect;
using MissileEffect = AttachedEffect;
}
