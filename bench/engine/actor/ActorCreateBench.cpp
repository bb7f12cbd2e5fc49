// 200 actors of the sample player, its template cached, created synchronously through the actor
// manager, against making the same animated figures directly through the engine's managers: the
// skin from the mesh manager, the skeleton from the skeleton manager, the template's two
// animations from the animation manager, an animation blender on the skeleton, one entity with
// its renderables and texture, and a node each. That is what a user would make for the figure
// without the actor: a bare skinned entity could neither play the actor's skills nor be drawn.
// The skin's texture loads as the sample ships it, and the skin, skeleton and animations stay
// loaded throughout. Only the creation is timed; both sides are torn down untimed.
// That row is kept for information. The target row's hand side also does what the actor's
// features need beyond the figure, as a user would write them with the standard library: one
// access check of the actor file (a file written just before is seen), the template found by
// name in a map, a record holding the template's skills and the skill playing, the upper-body
// bones named to the skeleton, the body part kept by name, the skin drawn with the actor's skin
// material, the actor's node under a root with the skin's node under it, and the actor in a
// registry.
// Target: at most 1.5x (SyncActorsVersusHandMadeActors).
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"

#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/SceneNode.h"
#include "engine/util/PathUtil.h"
#include "platform/text/Locale.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kActors = 200;
constexpr const char* kAnimations[] = {"player_idle.anim", "player_walk.anim"};

struct DirectSkin
{
    std::unique_ptr<ZEPH::SceneNode> node;
    std::unique_ptr<ZEPH::AnimBlender> blender;
    std::unique_ptr<ZEPH::SkinedEntity> entity;
    ZEPH::Mesh* mesh = nullptr;
    ZEPH::Skeleton* skeleton = nullptr;
    std::vector<ZEPH::Animation*> animations;
};

// The figure on that node, with that material where one is given.
void buildSkin(DirectSkin& skin, ZEPH::SceneNode* node, const ZEPH::Ref<ZEPH::Material>& material)
{
    skin.skeleton = static_cast<ZEPH::Skeleton*>(
        ZEPH::SkeletonManager::Instance()->createOrRetrieve("player.skel", ZEPH::Resource::Automatic));
    skin.skeleton->load();
    for (const char* name : kAnimations)
    {
        auto* animation = static_cast<ZEPH::Animation*>(
            ZEPH::AnimManager::Instance()->createOrRetrieve(name, ZEPH::Resource::Automatic));
        animation->load();
        skin.animations.push_back(animation);
    }
    skin.blender = std::make_unique<ZEPH::AnimBlender>(skin.skeleton);
    skin.mesh = ZEPH::MeshManager::Instance()->createSkinnedMesh("player.skin", false, false, false);
    skin.mesh->load();
    skin.entity = std::make_unique<ZEPH::SkinedEntity>(node);
    skin.entity->setSkeleton(skin.skeleton);
    skin.entity->setSkinMeshes(skin.mesh, nullptr, nullptr);
    if (material)
        skin.entity->setMaterial(material);
    skin.entity->setAnimBlender(skin.blender.get());
    // Drawable and textured, as the actor's skin is once created.
    skin.entity->createRenderable(false, true);
    skin.entity->prepareTexture(true, "DirectSkin", -1);
}

DirectSkin makeDirectSkin()
{
    DirectSkin skin;
    skin.node = std::make_unique<ZEPH::SceneNode>();
    buildSkin(skin, skin.node.get(), ZEPH::Ref<ZEPH::Material>());
    return skin;
}

void releaseDirectSkin(DirectSkin& skin)
{
    skin.entity.reset();
    skin.blender.reset();
    for (ZEPH::Animation* animation : skin.animations)
        ZEPH::AnimManager::Instance()->releaseResource(animation, false);
    ZEPH::MeshManager::Instance()->releaseResource(skin.mesh, false);
    ZEPH::SkeletonManager::Instance()->releaseResource(skin.skeleton, false);
}

// What a user keeps of an actor's template: read once, found by the actor file's name. Names are
// held as the skeleton's look-ups take them.
struct HandTemplate
{
    std::vector<ZEPH::String> skills;
    ZEPH::String upperRootBone;
    ZEPH::String upperRootParentBone;
    ZEPH::String masterName;
    ZEPH::String slaveName;
};

struct HandBodyPart
{
    ZEPH::String slaveName;
    ZEPH::SkinedEntity* entity = nullptr;
};

// An actor made by hand: its node under the actors' root, the figure on a node under it, its
// body part by name, and the template's skills with the one playing (none yet).
struct HandActor
{
    const HandTemplate* base = nullptr;
    const ZEPH::String* playingSkill = nullptr;
    float skillTime = 0.0f;
    ZEPH::SceneNode* node = nullptr;
    DirectSkin figure;
    std::map<ZEPH::String, HandBodyPart> bodyParts;
};

struct HandActors
{
    std::string actorFile;
    std::map<std::string, HandTemplate, std::less<>> templates;
    ZEPH::Ref<ZEPH::Material> skinMaterial;
    ZEPH::SceneNode root;
    std::unordered_set<HandActor*> live;
};

