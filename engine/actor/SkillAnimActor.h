#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// What the skill animation player reads and writes of the actor it plays on.
class SkillAnimActor
{
public:
    // The actor's animations run backwards.
    virtual bool IsAnimRewind() const = 0;
    // The frames (first, last) the skill's animation is held inside; false when it has none.
    virtual bool GetSkillFrameWindow(const String& skillName, std::int32_t& first, std::int32_t& last) const = 0;
    // The scale an animation's scale range drives.
    virtual void SetTemplateScale(const Vector3& scale) = 0;

protected:
    ~SkillAnimActor() = default;
};
}
