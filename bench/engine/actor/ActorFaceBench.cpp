// Update of 500 actor faces whose inputs do not change (four plain sub-parts, the face body part
// a static mesh, the clock standing still), against a plain loop doing the same look-ups and
// identity comparisons over the same actors. Target: at most 1.5x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/actor/FaceTestSupport.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorFace.h"
#include "engine/actor/ActorFaceSubPart.h"
#include "engine/actor/ActorObject.h"
#include "engine/debug/GameClock.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <vector>

namespace
{
// Gives each actor a face with four textured sub-parts, updates it once untimed, then times
// further updates against a hand-written round of look-ups. The compose counter of the first actor
// is read before and after the timing, to show that the timed updates composed nothing new. The
// game clock's fixed step is set for the run and put back to zero at the end.
constexpr int kFaces = 500;

// The MasterName is the key under which the reference loop finds the part, so the two must change
// together.
const char* const kFaceTemplate = R"(<Actor name="face" Skeleton="figure.skel"><BodyParts>
  <BodyPart MasterName="merge_face" SlaveName="plain" DefaultUse="true"><StaticMesh><FileName value="face.mesh"/>
  </StaticMesh></BodyPart></BodyParts></Actor>)";

// The look-ups of one unchanged face by hand: the face body part's entity, the four sub-parts'
// textures, the model's, each null one replaced, compared with the last ones.
bool unchanged(const ZEPH::ActorObject& actor, const ZEPH::ActorFace& face, ZEPH::Texture* nullTexture,
               const std::array<ZEPH::Texture*, 5>& last)
{
    const auto part = actor.m_bodyParts.find("merge_face");
    // Both checks come before front(), which must not be called on an empty list.
    if (part == actor.m_bodyParts.end() || part->second->staticMeshes.empty())
        return false;
    const ZEPH::ModelEntity* entity = part->second->staticMeshes.front().entity;
    std::array<ZEPH::Texture*, 5> inputs{};
    // Fills slots 0 to 3 from the four sub-parts, leaving slot 4 for the model's texture. The
    // array has five slots, so a higher SubPartCount needs a larger one.
    for (std::size_t i = 0; i < ZEPH::ActorFace::SubPartCount; ++i)
    {
        const ZEPH::SubPartInfo* subPart = face.getSubPart(ZEPH::ActorFace::SubPartNames[i]);
        ZEPH::Texture* texture = subPart != nullptr ? subPart->getCurrentTexture() : nullptr;
        // A missing sub-part and a sub-part without a texture end up the same here: both count as
        // the null texture.
        inputs[i] = texture != nullptr ? texture : nullTexture;
    }
    // The entity may be null, and so may its mesh; either way the model's slot falls back to the
    // null texture.
    const ZEPH::Mesh* mesh = entity != nullptr ? entity->getMesh(0) : nullptr;
    ZEPH::Texture* model = mesh != nullptr ? mesh->getSubMesh(0)->getTexture(0) : nullptr;
    inputs[4] = model != nullptr ? model : nullTexture;
    return inputs == last;
}

void UpdateOfUnchangedFacesVersusAPlainLoop(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-actor-face");
    const std::vector<std::uint8_t> skeleton = AnimationStreamBytes::kThreeBoneSkeleton;
    Bench::writeBenchFile(world.folder() / "figure.skel", std::string(skeleton.begin(), skeleton.end()));
    // A game's mesh names its texture.
    ZEPH::MeshRecord plain;
    plain.texture = "face.png";
    Bench::writeBenchFile(world.folder() / "face.mesh", ZEPH::meshStream(2, {plain}));
    std::ofstream(world.folder() / "face.actor") << kFaceTemplate;
    for (const char* name : {"face.png", "eye.png", "mouth.png", "blush.png", "mark.png"})
        Bench::writeBenchFile(world.folder() / name, "texture");

    ZEPH::ActorManager& manager = world.start();
    HostFaceTextureManager textures;
    ZEPH::GameClock::setFixedStep(1'000'000);
    ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("face.actor", true);
    std::vector<ZEPH::ActorObject*> actors;
    for (int i = 0; i < kFaces; ++i)
    {
        ZEPH::ActorObject* actor = Bench::makeCrowdActor(manager, data, i);
        ZEPH::ActorFace& face = actor->m_face;
        // The texture names carry a # where the files written above have a dot: "eye#png" goes
        // with eye.png.
        face.SetSubPart("eye", "eye#png");
        face.SetSubPart("mouse", "mouth#png");
        face.SetSubPart("cosmetics", "blush#png");
        face.SetSubPart("tattoo", "mark#png");
        // The first update does the one composition, so its cost stays out of the timing.
        face.Update(16);
        actors.push_back(actor);
    }
    // A count of exactly one shows that the face was really composed; with no entity or no
    // composition, the timed updates would measure something else.
    if (actors.front()->m_face.getFaceEntity() == nullptr || actors.front()->m_face.getComposeCount() != 1)
        state.SkipWithError("a face finds no entity");
    ZEPH::Texture* nullTexture = manager.getActorFaceNullTexture();
    std::vector<std::array<ZEPH::Texture*, 5>> last(kFaces);

    int same = 0;
    Bench::timeSideBySide(
        state, kFaces, [&](int i) { actors[std::size_t(i)]->m_face.Update(16); },
        [&](int i) {
            const ZEPH::ActorObject& actor = *actors[std::size_t(i)];
            same += unchanged(actor, actor.m_face, nullTexture, last[std::size_t(i)]) ? 1 : 0;
        },
        [] {});
    benchmark::DoNotOptimize(same);
    // Still one after all timed rounds means that the updates took the unchanged path, which is
    // the one being measured.
    if (actors.front()->m_face.getComposeCount() != 1)
        state.SkipWithError("an unchanged face was composed again");

    for (ZEPH::ActorObject* actor : actors)
        manager.DestroyActor(actor);
    manager.preUpdateActors();
    manager.DestroyDelayActors(true);
    // The step is set by a static call and would outlast this function, reaching benchmarks run
    // later in the same process.
    ZEPH::GameClock::setFixedStep(0);
}

BENCHMARK(UpdateOfUnchangedFacesVersusAPlainLoop)->Unit(benchmark::kMillisecond);
}
