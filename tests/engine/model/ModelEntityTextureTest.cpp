/*
 * Tests how model entities find, request and apply textures, and what batched sub-meshes hand to
 * their render inputs. A typical test loads a mesh from memory through the mesh manager, builds an
 * entity over it, calls a texture method and then reads the sub-mesh, the material and the
 * entity's list of pending events. The sub-mesh belongs to the shared mesh while the material
 * belongs to the entity's renderable, so many checks look at both. Events stay queued until
 * finishStreamWork pumps them; the last test instead starts the thread and has requests answered
 * on the spot, and the exclusion test runs its event by hand.
 */
#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/model/MeshManager.h"
#include "engine/model/ModelTextureEvents.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/thread/StreamThread.h"

#include <cstring>
#include <set>

namespace ZEPH
{
// Meshes through the mesh manager, which the texture paths ask about, and a stream thread that
// is never started: the events it is given wait until the test processes and answers them.
class ModelEntityTextureTest : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because m_pRenderer is its result. Without a renderer
        // neither the mesh manager nor the stream thread is made, so tests that use them check the
        // pointer before anything else.
        ModelEntityTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        Singleton<MeshManager>::create();
        m_pStream = std::make_unique<StreamThread>();
    }

    void TearDown() override
    {
        // Entities first: they cut their links to the events the thread still holds.
        m_entities.clear();
        // The thread, with whatever events it still holds, goes while the meshes and textures
        // those events refer to are still held.
        m_pStream.reset();
        // One release for each managedMesh call. The manager itself is destroyed further down,
        // after the list has been worked off.
        for (Mesh* mesh : m_managed)
            MeshManager::Instance()->releaseResource(mesh, false);
        m_managed.clear();
        for (Texture* texture : m_textures)
            TextureManager::Instance()->releaseResource(texture, false);
        m_textures.clear();
        Singleton<MeshManager>::destroy();
        ModelEntityTest::TearDown();
    }

    // Creates an empty mesh under the name, then prepares and loads it from a stream built in
    // memory out of the records, so no mesh file is needed. The mesh is listed before the two
    // expectations run, so TearDown releases it even when preparing or loading fails.
    Mesh* managedMesh(const char* name, std::uint32_t version, const std::vector<MeshRecord>& records)
    {
        Mesh* made = MeshManager::Instance()->createMesh(name, false, false, false);
        m_managed.push_back(made);
        EXPECT_TRUE(made->prepareFromStream(meshMemoryStream(meshStream(version, records), name), false));
        EXPECT_TRUE(made->load());
        return made;
    }

    // A loaded 1 x 1 texture under the name, as a file texture of that name would be.
    Texture* loadedTexture(const char* name)
    {
        // One RGBA8 texel takes 1 x 1 x 4 = 4 bytes, all 0xFF here. Every texture made this way
        // looks the same, so the tests tell them apart by pointer and not by colour.
        Buffer pixel(4);
        std::memset(pixel.getData(), 0xFF, 4);
        Texture* texture =
            TextureManager::Instance()->createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel, true);
        m_textures.push_back(texture);
        return texture;
    }

    // Every queued event is read and answered, as the frames would.
    void finishStreamWork()
    {
        // Plays both sides on the calling thread: the loop does the reading until no request is
        // left, then RespondEvents hands the answers to whoever still waits. The loop can end
        // because each processed request lowers the count.
        while (m_pStream->GetRequestCount() > 0)
            m_pStream->ProcessNextRequest();
        m_pStream->RespondEvents();
    }

    // For "a" this gives the diffuse name a_d.png and the extra names a_n.png, a_e.png and
    // a_s.png, in that order. They come back as kinds 0, 2, 3 and 4. Kind 1, the ambient
    // occlusion, has no name in the record, so a test that wants it has to set the texture itself.
    static MeshRecord version4Record(const char* name)
    {
        MeshRecord record = quadRecord(true);
        record.name = name;
        record.texture = std::string(name) + "_d.png";
        record.extraNames = {std::string(name) + "_n.png", std::string(name) + "_e.png", std::string(name) + "_s.png"};
        return record;
    }

    std::unique_ptr<StreamThread> m_pStream;
    // Plain pointers: each entry stands for one reference that TearDown gives back through the
    // manager, so an entry must not be released by a test as well.
    std::vector<Mesh*> m_managed;
    std::vector<Texture*> m_textures;
};

