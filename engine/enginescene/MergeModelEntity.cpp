/*
 * Draws many placements of one mesh with few draw calls by baking their vertices into shared
 * groups and rebuilding only the index lists each frame. Placements are collected by addModel,
 * then requestPrepare runs load_obj, which builds the groups in memory, and prepare_obj, which
 * makes the vertex buffers and sets up the draw slots. Each frame begins with beginFrame; the
 * visible ids are then filled in, and render gathers their indices, uploads them and queues the
 * slots. The part table made with the groups links the two phases, telling for each submesh and
 * placement where its indices lie.
 */
#include "engine/enginescene/MergeModelEntity.h"

#include "engine/actor/ActorManager.h"
#include "engine/actor/MaterialKeys.h"
#include "engine/enginescene/MergeEntityEvents.h"
#include "engine/enginescene/Scene.h"
#include "engine/enginescene/StaticMeshObject_Normal.h"
#include "engine/image/PixelFormat.h"
#include "engine/log/Log.h"
#include "engine/math/Vector4.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntityExt.h"
#include "engine/model/SubMesh.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/thread/StreamThread.h"

#include <algorithm>
#include <cstring>

namespace ZEPH
{
namespace
{
std::int32_t mergedQualityLevel()
{
    const Root* root = Root::Instance();
    return root != nullptr ? root->getRenderSettings().getCurQualityLevel() : 0;
}

bool isBlendTransparent(float blendAlpha)
{
    const double alpha = blendAlpha;
    return alpha >= StaticMeshObject_Normal::BlendMinimum && alpha <= StaticMeshObject_Normal::BlendMaximum;
}

bool isDiscardTested(float discardAlpha)
{
    return discardAlpha > StaticMeshObject_Normal::AlphaTestThreshold;
}

// Position and normal of three floats, texture coordinate of two: the 32-byte record.
const RenderInput::VertexElements& mergedLayout()
{
    static const RenderInput::VertexElements layout{{0, PF_RGB32_FLOAT}, {1, PF_RGB32_FLOAT}, {4, PF_RG32_FLOAT}};
    return layout;
}

bool sameLayout(const RenderInput::VertexElements& a, const RenderInput::VertexElements& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.semantic == y.semantic && x.format == y.format;
           });
}

// Positions are moved into world space here, so one draw can cover a whole group without a matrix
// for each placement. The fixed 32-byte record is relied on, which is why isMergeable has to
// accept the mesh first. The fourth component is 1 so that the matrix's translation takes effect.
void appendWorldVertices(const SubMesh& subMesh, const Matrix4& world, std::vector<std::uint8_t>& block)
{
    const std::size_t start = block.size();
    const std::uint32_t count = subMesh.getVertexCount();
    block.resize(start + std::size_t(count) * MergeModelEntity::MergedStride);
    const std::uint8_t* from = subMesh.vertexData();
    std::uint8_t* to = block.data() + start;
    for (std::uint32_t i = 0; i < count; ++i, from += MergeModelEntity::MergedStride, to += MergeModelEntity::MergedStride)
    {
        float record[8];
        std::memcpy(record, from, sizeof(record));
        const Vector4 placed = world.transform(Vector4(record[0], record[1], record[2], 1.0f));
        record[0] = placed.x;
        record[1] = placed.y;
        record[2] = placed.z;
        std::memcpy(to, record, sizeof(record));
    }
}

// A run of placements goes over in copies of whole placements of at most 2 KB: a longer copy
// (or one of a size known when compiling, which the compiler writes inline) is a string move,
// which runs at a third of the speed of the C library's vector loop on AMD processors.
void copyPlacements(std::uint16_t* to, const std::uint16_t* from, std::size_t placements, std::size_t perPlacement)
{
    // With 36 indices per placement, 1024 / 36 gives 28 placements, so a copy moves 1008 indices
    // or 2016 bytes. A placement of more than 1024 indices still goes whole, as one copy. The
    // inner maximum avoids a division by zero; with no indices the loop does not run at all.
    const std::size_t perCopy = std::max<std::size_t>(1, 1024 / std::max<std::size_t>(perPlacement, 1)) *
                                perPlacement;
    for (std::size_t count = placements * perPlacement; count > 0;)
    {
        const std::size_t n = std::min(count, perCopy);
        std::memcpy(to, from, n * sizeof(std::uint16_t));
        to += n;
        from += n;
        count -= n;
    }
}

