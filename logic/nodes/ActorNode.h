#pragma once

#include "engine/math/Color.h"
#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/BodilessNode.h"
#include "logic/nodes/RenderList.h"

namespace ZEPH
{
class ActorObject;
}

namespace QUADRON
{
// An animated actor placed in the instance tree. The node holds an actor of its template while
// it is in a scene and the template made one; the render list holds exactly the nodes with an
// actor, whose world transforms the render tick copies to them every frame. Alpha, merged
// rendering and forced low-quality rendering persist on the node across actors.
class ActorNode : public BodilessNode
{
public:
    using List = RenderList<ActorNode>;

    ActorNode() = default;
    ~ActorNode() override;

    // Declares the class "ActorNode" (after MovableNode), its property and script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void notification(std::int32_t code, bool reversed) override;

    // A new node without parent with the template set; returned also when no actor was made.
    static ActorNode* Load(const ZEPH::String& actorTemplate);
    // A different name drops the held actor, stores and reports the name and, in a scene, makes
    // a new actor with the node's alpha; the merge and low-quality switches reach a new actor
    // only on scene entry.
    void setActorTemplate(const ZEPH::String& actorTemplate);
    const ZEPH::String& getActorTemplate() const { return m_strActorTemplate; }
    // The actor template, which scripts set, and what the actor keeps for their calls (the skills
    // and body-part changes it queues while it loads).
    std::size_t setterTextBytes() const override;
    // What playSkill, useBodyPart or unloadBodyPart may add to that beyond its texts.
    std::size_t queuedCallAddBytes() const;

    // Each forwards to the actor when there is one; the setters also store their value.
    void playSkill(const ZEPH::String& skill);
    void setAlpha(float alpha);
    void useBodyPart(const ZEPH::String& master, const ZEPH::String& slave, std::int32_t value);
    void unloadBodyPart(const ZEPH::String& master, const ZEPH::String& slave);
    void setDefaultColor(bool flash, bool children);
    void setNaturalColor(const ZEPH::Color& colour, bool flash, std::int32_t time, bool children);
    void setMergeActor(bool merge);
    void setUseForceLowRender(bool on);

    // Copies every listed node's world position, orientation and scale to its actor.
    static void RenderTick();

    ZEPH::ActorObject* getActor() const { return m_pActor; }
    float getAlpha() const { return m_fAlpha; }
    bool isMergeActor() const { return m_bMergeActor; }
    bool isForceLowRender() const { return m_bForceLowRender; }
    std::int32_t getListIndex() const { return m_renderSlot.index; }
    List::Slot& renderSlot() { return m_renderSlot; }

private:
    void handleNotification(std::int32_t code);
    // Makes the actor with the node's alpha and lists the node; false when none was made.
    bool makeActor();
    void dropActor();

    float m_fAlpha = 1.0f;
    ZEPH::ActorObject* m_pActor = nullptr;
    ZEPH::String m_strActorTemplate;
    List::Slot m_renderSlot;
    bool m_bForceLowRender = false;
    bool m_bMergeActor = false;
};
}