TEST_F(ModelEntityTextureTest, AVersion4MeshAsksForEachKindAndTheAmbientOcclusionOnlyWhereItExists)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* mesh = managedMesh("four.mesh", 4, {version4Record("a"), version4Record("b")});
    // Sub-mesh 1 alone gets a texture on unit 1, which makes it the one expected to ask for kind
    // 1.
    mesh->getSubMesh(1)->setTexture(1, loadedTexture("b_ao.png"));
    TestModelEntity& e = built(mesh);
    // Nothing loads: each texture missed on the synchronous path is retried through an event.
    e.prepareTexture(true, "test", -1);
    // Pairs of sub-mesh and kind. A multiset ignores the order of the queue but still shows a
    // request that was made twice.
    std::multiset<std::pair<std::int32_t, std::int32_t>> asked;
    for (const TextureLoadEvent* event : e.getPendingTextureLoads())
        asked.insert({event->getSubMesh(), event->getKind()});
    // Four kinds for sub-mesh 0 and five for sub-mesh 1, nine requests together; {1, 1} has no
    // counterpart {0, 1}.
    EXPECT_EQ(asked, (std::multiset<std::pair<std::int32_t, std::int32_t>>{
                         {0, 0}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}));
    // The comparison above contains {0, 3}, so when it holds the check inside this loop is
    // reached.
    for (const TextureLoadEvent* event : e.getPendingTextureLoads())
        if (event->getSubMesh() == 0 && event->getKind() == 3)
        {
            EXPECT_EQ(event->getTexture()->getName(), "a_e.png") << "the extra texture by its own name";
        }

    // Answered on the main thread: still missing, so every kind gets the default texture on
    // its own unit.
    finishStreamWork();
    EXPECT_TRUE(e.getPendingTextureLoads().empty());
    Texture* fallback = TextureManager::defaultWhiteTexture();
    ASSERT_NE(fallback, nullptr);
    // The unit number equals the kind. Unit 1 is left out because sub-mesh 0 made no request for
    // it.
    for (std::uint32_t unit : {0u, 2u, 3u, 4u})
        EXPECT_EQ(mesh->getSubMesh(0)->getTexture(unit), fallback) << "unit " << unit;
}

TEST_F(ModelEntityTextureTest, SharedTextureBatchesAreSkippedAndBatchedNamesTakeTheirSuffix)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* mesh = managedMesh("batched.mesh", 2, {clipQuad(), clipQuad()});
    // Both sub-meshes come from the same record and name the same texture, so the batch type is
    // the one thing that sets them apart.
    mesh->getSubMesh(0)->m_batchType = 0;
    mesh->getSubMesh(1)->m_batchType = 3;
    TestModelEntity& e = built(mesh);
    // Type 3 gives a suffix for sub-mesh 1, whose own batch type is 3. It gives none for sub-mesh
    // 0, whose type is 0, and a requested type of -1 gives none even for sub-mesh 1.
    EXPECT_EQ(e.getBatchTextureSuffix(3, 1), "*batchType3");
    EXPECT_EQ(e.getBatchTextureSuffix(3, 0), "");
    EXPECT_EQ(e.getBatchTextureSuffix(-1, 1), "");
    e.prepareTexture(true, "test", 3);
    // An assertion and not an expectation, because front() on an empty list would be undefined in
    // the lines after it.
    ASSERT_EQ(e.getPendingTextureLoads().size(), 1u) << "the sub-mesh of batch type 0 is skipped";
    EXPECT_EQ(e.getPendingTextureLoads().front()->getSubMesh(), 1);
    EXPECT_EQ(e.getPendingTextureLoads().front()->getTexture()->getName(), "quad.png*batchType3");

    // A second entity over the same mesh starts without pending loads, so the count below is its
    // own. Both sub-meshes want part.png, yet one event is expected.
    TestModelEntity& part = built(mesh);
    part.setMeshType(2);
    part.prepareTextureForPart(true, "part.png", "test", -1);
    EXPECT_EQ(part.getPendingTextureLoads().size(), 1u) << "parts do not skip, and report a name once";
}

