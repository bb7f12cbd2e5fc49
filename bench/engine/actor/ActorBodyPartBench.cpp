// 200 actors of one cached template prepared synchronously, each wearing one skin, then
// destroyed, against making the same skinned entities directly: the mesh from the mesh manager,
// a node, the entity with the skeleton and the mesh, its renderables and textures asked for,
// then all of it released. Target: at most 1.5x.
#include "bench/support/BenchRootPaths.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/Skeleton.h"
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
// Actors made per side in each iteration, and the factor that turns the summed times into a cost
// for one actor.
constexpr int kActors = 200;

// The file names in here must match those the benchmark writes to its folder, figure.skel and
// coat.skin, since both are looked up by name.
const char* const kTemplate = R"(<Actor name="figure" Skeleton="figure.skel">
  <BodyParts><BodyPart MasterName="body" SlaveName="coat" DefaultUse="true"><Skin MeshName="coat.skin"/></BodyPart>
  </BodyParts>
</Actor>)";

void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before anything reads it. Binary mode keeps the bytes from newline translation.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Times one batch from construction to destruction. The vector's storage is reserved before the
// clock starts, so its allocation is not counted.
Clock::duration actors(ZEPH::ActorTemplateData* data)
{
    ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
    std::vector<ZEPH::ActorObject*> made;
    made.reserve(kActors);
    const auto start = Clock::now();
    for (int i = 0; i < kActors; ++i)
    {
        auto* actor = new ZEPH::ActorObject(false, true, i, false, false);
        manager->insertLiveActor(actor);
        actor->prepare(data, false, false, false, false, true);
        made.push_back(actor);
    }
    // Destruction takes two steps: each actor is handed to the manager's delayed list, then the
    // list is worked off. Both lie before the clock is read, as the reference's releases do.
    for (ZEPH::ActorObject* actor : made)
        manager->moveToDelayDestroy(actor);
    manager->DestroyDelayActors(false);
    return Clock::now() - start;
}

// The skeleton is borrowed and stays the caller's. Each child node made under root is destroyed
// again here, so every iteration starts with the same root.
Clock::duration directEntities(ZEPH::Skeleton* skeleton, ZEPH::SceneNode& root)
{
    ZEPH::MeshManager* meshes = ZEPH::MeshManager::Instance();
    std::vector<std::pair<ZEPH::SkinedEntity*, ZEPH::Mesh*>> made;
    made.reserve(kActors);
    const auto start = Clock::now();
    for (int i = 0; i < kActors; ++i)
    {
        ZEPH::Mesh* mesh = meshes->createSkinnedMesh("coat.skin", false, false, false);
        mesh->load();
        auto* entity = new ZEPH::SkinedEntity(root.createChild());
        entity->setSkeleton(skeleton);
        entity->setSkinMeshes(mesh, nullptr, nullptr);
        entity->createRenderable(false, true);
        entity->prepareTexture(true, "bench", -1);
        made.emplace_back(entity, mesh);
    }
    for (auto& [entity, mesh] : made)
    {
        // The node is reached through the entity, so it has to go before the delete. The mesh is
        // released last, once the entity that was given it is gone, one release for each
        // createSkinnedMesh above.
        root.destroyChild(entity->getSceneNode());
        delete entity;
        meshes->releaseResource(mesh, false);
    }
    return Clock::now() - start;
}

void SynchronousActorsWithSkinsVersusDirectEntities(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelorin-bench-actor-body-parts";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> skeleton = AnimationStreamBytes::kThreeBoneSkeleton;
    writeBytes(folder / "figure.skel", std::string(skeleton.begin(), skeleton.end()));
    ZEPH::MeshRecord record;
    record.palette = {0, 1, 2};
    record.texture.clear();
    writeBytes(folder / "coat.skin", ZEPH::meshStream(3, {record}, true));
    std::ofstream(folder / "figure.actor") << kTemplate;

    // Root is created outside the inner block and destroyed after it, so the resource roots, file
    // lookup and scene node declared inside are destructed while it still exists.
    ZEPH::Singleton<ZEPH::Root>::create();
    {
        Bench::BenchRootPaths roots(folder.string().c_str());
        ZEPH::FileResourceManager files("benchgame");
        ZEPH::Singleton<ZEPH::ActorTemplateDataManager>::create();
        ZEPH::Singleton<ZEPH::SkeletonManager>::create();
        ZEPH::Singleton<ZEPH::AnimManager>::create();
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        ZEPH::Singleton<ZEPH::ActorManager>::create();
        // Fetched once ahead of the loop, so looking up the template by name is not part of the
        // measured time.
        ZEPH::ActorTemplateData* data =
            ZEPH::ActorTemplateDataManager::Instance()->GetActorTemplateData("figure.actor", true);
        // Both sides find the skeleton and the skin cached, as the template's later actors do.
        auto* shared = static_cast<ZEPH::Skeleton*>(
            ZEPH::SkeletonManager::Instance()->createOrRetrieve("figure.skel", ZEPH::Resource::Automatic));
        shared->load();
        ZEPH::Mesh* kept = ZEPH::MeshManager::Instance()->createSkinnedMesh("coat.skin", false, false, false);
        kept->load();
        ZEPH::SceneNode root;

        Clock::duration ours{}, reference{};
        // Both sides run in every iteration, so a slow spell of the machine tends to weigh on both
        // sums rather than on one.
        for (auto _ : state)
        {
            ours += actors(data);
            reference += directEntities(shared, root);
        }
        // With 10 iterations this is 2,000 actors, so a sum of 40 ms is reported as 20,000 ns
        // each.
        const double calls = static_cast<double>(state.iterations()) * kActors;
        state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / calls;
        state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(reference).count() / calls;
        // A quotient of the two sums, not a mean of ratios per iteration: 3 ms against 2 ms gives
        // 1.5.
        state.counters["ratio"] =
            std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(reference).count();

        // The mesh and skeleton held through the loop are given back while their managers exist.
        // The managers then go in reverse order of creation.
        ZEPH::MeshManager::Instance()->releaseResource(kept, false);
        ZEPH::SkeletonManager::Instance()->releaseResource(shared, false);
        ZEPH::Singleton<ZEPH::ActorManager>::destroy();
        ZEPH::Singleton<ZEPH::MeshManager>::destroy();
        ZEPH::Singleton<ZEPH::AnimManager>::destroy();
        ZEPH::Singleton<ZEPH::SkeletonManager>::destroy();
        ZEPH::Singleton<ZEPH::ActorTemplateDataManager>::destroy();
    }
    ZEPH::Singleton<ZEPH::Root>::destroy();
    std::filesystem::remove_all(folder);
}

// The unit applies to the library's own time columns, which cover both sides together; the
// counters keep their own units.
BENCHMARK(SynchronousActorsWithSkinsVersusDirectEntities)->Unit(benchmark::kMillisecond);
}
