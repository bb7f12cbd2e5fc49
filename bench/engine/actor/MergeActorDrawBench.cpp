// Twenty members of a 2,000-triangle skinned mesh handed to a queue for one frame: merged (the
// host's pose, one render with twenty matrices, one entity queued) against twenty skinned
// entities each posed and queued. Counters: the renderables each side queued. Target: at most
// 0.3x.
#include "tests/engine/model/SkinedEntityTestSupport.h"

#include "bench/engine/actor/BenchSkinPrograms.h"
#include "bench/support/BenchRootPaths.h"
#include "bench/support/HeadlessRenderer.h"
#include "bench/support/ScratchFolder.h"
#include "bench/support/ShellQuoted.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/actor/MergeActorSkinRender.h"
#include "engine/image/ImageCodec.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/model/SkinedEntity.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace SkinedEntityTestSupport;
// Times two ways of queueing the same twenty skinned figures. Crowd::make builds one mesh,
// skeleton and blender, gives every member its own node, and last makes the merged render from the
// mesh and the first member. Both timed sides share one queue, so each clears it before filling it
// and notes its size afterwards. The merged side poses the first member alone and passes its bone
// rows on, while the other side poses and queues each member in turn.
constexpr int kMembers = 20;
// Indices into these vertices are written as 16-bit values, so the count must not pass 65,536.
constexpr std::uint32_t kVertices = 1100;
constexpr std::uint32_t kTriangles = 2000;
constexpr std::int32_t kBones = 30;

constexpr const char* kTextureName = "crowd.png";

// The layout of a merged skin (what MergeActorSkinRender declares), naming its texture as a
// loaded skin does.
std::unique_ptr<ZEPH::SkinnedMesh> crowdMesh()
{
    std::vector<SkinVertex> vertices;
    // Every vertex follows one bone at full weight, and the bones repeat along the strip: vertex
    // 31 lies at x 0.031, y 1 and uses bone 1.
    for (std::uint32_t v = 0; v < kVertices; ++v)
        vertices.push_back(SkinVertex{{0.001f * float(v), float(v % 2), 0}, {0, 0, 1}, {0, 0, 0},
                                      {std::uint8_t(v % kBones), 0, 0, 0}, {1, 0, 0}});
    auto mesh = std::make_unique<ZEPH::SkinnedMesh>("crowd.skin");
    auto* subMesh = new ZEPH::SubMesh(mesh.get());
    // The vertices are copied in whole below, so these elements must describe SkinVertex field by
    // field.
    for (const auto& [semantic, format] : ZEPH::MergeActorSkinRender::vertexDeclaration())
        subMesh->addElement(semantic, format);
    subMesh->m_bHasNormal = true;
    subMesh->allocate(sizeof(SkinVertex), kVertices, 2, kTriangles * 3);
    std::memcpy(subMesh->vertexData(), vertices.data(), vertices.size() * sizeof(SkinVertex));
    // The palette maps each number to itself, so a bone byte in a vertex names the skeleton bone
    // of the same number.
    for (std::int32_t b = 0; b < kBones; ++b)
        subMesh->m_bonePalette.push_back(std::uint32_t(b));
    auto* indices = reinterpret_cast<std::uint16_t*>(subMesh->indexData());
    // Triangle n uses vertices n, n + 1 and n + 2, wrapped at the vertex count: triangle 1,099
    // gets 1099, 0 and 1, and triangle 1,100 is triangle 0 again.
    for (std::uint32_t k = 0; k < kTriangles * 3; ++k)
        indices[k] = std::uint16_t((k / 3 + k % 3) % kVertices);
    subMesh->createGPUBuffers();
    mesh->adoptSubMesh(subMesh, kTextureName);
    // Appending an empty mesh makes it a merged skin, whose indices go through the palette.
    ZEPH::SkinnedMesh empty("empty.skin");
    mesh->appendStaticMesh(&empty, 0, {});
    return mesh;
}

// Members are destroyed in the reverse of this order, so the skeleton outlives the blender built
// on it, and the nodes outlive the entities that were given their addresses.
struct Crowd
{
    // The game's folder, holding the texture the mesh names.
    Bench::ScratchFolder folder{"bench-merge-actor-draw"};
    std::unique_ptr<Bench::BenchRootPaths> roots;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    std::unique_ptr<ZEPH::Skeleton> skeleton = makeSkeleton(kBones);
    std::unique_ptr<PoseBlender> blender;
    std::unique_ptr<ZEPH::SkinnedMesh> mesh;
    std::vector<std::unique_ptr<ZEPH::SceneNode>> nodes;
    std::vector<std::unique_ptr<ZEPH::SkinedEntity>> members;
    std::unique_ptr<ZEPH::MergeActorSkinRender> merged;
    ZEPH::RenderQueue queue{"MergeBench"};