TEST_F(ModelEntityTextureTest, BatchedSubMeshesGiveTheirInputsWhatTheBatchCopiesAndSlotsBy)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* mesh = managedMesh("members.mesh", 2, {clipQuad(), clipQuad()});
    SubMesh& batched = *mesh->getSubMesh(1);
    // The batch fields, and the discard alpha further down, are set before createRenderable,
    // because that is the call that fills the inputs. Sub-mesh 0 is left as it was loaded, for
    // comparison.
    batched.m_batchType = 3;
    batched.m_batchKey.index = 2;
    batched.m_lightmapId = 7;
    TestModelEntity& e = entity(mesh);
    e.setDiscardAlpha(0.5f);
    e.createRenderable(false, true, 0, 3);
    ASSERT_EQ(e.getInputs().size(), 2u);
    const RenderInput& unbatched = *e.getInputs()[0];
    // Outside a batch the input gets no CPU copy and its lightmap slot stays 0, so the values seen
    // on the second input do come from the batch fields.
    EXPECT_EQ(unbatched.getCpuVertexCount(), 0u);
    EXPECT_EQ(unbatched.batchLightmapSlot, 0);
    const RenderInput& member = *e.getInputs()[1];
    // The input gathers from two places: 2 is the sub-mesh's batch key index and 7 its lightmap
    // id, while the threshold of 0.5 is the entity's discard alpha.
    EXPECT_EQ(member.staticBatchId, 2);
    EXPECT_EQ(member.batchLightmapSlot, 7);
    EXPECT_FLOAT_EQ(member.batchAlphaTestThreshold, 0.5f);
    // The counts are asserted because memcmp reads stride times count bytes from both sides; with
    // a shorter copy it would run past the end.
    ASSERT_EQ(member.getCpuVertexCount(), batched.getVertexCount());
    EXPECT_EQ(member.getCpuVertexStride(), batched.getVertexStride());
    ASSERT_EQ(member.getCpuIndexCount(), batched.getIndexCount());
    EXPECT_EQ(member.getCpuIndexStride(), batched.getIndexSize());
    EXPECT_EQ(std::memcmp(member.getCpuVertices(), batched.vertexData(),
                          std::size_t(batched.getVertexStride()) * batched.getVertexCount()),
              0);
    EXPECT_EQ(std::memcmp(member.getCpuIndices(), batched.indexData(),
                          std::size_t(batched.getIndexSize()) * batched.getIndexCount()),
              0);
}

TEST_F(ModelEntityTextureTest, AnEntityDestroyedFirstLeavesEventsThatFinishWithoutIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Mesh* mesh = managedMesh("gone.mesh", 2, {clipQuad()});
    {
        // Made on the stack and not through the fixture's helpers, so the closing brace destroys
        // it while its event is still queued.
        TestModelEntity gone(m_pNode.get());
        gone.setMeshes(mesh, nullptr, nullptr);
        gone.setMaterial(m_pTemplate);
        gone.prepareTexture(true, "test", -1);
        ASSERT_EQ(gone.getPendingTextureLoads().size(), 1u);
    }
    // Read and answered after the entity: under ASan any use of it would show.
    finishStreamWork();
    // The event went through reading and answering and left the queue, although nobody was there
    // to take the texture.
    EXPECT_EQ(m_pStream->GetRespondCount(), 0);
}

TEST_F(ModelEntityTextureTest, TheSynchronousPathKeepsOnlyTheReferencesOfSubMeshAndMaterial)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* diffuse = loadedTexture("quad.png");
    Mesh* mesh = managedMesh("held.mesh", 2, {clipQuad()});
    // Takes off whatever loading the mesh put on unit 0. A diffuse texture found there later can
    // then only come from prepareTexture, and the count below starts without the sub-mesh's
    // reference.
    mesh->getSubMesh(0)->setTexture(0, nullptr);
    TestModelEntity& e = built(mesh);
    // Counted after the build, so earlier references cancel out. The sub-mesh and the material add
    // one each; a reference kept from the lookup would make it before + 3 and pile up with every
    // call.
    const std::int32_t before = diffuse->getRefCount();
    e.prepareTexture(true, "test", -1);
    // quad.png already exists under that name, so the synchronous path finds it and has nothing to
    // retry through an event.
    EXPECT_TRUE(e.getPendingTextureLoads().empty());
    EXPECT_EQ(mesh->getSubMesh(0)->getTexture(0), diffuse);
    EXPECT_EQ(e.getRenderables()[0]->getMaterial()->getTexture(0), diffuse);
    EXPECT_EQ(diffuse->getRefCount(), before + 2) << "no reference of the making is kept";
}

