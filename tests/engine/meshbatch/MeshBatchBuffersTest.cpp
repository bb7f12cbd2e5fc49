/*
 * Drives a MeshBatchRenderer through whole frames and checks how it packs members into shared
 * vertex and index buffers. member() makes and owns a RenderInput, frame() calls PreRender(),
 * queues the members and calls Render(), and slotInfo() gives access to a slot's bookkeeping. A
 * placed member has a batch id and byte offsets; one left out of a frame loses its id, its indices
 * are blanked a frame later, and its region is kept for its return. Members can also be removed
 * for good, between frames or between queuing and Render().
 */
#include "engine/meshbatch/MeshBatchRenderer.h"

#include "engine/actor/ActorManager.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/root/Root.h"
#include "tests/media/shader/MediaShaderTest.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr auto Opaque = static_cast<std::int32_t>(BatchType::MeshPartOpaque);
constexpr auto Shadow = static_cast<std::int32_t>(BatchType::Shadow);
constexpr std::uint32_t Stride = 32;

// Members placed into the slots of the mesh-part pages over the media programs.
class MeshBatchBuffers : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        // Root comes first because its render settings are changed below, before the batch
        // renderer is made. The layouts come last, since they are set on the pages of kinds that
        // initBatchType() has set up.
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
        RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().glesVersion = 3;
        settings.world().enableNewLighting = true;
        m_pRoot->getRenderSettings().world().meshPartBatch = true;
        Singleton<ActorManager>::create()->initActorMaterials();
        batches = std::make_unique<MeshBatchRenderer>();
        batches->initialize();
        ASSERT_TRUE(batches->initBatchType(BatchType::MeshPartOpaque));
        ASSERT_TRUE(batches->initBatchType(BatchType::Shadow));
        layout(BatchType::MeshPartOpaque, Stride);
        layout(BatchType::Shadow, Stride);
    }
    void TearDown() override
    {
        // Members and batch renderer go before the singletons they were set up over, and the
        // current material is cleared ahead of the ActorManager.
        members.clear();
        batches.reset();
        Material::clearCurrent();
        Singleton<ActorManager>::destroy();
        Singleton<Root>::destroy();
        MediaShaderTest::TearDown();
    }
    void layout(BatchType type, std::uint32_t stride)
    {
        TextureSetInfo::VertexLayout vertexLayout;
        vertexLayout.stride = std::int32_t(stride);
        // Two bytes an index, matching indexStride in member(). Each page of the kind gets the
        // layout, and a test that makes the pages again has to call this again.
        vertexLayout.indexSize = 2;
        vertexLayout.elements.push_back({0, 2});
        for (std::int32_t page = 0; page < batches->getPageCount(type); ++page)
            batches->setVertexLayout(type, page, 0, vertexLayout);
    }
    RenderInput& member(std::uint32_t vertices, std::uint32_t indices, std::int32_t slot = 0,
                        std::uint32_t stride = Stride)
    {
        RenderInput* input = Renderer::current()->createRenderInput(RenderInput::VertexElements{{0, 2}}, nullptr);
        std::vector<std::uint8_t> vertexData(std::size_t(vertices) * stride, 1);
        std::vector<std::uint16_t> indexData(indices);
        // The indices count round the vertices: member(4, 6) gets 0 1 2 3 0 1. The vertex count
        // must not be 0.
        for (std::uint32_t i = 0; i < indices; ++i)
            indexData[i] = std::uint16_t(i % vertices);
        input->setCpuData(vertexData.data(), stride, vertices, indexData.data(), 2, indices);
        input->vertexStride = stride;
        input->vertexCount = vertices;
        input->indexStride = 2;
        input->indexCount = indices;
        // Opaque members are queued with kind -1 and an empty index, so the kind, texture and slot
        // written here are what decides where they go.
        input->setCurrentBatchKind(Opaque);
        input->staticBatchId = 0;
        input->staticBatchName = "stone.png";
        input->batchLightmapSlot = slot;
        // The vector holds a pointer to the input, so the returned reference stays good when later
        // members make the vector grow, until its own entry is erased.
        members.emplace_back(input);
        return *input;
    }
    TextureSetInfo& slotInfo(BatchType type, std::int32_t slot = 0)
    {
        // Looks at page 0 of the kind only. The reference is into the page itself, so it shows the
        // state after later frames too, until the pages are made again.
        return (*batches->getPages(type)[0])[0][std::size_t(slot)];
    }
    // One frame of the kind with the members queued.
    void frame(const std::vector<RenderInput*>& queued, std::int32_t type = Opaque, std::int32_t slot = 32)
    {
        // A slot argument of 32 covers all slots; a smaller one picks a single slot.
        ASSERT_TRUE(batches->PreRender(type, slot));
        // A shadow member needs its kind and index 0 passed in, because the fields set in member()
        // name the opaque kind.
        for (RenderInput* input : queued)
            batches->addVisibleInput(input, type == Shadow ? type : -1,
                                     type == Shadow ? TextureBatchIndex{0, String()} : TextureBatchIndex{});
        ASSERT_TRUE(batches->Render(type, slot));
    }

    Root* m_pRoot = nullptr;
    std::unique_ptr<MeshBatchRenderer> batches;
    std::vector<std::unique_ptr<RenderInput>> members;
};