// The cheapest look that sees a file written just before: access reads no status (a stat of
// the same path takes ~200 ns more here).
bool isReadableFile(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

HandActor* makeHandActor(HandActors& actors, std::string_view name)
{
    if (!isReadableFile(actors.actorFile))
        return nullptr;
    const auto found = actors.templates.find(name);
    if (found == actors.templates.end())
        return nullptr;
    auto* actor = new HandActor;
    actor->base = &found->second;
    actor->node = actors.root.createChild();
    buildSkin(actor->figure, actor->node->createChild(), actors.skinMaterial);
    ZEPH::Skeleton& skeleton = *actor->figure.skeleton;
    if (const ZEPH::Bone* bone = skeleton.getBone(actor->base->upperRootBone))
        skeleton.setUpperRootBone(*bone);
    if (const ZEPH::Bone* bone = skeleton.getBone(actor->base->upperRootParentBone))
        skeleton.setUpperRootParentBone(*bone);
    actor->bodyParts.emplace(actor->base->masterName,
                             HandBodyPart{actor->base->slaveName, actor->figure.entity.get()});
    actors.live.insert(actor);
    return actor;
}

void destroyHandActor(HandActors& actors, HandActor* actor)
{
    actors.live.erase(actor);
    releaseDirectSkin(actor->figure);
    actors.root.destroyChild(actor->node);
    delete actor;
}

// The sample player's files in the world's folder, its template cached.
ZEPH::ActorManager& startWithSamplePlayer(Bench::ActorBenchWorld& world)
{
    for (const char* file : {"player.skel", "player.skin", "player_idle.anim", "player_walk.anim"})
        std::filesystem::copy_file(std::filesystem::path(PELORIN_SAMPLE_ACTOR_DIR) / file, world.folder() / file,
                                   std::filesystem::copy_options::overwrite_existing);
    // The figure and its skin's texture, as the sample ships them.
    for (const char* file : {"player.actor", "player.png"})
        std::filesystem::copy_file(std::filesystem::path(PELORIN_SAMPLE_ACTOR_SOURCES) / file, world.folder() / file,
                                   std::filesystem::copy_options::overwrite_existing);

    ZEPH::ActorManager& manager = world.start();
    world.loadTexturesWithoutDevice();
    // As the root's start-up does: under a UTF-8 locale paths reach the system unconverted.
    ZEPH::PathUtil::utf8Locale = Platform::Locale::setUtf8();
    manager.getTemplateManager()->GetActorTemplateData("player.actor", true);
    return manager;
}

void destroyActors(ZEPH::ActorManager& manager, std::vector<ZEPH::ActorObject*>& actors)
{
    for (ZEPH::ActorObject* actor : actors)
        manager.DestroyActor(actor);
    manager.preUpdateActors();
    manager.DestroyDelayActors(true);
    actors.clear();
}

// Times kActors actors through the manager against kActors of what makeOne makes, each torn
// down untimed by destroyOne.
template <typename MakeOne, typename DestroyOne>
void timeAgainstActors(benchmark::State& state, ZEPH::ActorManager& manager, MakeOne makeOne, DestroyOne destroyOne)
{
    Clock::duration ours{}, reference{};
    std::vector<ZEPH::ActorObject*> actors;
    std::vector<decltype(makeOne())> made;
    actors.reserve(kActors);
    made.reserve(kActors);
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (int i = 0; i < kActors; ++i)
            actors.push_back(
                manager.CreateActorWithDefaults("player.actor", "", false, false, false, true, true, true));
        ours += Clock::now() - start;
        start = Clock::now();
        for (int i = 0; i < kActors; ++i)
            made.push_back(makeOne());
        reference += Clock::now() - start;

        destroyActors(manager, actors);
        for (auto& one : made)
            destroyOne(one);
        made.clear();
    }
    Bench::setSideBySideCounters(state, ours, reference, kActors);
}

void SyncActorsVersusDirectSkins(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-actor-create");
    ZEPH::ActorManager& manager = startWithSamplePlayer(world);
    // The skin, skeleton and animations stay loaded between iterations, as in a game whose actors
    // come and go: otherwise the side that runs first would read the files again each time.
    DirectSkin held = makeDirectSkin();
    timeAgainstActors(state, manager, makeDirectSkin, releaseDirectSkin);
    releaseDirectSkin(held);
}

void SyncActorsVersusHandMadeActors(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-actor-create-fair");
    ZEPH::ActorManager& manager = startWithSamplePlayer(world);
    DirectSkin held = makeDirectSkin();

    HandActors hand;
    hand.actorFile = (world.folder() / "player.actor").string();
    // The template as the sample's file gives it, and the material the actor draws its skin with.
    ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("player.actor", true);
    HandTemplate& base = hand.templates["player.actor"];
    for (const auto& skill : data->Skills)
        base.skills.push_back(skill.first);
    base.upperRootBone = data->UpperRootBone;
    base.upperRootParentBone = data->UpperRootParentBone;
    const ZEPH::ActorTemplateRecords::BodyPart& part = *data->BodyParts.begin()->second;
    base.masterName = part.MasterName;
    base.slaveName = part.SlaveName;
    std::vector<ZEPH::ActorObject*> sample{
        manager.CreateActorWithDefaults("player.actor", "", false, false, false, true, true, true)};
    hand.skinMaterial = sample.front()->FindSkinEntityByMesh("player.skin")->getMaterial();
    destroyActors(manager, sample);

    timeAgainstActors(
        state, manager, [&hand] { return makeHandActor(hand, "player.actor"); },
        [&hand](HandActor* actor) { destroyHandActor(hand, actor); });
    releaseDirectSkin(held);
}

BENCHMARK(SyncActorsVersusDirectSkins)->Unit(benchmark::kMillisecond);
BENCHMARK(SyncActorsVersusHandMadeActors)->Unit(benchmark::kMillisecond);
}