void destroyGroupBuffer(GPUBuffer*& buffer)
{
    delete buffer;
    buffer = nullptr;
}
}

MergeModelEntity::MergeModelEntity(const String& name, const GameObjectData& objectData, Scene* scene)
    : m_strName(name), m_objectData(objectData), m_pScene(scene)
{
}

MergeModelEntity::~MergeModelEntity()
{
    // The order matters: the pending event is cut off first so that it does not come back to an
    // entity that is gone, and the slots go before the mesh and the group buffers that their
    // render inputs were given.
    m_pendingEvent.cancel();
    for (ModelEntityExt* slot : m_drawSlots)
        delete slot;
    m_drawSlots.clear();
    if (m_pNode != nullptr && m_pParentNode != nullptr)
        m_pParentNode->destroyChild(m_pNode);
    if (m_pMesh != nullptr)
        if (MeshManager* meshes = MeshManager::Instance())
            meshes->releaseResource(m_pMesh, true);
    for (std::vector<SubMeshInfo>& groups : m_groups)
        for (SubMeshInfo& group : groups)
        {
            destroyGroupBuffer(group.vertexBuffer);
            destroyGroupBuffer(group.indexBuffer);
        }
}

std::int32_t MergeModelEntity::addModel(const Matrix4& world, const GameObjectData& objectData)
{
    // All placements share the slots' one material setup, which is made from this entity's blend
    // and discard values, so a placement that differs in either is turned away with -1.
    if (objectData.getBlendAlpha() != m_objectData.getBlendAlpha() ||
        objectData.getDiscardAlpha() != m_objectData.getDiscardAlpha())
        return -1;
    // The id is the placement's index in m_models and later its column in the part table.
    // Placements must be added before load_obj builds the groups; gather skips an id beyond those
    // built.
    const std::int32_t id = std::int32_t(m_models.size());
    m_models.push_back(ModelItem{id, world});
    return id;
}

void MergeModelEntity::cancelPendingEvent()
{
    m_pendingEvent.cancel();
}

void MergeModelEntity::clearPendingEvent(const MergeEntityPrepareEvent* event)
{
    m_pendingEvent.clear(event);
}

void MergeModelEntity::requestPrepare()
{
    // Only the first request does anything, so calling this again while loading or afterwards is
    // harmless.
    if (m_nState != Idle)
        return;
    m_nState = PrepareRequested;
    if (m_pMesh == nullptr)
        m_pMesh = StaticMeshObject_Normal::createSceneMesh(m_pScene, m_strName);
    StreamThread* thread = StreamThread::Instance();
    if (thread != nullptr && thread->IsRunning())
    {
        auto* event = new MergeEntityPrepareEvent(this);
        // The event is recorded before it is queued, because the stream thread may take it up as
        // soon as it is added.
        m_pendingEvent.set(event);
        thread->AddRequest(event, false);
        return;
    }
    // Without a running stream thread both halves run here, in the same order the event would use.
    load_obj();
    prepare_obj();
}

bool MergeModelEntity::isMergeable(const Mesh& mesh)
{
    // One unsuitable submesh refuses the whole mesh. The stride and layout must match because
    // vertices are copied as fixed records, and the indices must be 16-bit because they are read
    // and offset as such. An empty submesh is refused too: its vertex total would never reach the
    // limit that closes a group.
    for (const SubMesh* subMesh : mesh.getSubMeshes())
    {
        const std::uint32_t count = subMesh->getVertexCount();
        if (subMesh->getVertexStride() != MergedStride || subMesh->getIndexSize() != 2 || count == 0 ||
            count > MaxSubMeshVertices || !sameLayout(subMesh->getDeclaration(), mergedLayout()))
            return false;
    }
    return true;
}