// The 16-bit indices of an index buffer, read back from the device.
std::vector<std::uint16_t> readIndices(GPUBuffer* buffer, std::uint32_t offset, std::uint32_t count)
{
    // The offset is in bytes and the count in indices, hence count * 2. Binding to the copy-read
    // target leaves the element buffer binding as it was.
    auto* gles = static_cast<GLES2GPUBuffer*>(buffer);
    glBindBuffer(GL_COPY_READ_BUFFER, gles->getGLHandle());
    const void* mapped = glMapBufferRange(GL_COPY_READ_BUFFER, offset, count * 2, GL_MAP_READ_BIT);
    std::vector<std::uint16_t> out(count);
    if (mapped != nullptr)
        std::memcpy(out.data(), mapped, count * 2);
    glUnmapBuffer(GL_COPY_READ_BUFFER);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return out;
}

TEST_F(MeshBatchBuffers, IndicesAreRebasedAndBlankedInTheIndexBuffer)
{
    RenderInput& a = member(4, 6);
    RenderInput& b = member(8, 12);
    frame({&a, &b});
    GPUBuffer* indices = slotInfo(BatchType::MeshPartOpaque).batchInputs[0].indexBuffer;
    const std::vector<std::uint16_t> placed = readIndices(indices, 0, 3 + 6 + 12);
    // Three zeros open the buffer as a degenerate triangle. a's 0 1 2 3 0 1 are raised by the 3
    // vertices before it, and b's by 3 + 4 = 7, so its first index is 7 and its last 3 + 7 = 10.
    const std::vector<std::uint16_t> expected = {0, 0, 0, 3, 4, 5, 6, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 7, 8, 9, 10};
    EXPECT_EQ(placed, expected);
    // The first of these two frames takes b out of view; the second one writes the zeros over its
    // indices, which start at entry 3 + 6 = 9.
    frame({&a});
    frame({&a});
    const std::vector<std::uint16_t> blanked = readIndices(indices, 9 * 2, 12);
    EXPECT_EQ(blanked, std::vector<std::uint16_t>(12, 0));
    EXPECT_EQ(readIndices(indices, 3 * 2, 6), (std::vector<std::uint16_t>{3, 4, 5, 6, 3, 4}));
}