    bool make()
    {
        if (Bench::headlessRenderer() == nullptr)
            return false;
        // The benchmark library may call the function several times in one process, and the
        // destructor leaves these two singletons standing, so a later Crowd reuses them.
        if (ZEPH::Root::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::Root>::create();
        if (ZEPH::SceneManager::Instance() == nullptr)
            ZEPH::Singleton<ZEPH::SceneManager>::create();
        // The path passes through a shell, hence the quoting; a non-zero exit status ends the
        // set-up.
        const std::string paint = "convert -size 4x4 xc:white " + Bench::shellQuoted((folder / kTextureName).string());
        if (std::system(paint.c_str()) != 0)
            return false;
        roots = std::make_unique<Bench::BenchRootPaths>(ZEPH::String(folder.string().c_str()));
        files = std::make_unique<ZEPH::FileResourceManager>("bench-merge-actor-draw");
        ZEPH::ImageCodec::registerCodecs();
        Bench::benchProgram("SkinedMeshForMergeActorLow", Bench::kMergedVertex);
        ZEPH::Ref<ZEPH::Material> skin = ZEPH::Material::create("MergeBenchSkin");
        skin->setSharedProgram(Bench::benchProgram("MergeBenchSkin", Bench::kSkinVertex));
        blender = std::make_unique<PoseBlender>(skeleton.get());
        // Each bone gets its own turn and offset: bone 10 turns 0.1 radian about z and moves 0.1
        // along y.
        for (std::int32_t b = 0; b < kBones; ++b)
            blender->pose(std::size_t(b), glm::angleAxis(0.01f * float(b), glm::vec3(0, 0, 1)), {0, 0.01f * float(b), 0});
        mesh = crowdMesh();
        for (int i = 0; i < kMembers; ++i)
        {
            nodes.push_back(std::make_unique<ZEPH::SceneNode>());
            nodes.back()->setLocalPosition(ZEPH::Vector3(0.05f * float(i), 0, 0));
            members.push_back(std::make_unique<ZEPH::SkinedEntity>(nodes.back().get()));
            ZEPH::SkinedEntity& member = *members.back();
            member.setSkeleton(skeleton.get());
            member.setSkinMeshes(mesh.get(), nullptr, nullptr);
            member.setMaterial(skin);
            member.setRenderType(2);
            member.createRenderable(false, true);
            member.setAnimBlender(blender.get());
        }
        // Made after the loop because it takes the first member as its host; the count passed
        // equals the matrices appended in each run.
        merged = std::make_unique<ZEPH::MergeActorSkinRender>(mesh.get(), members[0].get(), kMembers);
        merged->setSkeleton(skeleton.get());
        merged->prepare();
        return merged->isPrepared() && merged->getSkinEntity() != nullptr;
    }

    ~Crowd()
    {
        // The queue is emptied while the renderables still exist, and the merged render goes
        // before the members because it was built on the first of them.
        queue.clearRenderables();
        merged.reset();
        members.clear();
        ZEPH::Material::clearCurrent();
        ZEPH::ImageCodec::unregisterCodecs();
    }
};

void MergedCrowdVersusSkinnedEntities(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    const ZEPH::Matrix4 viewProj = ZEPH::Matrix4::IDENTITY;
    // Both counts are overwritten by each run, so the counters show the last run and not a sum.
    std::size_t mergedQueued = 0;
    std::size_t separateQueued = 0;
    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            crowd.queue.clearRenderables();
            // The host is posed once; every member shares its rows.
            ZEPH::SkinedEntity& host = *crowd.members[0];
            host.updateSkinFrame(&viewProj);
            crowd.merged->resetFrame();
            crowd.merged->setBoneMatrices(host.getBoneRows(), host.getBoneCount());
            for (const auto& node : crowd.nodes)
                crowd.merged->appendInstanceMatrix(node->getWorldMatrix());
            // Comes once the bone rows and all twenty matrices are handed over, and before the
            // render is submitted.
            crowd.merged->bindFrameBuffers();
            crowd.merged->submitTo(&crowd.queue);
            mergedQueued = crowd.queue.getRenderables().size();
        },
        [&](int) {
            crowd.queue.clearRenderables();
            for (auto& member : crowd.members)
            {
                member->updateSkinFrame(&viewProj);
                member->addSkinToRenderQueue(&crowd.queue);
            }
            separateQueued = crowd.queue.getRenderables().size();
        },
        [] {});
    state.counters["merged_draws"] = double(mergedQueued);
    state.counters["separate_draws"] = double(separateQueued);
}

BENCHMARK(MergedCrowdVersusSkinnedEntities);
}
