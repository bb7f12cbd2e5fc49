#include "client/world/WorldEffectManager.h"

#include <algorithm>

namespace QUADRON
{
WorldEffectManager::SimpleEffect* WorldEffectManager::addSimpleEffect(const ZEPH::String& templateName,
                                                                      const ZEPH::Vector3& position, float number,
                                                                      std::int32_t first, std::int32_t second,
                                                                      std::int32_t third, const ZEPH::Vector3& scale,
                                                                      const ZEPH::String& effectName, bool flag)
{
    auto effect = std::make_unique<SimpleEffect>();
    effect->templateName = templateName;
    effect->effectName = effectName;
    effect->position = position;
    effect->number = number;
    effect->integers[0] = first;
    effect->integers[1] = second;
    effect->integers[2] = third;
    effect->scale = scale;
    effect->flag = flag;
    m_effects.push_back(std::move(effect));
    return m_effects.back().get();
}

WorldEffectManager::SimpleEffect* WorldEffectManager::findSimpleEffect(const ZEPH::String& templateName,
                                                                       const ZEPH::Vector3& position) const
{
    const auto found = std::find_if(m_effects.begin(), m_effects.end(), [&](const auto& effect) {
        return effect->templateName == templateName && effect->position == position;
    });
    return found != m_effects.end() ? found->get() : nullptr;
}

bool WorldEffectManager::delSimpleEffect(const ZEPH::String& templateName, const ZEPH::Vector3& position,
                                         const ZEPH::String& effectName)
{
    const auto found = std::find_if(m_effects.begin(), m_effects.end(), [&](const auto& effect) {
        return effect->templateName == templateName && effect->position == position &&
               effect->effectName == effectName;
    });
    if (found == m_effects.end())
        return false;
    m_effects.erase(found);
    return true;
}
}
