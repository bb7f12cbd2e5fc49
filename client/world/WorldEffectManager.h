#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZEPH
{
class EffectSystem;
}

namespace QUADRON
{
// The effects that the world's scripts place in the scene, each known by its template and its
// position. The application creates and deletes it around each game. The effect objects come
// with the effect system's placement in the world; until then a record's effect is null.
class WorldEffectManager : public ZEPH::Singleton<WorldEffectManager>
{
public:
    struct SimpleEffect
    {
        ZEPH::String templateName;
        ZEPH::String effectName;
        ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
        std::int32_t duration = 0;
        ZEPH::EffectSystem* effect = nullptr;
        // What playPluginEffectByPos stores.
        float value = 0.0f;
        // Handed on to the effect as the scripts gave them.
        float number = 0.0f;
        std::int32_t integers[3] = {0, 0, 0};
        ZEPH::Vector3 scale{1.0f, 1.0f, 1.0f};
        bool flag = false;
    };

    WorldEffectManager() = default;
    WorldEffectManager(const WorldEffectManager&) = delete;
    WorldEffectManager& operator=(const WorldEffectManager&) = delete;

    // The full form, with three integers; the record stays the manager's.
    SimpleEffect* addSimpleEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position, float number,
                                  std::int32_t first, std::int32_t second, std::int32_t third,
                                  const ZEPH::Vector3& scale, const ZEPH::String& effectName, bool flag);
    SimpleEffect* addSimpleEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position, float number,
                                  std::int32_t integer, const ZEPH::Vector3& scale, const ZEPH::String& effectName,
                                  bool flag)
    {
        return addSimpleEffect(templateName, position, number, integer, 0, 0, scale, effectName, flag);
    }
    // The first effect of the template at the position; null when none.
    SimpleEffect* findSimpleEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position) const;
    // False when there is no such effect.
    bool delSimpleEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position,
                         const ZEPH::String& effectName);
    std::size_t simpleEffectCount() const { return m_effects.size(); }

private:
    std::vector<std::unique_ptr<SimpleEffect>> m_effects;
};
}