TEST_F(MeshBatchBuffers, PlacementFollowsTheRegionRules)
{
    // The first member sits after the degenerate triangle.
    RenderInput& a = member(4, 6);
    RenderInput& b = member(8, 12);
    frame({&a, &a, &b});
    const TextureSetInfo& slot = slotInfo(BatchType::MeshPartOpaque);
    ASSERT_EQ(slot.batchInputs.size(), 1u);
    EXPECT_EQ(a.getBatchId(Opaque), 0);
    EXPECT_EQ(a.getBatchVertexOffset(Opaque), 3 * Stride);
    EXPECT_EQ(a.getBatchIndexOffset(Opaque), 3u * 2u);
    EXPECT_EQ(b.getBatchVertexOffset(Opaque), 7 * Stride);
    // Queued twice, placed once.
    EXPECT_EQ(slot.residentList.size(), 2u);
    EXPECT_EQ(slot.batchInputs[0].input->vertexCount, 3u + 4u + 8u);
    EXPECT_EQ(slot.batchInputs[0].input->indexCount, 3u + 6u + 12u);

    // A steady frame uploads nothing; hiding a blanks its indices next frame.
    std::uint64_t before = batches->getUploadedBytes();
    frame({&a, &b});
    EXPECT_EQ(batches->getUploadedBytes(), before);
    frame({&b});
    // Leaving the frame costs a its id, but its region is recorded as hidden and not given away.
    EXPECT_EQ(a.getBatchId(Opaque), -1);
    ASSERT_EQ(slot.hiddenRegions.size(), 1u);
    before = batches->getUploadedBytes();
    frame({&b});
    // Six indices of two bytes make 12 bytes. The four vertices stay in the buffer, so a can come
    // back without sending them again.
    EXPECT_EQ(batches->getUploadedBytes(), before + 6 * 2);
    EXPECT_EQ(slot.batchInputs[0].blankedIndexCount, 6u);
    EXPECT_EQ(slot.batchInputs[0].blankedVertexCount, 4u);

    // Back in view it takes its own region again, uploading only its indices.
    before = batches->getUploadedBytes();
    frame({&a, &b});
    EXPECT_EQ(batches->getUploadedBytes(), before + 6 * 2);
    EXPECT_EQ(a.getBatchVertexOffset(Opaque), 3 * Stride);
    EXPECT_EQ(slot.batchInputs[0].blankedIndexCount, 0u);

    // b leaves for good; a larger member is appended, a smaller one takes b's region.
    EXPECT_TRUE(batches->removeFromBatch(&b));
    // b is at position 1 in members. It has to be out of the batch before it is freed, since the
    // slot lists members by plain pointer.
    members.erase(members.begin() + 1);
    RenderInput& large = member(9, 12);
    RenderInput& small = member(5, 9);
    frame({&a, &large, &small});
    // large has 9 vertices and b's region holds 8, so it goes to the end, at vertex 3 + 4 + 8 =
    // 15. small needs 5 vertices and 9 indices where b had 8 and 12, so it starts at b's vertex 7
    // and uses up the released region.
    EXPECT_EQ(large.getBatchVertexOffset(Opaque), 15 * Stride);
    EXPECT_EQ(small.getBatchVertexOffset(Opaque), 7 * Stride);
    EXPECT_TRUE(slot.releasedRegions.empty());
}

TEST_F(MeshBatchBuffers, RemainingBytesExactlyFitAndOneMoreStartsAnInput)
{
    // 2 MiB at stride 32 holds 65,536 vertices: the three degenerate ones leave 65,533.
    const std::uint32_t room = (BatchInput::VertexBufferBytes - 3 * Stride) / Stride;
    // 65,523 vertices here and 10 in the next member make up the 65,533, which fills the buffer to
    // its last byte.
    RenderInput& first = member(room - 10, 3);
    RenderInput& exact = member(10, 3);
    frame({&first, &exact});
    const TextureSetInfo& slot = slotInfo(BatchType::MeshPartOpaque);
    ASSERT_EQ(slot.batchInputs.size(), 1u);
    EXPECT_EQ(slot.batchInputs[0].usedVertexBytes, BatchInput::VertexBufferBytes);
    RenderInput& more = member(1, 3);
    frame({&first, &exact, &more});
    ASSERT_EQ(slot.batchInputs.size(), 2u);
    EXPECT_EQ(more.getBatchId(Opaque), 1);
    // The new input begins with a degenerate triangle of its own, so its first member is again at
    // vertex 3.
    EXPECT_EQ(more.getBatchVertexOffset(Opaque), 3 * Stride);
}

TEST_F(MeshBatchBuffers, SixteenBitIndicesCapAnInputAt65536Vertices)
{
    // At stride 24 the buffer has bytes to spare: 65,536 * 24 = 1,572,864 of 2,097,152. What runs
    // out is the range of a 16-bit index, 0 to 65,535, used up by 3 + 65,533 vertices.
    layout(BatchType::MeshPartOpaque, 24);
    RenderInput& first = member(65533, 3, 0, 24);
    RenderInput& second = member(1, 3, 0, 24);
    frame({&first, &second});
    const TextureSetInfo& slot = slotInfo(BatchType::MeshPartOpaque);
    ASSERT_EQ(slot.batchInputs.size(), 2u);
    EXPECT_EQ(slot.batchInputs[0].input->vertexCount, 65536u);
    EXPECT_EQ(second.getBatchId(Opaque), 1);
}

TEST_F(MeshBatchBuffers, SlotArgumentSelectsOneSlotOrAll)
{
    struct Case
    {
        std::int32_t argument;
        bool first;
        bool last;
    };
    const Case cases[] = {{0, true, false}, {31, false, true}, {32, true, true}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.argument);
        // Drops what the previous case placed, so each case starts with empty buffers. Members of
        // earlier cases stay owned but are not queued again.
        batches->clearAllBatchBuffers();
        RenderInput& inFirst = member(4, 6, 0);
        RenderInput& inLast = member(4, 6, 31);
        frame({&inFirst, &inLast}, Opaque, test.argument);
        EXPECT_EQ(inFirst.getBatchId(Opaque) != -1, test.first);
        EXPECT_EQ(inLast.getBatchId(Opaque) != -1, test.last);
    }
}

