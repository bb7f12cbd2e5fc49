#pragma once

#include "tests/engine/actor/ActorBodyPartTestSupport.h"

#include "engine/model/SkinedEntity.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <string>
#include <vector>

// A skinned entity that counts its deletions, its x-ray queueing and the passes it was switched.
class CountingSkinEntity : public ZEPH::SkinedEntity
{
public:
    explicit CountingSkinEntity(int* deleted = nullptr) : m_pDeleted(deleted) {}
    ~CountingSkinEntity() override
    {
        if (m_pDeleted != nullptr)
            ++*m_pDeleted;
    }
    void addXrayToQueue(ZEPH::RenderQueue*) override { ++xrayQueued; }
    void setXray(bool on, const ZEPH::Vector4& colour) override
    {
        calls.push_back("xray");
        SkinedEntity::setXray(on, colour);
    }
    void setEdge(bool on, const ZEPH::Vector4& colour) override
    {
        calls.push_back("edge");
        SkinedEntity::setEdge(on, colour);
    }

    int xrayQueued = 0;
    std::vector<std::string> calls;

private:
    int* m_pDeleted;
};

// A skinned entity with one renderable of its own, by which a test finds it in the queue it was
// queued into.
class MarkedSkinEntity : public ZEPH::SkinedEntity
{
public:
    MarkedSkinEntity() { m_renderables.push_back(new ZEPH::Renderable(nullptr)); }
    // How many times the entity was queued into the queue since it was last emptied.
    long timesIn(const ZEPH::RenderQueue& queue) const
    {
        return std::count(queue.getRenderables().begin(), queue.getRenderables().end(), m_renderables.front());
    }
};

// A scene manager whose only queue is the normal "Scene" queue, the one shown actors submit to.
class SceneQueueScope
{
public:
    SceneQueueScope() : m_queue("Scene")
    {
        ZEPH::Singleton<ZEPH::SceneManager>::create()->getRenderQueues().push_back(&m_queue);
    }
    ZEPH::RenderQueue& queue() { return m_queue; }
    ~SceneQueueScope()
    {
        ZEPH::SceneManager::Instance()->getRenderQueues().clear();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::Singleton<ZEPH::CameraManager>::destroy();
    }

private:
    ZEPH::RenderQueue m_queue;
};

// The body-part world with a suit: "body.suit" of an opaque skin, a skin of LocalAlpha 0.3, a
// version-4 skin and a hat; "arm.sleeve" of a cuff. Both are worn by default.
class SuitWorld : public BodyPartWorld
{
public:
    SuitWorld()
    {
        writeSkeleton("chain.skel", 4);
        writeSkin("coat.skin", 3, {0, 1, 2, 3});
        writeSkin("glass.skin", 3, {0, 1});
        writeSkin("old.skin", 4, {0, 1});
        writeStaticMesh("hat.mesh");
        writeStaticMesh("cuff.mesh");
        write("suit.actor", suit(""));
        write("faded.actor", suit(" Alpha=\"0.5\""));
    }

    static std::string suit(const std::string& rootAttributes)
    {
        return "<Actor Skeleton=\"chain.skel\"" + rootAttributes + R"(>
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="suit" DefaultUse="true">
      <Skin MeshName="coat.skin"/><Skin MeshName="glass.skin" LocalAlpha="0.3"/><Skin MeshName="old.skin"/>
      <StaticMesh><FileName value="hat.mesh"/></StaticMesh></BodyPart>
    <BodyPart MasterName="arm" SlaveName="sleeve" DefaultUse="true">
      <StaticMesh><FileName value="cuff.mesh"/></StaticMesh></BodyPart>
  </BodyParts>
  <Skills><Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill></Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";
    }

    // A live synchronous actor wearing the suit.
    ZEPH::ActorObject* suited(const char* file = "suit.actor") const
    {
        ZEPH::ActorObject* actor = makeActor(true);
        actor->prepare(templateOf(file), false, false, false, false, true);
        return actor;
    }
};

inline ZEPH::ActorObject::Body_Part_Info& partOf(const ZEPH::ActorObject& actor, const char* master)
{
    return *actor.m_bodyParts.find(master)->second;
}

// The suit's skin entities in template order: coat, glass, old.
inline std::vector<ZEPH::SkinedEntity*> suitSkins(const ZEPH::ActorObject& actor)
{
    std::vector<ZEPH::SkinedEntity*> skins;
    for (const ZEPH::ActorObject::Skin_Mesh& skin : partOf(actor, "body").skins)
        skins.push_back(skin.entity);
    return skins;
}

inline ZEPH::ModelEntity* hatOf(const ZEPH::ActorObject& actor)
{
    return partOf(actor, "body").staticMeshes[0].entity;
}

inline ZEPH::ModelEntity* cuffOf(const ZEPH::ActorObject& actor)
{
    return partOf(actor, "arm").staticMeshes[0].entity;
}
