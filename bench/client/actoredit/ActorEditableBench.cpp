// The actor editor's Reload of a two-body-part actor beside what a user would do without the
// editor: create the same actor through the actor manager and destroy the previous one. Two
// files of the same content take turns, so that neither side re-reads a file; both hand the
// destroyed actor to the manager's destroy pass in every iteration.
#include "tests/engine/actor/ActorObjectTestSupport.h"

#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/FontCNRender.h"
#include "client/input/InputSystem.h"
#include "engine/helpergeometry/QueryObjectManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
const std::string kActor = R"(<Actor name="editor" Skeleton="figure.skel">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="coat" DefaultUse="true"><Skin MeshName="coat.skin"/></BodyPart>
    <BodyPart MasterName="head" SlaveName="cap" DefaultUse="true"/>
  </BodyParts>
  <Skills><Skill Name="idle"><Animation Name="walk.anim" Times="0" Length="0.5"/></Skill></Skills>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";
const char* const kNames[] = {"first.actor", "second.actor"};

struct EditorWorld
{
    EditorWorld()
    {
        for (const char* name : kNames)
            world.write(name, kActor);
        ZEPH::Singleton<QUADRON::InputSystem>::create();
    }
    ~EditorWorld()
    {
        ZEPH::Singleton<QUADRON::InputSystem>::destroy();
        ZEPH::Singleton<ZEPH::FontCNRenderManager>::destroy();
    }
    static void destroyPass()
    {
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
    }

    ActorWorld world;
    ZEPH::QueryObjectManager queries;
};

void BM_EditorReload(benchmark::State& state)
{
    EditorWorld world;
    Editor::ActorEditable editor(kNames[0], true);
    std::size_t turn = 0;
    for (auto _ : state)
    {
        editor.Reload(kNames[++turn % 2], true);
        EditorWorld::destroyPass();
        benchmark::DoNotOptimize(editor.getActor());
    }
}
BENCHMARK(BM_EditorReload);

void BM_ManagerCreateActor(benchmark::State& state)
{
    EditorWorld world;
    ZEPH::ActorManager& manager = *ZEPH::ActorManager::Instance();
    const auto create = [&manager](const char* name) {
        return manager.CreateActor(name, "idle", 0, false, false, true, false, true, true, true, true, false);
    };
    ZEPH::ActorObject* actor = create(kNames[0]);
    std::size_t turn = 0;
    for (auto _ : state)
    {
        manager.DestroyActor(actor);
        actor = create(kNames[++turn % 2]);
        EditorWorld::destroyPass();
        benchmark::DoNotOptimize(actor);
    }
}
BENCHMARK(BM_ManagerCreateActor);
}
