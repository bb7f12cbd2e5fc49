/*
 * Ties the life of an engine actor to its node's stay in a scene: entering makes the actor from
 * the template, leaving or destroying the node drops it. makeActor and dropActor change the actor
 * pointer and the render list together, and RenderTick relies on that list to copy transforms.
 * Calls on the actor go through ActorNodeActors and do nothing while the node holds none.
 */
#include "logic/nodes/ActorNode.h"

#include "engine/actor/SkillPlayInfo.h"
#include "logic/instance/Scene.h"
#include "logic/nodes/ActorNodeActors.h"

namespace QUADRON
{
namespace
{
const ZEPH::String& templateProperty()
{
    static const ZEPH::String s_name("actorTemplate");
    return s_name;
}
}

// Also takes the node off the render list, which would otherwise keep a pointer to a dead node for
// RenderTick.
ActorNode::~ActorNode() { dropActor(); }

QUADRON_DEFINE_INSTANCE_TYPE(ActorNode, MovableNode, "ActorNode")

void ActorNode::notification(std::int32_t code, bool reversed)
{
    // The base class goes first in forward order and last in reverse, so this class's part always
    // runs on top of the base's.
    if (!reversed)
        MovableNode::notification(code, false);
    handleNotification(code);
    if (reversed)
        MovableNode::notification(code, true);
}

void ActorNode::handleNotification(std::int32_t code)
{
    if (code == 1)
    {
        // makeActor passes on the alpha only; the two switches are applied here, and only to an
        // actor made just now.
        if (makeActor())
        {
            ActorNodeActors& actors = ActorNodeActors::get();
            actors.setMergeActorEnabled(m_pActor, m_bMergeActor);
            actors.setForceLowRender(m_pActor, m_bForceLowRender);
        }
        // The scene is told even when no actor could be made.
        if (getScene() != nullptr)
            getScene()->onNodeEnter(this);
    }
    else if (code == 2)
    {
        dropActor();
    }
}

bool ActorNode::makeActor()
{
    ActorNodeActors& actors = ActorNodeActors::get();
    // An actor already held is kept, so a repeated entry neither replaces nor leaks it.
    if (m_pActor != nullptr || !actors.hasManager())
        return false;
    m_pActor = actors.create(m_strActorTemplate);
    if (m_pActor == nullptr)
        return false;
    actors.setAlpha(m_pActor, m_fAlpha);
    // Listed only once the actor exists; a failed creation leaves the node off the list.
    List::add(this);
    return true;
}

void ActorNode::dropActor()
{
    if (m_pActor == nullptr)
        return;
    List::remove(this);
    ActorNodeActors::get().destroy(m_pActor);
    // The manager deletes the actor later, so the pointer must not be used past this point.
    m_pActor = nullptr;
}

std::size_t ActorNode::setterTextBytes() const
{
    return m_strActorTemplate.size() + (m_pActor != nullptr ? ActorNodeActors::get().scriptKeptBytes(m_pActor) : 0);
}

std::size_t ActorNode::queuedCallAddBytes() const
{
    return m_pActor != nullptr ? ActorNodeActors::get().queuedCallAddBytes(m_pActor) : 0;
}

ActorNode* ActorNode::Load(const ZEPH::String& actorTemplate)
{
    auto* node = new ActorNode();
    node->setActorTemplate(actorTemplate);
    return node;
}

void ActorNode::setActorTemplate(const ZEPH::String& actorTemplate)
{
    // Setting the same name again does not retry a failed creation; entering a scene does.
    if (actorTemplate == m_strActorTemplate)
        return;
    // Must come before makeActor, which refuses while an actor is held. The change is reported in
    // between, when the node has no actor.
    dropActor();
    m_strActorTemplate = actorTemplate;
    markPropertyChanged(templateProperty());
    notifyPropertyChanged(templateProperty(), ZEPH::String());
    if (isInScene())
        makeActor();
}

void ActorNode::playSkill(const ZEPH::String& skill)
{
    // Nothing is remembered: a skill asked for without an actor is not played when one is made
    // later.
    if (m_pActor == nullptr)
        return;
    ZEPH::SkillPlayInfo info;
    info.SkillName = skill;
    info.KeepPreviousEvents = false;
    info.PlayOnChildren = false;
    info.Speed = 1.0f;
    info.StartOffset = 0;
    info.PassValue1 = -1;
    info.PassValue2 = -1;
    info.CameraObjectName = ZEPH::String();
    info.PlaySound = true;
    ActorNodeActors::get().playSkill(m_pActor, info);
}

void ActorNode::setAlpha(float alpha)
{
    // Stored even without an actor, for makeActor to apply to the next one.
    m_fAlpha = alpha;
    if (m_pActor != nullptr)
        ActorNodeActors::get().setAlpha(m_pActor, alpha);
}

void ActorNode::useBodyPart(const ZEPH::String& master, const ZEPH::String& slave, std::int32_t value)
{
    if (m_pActor != nullptr)
        ActorNodeActors::get().useBodyPart(m_pActor, master, slave, value);
}

void ActorNode::unloadBodyPart(const ZEPH::String& master, const ZEPH::String& slave)
{
    if (m_pActor != nullptr)
        ActorNodeActors::get().unloadBodyPart(m_pActor, master, slave);
}

void ActorNode::setDefaultColor(bool flash, bool children)
{
    if (m_pActor != nullptr)
        ActorNodeActors::get().setDefaultColor(m_pActor, flash, children);
}

void ActorNode::setNaturalColor(const ZEPH::Color& colour, bool flash, std::int32_t time, bool children)
{
    if (m_pActor != nullptr)
        ActorNodeActors::get().setNaturalColor(m_pActor, colour, flash, time, children);
}

void ActorNode::setMergeActor(bool merge)
{
    m_bMergeActor = merge;
    if (m_pActor != nullptr)
        ActorNodeActors::get().setMergeActorEnabled(m_pActor, merge);
}

void ActorNode::setUseForceLowRender(bool on)
{
    m_bForceLowRender = on;
    if (m_pActor != nullptr)
        ActorNodeActors::get().setForceLowRender(m_pActor, on);
}

void ActorNode::RenderTick()
{
    ActorNodeActors& actors = ActorNodeActors::get();
    List::forEach([&actors](ActorNode* node) {
        if (node->m_pActor != nullptr)
            actors.setTransform(node->m_pActor, node->getPosition(), node->getWorldQuaternion(), node->getScale());
    });
}
}
