// 200 visible actors of 30 bones, each wearing six skins and playing a walk, through a frame of
// the manager's passes (preUpdateActors, UpdateActors, RenderActors) with every entity the
// actors submit drawn on headless Mesa and the frame finished: with their bodies merged into one
// entity each, against the same actors drawing their six skin entities, both with the engine's
// programs and media as a game has them. Counters: the skin entities each side submits and the
// draws it makes a frame. Target: at most 0.5x.
#include "bench/engine/actor/ActorBenchWorld.h"
#include "bench/engine/actor/BenchSkinPrograms.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/MediaResourceGroups.h"
#include "bench/support/ShellQuoted.h"
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/animation/AnimationStreamBytes.h"
#include "tests/engine/model/MeshStreamFixture.h"

#include "engine/actor/ActorMaterialTable.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/image/ImageCodec.h"
#include "engine/memory/EngineMemory.h"
#include "engine/model/ModelEntity.h"
#include "engine/render/RenderStatistics.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstring>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr int kActors = 200;
constexpr int kSkins = 6;
constexpr std::uint32_t kBones = 30;
constexpr std::int32_t kFrameMs = 16;
// Frames just after a crowd is made run two to three times slower on both sides and settle by
// about the sixth; then frame times swing with a period of about six frames. Untimed frames
// cover the first, timed ones two of the swings.
constexpr int kWarmFrames = 8;
constexpr int kTimedFrames = 12;

// A chain of 30 bones with a two-key turn, six skins over five bones each with a flat texture
// of their own, and the template wearing all six.
bool writeDressedFigure(const std::filesystem::path& folder)
{
    Bench::writeBoneChain(folder / "dressed.skel", kBones);
    Bench::writeTurnAnimation(folder / "walk.anim", kBones);

    std::string skins;
    const char* const colours[kSkins] = {"red", "lime", "blue", "yellow", "cyan", "magenta"};
    for (int s = 0; s < kSkins; ++s)
    {
        const std::string name = "piece" + std::to_string(s);
        ZEPH::MeshRecord skin;
        skin.texture = name + ".png";
        for (std::uint32_t b = 0; b < 5; ++b)
            skin.palette.push_back(std::uint32_t(s) * 5 + b);
        Bench::writeBenchFile(folder / (name + ".skin"), ZEPH::meshStream(3, {skin}, true));
        const std::string paint =
            std::string("convert -size 16x16 xc:") + colours[s] + " " +
            Bench::shellQuoted((folder / skin.texture).string());
        if (std::system(paint.c_str()) != 0)
            return false;
        skins += "<Skin MeshName=\"" + name + ".skin\"/>";
    }
    std::ofstream(folder / "dressed.actor")
        << "<Actor name=\"dressed\" Skeleton=\"dressed.skel\"><BodyParts><BodyPart MasterName=\"body\" "
           "SlaveName=\"suit\" DefaultUse=\"true\">"
        << skins << "</BodyPart></BodyParts><Anims><Anim Name=\"walk.anim\"/></Anims></Actor>";
    return true;
}

// The engine's programs of the media's definitions, as a game's renderer has them; loaded once,
// as materials hold the programs of a first load.
bool loadEnginePrograms()
{
    static const bool loaded = [] {
        ZEPH::ShaderProgramManager* programs = ZEPH::ShaderProgramManager::current();
        const std::string definitions = std::string(PELORIN_MEDIA_ROOT) + "/Media/ZephCore/shader/ShaderDefine.json";
        return programs != nullptr &&
               (programs->getProgramCount() != 0 || programs->loadFromFile(definitions.c_str(), false));
    }();
    return loaded;
}

// Every entry of the actor materials takes the engine's program of its name, the skinned ones
// skinned on the GPU; one the definitions lack takes a flat program of its transform, as a game
// has a program for each. So does the face compositor.
bool makeActorPrograms(ZEPH::ActorManager& manager)
{
    if (!loadEnginePrograms())
        return false;
    ZEPH::Root::Instance()->setHardwareSkinning(true);
    for (const ZEPH::ActorMaterialRow& row : ZEPH::actorMaterialRows())
    {
        if (row.program == nullptr || row.program[0] == '\0')
            continue;
        const bool skinned = row.kind == ZEPH::ActorMaterialClass::Skin;
        Bench::benchProgram(row.program, !skinned                                         ? Bench::kPlainVertex
                                         : std::strstr(row.program, "MergeActor") != nullptr ? Bench::kMergedVertex
                                                                                            : Bench::kSkinVertex);
    }
    Bench::benchProgram("ActorFaceTexture", Bench::kPlainVertex);
    manager.initActorMaterials();
    return true;
}

