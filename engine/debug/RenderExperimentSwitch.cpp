#include "engine/debug/RenderExperimentSwitch.h"

namespace ZEPH
{
RenderExperimentSwitch* RenderExperimentSwitch::Instance()
{
    static auto* instance = new RenderExperimentSwitch();
    return instance;
}

bool RenderExperimentSwitch::getRenderQueueEnable(std::string_view name) const
{
    // Asked by every queue drawn each frame: a table never set is not hashed into.
    if (m_queueEnable.empty())
        return true;
    const auto found = m_queueEnable.find(name);
    return found == m_queueEnable.end() || found->second;
}

void RenderExperimentSwitch::setRenderQueueEnable(std::string_view name, bool enable)
{
    auto found = m_queueEnable.find(name);
    if (found == m_queueEnable.end())
        m_queueEnable.emplace(String(name), enable);
    else
        found->second = enable;
}
}