TEST_F(MeshBatchBuffers, SlotsOfOneKindDrawnSeparatelyKeepTheirMembers)
{
    RenderInput& inFirst = member(4, 6, 0);
    RenderInput& inLast = member(4, 6, 31);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // One PreRender() over all slots is followed by a Render() for each slot. Drawing slot 0
        // must not take slot 31's members for out of view, or they would lose their ids and their
        // regions would show up as hidden.
        ASSERT_TRUE(batches->PreRender(Opaque, 32));
        batches->addVisibleInput(&inFirst, -1, TextureBatchIndex{});
        batches->addVisibleInput(&inLast, -1, TextureBatchIndex{});
        ASSERT_TRUE(batches->Render(Opaque, 0));
        ASSERT_TRUE(batches->Render(Opaque, 31));
        EXPECT_EQ(inFirst.getBatchId(Opaque), 0);
        EXPECT_EQ(inLast.getBatchId(Opaque), 0);
        EXPECT_TRUE(slotInfo(BatchType::MeshPartOpaque, 0).hiddenRegions.empty());
        EXPECT_TRUE(slotInfo(BatchType::MeshPartOpaque, 31).hiddenRegions.empty());
    }
    // A slot with nothing queued this frame forgets its members.
    ASSERT_TRUE(batches->PreRender(Opaque, 32));
    batches->addVisibleInput(&inFirst, -1, TextureBatchIndex{});
    ASSERT_TRUE(batches->Render(Opaque, 0));
    // Slot 31 is drawn with an empty queue, and it is this call that takes the id from inLast;
    // slot 0 is not affected.
    ASSERT_TRUE(batches->Render(Opaque, 31));
    EXPECT_EQ(inLast.getBatchId(Opaque), -1);
    EXPECT_EQ(inFirst.getBatchId(Opaque), 0);
}

// The queuing call keeps the slot it found last: pages made again must not be queued into
// through it (AddressSanitizer), and their slots are drawn.
TEST_F(MeshBatchBuffers, PagesMadeAgainAreQueuedIntoAfresh)
{
    RenderInput& a = member(4, 6);
    // This frame gives the queuing call a slot of the old pages to remember before they are
    // destroyed.
    frame({&a});
    ASSERT_TRUE(batches->uninitByBatchType(BatchType::MeshPartOpaque));
    ASSERT_TRUE(batches->initBatchType(BatchType::MeshPartOpaque));
    layout(BatchType::MeshPartOpaque, Stride);
    RenderInput& b = member(4, 6);
    frame({&b});
    EXPECT_EQ(b.getBatchVertexOffset(Opaque), 3 * Stride);
    EXPECT_EQ(slotInfo(BatchType::MeshPartOpaque).residentList, std::vector<RenderInput*>{&b});
}

TEST_F(MeshBatchBuffers, ResidentListsHoldEachMemberOnce)
{
    RenderInput& a = member(4, 6);
    RenderInput& b = member(4, 6);
    RenderInput& c = member(4, 6);
    frame({&a, &b, &c});
    // Hidden while staying listed, then placed again; and one taken out of the middle of the list.
    ASSERT_TRUE(batches->releaseInput(&a, false, false, Opaque, TextureBatchIndex{}));
    ASSERT_TRUE(batches->releaseInput(&b, true, true, Opaque, TextureBatchIndex{}));
    frame({&a, &c});
    frame({&a, &b, &c});
    frame({&a, &b, &c});
    // a keeps its entry while hidden and must not get a second one when it is placed again. b
    // loses its entry, which leaves a, c, and joins at the end on its return, so the list follows
    // the order of placing and not of queuing.
    const std::vector<RenderInput*> expected = {&a, &c, &b};
    EXPECT_EQ(slotInfo(BatchType::MeshPartOpaque).residentList, expected);
    frame({&b});
    EXPECT_EQ(slotInfo(BatchType::MeshPartOpaque).residentList, std::vector<RenderInput*>{&b});
    frame({&a, &b});
    EXPECT_EQ(slotInfo(BatchType::MeshPartOpaque).residentList, (std::vector<RenderInput*>{&b, &a}));
}

