/*
 * Packs the geometry of many render inputs into shared vertex and index buffers, so that a slot is
 * drawn with few calls. A frame runs PreRender, which empties the frame lists, then findQueueSlot
 * as members are queued, then Render, which places the members, gives up the regions of those no
 * longer queued and draws. A region given up goes to the slot's hidden set, where its own member
 * can take it back, or to the released set, open to other members. Members and slots refer to each
 * other through placements and the resident list, so both sides must change together.
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/debug/CPUTimerScope.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/stream/Buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t BatchBufferUsage = 6;
constexpr std::uint32_t BatchIndexSize = 2;
// As a slot argument this selects all slots. Slots are bits of a 32-bit mask, so single slots can
// only be 0 to 31.
constexpr std::int32_t AllSlots = 32;
// Three zeroed vertices and three zero indices open each batch input; the members' data starts
// behind them.
constexpr std::uint32_t DegenerateCount = 3;
const auto ShadowKind = static_cast<std::int32_t>(BatchType::Shadow);

std::uint32_t vertexBytesOf(const RenderInput& member) { return member.vertexStride * member.vertexCount; }
std::uint32_t indexBytesOf(const RenderInput& member) { return BatchIndexSize * member.indexCount; }

// The page and name the member itself carries, used for its current kind. Shadow batches use page
// 0 and no name instead.
TextureBatchIndex ownRecord(const RenderInput& member) { return {member.staticBatchId, member.staticBatchName}; }

// A member whose CPU copies are shorter than its counts, or whose layout is not the slot's, cannot
// be copied into the slot's buffers.
bool copiable(const RenderInput& member, const TextureSetInfo& slotInfo)
{
    // Vertices are copied as one block, so their strides must agree. Indices may be wider than two
    // bytes, since writeIndices takes them one at a time.
    return member.vertexStride == std::uint32_t(slotInfo.vertexLayout.stride) && member.indexStride >= BatchIndexSize &&
           member.getCpuVertexStride() == member.vertexStride && member.getCpuVertexCount() >= member.vertexCount &&
           member.getCpuIndexStride() == member.indexStride && member.getCpuIndexCount() >= member.indexCount;
}

// A member that would not fit even into an empty batch input.
bool fitsEmptyInput(const RenderInput& member)
{
    // The opening triangle's share comes off each limit. The last loop of placeMember relies on
    // this test: it makes new batch inputs until the member fits and would never end for one that
    // is too large.
    return vertexBytesOf(member) <= BatchInput::VertexBufferBytes - DegenerateCount * member.vertexStride &&
           indexBytesOf(member) <= BatchInput::IndexBufferBytes - DegenerateCount * BatchIndexSize &&
           member.vertexCount <= BatchInput::MaxVertices - DegenerateCount;
}

bool validInput(const TextureSetInfo& slotInfo, std::int32_t index)
{
    return index >= 0 && std::size_t(index) < slotInfo.batchInputs.size();
}

bool isResident(const TextureSetInfo& slotInfo, const RenderInput& member, std::int32_t type)
{
    // The stored index counts only if the list holds this very member there, so an outdated index
    // reads as not resident.
    const std::int32_t index = member.getBatchResidentIndex(type);
    return index >= 0 && std::size_t(index) < slotInfo.residentList.size() &&
           slotInfo.residentList[std::size_t(index)] == &member;
}

void addResident(TextureSetInfo& slotInfo, RenderInput* member, std::int32_t type)
{
    if (isResident(slotInfo, *member, type))
        return;
    // Taken before push_back, while the size is still the position the member is about to get.
    member->setBatchResidentIndex(std::int32_t(slotInfo.residentList.size()), type);
    slotInfo.residentList.push_back(member);
}

// Nothing reads the resident list's order (forgetting files each member's region under its own
// key), so the last member takes the place of the one erased.
void eraseResident(TextureSetInfo& slotInfo, RenderInput* member, std::int32_t type)
{
    if (!isResident(slotInfo, *member, type))
        return;
    std::vector<RenderInput*>& list = slotInfo.residentList;
    const auto index = std::size_t(member->getBatchResidentIndex(type));
    // With A, B, C in the list and A erased, C moves to position 0 and gets index 0, leaving C, B.
    // If the member is itself the last one, nothing moves and its index stays -1.
    member->setBatchResidentIndex(-1, type);
    if (index + 1 != list.size())
    {
        list[index] = list.back();
        list[index]->setBatchResidentIndex(std::int32_t(index), type);
    }
    list.pop_back();
}

// The frame list without the entries of members removed since they were queued.
void dropRemovedFromFrame(TextureSetInfo& slotInfo)
{
    std::vector<std::pair<const RenderInput*, std::size_t>>& removed = slotInfo.removedFromFrame;
    if (removed.empty())
        return;
    // std::less gives pointers to unrelated objects a defined order, which a plain < does not. The
    // pointers are only compared here, never followed, as a removed member may no longer exist.
    const std::less<const RenderInput*> before;
    std::sort(removed.begin(), removed.end(), [&before](const auto& a, const auto& b) {
        return before(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });
    std::vector<RenderInput*>& list = slotInfo.frameList;
    std::size_t kept = 0;
    // Each record holds the list's length at the removal. For the list A, B, A with the record (A,
    // 2), the A at position 0 is dropped and the A at position 2 stays, which leaves B, A.
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // A member's last record reaches furthest; an entry past it was queued after the removal.
        const auto next = std::upper_bound(removed.begin(), removed.end(), list[i],
                                           [&before](const RenderInput* member, const auto& record) {
                                               return before(member, record.first);
                                           });
        if (next != removed.begin() && std::prev(next)->first == list[i] && i < std::prev(next)->second)
            continue;
        list[kept++] = list[i];
    }
    list.resize(kept);
    removed.clear();
}

// Takes back counts that blankRegions added once a region is used again; a region that was not
// blanked was not counted. The minimum keeps the unsigned counters from wrapping below zero.
void takeBlankedBack(BatchInput& batchInput, const InvisibleInputInfo& region, std::uint32_t vertexBytes)
{
    if (!region.blanked)
        return;
    const std::uint32_t indices = std::uint32_t(region.indexBytes) / BatchIndexSize;
    const std::uint32_t vertices = vertexBytes / batchInput.input->vertexStride;
    batchInput.blankedIndexCount -= std::min(batchInput.blankedIndexCount, indices);
    batchInput.blankedVertexCount -= std::min(batchInput.blankedVertexCount, vertices);
}
}

// The slot owns these raw pointers, made by createRenderInput. Members are not told, so
// forgetPlacements has to run first, as in clearBatchBuffers, or placements would name inputs that
// are gone.
void TextureSetInfo::releaseBuffers()
{
    for (BatchInput& batchInput : batchInputs)
    {
        delete batchInput.input;
        delete batchInput.vertexBuffer;
        delete batchInput.indexBuffer;
    }
    batchInputs.clear();
    frameList.clear();
    removedFromFrame.clear();
    frameSettled = false;
}

// Batch buffers belong to the first texture kind of a page, hence the 0. The slot number is
// written even when null is returned.
inline TextureSetInfo* MeshBatchRenderer::slotOf(const RenderInput& input, std::int32_t type, std::int32_t page,
                                                 std::int32_t& slot)
{
    slot = slotIndexOf(input);
    if (slot < 0 || slot >= SlotCount)
        return nullptr;
    PageKind* slots = findPageKind(static_cast<BatchType>(type), page, 0);
    return slots != nullptr ? &(*slots)[std::size_t(slot)] : nullptr;
}

// Visits the queued slots of a kind page by page. A visit returning false ends its own page only,
// and the next page still runs. The type is used as an index without a test, so callers check
// isEnabled first.
template <typename Visit> void MeshBatchRenderer::forEachSelectedSlot(std::int32_t type, std::int32_t slot, Visit visit)
{
    if (slot < 0 || slot > AllSlots)
        return;
    const std::vector<std::unique_ptr<Page>>& pages = m_pages[std::size_t(type)];
    const std::vector<std::uint32_t>& queued = m_queuedSlots[std::size_t(type)];
    // Shifting a 32-bit value by 32 is undefined, so the choice of all slots needs its own case.
    const std::uint32_t selected = slot == AllSlots ? ~0u : 1u << slot;
    for (std::size_t page = 0; page < pages.size() && page < queued.size(); ++page)
    {
        if (pages[page]->empty())
            continue;
        PageKind& slots = pages[page]->front();
        // Each round clears the lowest set bit: binary 1010 visits slot 1, becomes 1000, visits
        // slot 3 and ends.
        for (std::uint32_t bits = queued[page] & selected; bits != 0; bits &= bits - 1)
        {
            if (!visit(slots[std::size_t(std::countr_zero(bits))]))
                break;
        }
    }
}

// Has to run before members are queued for the frame. The queued bits and settledFrameList are
// kept: Render must still visit a slot whose members have all gone, and it compares the new list
// with the last settled one.
bool MeshBatchRenderer::PreRender(std::int32_t type, std::int32_t slot)
{
    ZEPH_PROFILE_NAMED("MeshBatchRenderer::PreRender");
    CPUTimerScope timer("MeshBatchRenderer::PreRender");
    if (!isEnabled(static_cast<BatchType>(type)))
        return false;
    forEachSelectedSlot(type, slot, [](TextureSetInfo& slotInfo) {
        slotInfo.frameList.clear();
        slotInfo.removedFromFrame.clear();
        slotInfo.frameNeedsPlacing = false;
        return true;
    });
    return true;
}

// Sets the slot's queued bit, without which forEachSelectedSlot passes it by, and remembers the
// slot in m_lastQueued. The list of masks grows to the page on first use.
TextureSetInfo* MeshBatchRenderer::findQueueSlot(std::int32_t type, std::int32_t page, std::int32_t slot)
{
    if (type < 0 || type >= KindCount || slot < 0 || slot >= SlotCount)
        return nullptr;
    PageKind* slots = findPageKind(static_cast<BatchType>(type), page, 0);
    if (slots == nullptr)
        return nullptr;
    std::vector<std::uint32_t>& queued = m_queuedSlots[std::size_t(type)];
    if (queued.size() <= std::size_t(page))
        queued.resize(std::size_t(page) + 1, 0);
    queued[std::size_t(page)] |= 1u << slot;
    m_lastQueued = {type, page, slot, &(*slots)[std::size_t(slot)]};
    return m_lastQueued.info;
}

// Goes over the selected slots twice, so drawing begins only after the placing pass has finished
// for the whole selection.
bool MeshBatchRenderer::Render(std::int32_t type, std::int32_t slot)
{
    ZEPH_PROFILE_NAMED("MeshBatchRenderer::Render");
    CPUTimerScope timer("MeshBatchRenderer::Render");
    if (!isEnabled(static_cast<BatchType>(type)))
        return false;
    const bool shadow = type == ShadowKind;
    forEachSelectedSlot(type, slot, [&](TextureSetInfo& slotInfo) {
        // Must come first, since placing follows the pointers in the frame list.
        dropRemovedFromFrame(slotInfo);
        // Covers the regions given up by the previous Render or by a removal since then. Their
        // indices lie inside the range the batch input draws, so they have to be overwritten.
        blankRegions(slotInfo, slotInfo.releasedRegions);
        blankRegions(slotInfo, slotInfo.hiddenRegions);
        if (slotInfo.bigTexture == nullptr && !shadow)
            return true;
        // The same members as last frame, all placed and none changed: nothing to place or forget.
        if (slotInfo.frameSettled && !slotInfo.frameNeedsPlacing && slotInfo.frameList == slotInfo.settledFrameList)
            return true;
        bool allPlaced = true;
        if (!slotInfo.frameList.empty())
        {
            // placeMember uses the last batch input without a test, so at least one must exist by
            // then.
            if (slotInfo.batchInputs.empty() && !createRenderInput(slotInfo))
                return false;
            allPlaced = placeMembers(slotInfo, type);
        }
        // Also with nothing queued: members that all went out of view must stop being drawn.
        forgetUnqueued(slotInfo, type);
        // Set after forgetUnqueued, because releaseInput clears the flag for each member it gives
        // up. With a member left unplaced the slot does not settle and is tried again next frame,
        // even with an equal list.
        slotInfo.frameSettled = allPlaced;
        slotInfo.settledFrameList = slotInfo.frameList;
        return true;
    });
    CPUTimerScope drawing("begin render");
    forEachSelectedSlot(type, slot, [&](TextureSetInfo& slotInfo) {
        if (!slotInfo.batchInputs.empty() && (slotInfo.bigTexture != nullptr || shadow))
            drawSlot(slotInfo);
        return true;
    });
    return true;
}

// A member that is passed over does not stop the others, but it makes the result false. A batch
// input that cannot be made ends the loop at once.
bool MeshBatchRenderer::placeMembers(TextureSetInfo& slotInfo, std::int32_t type)
{
    bool allPlaced = true;
    for (RenderInput* member : slotInfo.frameList)
    {
        if (!placeMember(slotInfo, *member, type))
            return false;
        allPlaced = allPlaced && member->getBatchId(type) != -1;
    }
    return allPlaced;
}

// Tries the cheapest way first: the present placement, then the member's own hidden region, then a
// released region that is large enough, then new space at the end. False means that no batch input
// could be made; a member that cannot be copied is left unplaced with true.
bool MeshBatchRenderer::placeMember(TextureSetInfo& slotInfo, RenderInput& member, std::int32_t type)
{
    const std::int32_t placed = member.getBatchId(type);
    if (placed != -1 && validInput(slotInfo, placed))
    {
        if (member.isBatchChanged(type))
        {
            // A changed member sends its vertices again to the old offset; the indices written
            // when it was placed are kept.
            upload(*slotInfo.batchInputs[std::size_t(placed)].vertexBuffer, member.getBatchVertexOffset(type),
                   vertexBytesOf(member), member.getCpuVertices());
            member.setBatchChanged(false, type);
        }
        return true;
    }
    const std::uint32_t vertexBytes = vertexBytesOf(member);
    const std::uint32_t indexBytes = indexBytesOf(member);
    if (!copiable(member, slotInfo) || !fitsEmptyInput(member))
        return true;

    // The search counts on the set being ordered by vertexBytes and then by serialNumber. More
    // than one region can share both, so the loop goes on until the index size matches too.
    InvisibleInputInfo key;
    key.vertexBytes = std::int32_t(vertexBytes);
    key.serialNumber = member.serialNumber;
    for (auto it = slotInfo.hiddenRegions.lower_bound(key);
         it != slotInfo.hiddenRegions.end() && it->vertexBytes == key.vertexBytes && it->serialNumber == key.serialNumber;
         ++it)
    {
        if (std::uint32_t(it->indexBytes) != indexBytes || !validInput(slotInfo, it->batchInputIndex))
            continue;
        // Copied before the erase, which destroys the element the iterator points at.
        const InvisibleInputInfo region = *it;
        slotInfo.hiddenRegions.erase(it);
        BatchInput& batchInput = slotInfo.batchInputs[std::size_t(region.batchInputIndex)];
        member.setBatchPlacement(region.batchInputIndex, std::uint32_t(region.vertexOffset),
                                 std::uint32_t(region.indexOffset), type);
        // blankRegions zeroes only indices, so the member's vertices are still in the buffer and
        // just its indices are written back.
        writeIndices(batchInput, member, std::uint32_t(region.indexBytes), region.vertexOffset, region.indexOffset);
        takeBlankedBack(batchInput, region, vertexBytes);
        addResident(slotInfo, &member, type);
        return true;
    }

    // With serial number 0 the search starts at the regions of this vertex size, whoever left
    // them, and goes on to larger ones. The first with enough index bytes wins, so a close fit in
    // vertices is preferred.
    key.serialNumber = 0;
    for (auto it = slotInfo.releasedRegions.lower_bound(key); it != slotInfo.releasedRegions.end(); ++it)
    {
        if (std::uint32_t(it->indexBytes) < indexBytes || !validInput(slotInfo, it->batchInputIndex))
            continue;
        const InvisibleInputInfo region = *it;
        slotInfo.releasedRegions.erase(it);
        BatchInput& batchInput = slotInfo.batchInputs[std::size_t(region.batchInputIndex)];
        member.setBatchPlacement(region.batchInputIndex, std::uint32_t(region.vertexOffset),
                                 std::uint32_t(region.indexOffset), type);
        // The region's full index range is written, not only the member's part. Six indices in a
        // region of 24 bytes give 12 values, the last six of them 0, which draw nothing and cover
        // what the former member left there.
        writeIndices(batchInput, member, std::uint32_t(region.indexBytes), region.vertexOffset, region.indexOffset);
        upload(*batchInput.vertexBuffer, std::uint32_t(region.vertexOffset), vertexBytes, member.getCpuVertices());
        takeBlankedBack(batchInput, region, vertexBytes);
        addResident(slotInfo, &member, type);
        return true;
    }

    for (;;)
    {
        // Only the last batch input is appended to; gaps in earlier ones are filled through their
        // regions. The reference is fetched anew in each round, as createRenderInput grows the
        // vector and can move its elements.
        const std::size_t last = slotInfo.batchInputs.size() - 1;
        BatchInput& batchInput = slotInfo.batchInputs[last];
        if (vertexBytes <= BatchInput::VertexBufferBytes - batchInput.usedVertexBytes &&
            indexBytes <= BatchInput::IndexBufferBytes - batchInput.usedIndexBytes &&
            batchInput.input->vertexCount + member.vertexCount <= BatchInput::MaxVertices)
        {
            const std::uint32_t vertexOffset = batchInput.usedVertexBytes;
            // The order matters here: the placement needs usedIndexBytes before writeIndices moves
            // it on, and writeIndices derives the first vertex number from usedVertexBytes, which
            // therefore grows only afterwards.
            member.setBatchPlacement(std::int32_t(last), vertexOffset, batchInput.usedIndexBytes, type);
            writeIndices(batchInput, member, indexBytes, -1, -1);
            upload(*batchInput.vertexBuffer, vertexOffset, vertexBytes, member.getCpuVertices());
            batchInput.usedVertexBytes += vertexBytes;
            batchInput.input->vertexCount += member.vertexCount;
            batchInput.input->indexCount += member.indexCount;
            addResident(slotInfo, &member, type);
            return true;
        }
        if (!createRenderInput(slotInfo))
            return false;
    }
}

std::uint32_t MeshBatchRenderer::nextPass()
{
    // When the counter wraps to 0 it steps on to 1, so 0 is never handed out as a pass.
    if (++m_nLastPass == 0)
        ++m_nLastPass;
    return m_nLastPass;
}

// Marks the queued members with a fresh pass number, then sorts the residents by that mark. Those
// without it lose their placement and leave a hidden region behind, which they can take back when
// they return.
void MeshBatchRenderer::forgetUnqueued(TextureSetInfo& slotInfo, std::int32_t type)
{
    // Marked here rather than while queuing, so that a steady frame writes nothing into its members.
    const std::uint32_t pass = nextPass();
    for (RenderInput* member : slotInfo.frameList)
        member->setBatchQueuedPass(pass, type);
    const TextureBatchIndex shadowRecord{0, String()};
    // The list is compacted in place: with A, B, C and B not queued, A keeps index 0 and C moves
    // to index 1. The write position never overtakes the read position.
    auto kept = slotInfo.residentList.begin();
    for (RenderInput* resident : slotInfo.residentList)
    {
        if (resident->getBatchQueuedPass(type) == pass)
        {
            resident->setBatchResidentIndex(std::int32_t(kept - slotInfo.residentList.begin()), type);
            *kept++ = resident;
            continue;
        }
        resident->setBatchResidentIndex(-1, type);
        // Called without removal from the resident list, because this loop is walking that list
        // and drops the entry itself.
        releaseInput(resident, false, false, type, type == ShadowKind ? shadowRecord : ownRecord(*resident));
    }
    slotInfo.residentList.erase(kept, slotInfo.residentList.end());
}

// The slot's material is made active once, and its batch inputs are then drawn with it. Without a
// renderer or an active material nothing is drawn.
void MeshBatchRenderer::drawSlot(TextureSetInfo& slotInfo)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || !slotInfo.batchMaterial || !slotInfo.batchMaterial->active())
        return;
    for (BatchInput& batchInput : slotInfo.batchInputs)
        renderer->render(batchInput.input, true, false);
}

// Buffer updates go through here so that m_nUploadedBytes counts them; the bytes are added whether
// or not the update succeeds.
bool MeshBatchRenderer::upload(GPUBuffer& buffer, std::uint32_t offset, std::uint32_t bytes, const void* data)
{
    m_nUploadedBytes += bytes;
    return buffer.updateSubData(offset, bytes, data);
}

// Adds an empty batch input to the slot. On failure the slot is left as it was, so callers can go
// on using the inputs it already has.
bool MeshBatchRenderer::createRenderInput(TextureSetInfo& slotInfo)
{
    ZEPH_PROFILE_NAMED("MeshBatchRenderer::createRenderInput");
    const auto stride = std::uint32_t(slotInfo.vertexLayout.stride);
    Renderer* renderer = Renderer::current();
    if (stride == 0 || renderer == nullptr)
        return false;
    BatchInput batchInput;
    batchInput.vertexBuffer = renderer->createVertexBuffer(BatchBufferUsage, Buffer(BatchInput::VertexBufferBytes));
    batchInput.indexBuffer = renderer->createIndexBuffer(BatchBufferUsage, Buffer(BatchInput::IndexBufferBytes));
    ShaderProgram* program = slotInfo.batchMaterial ? slotInfo.batchMaterial->getShaderProgram() : nullptr;
    batchInput.input = renderer->createRenderInput(slotInfo.vertexLayout.elements, program);
    if (batchInput.vertexBuffer == nullptr || batchInput.indexBuffer == nullptr || batchInput.input == nullptr)
    {
        ZEPH_LOG_ERROR("MeshBatchRenderer::createRenderInput: the renderer made no batch buffers");
        // Deleting a null pointer does nothing, so whichever of the three objects were made are
        // freed.
        delete batchInput.input;
        delete batchInput.vertexBuffer;
        delete batchInput.indexBuffer;
        return false;
    }
    batchInput.input->setBuffers(batchInput.vertexBuffer, stride, batchInput.indexBuffer, BatchIndexSize);
    // The degenerate first triangle: every blanked index points at it.
    const std::vector<std::uint8_t> zeros(DegenerateCount * std::max(stride, BatchIndexSize), 0);
    upload(*batchInput.indexBuffer, 0, DegenerateCount * BatchIndexSize, zeros.data());
    upload(*batchInput.vertexBuffer, 0, DegenerateCount * stride, zeros.data());
    // With a stride of 32 the used sizes start at 6 index bytes and 96 vertex bytes, so the first
    // member's vertices begin at number 3.
    batchInput.usedIndexBytes = DegenerateCount * BatchIndexSize;
    batchInput.usedVertexBytes = DegenerateCount * stride;
    batchInput.input->vertexCount = DegenerateCount;
    batchInput.input->indexCount = DegenerateCount;
    // From here the slot owns the three objects, and releaseBuffers deletes them.
    slotInfo.batchInputs.push_back(batchInput);
    return true;
}

// Writes a member's indices, shifted to where its vertices lie in the shared buffer. Offsets of -1
// mean appending at the end; otherwise the given region is filled. Entries beyond the member's own
// count stay 0.
void MeshBatchRenderer::writeIndices(BatchInput& batchInput, const RenderInput& member, std::uint32_t bytes,
                                     std::int32_t vertexOffset, std::int32_t indexOffset)
{
    const bool append = vertexOffset == -1 && indexOffset == -1;
    if (append)
    {
        vertexOffset = std::int32_t(batchInput.usedVertexBytes);
        indexOffset = std::int32_t(batchInput.usedIndexBytes);
    }
    // A vertex offset of 96 with a stride of 32 gives a base of 3, so the member's indices 0, 1, 2
    // become 3, 4, 5.
    const std::uint32_t base = std::uint32_t(vertexOffset) / batchInput.input->vertexStride;
    std::vector<std::uint16_t> indices(bytes / BatchIndexSize, 0);
    const std::uint8_t* source = member.getCpuIndices();
    const std::size_t count = std::min<std::size_t>(member.indexCount, indices.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint16_t value = 0;
        // memcpy reads the value without asking for alignment, and takes only the first two bytes
        // of a wider index.
        std::memcpy(&value, source + i * member.indexStride, sizeof(value));
        indices[i] = std::uint16_t(base + value);
    }
    upload(*batchInput.indexBuffer, std::uint32_t(indexOffset), bytes, indices.data());
    // Only the index side advances here; the vertex side and the counts of the input are left to
    // placeMember.
    if (append)
        batchInput.usedIndexBytes += bytes;
}

// Turns the triangles of unused regions into copies of the degenerate one by zeroing their
// indices. The regions stay in the set, marked as blanked, so the work is done once and the space
// can still be taken.
void MeshBatchRenderer::blankRegions(TextureSetInfo& slotInfo, InvisibleInputSet& regions)
{
    std::vector<InvisibleInputInfo> blanked;
    for (auto it = regions.begin(); it != regions.end();)
    {
        if (it->blanked || !validInput(slotInfo, it->batchInputIndex))
        {
            ++it;
            continue;
        }
        BatchInput& batchInput = slotInfo.batchInputs[std::size_t(it->batchInputIndex)];
        const std::vector<std::uint8_t> zeros(std::size_t(it->indexBytes), 0);
        upload(*batchInput.indexBuffer, std::uint32_t(it->indexOffset), std::uint32_t(it->indexBytes), zeros.data());
        batchInput.blankedIndexCount += std::uint32_t(it->indexBytes) / BatchIndexSize;
        batchInput.blankedVertexCount += std::uint32_t(it->vertexBytes) / batchInput.input->vertexStride;
        // Elements of a set cannot be changed in place, so the region is taken out and put back
        // with its mark after the loop.
        blanked.push_back(*it);
        blanked.back().blanked = true;
        it = regions.erase(it);
    }
    for (InvisibleInputInfo& region : blanked)
        regions.insert(std::move(region));
}

// Gives up a member's placement and files its space as a region of the slot, released for others
// or hidden for its own return. A type of -1 stands for the current kind and a record index of -1
// for the member's own record. False means that there was no placement to give up or no slot to
// file it in.
bool MeshBatchRenderer::releaseInput(RenderInput* input, bool released, bool removeFromResident, std::int32_t type,
                                     const TextureBatchIndex& record)
{
    if (input == nullptr)
        return false;
    if (type == -1)
        type = input->getCurrentBatchKind();
    const TextureBatchIndex& resolved = record.index == -1 ? ownRecord(*input) : record;
    if (type < 0 || type >= StorageKinds || input->getBatchId(type) == -1 || resolved.index == -1)
        return false;
    std::int32_t slot = 0;
    TextureSetInfo* slotInfo = slotOf(*input, type, resolved.index, slot);
    if (slotInfo == nullptr)
        return false;
    InvisibleInputInfo region;
    region.owner = released ? nullptr : input;
    region.serialNumber = input->serialNumber;
    region.batchKind = type;
    region.page = resolved.index;
    region.textureName = resolved.name;
    region.slot = slot;
    region.vertexCount = std::int32_t(input->vertexCount);
    region.indexCount = std::int32_t(input->indexCount);
    region.vertexBytes = std::int32_t(vertexBytesOf(*input));
    region.indexBytes = std::int32_t(indexBytesOf(*input));
    region.batchInputIndex = input->getBatchId(type);
    region.vertexOffset = std::int32_t(input->getBatchVertexOffset(type));
    region.indexOffset = std::int32_t(input->getBatchIndexOffset(type));
    region.released = released;
    region.ownerName = input->name;
    (released ? slotInfo->releasedRegions : slotInfo->hiddenRegions).insert(std::move(region));
    // Cleared only after the region has copied the offsets. The member then counts as unplaced,
    // and the slot must not skip its next placing.
    input->setBatchPlacement(-1, 0, 0, type);
    slotInfo->frameSettled = false;
    if (removeFromResident)
        eraseResident(*slotInfo, input, type);
    return true;
}

// Detaches a member from its shadow batch and from its current kind before it goes away. True
// means that at least one region was released.
bool MeshBatchRenderer::removeFromBatch(RenderInput* input)
{
    if (input == nullptr)
        return false;
    bool recorded = false;
    const std::pair<std::int32_t, TextureBatchIndex> kinds[] = {{ShadowKind, {0, String()}},
                                                                {input->getCurrentBatchKind(), ownRecord(*input)}};
    for (const auto& [type, record] : kinds)
    {
        if (type < 0 || type >= StorageKinds || record.index == -1)
            continue;
        // The call stands left of the || so that it runs for both kinds; the other way round, a
        // success for the shadow batch would skip the second.
        recorded = releaseInput(input, true, true, type, record) || recorded;
        std::int32_t slot = 0;
        TextureSetInfo* slotInfo = slotOf(*input, type, record.index, slot);
        if (slotInfo == nullptr)
            continue;
        // Its hidden region goes to the released ones, where any member can take it.
        for (auto it = slotInfo->hiddenRegions.begin(); it != slotInfo->hiddenRegions.end();)
        {
            // The whole set is walked, since it is ordered by size first and the member's regions
            // may differ in size.
            if (it->serialNumber != input->serialNumber)
            {
                ++it;
                continue;
            }
            InvisibleInputInfo region = *it;
            it = slotInfo->hiddenRegions.erase(it);
            region.owner = nullptr;
            region.released = true;
            slotInfo->releasedRegions.insert(std::move(region));
            recorded = true;
        }
        // The lists must not outlive the member.
        if (!slotInfo->frameList.empty())
            slotInfo->removedFromFrame.emplace_back(input, slotInfo->frameList.size());
        // releaseInput returns early for a member without a placement, so the resident entry is
        // erased here as well; if it is already gone this does nothing.
        eraseResident(*slotInfo, input, type);
        // A new member could be created at the same address and make the frame list look
        // unchanged, so the flag has to be cleared.
        slotInfo->frameSettled = false;
    }
    return recorded;
}

// Resets the residents and empties the slot's lists and regions. Going through the residents is
// enough, as placeMember enters each member it places there. The pointers are followed, so removed
// members must already have left the list.
void MeshBatchRenderer::forgetPlacements(TextureSetInfo& slotInfo, std::int32_t type)
{
    for (RenderInput* resident : slotInfo.residentList)
    {
        resident->setBatchPlacement(-1, 0, 0, type);
        resident->setBatchResidentIndex(-1, type);
    }
    slotInfo.residentList.clear();
    slotInfo.frameList.clear();
    slotInfo.removedFromFrame.clear();
    slotInfo.frameSettled = false;
    slotInfo.releasedRegions.clear();
    slotInfo.hiddenRegions.clear();
}

// Covers all pages, kinds and slots of the type, queued or not. A type outside the storage kinds
// has no buffers and counts as done. The next Render that places members makes new batch inputs.
bool MeshBatchRenderer::clearBatchBuffers(std::int32_t type)
{
    if (type < 0 || type >= StorageKinds)
        return true;
    for (const std::unique_ptr<Page>& page : m_pages[std::size_t(type)])
    {
        for (PageKind& slots : *page)
        {
            for (TextureSetInfo& slotInfo : slots)
            {
                // The placements name batch inputs that are deleted here.
                forgetPlacements(slotInfo, type);
                slotInfo.releaseBuffers();
            }
        }
    }
    return true;
}

// Kinds beyond the storage kinds can be passed along, as clearBatchBuffers ignores them.
void MeshBatchRenderer::clearAllBatchBuffers()
{
    for (std::int32_t type = 0; type < KindCount; ++type)
        clearBatchBuffers(type);
}
}