// Each submesh gets its own list of groups, filled with placements in id order. If a submesh had
// 100 vertices and the limit were 250, placements 0, 1 and 2 would fill group 0, closed at 300,
// and placement 3 would open group 1 at place 0.
std::vector<std::vector<MergeModelEntity::SubMeshInfo>> MergeModelEntity::buildGroups(
    const Mesh& mesh, const std::vector<ModelItem>& models, PartTable& parts)
{
    std::vector<std::vector<SubMeshInfo>> table;
    table.reserve(mesh.getSubMeshCount());
    parts.placements = models.size();
    parts.parts.assign(mesh.getSubMeshCount() * models.size(), ModelPart{});
    for (std::size_t s = 0; s < mesh.getSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = *mesh.getSubMesh(std::int32_t(s));
        const std::uint32_t vertices = subMesh.getVertexCount();
        const std::uint32_t indexCount = subMesh.getIndexCount();
        const auto* indices = reinterpret_cast<const std::uint16_t*>(subMesh.indexData());
        std::vector<SubMeshInfo>& groups = table.emplace_back();
        SubMeshInfo open;
        open.indicesPerPlacement = indexCount;
        std::uint32_t k = 0;
        const auto close = [&] {
            open.vertexCount = k * vertices;
            // Sized to hold each placement once, so gather can write into it every frame without
            // allocating.
            open.indexData.resize(open.placementIndices.size());
            groups.push_back(std::move(open));
            open = SubMeshInfo{};
            open.indicesPerPlacement = indexCount;
            k = 0;
        };
        for (std::size_t at = 0; at < models.size(); ++at)
        {
            const ModelItem& model = models[at];
            // Recorded before the group is closed, when groups.size() is still the index the open
            // group will get. Rows are submeshes: with 3 placements, submesh 1 and placement 2
            // share entry 1 * 3 + 2 = 5.
            parts.parts[s * models.size() + at] = ModelPart{std::int32_t(groups.size()), k};
            // Moves the submesh's indices past the vertices already in the group: with 100
            // vertices, the third placement has k = 2 and an offset of 200, so index 5 becomes
            // 205.
            const std::uint16_t offset = std::uint16_t(vertices * k);
            const std::size_t start = open.placementIndices.size();
            open.placementIndices.resize(start + indexCount);
            std::transform(indices, indices + indexCount, open.placementIndices.begin() + std::ptrdiff_t(start),
                           [offset](std::uint16_t i) { return std::uint16_t(i + offset); });
            appendWorldVertices(subMesh, model.world, open.vertexData);
            // The limit is tested after adding, so a group may pass it by up to one placement.
            // GroupVertexLimit plus MaxSubMeshVertices must therefore stay within 65536, or the
            // 16-bit indices would wrap around.
            if (++k * vertices > GroupVertexLimit)
                close();
        }
        if (k > 0)
            close();
    }
    return table;
}

bool MergeModelEntity::load_obj()
{
    if (m_pMesh == nullptr)
        return true;
    // On failure the state does not become Loaded, which makes prepare_obj decline as well.
    if (!m_pMesh->prepare())
        return false;
    if (!isMergeable(*m_pMesh))
    {
        ZEPH_LOG_WARNING("[MergeModelEntity] mesh %s is not in the merged layout: its placements draw alone",
                         m_pMesh->getName().c_str());
        // A refused mesh still counts as loaded, but it has no groups or slots, and prepare_obj
        // stops at this flag.
        m_bRefused = true;
        m_nState = Loaded;
        return true;
    }
    m_groups = buildGroups(*m_pMesh, m_models, m_parts);
    // A slot draws one group of every submesh, so the submesh with the most groups sets the number
    // of slots: 3 groups in one and 1 in another need 3 slots.
    m_nLargestGroupCount = 0;
    for (const std::vector<SubMeshInfo>& groups : m_groups)
        m_nLargestGroupCount = std::max(m_nLargestGroupCount, groups.size());
    for (std::size_t i = 0; i < m_nLargestGroupCount; ++i)
        m_drawSlots.push_back(new ModelEntityExt(nullptr));
    m_nState = Loaded;
    return true;
}

