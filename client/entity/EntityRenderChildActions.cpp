/*
 * Plays an action on a child actor at speed 1, on its upper channel or as a skill, after stopping
 * what ran there; no action event is queued.
 */
#include "client/entity/EntityRender.h"

#include "engine/actor/SkillPlayInfo.h"

namespace QUADRON
{
void EntityRender::playChildAction(ZEPH::ActorObject& child, const ZEPH::String& action, bool upper)
{
    if (upper)
    {
        m_actors->stopUpperAnim(child);
        ZEPH::UpperAnimPlayInfo info;
        info.SkillName = action;
        info.Speed = 1.0f;
        m_actors->playUpperAnim(child, info);
        return;
    }
    m_actors->stopSkill(child, true, false);
    ZEPH::SkillPlayInfo info;
    info.SkillName = action;
    info.Speed = 1.0f;
    m_actors->playSkill(child, info);
}
}