TEST_F(MeshBatchBuffers, ShadowSlotsAreFilledWithoutATexture)
{
    ASSERT_EQ(slotInfo(BatchType::Shadow).bigTexture, nullptr);
    RenderInput& a = member(4, 6);
    // Queued by explicit kind and index with an empty name: a shadow slot has no big texture to be
    // found by, yet it still has to place the member.
    frame({&a}, Shadow);
    EXPECT_EQ(a.getBatchId(Shadow), 0);
    EXPECT_EQ(slotInfo(BatchType::Shadow).batchInputs.size(), 1u);
}

TEST_F(MeshBatchBuffers, MembersAllOutOfViewStopBeingDrawn)
{
    RenderInput& a = member(4, 6);
    frame({&a});
    // With nothing queued the slot must still be worked on: the first empty frame takes a's id,
    // the second blanks its 6 indices.
    frame({});
    EXPECT_EQ(a.getBatchId(Opaque), -1);
    frame({});
    EXPECT_EQ(slotInfo(BatchType::MeshPartOpaque).batchInputs[0].blankedIndexCount, 6u);
}

TEST_F(MeshBatchBuffers, ClearedBuffersAreRebuiltFromScratch)
{
    RenderInput& a = member(4, 6);
    RenderInput& b = member(8, 12);
    frame({&a, &b});
    // Leaves a hidden region behind, so that the clearing has one to remove.
    frame({&b});
    batches->clearAllBatchBuffers();
    const TextureSetInfo& slot = slotInfo(BatchType::MeshPartOpaque);
    EXPECT_TRUE(slot.batchInputs.empty());
    EXPECT_TRUE(slot.hiddenRegions.empty());
    EXPECT_EQ(b.getBatchId(Opaque), -1);
    // With ids and regions gone, both members are placed as if new, in queuing order: a after 3
    // vertices, b after 7.
    frame({&a, &b});
    frame({&a, &b});
    ASSERT_EQ(slot.batchInputs.size(), 1u);
    EXPECT_EQ(a.getBatchVertexOffset(Opaque), 3 * Stride);
    EXPECT_EQ(b.getBatchVertexOffset(Opaque), 7 * Stride);
}
}
}

namespace ZEPH
{
namespace
{
TEST_F(MeshBatchBuffers, RepeatedFramesStillSeeChangesDropsAndRemovals)
{
    RenderInput& a = member(4, 6);
    RenderInput& b = member(8, 12);
    RenderInput& c = member(4, 6);
    frame({&a, &b, &c});
    // Repeating the same members sets up the steady case, in which each change below still has to
    // be noticed.
    frame({&a, &b, &c});
    const TextureSetInfo& slot = slotInfo(BatchType::MeshPartOpaque);

    // A member changed between two equal frames has its vertices uploaded again.
    std::uint64_t before = batches->getUploadedBytes();
    b.setBatchChanged(true, Opaque);
    frame({&a, &b, &c});
    // 8 vertices of 32 bytes, 256 bytes in all: the indices are not sent again, and the frame also
    // takes the changed flag back.
    EXPECT_EQ(batches->getUploadedBytes(), before + 8 * Stride);
    EXPECT_FALSE(b.isBatchChanged(Opaque));

    // One left out after equal frames is forgotten.
    frame({&a, &b, &c});
    frame({&a, &b});
    EXPECT_EQ(c.getBatchId(Opaque), -1);
    EXPECT_EQ(slot.hiddenRegions.size(), 1u);

    // One removed between equal frames is neither drawn nor followed (AddressSanitizer).
    frame({&a, &b});
    EXPECT_TRUE(batches->removeFromBatch(&a));
    // a is the first entry of members and is freed here, so by the next frame none of the slot's
    // lists may still name it.
    members.erase(members.begin());
    frame({&b});
    frame({&b});
    EXPECT_EQ(slot.residentList, std::vector<RenderInput*>{&b});
}
}
}