bool MergeModelEntity::prepare_obj()
{
    if (m_pMesh == nullptr || !m_pMesh->load())
    {
        ZEPH_LOG_ERROR("[StaticMeshObject_Normal] load mesh name %s error!",
                       m_pMesh != nullptr ? m_pMesh->getName().c_str() : m_strName.c_str());
        return false;
    }
    if (m_nState != Loaded || m_bRefused)
        return false;
    SceneManager* manager = SceneManager::Instance();
    Renderer* renderer = Renderer::current();
    if (m_pNode == nullptr && manager != nullptr)
    {
        m_pParentNode = manager->getRootSceneNode();
        m_pNode = m_pParentNode != nullptr ? m_pParentNode->createChild() : nullptr;
    }
    for (std::vector<SubMeshInfo>& groups : m_groups)
        for (SubMeshInfo& group : groups)
        {
            if (renderer != nullptr && group.vertexBuffer == nullptr && !group.vertexData.empty())
            {
                Buffer bytes(std::uint32_t(group.vertexData.size()), group.vertexData.data(), false);
                group.vertexBuffer = renderer->createVertexBuffer(BufferUsage, bytes);
            }
            // The vertices are not read again after the upload, so their memory is given back. The
            // index copies stay, as gather reads them each frame.
            group.vertexData.clear();
            group.vertexData.shrink_to_fit();
        }
    for (ModelEntityExt* slot : m_drawSlots)
    {
        slot->setTextureOptions(m_pScene != nullptr && m_pScene->getTextureOption(0) != 0, false);
        slot->setMeshes(m_pMesh, nullptr, nullptr);
        slot->setSceneNode(m_pNode);
        slot->setVertexDeclOverride(mergedLayout());
        setupDrawSlot(*slot);
    }
    m_nState = Prepared;
    return true;
}

