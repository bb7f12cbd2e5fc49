// 200 actors of the sample player, its template cached, created synchronously through the actor
// manager, against making the same animated figures directly through the engine's managers: the
// skin from the mesh manager, the skeleton from the skeleton manager, the template's two
// animations from the animation manager, an animation blender on the skeleton, one entity with
// its renderables and texture, and a node each. That is what a user would make for the figure
// without the actor: a bare skinned entity could neither play the actor's skills nor be drawn.
// The skin's texture loads as the sample ships it, and the skin, skeleton and animations stay
// loaded throughout. Only the creation is timed; both sides are torn down untimed.
// Target: at most 1.5x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"

#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkeletonManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinedEntity.h"
#include "engine/scene/SceneNode.h"
#include "engine/util/PathUtil.h"
#include "platform/text/Locale.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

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

DirectSkin makeDirectSkin()
{
    DirectSkin skin;
    skin.node = std::make_unique<ZEPH::SceneNode>();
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
    skin.entity = std::make_unique<ZEPH::SkinedEntity>(skin.node.get());
    skin.entity->setSkeleton(skin.skeleton);
    skin.entity->setSkinMeshes(skin.mesh, nullptr, nullptr);
    skin.entity->setAnimBlender(skin.blender.get());
    // Drawable and textured, as the actor's skin is once created.
    skin.entity->createRenderable(false, true);
    skin.entity->prepareTexture(true, "DirectSkin", -1);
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

void SyncActorsVersusDirectSkins(benchmark::State& state)
{
    Bench::ActorBenchWorld world("pelorin-bench-actor-create");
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

    // The skin, skeleton and animations stay loaded between iterations, as in a game whose actors
    // come and go: otherwise the side that runs first would read the files again each time.
    DirectSkin held = makeDirectSkin();

    Clock::duration ours{}, reference{};
    std::vector<ZEPH::ActorObject*> actors;
    std::vector<DirectSkin> skins;
    actors.reserve(kActors);
    skins.reserve(kActors);
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (int i = 0; i < kActors; ++i)
            actors.push_back(
                manager.CreateActorWithDefaults("player.actor", "", false, false, false, true, true, true));
        ours += Clock::now() - start;
        start = Clock::now();
        for (int i = 0; i < kActors; ++i)
            skins.push_back(makeDirectSkin());
        reference += Clock::now() - start;

        for (ZEPH::ActorObject* actor : actors)
            manager.DestroyActor(actor);
        manager.preUpdateActors();
        manager.DestroyDelayActors(true);
        actors.clear();
        for (DirectSkin& skin : skins)
            releaseDirectSkin(skin);
        skins.clear();
    }
    releaseDirectSkin(held);
    Bench::setSideBySideCounters(state, ours, reference, kActors);
}

BENCHMARK(SyncActorsVersusDirectSkins)->Unit(benchmark::kMillisecond);
}
