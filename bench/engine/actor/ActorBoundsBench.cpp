// The world boxes of 500 dressed actors of five entities each (one skin, four static meshes)
// through GetBoundingBox, against merging the boxes of the same entities in a plain loop over a
// list made beforehand. Target: at most 1.5x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorObject.h"
#include "engine/model/SkinedEntity.h"
#include "engine/scene/SceneNode.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

namespace
{
// Builds a crowd from one actor template written to disk, then times the actors' own box query
// against a hand-written merge over the same entities. The files are written before the manager
// starts, and each actor is prepared and placed before its entity pointers are gathered, so the
// reference side spends no timed work on finding entities. Both sides add one coordinate per box
// to a shared sum, and the actors are destroyed through the manager at the end.
constexpr int kDressedActors = 500;

// The five entities come from here: the coat is the skin, the hat brings two static meshes, the
// sword and the shield one each. A change to the parts must keep that total, which is checked
// before timing.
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
    // The temporary stream is closed at the end of the statement, so the bytes are written out
    // before the engine opens the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every entity of the actor's body parts, as a caller that kept them would hold them.
std::vector<ZEPH::ModelEntity*> entitiesOfActor(const ZEPH::ActorObject& actor)
{
    std::vector<ZEPH::ModelEntity*> entities(actor.m_skinnedEntities.begin(), actor.m_skinnedEntities.end());
    // A static mesh can be without an entity; it is left out because the merge dereferences every
    // pointer in the list.
    for (const auto& [master, part] : actor.m_bodyParts)
        for (const ZEPH::ActorObject::Static_Mesh& mesh : part->staticMeshes)
            if (mesh.entity != nullptr)
                entities.push_back(mesh.entity);
    return entities;
}

void GetBoundingBoxOfDressedActorsVersusAPlainMerge(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-actor-bounds");
    const std::vector<std::uint8_t> skeleton = AnimationStreamBytes::kThreeBoneSkeleton;
    writeBenchFile(world.folder() / "figure.skel", std::string(skeleton.begin(), skeleton.end()));
    // A game's skins and meshes name their textures.
    ZEPH::MeshRecord record;
    record.palette = {0, 1, 2};
    record.texture = "coat.png";
    writeBenchFile(world.folder() / "coat.skin", ZEPH::meshStream(3, {record}, true));
    ZEPH::MeshRecord plain;
    plain.texture = "cloth.png";
    for (const char* mesh : {"a.mesh", "b.mesh", "c.mesh", "d.mesh"})
        writeBenchFile(world.folder() / mesh, ZEPH::meshStream(2, {plain}));
    for (const char* texture : {"coat.png", "cloth.png"})
        writeBenchFile(world.folder() / texture, "texture");
    std::ofstream(world.folder() / "dressed.actor") << kDressedTemplate;

    ZEPH::ActorManager& manager = world.start();
    world.loadTexturesWithoutDevice();
    Bench::ActorBenchWorld::drawActorsApart();
    ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("dressed.actor", true);
    std::vector<ZEPH::ActorObject*> actors;
    std::vector<std::vector<ZEPH::ModelEntity*>> entities;
    for (int i = 0; i < kDressedActors; ++i)
    {
        auto* actor = new ZEPH::ActorObject(false, true, i, false, false);
        manager.insertLiveActor(actor);
        actor->prepare(data, false, false, false, false, true);
        // The crowd stands in rows of 25, the row coming from an integer division: actor 137 gets
        // x = 12 and z = 5.
        actor->GetSceneNode()->setLocalPosition(ZEPH::Vector3(float(i % 25), 0.0f, float(i / 25)));
        actors.push_back(actor);
        // These are raw pointers read from the actor's parts, so they are taken after prepare and
        // must not be used once the actor is destroyed.
        entities.push_back(entitiesOfActor(*actor));
    }
    // One actor stands for the rest, as all are prepared from the same data. SkipWithError does
    // not return, so the teardown below still runs.
    if (entities.front().size() != 5)
        state.SkipWithError("an actor does not wear five entities");

    float sink = 0.0f;
    Bench::timeSideBySide(
        state, kDressedActors,
        [&](int i) { sink += actors[std::size_t(i)]->GetBoundingBox(true, true, true).vMax.x; },
        [&](int i) {
            ZEPH::Box box;
            for (ZEPH::ModelEntity* entity : entities[std::size_t(i)])
                box.merge(entity->getWorldBoundingBox(false));
            sink += box.vMax.x;
        },
        [] {});
    // Keeps the sum in use, so the compiler cannot drop the box work of either side.
    benchmark::DoNotOptimize(sink);

    for (ZEPH::ActorObject* actor : actors)
        manager.DestroyActor(actor);
    manager.preUpdateActors();
    manager.DestroyDelayActors(true);
}

BENCHMARK(GetBoundingBoxOfDressedActorsVersusAPlainMerge)->Unit(benchmark::kMillisecond);
}