namespace ZEPH
{
namespace
{
// Every listed member's resident index names its own entry.
void expectExactResidentIndices(const TextureSetInfo& slot)
{
    // Taking an entry out can move others, so their indices have to move along; a stale one would
    // point at another member's entry.
    for (std::size_t i = 0; i < slot.residentList.size(); ++i)
        EXPECT_EQ(slot.residentList[i]->getBatchResidentIndex(Opaque), std::int32_t(i)) << "entry " << i;
}

TEST_F(MeshBatchBuffers, RemovalsKeepResidentIndicesExactAndTheDrawnIndices)
{
    std::vector<RenderInput*> all;
    for (int i = 0; i < 7; ++i)
        all.push_back(&member(4, 6));
    frame(all);
    const TextureSetInfo& slot = slotInfo(BatchType::MeshPartOpaque);
    GPUBuffer* indices = slot.batchInputs[0].indexBuffer;
    std::vector<std::uint32_t> offsets;
    std::vector<std::vector<std::uint16_t>> placed;
    for (RenderInput* input : all)
    {
        offsets.push_back(input->getBatchIndexOffset(Opaque));
        placed.push_back(readIndices(indices, offsets.back(), 6));
    }

    // The front, the middle and the back of the list (of 7, 6 and 5), then the front again.
    std::vector<RenderInput*> kept = all;
    std::vector<RenderInput*> removed;
    // Each position is looked up in the list as it stands at that moment, so the test doesn't
    // depend on how the list closes a gap.
    for (std::size_t at : {0, 2, 4, 0})
    {
        SCOPED_TRACE(at);
        RenderInput* input = slot.residentList.at(at);
        EXPECT_TRUE(batches->removeFromBatch(input));
        EXPECT_EQ(input->getBatchResidentIndex(Opaque), -1);
        EXPECT_EQ(std::count(slot.residentList.begin(), slot.residentList.end(), input), 0);
        expectExactResidentIndices(slot);
        std::erase(kept, input);
        removed.push_back(input);
    }
    ASSERT_EQ(slot.residentList.size(), kept.size());

    // The remaining members draw from where they were; the removed ones' indices are blanked.
    frame(kept);
    // The second frame leaves time for the blanking, which can come a frame after a member has
    // gone.
    frame(kept);
    expectExactResidentIndices(slot);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        SCOPED_TRACE(i);
        const bool gone = std::find(removed.begin(), removed.end(), all[i]) != removed.end();
        // The offsets were noted before any removal, so this reads each member's first range:
        // zeros for the four removed, unchanged indices for the three kept.
        const std::vector<std::uint16_t> now = readIndices(indices, offsets[i], 6);
        EXPECT_EQ(now, gone ? std::vector<std::uint16_t>(6, 0) : placed[i]);
        EXPECT_EQ(all[i]->getBatchId(Opaque), gone ? -1 : 0);
        if (!gone)
        {
            EXPECT_EQ(all[i]->getBatchIndexOffset(Opaque), offsets[i]);
        }
    }
}
}
}

namespace ZEPH
{
namespace
{
// Removed between its queuing and the frame's placing: freed, it is not followed (AddressSanitizer);
// queued again after its removal, it is placed.
TEST_F(MeshBatchBuffers, MembersRemovedWhileQueuedLeaveTheFrame)
{
    RenderInput& a = member(4, 6);
    RenderInput& b = member(4, 6);
    RenderInput& gone = member(4, 6);
    RenderInput& back = member(4, 6);
    frame({&a, &b, &gone, &back});
    ASSERT_TRUE(batches->PreRender(Opaque, 32));
    // gone is queued twice, so its removal has to take out both entries and not just the first.
    for (RenderInput* input : {&a, &gone, &back, &b, &gone})
        batches->addVisibleInput(input, -1, TextureBatchIndex{});
    EXPECT_TRUE(batches->removeFromBatch(&gone));
    std::erase_if(members, [&gone](const auto& owned) { return owned.get() == &gone; });
    EXPECT_TRUE(batches->removeFromBatch(&back));
    batches->addVisibleInput(&back, -1, TextureBatchIndex{});
    ASSERT_TRUE(batches->Render(Opaque, 32));
    const TextureSetInfo& slot = slotInfo(BatchType::MeshPartOpaque);
    // back was first queued ahead of b. Its removal took that entry out, and the later call put it
    // at the end.
    EXPECT_EQ(slot.frameList, (std::vector<RenderInput*>{&a, &b, &back}));
    EXPECT_EQ(slot.residentList.size(), 3u);
    expectExactResidentIndices(slot);
    EXPECT_EQ(back.getBatchId(Opaque), 0);
    // a and b still have the regions of the first frame, at vertices 3 and 3 + 4 = 7; the removals
    // around them moved nothing.
    EXPECT_EQ(a.getBatchVertexOffset(Opaque), 3 * Stride);
    EXPECT_EQ(b.getBatchVertexOffset(Opaque), 7 * Stride);
}
}
}
