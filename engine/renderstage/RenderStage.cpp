/*
 * Switches a stage on or off: a repeated request does nothing, and only a successful initialize
 * turns the stage on.
 */
#include "engine/renderstage/RenderStage.h"

#include "engine/log/Log.h"

namespace ZEPH
{
void RenderStage::setEnable(bool enable)
{
    if (enable == m_bEnabled)
        return;
    if (!enable)
    {
        m_bEnabled = false;
        return;
    }
    if (initialize())
    {
        m_bEnabled = true;
        return;
    }
    ZEPH_LOG_ERROR("CHECK_ERROR('%s') at line %d in %s\n", "initialize()", 40, "ZEPH::RenderStage::setEnable");
}
}