TEST_F(ModelEntityTextureTest, OverrideMaskAndTextureLevel)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The textures exist before any setter names them, so each setter takes effect at once and no
    // stream work has to be pumped in this test.
    Texture* own = loadedTexture("own.png");
    Texture* over = loadedTexture("over.png");
    Texture* late = loadedTexture("late.png");
    Texture* mask = loadedTexture("mask.png");
    Mesh* mesh = managedMesh("over.mesh", 2, {clipQuad()});
    mesh->getSubMesh(0)->setTexture(0, own);
    TestModelEntity& e = built(mesh);
    Material& material = *e.getRenderables()[0]->getMaterial();

    e.setOverrideTexture("over.png");
    EXPECT_EQ(material.getTexture(0), over);
    e.applySubMeshTexture(late, 0, 0);
    EXPECT_EQ(mesh->getSubMesh(0)->getTexture(0), late) << "the sub-mesh takes a late diffuse texture";
    EXPECT_EQ(material.getTexture(0), over) << "the material keeps the override";
    e.applySubMeshTexture(over, 0, 0);
    EXPECT_EQ(mesh->getSubMesh(0)->getTexture(0), late) << "the override itself never lands on the sub-mesh";
    // Dropping the override gives the material the sub-mesh's present texture. That is late, which
    // arrived while the override was on, and not own, which the sub-mesh held when the override
    // was set.
    e.setOverrideTexture("");
    EXPECT_EQ(e.getOverrideTexture(), nullptr);
    EXPECT_EQ(material.getTexture(0), late);

    e.setReflectMaskTexture("");
    EXPECT_EQ(e.drawValues().reflectMaskTexture, 0);
    EXPECT_EQ(material.getTexture(3), nullptr) << "an empty name changes nothing else";
    // The mask lands on unit 3 of the sub-mesh as well as the material, and the sub-mesh is part
    // of the mesh, so this reaches beyond the entity.
    e.setReflectMaskTexture("mask.png");
    EXPECT_EQ(e.drawValues().reflectMaskTexture, 1);
    EXPECT_EQ(material.getTexture(3), mask);
    EXPECT_EQ(mesh->getSubMesh(0)->getTexture(3), mask);

    // The material is given own while the sub-mesh still holds late. From here own means that a
    // call changed nothing, and late means that level 0 was really applied.
    material.setTexture(0, own);
    e.setTextureLevel(0);
    EXPECT_EQ(material.getTexture(0), own) << "without the first texture option the level is not switched";
    e.setTextureOptions(true, false);
    e.setTextureLevel(1);
    EXPECT_EQ(material.getTexture(0), own) << "no loaded low-resolution texture: unchanged";
    e.setTextureLevel(0);
    EXPECT_EQ(material.getTexture(0), late) << "level 0: the sub-mesh's diffuse texture";
}

TEST_F(ModelEntityTextureTest, AnExclusionGivesTheEntityItsOwnBuffersAndTextures)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    Texture* diffuse = loadedTexture("quad.png");
    Mesh* mesh = managedMesh("excluded.mesh", 2, {clipQuad()});
    mesh->getSubMesh(0)->setTexture(0, nullptr);
    TestModelEntity& e = built(mesh);
    // Batch membership is recorded on the sub-mesh and on the entity. Both are set to type 2 and
    // index 5, so that the answer can be seen to reset both to -1.
    mesh->getSubMesh(0)->m_batchType = 2;
    mesh->getSubMesh(0)->m_batchKey.index = 5;
    e.setBatchType(2);
    e.setBatchKey(5, "atlas");
    e.excludeFromBatch(false);
    EXPECT_TRUE(e.getPendingBatchExclusions().empty()) << "nothing while the stream thread is not running";

    // Taken before collectTextures, so a reference made there and not given back would show in the
    // final count.
    const std::int32_t before = diffuse->getRefCount();
    // With no running thread the event is driven by hand in the order it would otherwise follow:
    // textures collected, event processed, event answered. The test made it, so the test deletes
    // it.
    auto* exclusion = new ExcludeFromBatchEvent(&e);
    e.collectTextures(exclusion->textures(), "test");
    ASSERT_EQ(exclusion->textures().size(), 1u);
    EXPECT_TRUE(exclusion->ProcessEvent());
    EXPECT_TRUE(exclusion->RespondEvent());
    delete exclusion;
    EXPECT_TRUE(e.getPendingBatchExclusions().empty());
    EXPECT_EQ(e.getBatchType(), -1);
    EXPECT_EQ(e.getBatchIndex(), -1);
    EXPECT_EQ(mesh->getSubMesh(0)->m_batchType, -1);
    EXPECT_EQ(mesh->getSubMesh(0)->m_batchKey.index, -1);
    EXPECT_EQ(e.getInputs()[0]->staticBatchId, -1);
    EXPECT_EQ(e.getRenderables()[0]->getMaterial()->getTexture(0), diffuse);
    EXPECT_EQ(diffuse->getRefCount(), before + 2) << "the answer gives the made references back";
}

