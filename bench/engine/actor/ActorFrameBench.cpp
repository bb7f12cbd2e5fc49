// 500 visible actors of 30 bones, each wearing one skin and playing a walk, through a frame of
// the manager's passes (preUpdateActors, UpdateActors, RenderActors):
// - against the frameMove alone of the same 500 blenders, the actors' own. Target: at most 2x.
// - on the main thread with the calc thread taking the pose, against the same frame without it.
//   Only the main thread's time counts, not the wait for the calc thread's round. Target: at
//   most 0.6x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/model/MeshStreamFixture.h"
#include "tests/support/CalcRounds.h"

#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/scene/CameraMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kActors = 500;
constexpr std::uint32_t kBones = 30;
constexpr std::uint32_t kFrames = 16;
constexpr std::int32_t kFrameMs = 16;

const char* const kTemplate = R"(<Actor name="walker" Skeleton="walker.skel">
  <BodyParts><BodyPart MasterName="body" SlaveName="suit" DefaultUse="true"><Skin MeshName="suit.skin"/></BodyPart>
  </BodyParts>
  <Anims><Anim Name="walk.anim"/></Anims>
</Actor>)";

// A chain of 30 bones; each key frame turns every bone a little further about z.
void writeFigure(const std::filesystem::path& folder)
{
    Bench::writeBoneChain(folder / "walker.skel", kBones);
    std::vector<AnimationStreamBytes::FrameSpec> frames(kFrames);
    for (std::uint32_t f = 0; f < kFrames; ++f)
    {
        frames[f].bones.resize(kBones);
        const float angle = 0.05f * static_cast<float>(f);
        for (AnimationStreamBytes::BoneKey& key : frames[f].bones)
        {
            key.orientation[0] = std::cos(angle * 0.5f);
            key.orientation[3] = std::sin(angle * 0.5f);
        }
        frames[f].boxMax[0] = frames[f].boxMax[1] = frames[f].boxMax[2] = 1.0f;
    }
    const std::vector<std::uint8_t> animation = AnimationStreamBytes::animationBytes(1, 30, frames, kBones);
    Bench::writeBenchFile(folder / "walk.anim", std::string(animation.begin(), animation.end()));
    // A game's skin names its texture.
    ZEPH::MeshRecord skin;
    skin.texture = "suit.png";
    for (std::uint32_t i = 0; i < kBones; ++i)
        skin.palette.push_back(i);
    Bench::writeBenchFile(folder / "suit.skin", ZEPH::meshStream(3, {skin}, true));
    Bench::writeBenchFile(folder / "suit.png", "texture");
    std::ofstream(folder / "walker.actor") << kTemplate;
}

std::unique_ptr<ZEPH::AnimState> walking(ZEPH::Animation* animation)
{
    auto state = std::make_unique<ZEPH::AnimState>(animation);
    state->setEnable(true);
    state->setLoop(true);
    return state;
}

// The actors in front of the camera, each walking.
class WalkingCrowd
{
public:
    WalkingCrowd() : m_world("bench-actor-frame"), m_camera(ZEPH::Camera::Perspective, false)
    {
        writeFigure(m_world.folder());
        ZEPH::ActorManager& manager = m_world.start();
        m_world.loadTexturesWithoutDevice();
        Bench::ActorBenchWorld::drawActorsApart();
        ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("walker.actor", true);
        Bench::aimAtCrowd(m_camera);
        for (int i = 0; i < kActors; ++i)
        {
            ZEPH::ActorObject* actor = Bench::makeCrowdActor(manager, data, i);
            ZEPH::Animation* animation = *actor->m_animations.begin();
            m_states.push_back(walking(animation));
            actor->GetAnimBlender()->setAnimState(m_states.back().get(), 0);
            m_actors.push_back(actor);
        }
    }
    ~WalkingCrowd()
    {
        ZEPH::ActorObject::SetCalcThread(nullptr);
        for (ZEPH::ActorObject* actor : m_actors)
            ZEPH::ActorManager::Instance()->DestroyActor(actor);
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
    }

    static void frame()
    {
        ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
        manager->preUpdateActors();
        manager->UpdateActors(kFrameMs);
        manager->RenderActors();
    }
    void blendersAlone()
    {
        for (ZEPH::ActorObject* actor : m_actors)
            actor->GetAnimBlender()->frameMove(kFrameMs);
    }
    bool allVisible() const
    {
        for (const ZEPH::ActorObject* actor : m_actors)
            if (!actor->m_bVisibleThisFrame)
                return false;
        return true;
    }

private:
    Bench::ActorBenchWorld m_world;
    ZEPH::CameraMain m_camera;
    std::vector<ZEPH::ActorObject*> m_actors;
    std::vector<std::unique_ptr<ZEPH::AnimState>> m_states;
};

void ActorFrameVersusBlendersAlone(benchmark::State& state)
{
    WalkingCrowd crowd;
    WalkingCrowd::frame();
    if (!crowd.allVisible())
    {
        state.SkipWithError("the actors are not in view");
        return;
    }
    Bench::timeSideBySide(
        state, 1, [](int) { WalkingCrowd::frame(); }, [&crowd](int) { crowd.blendersAlone(); }, [] {});
}

// A frame as the root runs it with the calc thread: wait for the last round, answer it, update,
// then start the next round.
void ActorFrameWithCalcThreadVersusWithout(benchmark::State& state)
{
    WalkingCrowd crowd;
    ZEPH::CalcRounds rounds;
    Clock::duration threaded{}, alone{};
    for (auto _ : state)
    {
        ZEPH::ActorObject::SetCalcThread(&rounds.calc());
        for (int i = 0; i < 4; ++i)
        {
            rounds.startRound();
            rounds.waitForRound();
            const auto start = Clock::now();
            WalkingCrowd::frame();
            threaded += Clock::now() - start;
        }
        rounds.startRound();
        rounds.waitForRound();
        ZEPH::ActorObject::SetCalcThread(nullptr);
        // The calc thread's events go at its next round once the blenders and skins leave it.
        WalkingCrowd::frame();
        rounds.startRound();
        rounds.waitForRound();
        for (int i = 0; i < 4; ++i)
        {
            const auto start = Clock::now();
            WalkingCrowd::frame();
            alone += Clock::now() - start;
        }
    }
    Bench::setSideBySideCounters(state, threaded, alone, 4);
}

BENCHMARK(ActorFrameVersusBlendersAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ActorFrameWithCalcThreadVersusWithout)->Unit(benchmark::kMillisecond);
}