void MergeModelEntity::setupDrawSlot(ModelEntityExt& slot)
{
    const float discard = m_objectData.getDiscardAlpha();
    const float blend = m_objectData.getBlendAlpha();
    const std::int32_t quality = mergedQualityLevel();
    const bool transparent = isBlendTransparent(blend);
    slot.setRenderType(transparent ? 3 : 0);
    // The slot's scale differs from the settings': quality 2 becomes level 0, and everything else,
    // including a missing Root, becomes level 1.
    slot.setQualityLevel(quality == 2 ? 0 : 1);
    slot.setBrightness(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    if (ActorManager* actors = ActorManager::Instance())
    {
        StaticMaterialKey key;
        key.kind = isDiscardTested(discard) ? StaticMaterialKey::AlphaTest : StaticMaterialKey::Ordinary;
        key.transparent = transparent;
        key.highQuality = quality == 2;
        key.alphaTest = isDiscardTested(discard);
        key.name = m_pMesh->getMtlName();
        slot.setMaterial(actors->getStaticMaterial(key));
    }
    slot.setDiscardAlpha(discard);
    slot.setAlphaColor(Vector4(0.0f, 0.0f, 0.0f, blend));
    slot.buildMergedRenderables(false, quality == 2);
    slot.prepareTexture(false, "", -1);
}

void MergeModelEntity::destroyIndexBuffers()
{
    for (std::vector<SubMeshInfo>& groups : m_groups)
        for (SubMeshInfo& group : groups)
            destroyGroupBuffer(group.indexBuffer);
}

void MergeModelEntity::beginFrame()
{
    m_visibleIds.clear();
    // The slots give up their geometry before the index buffers behind it are deleted. The vertex
    // buffers are kept for the entity's lifetime.
    for (ModelEntityExt* slot : m_drawSlots)
        slot->clearGeometry();
    destroyIndexBuffers();
    m_nTextureLevel = 3;
}

void MergeModelEntity::gather(const std::vector<std::int32_t>& ids, const PartTable& parts,
                              std::vector<std::vector<SubMeshInfo>>& groups)
{
    for (std::size_t s = 0; s < groups.size(); ++s)
    {
        const ModelPart* placed = parts.parts.data() + s * parts.placements;
        SubMeshInfo* subMeshGroups = groups[s].data();
        // Placements that follow one another in a group's index copies, as a cull in id order
        // marks them, go over in one copy; the run's group counts them when it is copied.
        std::int32_t runGroup = -1;
        std::uint32_t runPlace = 0;
        std::uint32_t runLength = 0;
        // How many more placements the group's data has room for after the run.
        std::size_t runRoom = 0;
        // Appends the finished run after what the group has already gathered. For ids 4, 5, 6 and
        // 9 lying at those same places of one group, it copies three placements and then one,
        // leaving gathered at 4.
        const auto copyRun = [&] {
            if (runGroup < 0)
                return;
            SubMeshInfo& group = subMeshGroups[runGroup];
            copyPlacements(group.indexData.data() + std::size_t(group.gathered) * group.indicesPerPlacement,
                           group.indicesOf(ModelPart{runGroup, runPlace}), runLength, group.indicesPerPlacement);
            group.gathered += std::int32_t(runLength);
        };
        for (const std::int32_t id : ids)
        {
            // The negative test comes first, since a negative id cast to an unsigned type would
            // turn into a huge one.
            if (id < 0 || std::size_t(id) >= parts.placements)
                continue;
            const ModelPart part = placed[id];
            if (part.group == runGroup && part.place == runPlace + runLength && runRoom > 0)
            {
                ++runLength;
                --runRoom;
                continue;
            }
            // The finished run has to be counted before the next group is asked for its room. The
            // run is then marked as none, so that an id without room cannot be extended by the one
            // after it.
            copyRun();
            runGroup = -1;
            const SubMeshInfo& group = subMeshGroups[part.group];
            // The data holds every placement once: marks beyond that (an id marked twice) find no room.
            const std::size_t room = group.room();
            if (room == 0)
                continue;
            runGroup = part.group;
            runPlace = part.place;
            runLength = 1;
            runRoom = room - 1;
        }
        copyRun();
    }
}

void MergeModelEntity::uploadGathered()
{
    Renderer* renderer = Renderer::current();
    for (std::size_t s = 0; s < m_groups.size(); ++s)
    {
        // Slots are handed out only to groups with something to draw, separately for each submesh.
        // If groups 0 and 2 were gathered and group 1 was not, group 2 takes slot 1, and the last
        // slots stay without geometry.
        std::size_t slot = 0;
        for (SubMeshInfo& group : m_groups[s])
        {
            if (group.gathered == 0)
                continue;
            ModelEntityExt* drawSlot = slot < m_drawSlots.size() ? m_drawSlots[slot] : nullptr;
            ++slot;
            // Four gathered placements of 36 indices make 144 indices, or 288 bytes; the rest of
            // indexData may hold an earlier frame's values and is not uploaded.
            const std::uint32_t count = std::uint32_t(group.gathered) * group.indicesPerPlacement;
            const std::uint32_t bytes = count * std::uint32_t(sizeof(std::uint16_t));
            if (renderer != nullptr)
            {
                Buffer data(bytes, group.indexData.data(), false);
                destroyGroupBuffer(group.indexBuffer);
                group.indexBuffer = renderer->createIndexBuffer(BufferUsage, data);
            }
            RenderInput* input = drawSlot != nullptr ? drawSlot->getMergedInput(s) : nullptr;
            if (input != nullptr && group.vertexBuffer != nullptr && group.indexBuffer != nullptr)
            {
                input->setBuffers(group.vertexBuffer, MergedStride, group.indexBuffer, sizeof(std::uint16_t));
                input->vertexCount = group.vertexCount;
                input->indexCount = count;
                drawSlot->setHasGeometry(true);
            }
            // Reset even when nothing could be uploaded, so that the next gather starts writing at
            // the front of the index data.
            group.gathered = 0;
        }
    }
}

const char* MergeModelEntity::renderQueueName() const
{
    return isBlendTransparent(m_objectData.getBlendAlpha()) ? "SkinnedMeshSpecial" : "Scene_Static";
}

bool MergeModelEntity::render()
{
    if (m_visibleIds.empty())
        return false;
    if (m_groups.empty())
    {
        ZEPH_LOG_ERROR("MergeModeEntity Render Error %s", m_strName.c_str());
        return false;
    }
    gather(m_visibleIds, m_parts, m_groups);
    uploadGathered();
    SceneManager* manager = SceneManager::Instance();
    if (manager == nullptr)
        return true;
    Vector4 brightness(1.0f, 1.0f, 1.0f, 1.0f);
    if (manager->getSwitch(SceneManager::SwitchSceneFollowAmbientLight))
    {
        const float* colour = manager->lights().brightness;
        // The lift of 0.2 goes to the three colour channels only and is not clamped here: 0.9
        // becomes 1.1.
        brightness = Vector4(colour[0] + 0.2f, colour[1] + 0.2f, colour[2] + 0.2f, colour[3]);
    }
    RenderQueue* queue = manager->getRenderQueue(renderQueueName());
    for (ModelEntityExt* slot : m_drawSlots)
    {
        // Slots that received no group this frame are passed over, so they are neither rendered
        // nor queued.
        if (!slot->hasGeometry())
            continue;
        slot->setBrightness(brightness);
        slot->render();
        slot->setTextureLevel(m_nTextureLevel);
        if (queue != nullptr)
            slot->addToRenderQueue(queue, 0, false, false);
    }
    return true;
}
}
