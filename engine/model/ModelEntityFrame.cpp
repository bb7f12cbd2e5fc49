// The per-frame update of a model entity: its cached matrices, the animated "uvParam", the
// ghost snapshots and the lighting values its materials read by address.
#include "engine/model/ModelEntity.h"

#include "engine/debug/GameClock.h"
#include "engine/model/Mesh.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Renderable.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/scene/SceneNode.h"
#include "engine/util/StringName.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <emmintrin.h>

namespace ZEPH
{
namespace
{
// The target whose width sets the screen-space step of "uvParam".
constexpr std::uint32_t UvParamTargetId = 4;
// "uvParam".y runs from 0 to 2 over this many microseconds.
constexpr std::int64_t UvParamPeriod = 200000000;

ModelEntity::MicrosecondClock& uvParamClock()
{
    static ModelEntity::MicrosecondClock clock = &GameClock::microseconds;
    return clock;
}

ModelEntity::LightMapIdLookup& lightMapIdLookup()
{
    static ModelEntity::LightMapIdLookup lookup = [](std::uint64_t, std::uint32_t) { return 0; };
    return lookup;
}

ModelEntity::ItemViewLookup& itemViewLookup()
{
    static ModelEntity::ItemViewLookup lookup = [] { return Matrix4::IDENTITY; };
    return lookup;
}

// The view-projections last handed to entities, by address, each with a stamp no other matrix
// shares: an entity keeps the stamp it multiplied with, so while its camera stands it learns that
// from this packed table, not from its own copy, which it then only writes.
struct KeptViewProjection
{
    const Matrix4* address = nullptr;
    // The matrix stamped, and the last one compared with it and how that compared: the entities
    // after the first of a frame are handed those same bits.
    Matrix4 stamped;
    alignas(16) Matrix4 lastSeen;
    std::uint64_t stamp = 0;
};
constexpr std::size_t KeptViewProjectionCount = 4;
std::array<KeptViewProjection, KeptViewProjectionCount> s_keptViewProjections;
std::size_t s_nextReplaced = 0;
std::uint64_t s_lastStamp = 0;

// Whether the two hold the same bits: four wide compares of the lanes as integers, not a byte
// loop; the kept one is 16-byte aligned, so the compares read its rows themselves.
[[gnu::always_inline]] inline bool sameBits(const Matrix4& given, const KeptViewProjection& kept)
{
    const auto* x = reinterpret_cast<const __m128i*>(given.m);
    const auto* y = reinterpret_cast<const __m128i*>(kept.lastSeen.m);
    const auto row = [&](int i) { return _mm_cmpeq_epi32(_mm_loadu_si128(x + i), _mm_load_si128(y + i)); };
    const __m128i equal = _mm_and_si128(_mm_and_si128(row(0), row(1)), _mm_and_si128(row(2), row(3)));
    return _mm_movemask_epi8(equal) == 0xFFFF;
}

// Whether the matrix at this address is the one the table handed last, with the same bits.
[[gnu::always_inline]] inline bool handedLast(const KeptViewProjection& last, const Matrix4& vp)
{
    return last.address == &vp && sameBits(vp, last);
}

// The kept entry of the view-projection handed last: the entities of a frame are handed the
// same address one after another, so the table is searched only when it changes.
KeptViewProjection* s_lastKept = &s_keptViewProjections[0];

// The stamp of a matrix at an address not handed last, or whose bits changed since.
[[gnu::noinline]] std::uint64_t restampViewProjection(const Matrix4& vp)
{
    for (KeptViewProjection& kept : s_keptViewProjections)
        if (kept.address == &vp)
        {
            s_lastKept = &kept;
            if (sameBits(vp, kept))
                return kept.stamp;
            kept.lastSeen = vp;
            if (!vp.equals(kept.stamped))
            {
                kept.stamped = vp;
                kept.stamp = ++s_lastStamp;
            }
            return kept.stamp;
        }
    KeptViewProjection& replaced = s_keptViewProjections[s_nextReplaced];
    s_nextReplaced = (s_nextReplaced + 1) % KeptViewProjectionCount;
    replaced = {&vp, vp, vp, ++s_lastStamp};
    s_lastKept = &replaced;
    return replaced.stamp;
}

// A new stamp whenever the matrix no longer equals (Matrix4::equals) the one last stamped at
// its address.
[[gnu::always_inline]] inline std::uint64_t viewProjectionStamp(const Matrix4& vp)
{
    const KeptViewProjection& last = *s_lastKept;
    if (handedLast(last, vp))
        return last.stamp;
    return restampViewProjection(vp);
}

// Every input of the lists whose change asks it: marked for the batch renderer's next rebuild.
template <typename Changes>
void markBatchInputs(std::initializer_list<ModelEntity::InputList*> lists, Changes changes)
{
    for (ModelEntity::InputList* inputs : lists)
        for (RenderInput* input : *inputs)
            if (changes(*input))
                input->setBatchChanged(true, -1);
}
}

void ModelEntity::setMicrosecondClock(MicrosecondClock clock)
{
    uvParamClock() = clock ? std::move(clock) : MicrosecondClock(&GameClock::microseconds);
}

void ModelEntity::setLightMapIdLookup(LightMapIdLookup lookup)
{
    lightMapIdLookup() = lookup ? std::move(lookup) : LightMapIdLookup([](std::uint64_t, std::uint32_t) { return 0; });
}

void ModelEntity::setItemViewLookup(ItemViewLookup lookup)
{
    itemViewLookup() = lookup ? std::move(lookup) : ItemViewLookup([] { return Matrix4::IDENTITY; });
}

[[gnu::always_inline]] inline bool ModelEntity::keptWorldMatches(const Matrix4& world, std::uint64_t version)
{
    if (version == 0 || version != m_nKeptWorldVersion)
    {
        m_nKeptWorldVersion = version;
        m_bKeptWorldExact = false;
        m_bKeptWorldMatches = world.equals(m_worldMatrix);
    }
    return m_bKeptWorldMatches;
}

// Inlined into the frame: every entity makes its matrices each frame, and the step is small
// beside a call's cost.
[[gnu::always_inline]] inline void ModelEntity::refreshMatrices(const Matrix4* viewProj)
{
    const Camera* camera = viewProj != nullptr ? nullptr : Camera::getActiveCamera();
    if (viewProj == nullptr && camera == nullptr)
        return;
    const Matrix4& vp = viewProj != nullptr ? *viewProj : camera->getViewProjectionMatrix();
    refreshMatricesStamped<false>(vp, viewProjectionStamp(vp));
}

// Plain: framesPlainly holds, so the batch's step is left out; that the node's matrix is built
// and its version the one compared last the compiler knows from that test, so neither the
// rebuild nor the compare is called.
template <bool Plain>
[[gnu::always_inline]] inline void ModelEntity::refreshMatricesStamped(const Matrix4& vp, std::uint64_t vpStamp)
{
    const Matrix4& world = m_pSceneNode->getWorldMatrix();
    const std::uint64_t version = m_pSceneNode->getWorldMatrixVersion();
    if (vpStamp == m_nKeptViewProjStamp && keptWorldMatches(world, version))
        return;
    m_nKeptViewProjStamp = vpStamp;
    noteDrawChange();
    if (version == 0 || version != m_nKeptWorldVersion || !m_bKeptWorldExact)
    {
        m_worldMatrix = world;
        m_nKeptWorldVersion = version;
        m_bKeptWorldExact = true;
        m_bKeptWorldMatches = true;
    }
    // Read once for the copy and the product, which the copy's store would otherwise read again.
    const Matrix4 viewProjection = vp;
    m_viewProjMatrix = viewProjection;
    m_drawValues.worldViewProjection = Matrix4::multiply(world, viewProjection);
    if (!Plain && m_nBatchIndex != -1)
        updateBatchTransform(world);
}

void ModelEntity::updateMatrices(const Matrix4* viewProj)
{
    refreshMatrices(viewProj);
}

void ModelEntity::updateBatchTransform(const Matrix4& world)
{
    if (m_nBatchIndex == -1)
        return;
    markBatchInputs({&m_inputs, &m_lodInputs1, &m_lodInputs2},
                    [&](RenderInput& input) { return input.applyWorldMatrix(world); });
}

void ModelEntity::updateItemMatrices()
{
    const Camera* camera = Camera::getActiveCamera();
    if (camera == nullptr || m_pSceneNode == nullptr)
        return;
    // The hand has a field of view of its own: the second projection is built from it.
    const Matrix4& projection = camera->getSecondProjectionMatrix();
    m_worldMatrix = Matrix4::multiply(itemViewLookup()(), m_pSceneNode->getWorldMatrix());
    m_nKeptWorldVersion = 0;
    m_nKeptViewProjStamp = 0;
    noteDrawChange();
    m_viewProjMatrix = projection;
    m_drawValues.worldViewProjection = Matrix4::multiply(m_worldMatrix, projection);
}

void ModelEntity::updateUvParam(bool flag)
{
    if (!m_bHasUvParam || (flag && !(m_uvParam == Vector4())))
        return;
    const RenderTargetManager* targets = RenderTargetManager::current();
    const RenderTarget* target = targets != nullptr ? targets->getRenderTargetByID(UvParamTargetId) : nullptr;
    if (target != nullptr && target->getWidth() != 0)
        m_uvParam.x = 2.0f / float(target->getWidth());
    m_uvParam.y = float(uvParamClock()() % UvParamPeriod) * 1e-8f;
    const Camera* camera = Camera::getActiveCamera();
    if (camera == nullptr)
        return;
    const Vector3& d = camera->getDirection();
    m_uvParam.z = std::atan2(d.z, d.x) / 6.2831855f * 4.0f + 2.0f;
    m_uvParam.w = std::acos(d.y) * (-1.0f / 3.14159265f) * 4.0f;
}

void ModelEntity::updateBakeLight(std::int32_t)
{
    refreshBakeLight(SceneManager::Instance());
}

// Inlined into the frame: without a lit scene it is two stores.
[[gnu::always_inline]] inline void ModelEntity::refreshBakeLight(const SceneManager* scene)
{
    if (scene == nullptr || !scene->sceneSettings().enableLightMap)
    {
        m_drawValues.useBakePointLight = 0.0f;
        m_drawValues.bakeShadowIntensity = 0.0f;
        return;
    }
    applyBakeLight(*scene);
}

void ModelEntity::applyBakeLight(const SceneManager& scene)
{
    m_drawValues.useBakePointLight = 0.0f;
    const SceneManager::SceneSettings& settings = scene.sceneSettings();
    if (m_nBakeIndex != -1 && settings.enableBakeLight)
    {
        if (m_bForceBakePointLight)
            m_drawValues.useBakePointLight = 1.0f;
        else if (settings.enableLightMapSearch)
        {
            // The search distance is compared with squared distances as it stands.
            float best = settings.searchLightMapDistance;
            std::int32_t id = -1;
            refreshWorldBox();
            const Vector3 centre = m_worldBox.getCenter();
            for (const auto& [key, light] : scene.getVirtualPointLightList())
            {
                const float dx = light.position[0] - centre.x;
                const float dy = light.position[1] - centre.y;
                const float dz = light.position[2] - centre.z;
                const float d = dx * dx + dy * dy + dz * dz;
                if (d < best)
                {
                    id = key;
                    best = d;
                }
            }
            if (scene.containsVirtualLightOpenIds(id))
                m_drawValues.useBakePointLight = 1.0f;
        }
    }
    m_drawValues.bakeShadowIntensity = settings.enableBakeDirLightShadow ? settings.bakeShadowIntensity : 0.0f;
}

// Asks for lines of an object that may be gone or null: a prefetch never faults. Written as the
// instruction itself: the compiler dropped the builtin's prefetches once they were inlined into
// the frame.
template <int Offset>
[[gnu::always_inline]] inline void prefetchAt(const void* address)
{
    asm volatile("prefetcht0 %c1(%0)" : : "r"(address), "i"(Offset));
}

template <int... Lines>
[[gnu::always_inline]] inline void prefetchLines(const void* address)
{
    (prefetchAt<Lines * 64>(address), ...);
}

// Entities, nodes and renderables are separate allocations visited one entity after another,
// mostly in the same order each frame: the lines of an entity a few ahead and its node, and this
// one's node lines and renderable list, are asked for at once, first, not each after the one
// before arrived.
[[gnu::always_inline]] inline void ModelEntity::noteFramed()
{
    prefetchLines<0, 1, 2>(m_pAheadFramed);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    prefetchAt<offsetof(ModelEntity, m_viewProjMatrix)>(m_pAheadFramed);
#pragma GCC diagnostic pop
    // A node's frame reads its first two lines only (see SceneNode's members).
    prefetchLines<0, 1>(m_pAheadFramedNode);
    prefetchLines<1>(m_pSceneNode);
    prefetchLines<0>(m_renderables.data());
    ModelEntity*& oldest = s_recentlyFramed[s_nOldestFramed];
    if (oldest != nullptr)
    {
        oldest->m_pAheadFramed = this;
        oldest->m_pAheadFramedNode = m_pSceneNode;
    }
    oldest = this;
    s_nOldestFramed = (s_nOldestFramed + 1) % FramedAhead;
}

// Nothing the frame does calls out: the view-projection is the one the table handed last, with
// the same bits; the node's matrix is built and has the version compared last; and no batch,
// "uvParam", ghost or shadow step is to be made. (The light maps' step, the last, is a call made
// in place of returning.)
[[gnu::always_inline]] inline bool ModelEntity::framesPlainly(const Matrix4* viewProj) const
{
    const std::uint64_t version = m_pSceneNode->getWorldMatrixVersion();
    return viewProj != nullptr && handedLast(*s_lastKept, *viewProj) && !m_pSceneNode->isMatrixDirty() &&
           version != 0 && version == m_nKeptWorldVersion && m_nBatchIndex == -1 && !m_bHasUvParam &&
           !m_bGhostOn && !(m_drawValues.shadow > 0.0f);
}

// Plain: framesPlainly holds, so the steps it rules out are left out.
template <bool Plain>
[[gnu::always_inline]] inline void ModelEntity::refreshFrameValues(bool flag)
{
    // The list has arrived with the node; the first renderable is written when queued.
    if (!m_renderables.empty())
        __builtin_prefetch(m_renderables.front(), 1);
    if (!Plain && m_bHasUvParam)
        updateUvParam(flag);
    ++m_nFrameCounter;
    if (!Plain && m_bGhostOn)
        updateGhostSnapshots();
    const SceneManager* scene = SceneManager::Instance();
    m_fIgnoreMainLight =
        m_bUseBloom && scene != nullptr && scene->sceneSettings().useBloomToIgnoreMainLight ? 1.0f : 0.0f;
    const std::int32_t subMeshCount = std::int32_t(m_pMesh->getSubMeshCount());
    // Only receivers of real shadows bind the shadow texture.
    if (!Plain && m_drawValues.shadow > 0.0f)
        for (std::int32_t i = 0; i < subMeshCount; ++i)
            bindShadowTexture(i);
    // The same values for every sub-mesh: found once.
    if (subMeshCount > 0)
        refreshBakeLight(scene);
    if (!Plain && m_nBatchIndex != -1)
        markBatchInputs({&m_inputs, &m_lodInputs1, &m_lodInputs2},
                        [&](RenderInput& input) { return input.setVertexFloat(m_drawValues.useBakePointLight); });
}

// Most entities' frame calls nothing, and made without calls it needs no saved registers: the
// frames that call out are made by a function of their own.
void ModelEntity::updateFrame(const Matrix4* viewProj, bool flag, bool transformOnly)
{
    if (m_pMesh == nullptr)
        return;
    noteFramed();
    if (transformOnly || !framesPlainly(viewProj))
        return updateFrameCallingOut(viewProj, flag, transformOnly);
    refreshMatricesStamped<true>(*viewProj, s_lastKept->stamp);
    refreshFrameValues<true>(flag);
}

void ModelEntity::updateFrameCallingOut(const Matrix4* viewProj, bool flag, bool transformOnly)
{
    if (transformOnly)
    {
        if (m_nBatchIndex == -1)
            refreshMatrices(viewProj);
        else
            updateBatchTransform(m_pSceneNode->getWorldMatrix());
        return;
    }
    // Without a matrix the frame takes the active camera's, as refreshMatrices does. The scene's
    // static meshes and batches are framed so: found here, their frames can be made plainly too.
    if (viewProj == nullptr)
        if (const Camera* camera = Camera::getActiveCamera();
            camera != nullptr && framesPlainly(&camera->getViewProjectionMatrix()))
        {
            refreshMatricesStamped<true>(camera->getViewProjectionMatrix(), s_lastKept->stamp);
            refreshFrameValues<true>(flag);
            return;
        }
    refreshMatrices(viewProj);
    refreshFrameValues<false>(flag);
}

void ModelEntity::applyLightBakeIds(std::uint64_t key)
{
    if (m_pMesh == nullptr || m_renderables.empty())
        return;
    const std::size_t count = std::min(m_pMesh->getSubMeshCount(), m_renderables.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const SubMesh& subMesh = *m_pMesh->getSubMesh(std::int32_t(i));
        if (!subMesh.m_bHasUV2)
            continue;
        const String names = subMesh.m_name + subMesh.m_textureName;
        const std::uint32_t hash = StringName::computeHash(names.c_str(), names.size());
        Material* material = m_renderables[i]->getMaterial();
        if (material == nullptr)
            continue;
        // The material's bake key carries its light-map id.
        material->bakeKey = std::uint64_t(std::uint32_t(lightMapIdLookup()(key, hash)));
    }
}

[[gnu::always_inline]] inline bool ModelEntity::queuesRenderablesAlone(const SceneNode* node) const
{
    return m_nLodLevel == 0 && m_nBatchIndex == -1 && !m_bUseBloom && !m_bEdgeOn && !m_bGhostOn &&
           !queuesDecalsOnly(node);
}

// 0 without an active camera (no stamp is 0): then a frame leaves the matrices alone.
[[gnu::always_inline]] inline std::uint64_t activeViewProjectionStamp()
{
    const Camera* camera = Camera::getActiveCamera();
    return camera != nullptr ? viewProjectionStamp(camera->getViewProjectionMatrix()) : 0;
}

[[gnu::always_inline]] inline bool ModelEntity::matricesCurrent(const SceneNode& node) const
{
    const std::uint64_t stamp = activeViewProjectionStamp();
    if (stamp == 0)
        return true;
    const std::uint64_t version = node.getWorldMatrixVersion();
    return !node.isMatrixDirty() && version != 0 && version == m_nKeptWorldVersion && m_bKeptWorldMatches &&
           stamp == m_nKeptViewProjStamp;
}

void ModelEntity::keepQueueing(KeptQueueing& kept, RenderQueue* queue)
{
    if (kept.m_pEntity != nullptr)
        kept.m_pEntity->forgetKeptQueueing();
    forgetKeptQueueing();
    // A marked node's position is not its matrix's yet.
    if (queue == nullptr || m_pSceneNode == nullptr || m_pMesh == nullptr || m_renderables.size() != 1 ||
        m_renderables.front() == nullptr || m_renderables.front()->renderInput == nullptr ||
        !m_bloomRenderables.empty() || !queuesRenderablesAlone(m_pSceneNode) ||
        m_pSceneNode->isMatrixDirty() || !matricesCurrent(*m_pSceneNode))
        return;
    kept.m_pRenderable = m_renderables.front();
    kept.m_pQueue = queue;
    kept.m_pEntity = this;
    kept.m_nodeWatch.watch(*m_pSceneNode);
    kept.m_inputWatch.watch(*kept.m_pRenderable->renderInput);
    const float* position = m_pSceneNode->getWorldMatrix().m + 12;
    std::copy(position, position + 3, kept.m_nodePosition);
    kept.m_nBoundValueWrites = Material::boundValueWrites();
    kept.m_nCameraStamp = activeCameraStamp();
    kept.m_fDiscardAlpha = m_drawValues.discardAlpha;
    m_pKeptQueueing = &kept;
    m_bQueueingKept = true;
}
}
