/*
 * Runs an actor's UI frame, UpdateForUI, on the GLES2 renderer fixture and checks what it draws,
 * empties and changes. Renderables without geometry write names into a log, so draws show up as
 * strings in order. Three render queues registered with the scene manager show whether the frame
 * emptied them and whether it altered the scene material's blending. Each test builds the world,
 * the queues and the log before its actors, and destroys the actors by hand before those locals
 * go.
 */
#include "tests/engine/actor/ActorEntitiesTestSupport.h"
#include "tests/engine/gles2/GLES2TestSupport.h"

#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// A renderable that writes a name into a shared log each time it is drawn, instead of drawing
// (it has no geometry); without a log it only keeps its place in the queue.
class LoggedRenderable : public Renderable
{
public:
    // The log is borrowed and must outlive every draw. The queue goes straight to the base class
    // and may be null, as the skin entity below passes it.
    LoggedRenderable(RenderQueue* queue, std::string name, std::vector<std::string>* log)
        : Renderable(queue), m_name(std::move(name)), m_log(log)
    {
    }
    void render(Renderer&) override
    {
        if (m_log != nullptr)
            m_log->push_back(m_name);
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// A skin entity whose one renderable writes the entity's name into a shared log each time the
// frame draws what it queued.
class LoggingSkinEntity : public SkinedEntity
{
public:
    LoggingSkinEntity(std::string name, std::vector<std::string>& log)
    {
        m_renderables.push_back(new LoggedRenderable(nullptr, std::move(name), &log));
    }
};

// The scene manager's UI queues, each holding one renderable over its own material. The
// renderables draw nothing, so a test sees what the frame changed, drew and emptied;
// "SkinnedMeshSpecial" is left out, which the frame skips.
class UIQueues
{
public:
    UIQueues()
    {
        SceneManager* scene = Singleton<SceneManager>::create();
        for (const char* name : {"Scene", "EffectSpecial", "Bloom"})
        {
            auto queue = std::make_unique<RenderQueue>(name);
            m_materials.push_back(Material::create(String(name) + " material"));
            auto renderable = std::make_unique<LoggedRenderable>(queue.get(), name, nullptr);
            renderable->setMaterial(m_materials.back().get());
            m_renderables.push_back(std::move(renderable));
            // The scene manager gets a bare pointer while m_queues keeps the ownership, so its
            // list has to be cleared before the queues are freed.
            scene->getRenderQueues().push_back(queue.get());
            m_queues.push_back(std::move(queue));
        }
        refill();
    }
    // The queues drop their renderables, the scene manager drops the queues, and then the
    // singletons go. All of this runs before the members are freed, so neither list is left
    // pointing at a freed object.
    ~UIQueues()
    {
        for (auto& queue : m_queues)
            queue->clearRenderables();
        SceneManager::Instance()->getRenderQueues().clear();
        Singleton<SceneManager>::destroy();
        Singleton<CameraManager>::destroy();
    }
    // A UI frame leaves the queues empty, so a second frame needs this call first; otherwise
    // finding them empty afterwards would prove nothing.
    void refill()
    {
        for (std::size_t i = 0; i < m_queues.size(); ++i)
            m_queues[i]->addRenderable(m_renderables[i].get());
    }
    bool allEmpty() const
    {
        for (const auto& queue : m_queues)
            if (!queue->getRenderables().empty())
                return false;
        return true;
    }
    // Index 0 is the material of "Scene", the first name in the constructor's list; reordering
    // that list would make this read another queue's blending.
    const BlendState::BlendDesc& sceneBlend() const { return m_materials[0]->getBlendState()->getDesc(); }

private:
    // Members are freed in reverse order: the renderables first, then the materials they were
    // given by raw pointer, then the queues they were built with.
    std::vector<std::unique_ptr<RenderQueue>> m_queues;
    std::vector<Ref<Material>> m_materials;
    std::vector<std::unique_ptr<Renderable>> m_renderables;
};

class ActorUIFrame : public GLES2RendererTest
{
};

// A prepared synchronous UI-frame actor whose one skin entity is a logging one.
ActorObject* loggingActor(const ActorWorld& world, const std::string& name, std::vector<std::string>& log)
{
    ActorObject* actor = ActorWorld::makeActor(true);
    actor->prepare(world.templateOf("figure.actor"), false, false, false, false, true);
    actor->m_skinnedEntities.insert(new LoggingSkinEntity(name, log));
    return actor;
}
}

TEST_F(ActorUIFrame, TheQueuesAreDrawnAndEmptiedAndAPausedActorStillDraws)
{
    ActorWorld world;
    UIQueues queues;
    std::vector<std::string> log;
    ActorObject* actor = loggingActor(world, "figure", log);
    Camera* camera = Camera::getActiveCamera();
    actor->UpdateForUI(16, camera);
    EXPECT_TRUE(queues.allEmpty());
    EXPECT_EQ(log, std::vector<std::string>{"figure"});

    queues.refill();
    actor->m_bTimePaused = true;
    actor->UpdateForUI(16, camera);
    EXPECT_TRUE(queues.allEmpty());
    // One entry a frame: had the pause stopped the drawing, the size would still be 1.
    EXPECT_EQ(log.size(), 2u);
    ActorWorld::destroyActor(actor);
}

TEST_F(ActorUIFrame, AHiddenActorOnlyMovesYetTheQueuesAreDrawn)
{
    ActorWorld world;
    UIQueues queues;
    std::vector<std::string> log;
    ActorObject* actor = loggingActor(world, "figure", log);
    actor->m_bHidden = true;
    // Set while the actor is hidden; the frame must still carry it to the scene node although the
    // skin logs nothing.
    actor->SetPosition(Vector3(3.0f, 0.0f, 0.0f));
    actor->UpdateForUI(16, Camera::getActiveCamera());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(queues.allEmpty());
    EXPECT_EQ(actor->getSceneNode()->getWorldPosition(), Vector3(3.0f, 0.0f, 0.0f));
    ActorWorld::destroyActor(actor);
}

TEST_F(ActorUIFrame, AChildIsDrawnBeforeItsParentSubmits)
{
    ActorWorld world;
    UIQueues queues;
    std::vector<std::string> log;
    ActorObject* parent = loggingActor(world, "parent", log);
    ActorObject* child = loggingActor(world, "child", log);
    ASSERT_TRUE(parent->AttachChild(child, {}, {}));
    // Only the parent is updated by the test; the child's frame runs from within that call, and
    // its entry lands in the log first.
    parent->UpdateForUI(16, Camera::getActiveCamera());
    EXPECT_EQ(log, (std::vector<std::string>{"child", "parent"}));
    parent->DetachChild(child);
    ActorWorld::destroyActor(child);
    ActorWorld::destroyActor(parent);
}

TEST_F(ActorUIFrame, OnlyTheListedTemplateNamesKeepTheWindowsAlpha)
{
    struct Case
    {
        const char* file;
        bool changed;
    };
    // The match is exact, including case: "Stairs.actor" changes the blending and "stairs.actor"
    // does not.
    for (const Case& c : {Case{"Stairs.actor", true}, Case{"stairs.actor", false}, Case{"Light14.actor", true}})
    {
        SCOPED_TRACE(c.file);
        // World and queues are built afresh for each case, so blending changed by one case cannot
        // still be on the material in the next.
        ActorWorld world;
        UIQueues queues;
        std::vector<std::string> log;
        ActorObject* actor = loggingActor(world, "figure", log);
        // Replaced after prepare, so each case runs the same figure template and differs only in
        // the name.
        actor->m_actorFileName = c.file;
        actor->UpdateForUI(16, Camera::getActiveCamera());
        const BlendState::BlendDesc& desc = queues.sceneBlend();
        EXPECT_EQ(desc.blendEnable, c.changed);
        // With additive blending, factors 0 and 1 keep the alpha already in the target: 0.5 drawn
        // over 1.0 gives 0.5 * 0 + 1.0 * 1 = 1.0. With factors 1 and 0 the drawn alpha replaces it
        // and the result is 0.5.
        EXPECT_EQ(desc.srcAlphaBlend, c.changed ? BlendState::BF_ZERO : BlendState::BF_ONE);
        EXPECT_EQ(desc.dstAlphaBlend, c.changed ? BlendState::BF_ONE : BlendState::BF_ZERO);
        ActorWorld::destroyActor(actor);
    }
}
