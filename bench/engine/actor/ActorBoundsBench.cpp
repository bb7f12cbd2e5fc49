// The world boxes of 500 dressed actors of five entities each (one skin, four static meshes)
// through GetBoundingBox, against merging the boxes of the same entities in a plain loop over a
// list made beforehand. Target: at most 1.5x.
#include "bench/support/BenchRootPaths.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kDressedActors = 500;

const char* const kDressedTemplate = R"(<Actor name="dressed" Skeleton="figure.skel">
  <BodyParts>
    <BodyPart MasterName="body" SlaveName="coat" DefaultUse="true"><Skin MeshName="coat.skin"/></BodyPart>
    <BodyPart MasterName="head" SlaveName="hat" DefaultUse="true"><StaticMesh><FileName value="a.mesh"/></StaticMesh>
      <StaticMesh><FileName value="b.mesh"/></StaticMesh></BodyPart>
    <BodyPart MasterName="hand" SlaveName="sword" DefaultUse="true"><StaticMesh><FileName value="c.mesh"/>
      <Position_X value="0.5"/></StaticMesh></BodyPart>
    <BodyPart MasterName="back" SlaveName="shield" DefaultUse="true"><StaticMesh><FileName value="d.mesh"/>
      <yaw value="30"/></StaticMesh></BodyPart>
  </BodyParts>
</Actor>)";

void writeBenchFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every entity of the actor's body parts, as a caller that kept them would hold them.
std::vector<ZEPH::ModelEntity*> entitiesOfActor(const ZEPH::ActorObject& actor)
{
    std::vector<ZEPH::ModelEntity*> entities(actor.m_skinnedEntities.begin(), actor.m_skinnedEntities.end());
    for (const auto& [master, part] : actor.m_bodyParts)
        for (const ZEPH::ActorObject::Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                entities.push_back(mesh.entity);
    return entities;
}

void GetBoundingBoxOfDressedActorsVersusAPlainMerge(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelorin-bench-actor-bounds";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> skeleton = AnimationStreamBytes::kThreeBoneSkeleton;
    writeBenchFile(folder / "figure.skel", std::string(skeleton.begin(), skeleton.end()));
    ZEPH::MeshRecord record;
    record.palette = {0, 1, 2};
    record.texture.clear();
    writeBenchFile(folder / "coat.skin", ZEPH::meshStream(3, {record}, true));
    ZEPH::MeshRecord plain;
    plain.texture.clear();
    for (const char* mesh : {"a.mesh", "b.mesh", "c.mesh", "d.mesh"})
        writeBenchFile(folder / mesh, ZEPH::meshStream(2, {plain}));
    std::ofstream(folder / "dressed.actor") << kDressedTemplate;

    ZEPH::Singleton<ZEPH::Root>::create();
    {
        Bench::BenchRootPaths roots(folder.string().c_str());
        ZEPH::FileResourceManager files("benchgame");
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::ActorManager* manager = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorTemplateData* data = manager->getTemplateManager()->GetActorTemplateData("dressed.actor", true);
        std::vector<ZEPH::ActorObject*> actors;
        std::vector<std::vector<ZEPH::ModelEntity*>> entities;
        for (int i = 0; i < kDressedActors; ++i)
        {
            auto* actor = new ZEPH::ActorObject(false, true, i, false, false);
            manager->insertLiveActor(actor);
            actor->prepare(data, false, false, false, false, true);
            actor->GetSceneNode()->setLocalPosition(ZEPH::Vector3(float(i % 25), 0.0f, float(i / 25)));
            actors.push_back(actor);
            entities.push_back(entitiesOfActor(*actor));
        }
        if (entities.front().size() != 5)
            state.SkipWithError("an actor does not wear five entities");

        Clock::duration ours{}, reference{};
        float sink = 0.0f;
        for (auto _ : state)
        {
            auto start = Clock::now();
            for (ZEPH::ActorObject* actor : actors)
                sink += actor->GetBoundingBox(true, true, true).vMax.x;
            ours += Clock::now() - start;
            start = Clock::now();
            for (const std::vector<ZEPH::ModelEntity*>& list : entities)
            {
                ZEPH::Box box;
                for (ZEPH::ModelEntity* entity : list)
                    box.merge(entity->getWorldBoundingBox(false));
                sink += box.vMax.x;
            }
            reference += Clock::now() - start;
        }
        benchmark::DoNotOptimize(sink);
        const double calls = static_cast<double>(state.iterations()) * kDressedActors;
        state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / calls;
        state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(reference).count() / calls;
        state.counters["ratio"] =
            std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(reference).count();

        for (ZEPH::ActorObject* actor : actors)
            manager->DestroyActor(actor);
        manager->preUpdateActors();
        manager->DestroyDelayActors(true);
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        ZEPH::Singleton<ZEPH::AnimManager>::destroy();
        ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
    }
    ZEPH::Singleton<ZEPH::Root>::destroy();
    std::filesystem::remove_all(folder);
}

BENCHMARK(GetBoundingBoxOfDressedActorsVersusAPlainMerge)->Unit(benchmark::kMillisecond);
}
