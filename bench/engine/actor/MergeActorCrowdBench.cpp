// A crowd of 100 visible actors of one template of 30 bones and one skin, playing one skill,
// through a frame of the manager's passes (preUpdateActors, UpdateActors, RenderActors): merged
// into five merge actors, whose hosts pose once for twenty members and whose renders take the
// members' matrices, against the same actors each posing and submitting its own skin. Counters:
// the draws each side makes a frame (a merged render with instances, or an actor's skin entity).
// Target: at most 0.4x, with 5 draws a sub-mesh instead of 100.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorObject.h"
#include "engine/actor/MergeActor.h"
#include "engine/actor/MergeActorManager.h"
#include "engine/actor/MergeActorSkinRender.h"
#include "engine/actor/SkillPlayInfo.h"
#include "engine/scene/CameraMain.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <vector>

namespace
{
constexpr int kActors = 100;
constexpr std::uint32_t kBones = 30;
constexpr std::int32_t kFrameMs = 16;

void writeCrowdFigure(const std::filesystem::path& folder)
{
    Bench::writeBoneChain(folder / "crowd.skel", kBones);
    Bench::writeTurnAnimation(folder / "walk.anim", kBones);
    // A game's skin names its texture, which both sides bind.
    ZEPH::MeshRecord skin;
    skin.texture = "crowd.png";
    for (std::uint32_t b = 0; b < kBones; ++b)
        skin.palette.push_back(b);
    Bench::writeBenchFile(folder / "crowd.skin", ZEPH::meshStream(3, {skin}, true));
    Bench::writeBenchFile(folder / "crowd.png", "texture");
    std::ofstream(folder / "crowd.actor")
        << "<Actor name=\"crowd\" Skeleton=\"crowd.skel\"><BodyParts><BodyPart MasterName=\"body\" "
           "SlaveName=\"suit\" DefaultUse=\"true\"><Skin MeshName=\"crowd.skin\"/></BodyPart></BodyParts>"
           "<Skills><Skill Name=\"idle\"><Animation Name=\"walk.anim\" Times=\"0\" Length=\"0.5\"/></Skill>"
           "<Skill Name=\"march\"><Animation Name=\"walk.anim\" Times=\"0\" Length=\"0.5\"/></Skill></Skills>"
           "<Anims><Anim Name=\"walk.anim\"/></Anims></Actor>";
}

class Crowd
{
public:
    explicit Crowd(bool merged) : m_world("bench-merge-actor-crowd"), m_camera(ZEPH::Camera::Perspective, false)
    {
        writeCrowdFigure(m_world.folder());
        ZEPH::ActorManager& manager = m_world.start();
        m_world.loadTexturesWithoutDevice();
        ZEPH::Root::Instance()->getRenderSettings().world().actorMergeRender = false;
        ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("crowd.actor", true);
        Bench::aimAtCrowd(m_camera);
        for (int i = 0; i < kActors; ++i)
        {
            ZEPH::ActorObject* actor = Bench::makeCrowdActor(manager, data, i);
            actor->SetPosition(ZEPH::Vector3(0.05f * float(i % 10), 0.0f, 0.05f * float(i / 10)));
            actor->SetMergeActorEnabled(merged);
            ZEPH::SkillPlayInfo info;
            info.SkillName = "march";
            actor->PlaySkill(info);
            m_actors.push_back(actor);
        }
    }
    ~Crowd()
    {
        for (ZEPH::ActorObject* actor : m_actors)
            ZEPH::ActorManager::Instance()->DestroyActor(actor);
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
        ZEPH::ActorManager::Instance()->Release();
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // One frame; the draws it submits.
    std::size_t frame()
    {
        ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
        manager->preUpdateActors();
        manager->UpdateActors(kFrameMs);
        std::size_t draws = 0;
        for (const ZEPH::ActorObject* actor : m_actors)
            draws += actor->m_renderLists.skins.size();
        manager->RenderActors();
        ZEPH::MergeActorManager& registry = *manager->getMergeActorManager();
        std::set<std::int32_t> ids;
        for (const ZEPH::ActorObject* actor : m_actors)
            ids.insert(actor->GetMergeIndex());
        for (const std::int32_t id : ids)
            if (ZEPH::MergeActor* merged = registry.FindMergeActor(id))
                for (const auto& [name, render] : merged->getSkinRenders())
                    draws += render->getInstanceCount() > 0 ? 1 : 0;
        return draws;
    }

private:
    Bench::ActorBenchWorld m_world;
    ZEPH::CameraMain m_camera;
    std::vector<ZEPH::ActorObject*> m_actors;
};

void MergedCrowdVersusSeparateActors(benchmark::State& state)
{
    std::size_t mergedDraws = 0;
    std::size_t separateDraws = 0;
    std::chrono::steady_clock::duration mergedTime{}, separateTime{};
    constexpr int kFrames = 8;
    // One crowd at a time: the managers are singletons.
    for (auto _ : state)
    {
        for (const bool merged : {true, false})
        {
            Crowd crowd(merged);
            crowd.frame();
            crowd.frame();
            const auto start = std::chrono::steady_clock::now();
            std::size_t draws = 0;
            for (int i = 0; i < kFrames; ++i)
                draws = crowd.frame();
            (merged ? mergedTime : separateTime) += std::chrono::steady_clock::now() - start;
            (merged ? mergedDraws : separateDraws) = draws;
        }
    }
    Bench::setSideBySideCounters(state, mergedTime, separateTime, kFrames);
    state.counters["merged_draws"] = double(mergedDraws);
    state.counters["separate_draws"] = double(separateDraws);
}

BENCHMARK(MergedCrowdVersusSeparateActors)->Unit(benchmark::kMillisecond)->Iterations(5);
}