TEST_F(ModelEntityTextureTest, TheShadowTextureIsSampledByPointClampedWithoutMipmaps)
{
    // A static function, so this test needs neither an entity nor a renderer and has no check for
    // one.
    const SamplerState::SamplerDesc desc = ModelEntity::shadowSamplerDesc();
    EXPECT_EQ(desc.minFilter, SamplerState::FO_POINT);
    EXPECT_EQ(desc.magFilter, SamplerState::FO_POINT);
    EXPECT_EQ(desc.mipFilter, SamplerState::FO_NONE);
    EXPECT_EQ(desc.addrUMode, SamplerState::AM_CLAMP);
    EXPECT_EQ(desc.addrVMode, SamplerState::AM_CLAMP);
    // W stays on wrap while U and V are clamped. This field and the ones below it are pinned so
    // that a changed default in the descriptor shows here.
    EXPECT_EQ(desc.addrWMode, SamplerState::AM_WRAP);
    EXPECT_EQ(desc.maxAnisotropy, 16);
    EXPECT_EQ(desc.cmpFunc, RenderState::CF_NEVER);
    EXPECT_EQ(desc.borderColor, Color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(desc.minLOD, -1000);
    EXPECT_EQ(desc.maxLOD, 1000);
    EXPECT_EQ(desc.mipLODBias, 0.0f);
}
}

namespace ZEPH
{
TEST_F(ModelEntityTextureTest, OnARunningStreamThreadEveryKindArrivesOnItsOwnUnitAndBatchesAreLeft)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Running, but answering each request on the spot: the worker never sees one.
    m_pStream->Startup();
    m_pStream->SetSynchronous(true);
    // Indexed by unit. Slot 1 is null because the record names no ambient occlusion, and the loop
    // below passes over it.
    Texture* named[5] = {loadedTexture("a_d.png"), nullptr, loadedTexture("a_n.png"), loadedTexture("a_e.png"),
                         loadedTexture("a_s.png")};
    Mesh* mesh = managedMesh("async.mesh", 4, {version4Record("a")});
    TestModelEntity& e = built(mesh);
    // With false the entity takes the asynchronous path. The pending list is already empty on
    // return because each request was answered within the call.
    e.prepareTexture(false, "test", -1);
    EXPECT_TRUE(e.getPendingTextureLoads().empty());
    for (std::uint32_t unit : {0u, 2u, 3u, 4u})
        EXPECT_EQ(mesh->getSubMesh(0)->getTexture(unit), named[unit]) << "unit " << unit;
    EXPECT_EQ(e.getRenderables()[0]->getMaterial()->getTexture(2), named[2]);

    mesh->getSubMesh(0)->m_batchType = 1;
    mesh->getSubMesh(0)->m_batchKey.index = 2;
    e.setBatchType(1);
    e.setBatchKey(2, "atlas");
    e.excludeFromBatch(true);
    EXPECT_EQ(e.getBatchType(), 1) << "keep does nothing";
    // The exclusion is a stream request too, and in synchronous mode it completes inside
    // setCustomColor, so its effect can be read on the next line.
    e.setCustomColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(e.getBatchType(), -1) << "a new custom colour leaves the batch";
    EXPECT_EQ(mesh->getSubMesh(0)->m_batchKey.index, -1);
    EXPECT_TRUE(e.getPendingBatchExclusions().empty());
    // Undoes the two start-up steps in reverse order, before TearDown destroys the thread.
    m_pStream->SetSynchronous(false);
    m_pStream->Shutdown();
}
}