// The actors in front of the camera, each walking; merged ones draw their one merged entity.
class DressedCrowd
{
public:
    explicit DressedCrowd(bool merged) : m_world("bench-actor-merged-body"), m_camera(ZEPH::Camera::Perspective, false)
    {
        ZEPH::ImageCodec::registerCodecs();
        // The renderer starts before the root and its file lookup, which would not find the
        // engine's definitions; they are loaded after (loadEnginePrograms).
        m_bReady = Bench::headlessRenderer() != nullptr && writeDressedFigure(m_world.folder());
        // The engine's media beside the game's files, where the file lookup's locations lead.
        std::filesystem::create_directories(m_world.folder() / "Media");
        std::filesystem::create_directory_symlink(std::string(PELORIN_MEDIA_ROOT) + "/Media/ZephCore",
                                                  m_world.folder() / "Media/ZephCore");
        ZEPH::ActorManager& manager = m_world.start();
        m_media.emplace(PELORIN_MEDIA_ROOT);
        // The scene whose parameters (lights, fog, shadows) a game's materials take.
        ZEPH::Singleton<ZEPH::SceneManager>::create();
        m_bReady = m_bReady && makeActorPrograms(manager);
        ZEPH::ActorTemplateData* data = manager.getTemplateManager()->GetActorTemplateData("dressed.actor", true);
        // The separate side must not merge itself at its first frame.
        ZEPH::Root::Instance()->getRenderSettings().world().actorMergeRender = merged;
        Bench::aimAtCrowd(m_camera);
        for (int i = 0; m_bReady && i < kActors; ++i)
        {
            ZEPH::ActorObject* actor = Bench::makeCrowdActor(manager, data, i);
            m_states.push_back(std::make_unique<ZEPH::AnimState>(*actor->m_animations.begin()));
            m_states.back()->setEnable(true);
            m_states.back()->setLoop(true);
            actor->GetAnimBlender()->setAnimState(m_states.back().get(), 0);
            if (merged)
                actor->MergeAllBody();
            m_bReady = m_bReady && (!merged || actor->m_pMergedSkinEntity != nullptr);
            m_actors.push_back(actor);
        }
    }
    ~DressedCrowd()
    {
        for (ZEPH::ActorObject* actor : m_actors)
            ZEPH::ActorManager::Instance()->DestroyActor(actor);
        ZEPH::ActorManager::Instance()->preUpdateActors();
        ZEPH::ActorManager::Instance()->DestroyDelayActors(true);
        ZEPH::Material::clearCurrent();
        ZEPH::Singleton<ZEPH::SceneManager>::destroy();
        ZEPH::ImageCodec::unregisterCodecs();
    }
    DressedCrowd(const DressedCrowd&) = delete;
    DressedCrowd& operator=(const DressedCrowd&) = delete;

    bool ready() const { return m_bReady; }
    // One frame, drawn and finished; the skin entities the actors put on their render lists.
    std::size_t frame()
    {
        const std::uint32_t drawsBefore = ZEPH::RenderStatistics::get().drawCalls;
        ZEPH::ActorManager* manager = ZEPH::ActorManager::Instance();
        manager->preUpdateActors();
        manager->UpdateActors(kFrameMs);
        std::size_t submitted = 0;
        for (const ZEPH::ActorObject* actor : m_actors)
        {
            submitted += actor->m_renderLists.skins.size();
            for (const ZEPH::ActorFrameRenderLists::Entry& entry : actor->m_renderLists.skins)
                entry.entity->render();
        }
        manager->RenderActors();
        glFinish();
        m_nDraws = ZEPH::RenderStatistics::get().drawCalls - drawsBefore;
        return submitted;
    }
    std::uint32_t draws() const { return m_nDraws; }

private:
    Bench::ActorBenchWorld m_world;
    // The engine's media in the file lookup, as a game's root has them.
    std::optional<Bench::MediaResourceGroups> m_media;
    ZEPH::CameraMain m_camera;
    std::vector<ZEPH::ActorObject*> m_actors;
    std::vector<std::unique_ptr<ZEPH::AnimState>> m_states;
    bool m_bReady = false;
    std::uint32_t m_nDraws = 0;
};

void MergedBodiesVersusSeparateSkins(benchmark::State& state)
{
    std::size_t mergedSubmitted = 0;
    std::size_t separateSubmitted = 0;
    std::uint32_t mergedDraws = 0;
    std::uint32_t separateDraws = 0;
    std::chrono::steady_clock::duration mergedTime{}, separateTime{};
    // The C heap as the engine's start-up sets it for the game (this benchmark starts no root):
    // with the C library's moving thresholds each crowd's freed meshes went back to the system and
    // faulted in again for the next, less so each repetition. And the process's first crowd of
    // each kind compiles the actor programs, which no later crowd pays: one of each, untimed.
    static const bool processWarmed = [] {
        ZEPH::configureProcessHeap();
        for (const bool merged : {true, false})
        {
            DressedCrowd crowd(merged);
            for (int i = 0; crowd.ready() && i < kWarmFrames; ++i)
                crowd.frame();
        }
        return true;
    }();
    benchmark::DoNotOptimize(processWarmed);
    // One crowd at a time: the managers are singletons.
    for (auto _ : state)
    {
        for (const bool merged : {true, false})
        {
            DressedCrowd crowd(merged);
            if (!crowd.ready())
                return state.SkipWithError("the dressed crowd could not be made (or no EGL display)");
            for (int i = 0; i < kWarmFrames; ++i)
                crowd.frame();
            const auto start = std::chrono::steady_clock::now();
            std::size_t submitted = 0;
            for (int i = 0; i < kTimedFrames; ++i)
                submitted = crowd.frame();
            (merged ? mergedTime : separateTime) += std::chrono::steady_clock::now() - start;
            (merged ? mergedSubmitted : separateSubmitted) = submitted;
            (merged ? mergedDraws : separateDraws) = crowd.draws();
        }
    }
    Bench::setSideBySideCounters(state, mergedTime, separateTime, kTimedFrames);
    state.counters["merged_entities"] = double(mergedSubmitted);
    state.counters["separate_entities"] = double(separateSubmitted);
    state.counters["merged_draws"] = double(mergedDraws);
    state.counters["separate_draws"] = double(separateDraws);
}

BENCHMARK(MergedBodiesVersusSeparateSkins)->Unit(benchmark::kMillisecond)->Iterations(3);
}
