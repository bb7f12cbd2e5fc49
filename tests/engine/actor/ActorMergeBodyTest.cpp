/*
 * Exercises the merging of an actor's body pieces into one skinned mesh with one atlas texture,
 * from the atlas size to the finished entity. No stream thread is started here, so the outcome of
 * MergeAllBody can be checked as soon as it returns. Other tests drive a MergeActorAllBodyEvent by
 * hand: they fill its textures and call BuildAtlas or ProcessEvent, or hand it to
 * CompleteMergeAllBody. m_pPendingAllBodyEvent names the request an actor still waits for, so a
 * test that plays this part itself has to set it first. Actors are destroyed before the MergeWorld
 * that made them goes out of scope.
 */
#include "tests/engine/actor/ActorMergeBodyTestSupport.h"

#include "engine/actor/MergeActorAllBodyEvent.h"
#include "engine/actor/MergedBodySkin.h"
#include "engine/model/MergeActorSkinEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/model/TextureSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

using namespace ZEPH;

namespace
{
// Gives null both when nothing was merged and when the merge has no mesh, so a test can check for
// failure without touching m_pMergedSkin.
SkinnedMesh* mergedMeshOf(const ActorObject& actor)
{
    return actor.m_pMergedSkin != nullptr ? actor.m_pMergedSkin->mesh : nullptr;
}
}

TEST(MergedBodyAtlas, SizesFollowTheGridOfCells)
{
    struct Case
    {
        std::size_t textures;
        bool face;
        std::optional<std::pair<std::int32_t, std::int32_t>> size;
    };
    // The sizes fit cells of 128 texels with one column and one row to spare. Five textures take 3
    // by 2 cells, so 4 by 3 with the spare ones: 512 by 384. A face adds three cells, and eight
    // take 4 by 2, hence 640 by 384. An atlas that would be too large is nullopt, not a size of
    // zero.
    const Case cases[] = {
        {1, false, std::make_pair(256, 256)},
        {5, false, std::make_pair(512, 384)},
        {5, true, std::make_pair(640, 384)},
        {2, false, std::make_pair(384, 256)},
        {1000, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeActorAllBodyEvent::AtlasSize(c.textures, c.face), c.size) << c.textures << " face " << c.face;
}

TEST(MergedBodyAtlas, LargeTexturesAreReducedToACellAndUndecodableOnesKeepNoRoom)
{
    MergeWorld world;
    world.paint("wide.png", "512x64", "red");
    world.paint("small.png", "100x100", "blue");
    world.write("broken.png", "not a picture");
    // Building an atlas needs only the list of textures, so the request gets no actor.
    MergeActorAllBodyEvent request(nullptr);
    for (const char* name : {"wide.png", "small.png", "broken.png"})
        request.m_textures.push_back({name});
    // Starts as true so that the check below proves BuildAtlas clears it.
    bool missing = true;
    ASSERT_TRUE(request.BuildAtlas(missing));
    EXPECT_FALSE(missing);
    ASSERT_NE(request.m_pTextureSet, nullptr);
    EXPECT_EQ(request.m_pTextureSet->getWidth(), 512);
    // Each side is limited by itself and the proportions are not kept: 512 is cut to 128 while 64
    // stays. The 100 by 100 picture already fits a cell and keeps its size.
    EXPECT_EQ(std::make_pair(request.m_textures[0].width, request.m_textures[0].height), std::make_pair(128, 64));
    EXPECT_EQ(std::make_pair(request.m_textures[1].width, request.m_textures[1].height), std::make_pair(100, 100));
    // The file is there but cannot be decoded, which does not count as missing: the atlas is still
    // built, and this entry is left with an empty rectangle.
    const MergeActorAllBodyEvent::TextureEntry& broken = request.m_textures[2];
    EXPECT_EQ(broken.x + broken.y + broken.width + broken.height, 0);
}

TEST(MergedBodyAtlas, AMissingTextureFileRetriesTheRequestWhileItIsWantedAndWithinItsTries)
{
    MergeWorld world;
    ActorObject* actor = world.dressed("dressed.actor");
    struct Case
    {
        const char* name;
        bool pending;
        std::int32_t earlierTries;
        bool retried;
    };
    // The two middle rows stand on either side of the limit. After MaxMissingTries - 2 earlier
    // calls the next ProcessEvent still asks for another try; after MaxMissingTries - 1 it gives
    // up. The last row gives up on its first call, because the actor no longer waits for it.
    const Case cases[] = {
        {"the actor's pending request", true, 0, true},
        {"its last try", true, MergeActorAllBodyEvent::MaxMissingTries - 2, true},
        {"past its tries", true, MergeActorAllBodyEvent::MaxMissingTries - 1, false},
        {"voided by a newer request", false, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MergeActorAllBodyEvent request(actor);
        // Stands in for MergeAllBody, which would set this pointer. The request lives on the
        // stack, so the pointer is taken back at the end of each round, before it could dangle.
        actor->m_pPendingAllBodyEvent.store(c.pending ? &request : nullptr);
        request.m_textures.push_back({"red.png"});
        request.m_textures.push_back({"nowhere.png"});
        bool missing = false;
        EXPECT_FALSE(request.BuildAtlas(missing));
        EXPECT_TRUE(missing);
        for (std::int32_t i = 0; i < c.earlierTries; ++i)
            ASSERT_FALSE(request.ProcessEvent());
        // A failed worker step has the thread process the request again.
        EXPECT_EQ(request.ProcessEvent(), !c.retried);
        // m_bSuccess stays true as long as another try is due and turns false only when the
        // request gives up.
        EXPECT_EQ(request.m_bSuccess, c.retried);
        EXPECT_TRUE(request.IsRetryOnFail());
        actor->m_pPendingAllBodyEvent.store(nullptr);
    }
    ActorWorld::destroyActor(actor);
}

TEST(MergedBodyAtlas, AnAtlasAboveTheLargestSideFailsTheRequestQuietly)
{
    MergeWorld world;
    MergeActorAllBodyEvent request(nullptr);
    for (int i = 0; i < 1000; ++i)
        request.m_textures.push_back({String("t") + std::to_string(i).c_str() + ".png"});
    // True means that the request is finished, not that it worked; m_bSuccess carries the failure.
    // Another try could not help, since the size depends only on the number of textures and the
    // face.
    EXPECT_TRUE(request.ProcessEvent());
    EXPECT_FALSE(request.m_bSuccess);
    EXPECT_EQ(request.m_pTextureSet, nullptr);
}

// The face's static mesh is named by its place in the static list: the first one here, though
// a skin comes before it among the pieces.
TEST(MergedBodyRequest, TheFaceStaticMeshIsNamedByItsPlaceAmongTheStaticMeshes)
{
    MergeWorld world;
    world.write("face.actor", "<Actor Skeleton=\"chain.skel\"><BodyParts>"
                              "<BodyPart MasterName=\"body\" SlaveName=\"suit\" DefaultUse=\"true\">"
                              "<Skin MeshName=\"red.skin\"/></BodyPart>"
                              "<BodyPart MasterName=\"merge_face\" SlaveName=\"plain\" DefaultUse=\"true\">"
                              "<StaticMesh><FileName value=\"hat.mesh\"/></StaticMesh></BodyPart>"
                              "</BodyParts></Actor>");
    ActorObject* actor = world.dressed("face.actor");
    actor->MergeAllBody();
    ASSERT_NE(actor->m_pMergedSkin, nullptr);
    // The face paints into the atlas where its mesh's texture went, right of the skin's 16 texels.
    EXPECT_EQ(actor->m_face.getSharedTarget(), actor->m_pMergedSkin->textureSet->getTexture());
    // The rectangle holds the atlas width and height first, then the left and top of the face's
    // place. red.png is 16 texels wide, which puts the face at 16, 0.
    EXPECT_EQ(actor->m_face.getTargetRectangle(), (std::array<float, 4>{512.0f, 384.0f, 16.0f, 0.0f}));
    // Two textures and the face's three more cells: five in two columns.
    ASSERT_NE(actor->m_pMergedSkin->textureSet, nullptr);
    EXPECT_EQ(actor->m_pMergedSkin->textureSet->getWidth(), 512);
    EXPECT_EQ(actor->m_pMergedSkin->textureSet->getHeight(), 384);
    ActorWorld::destroyActor(actor);
}

TEST(MergedBodyRequest, OneSkinAloneMergesAndOneStaticMeshAloneDoesNot)
{
    MergeWorld world;
    ActorObject* skin = world.dressed("one.actor");
    skin->MergeAllBody();
    ASSERT_NE(skin->m_pMergedSkinEntity, nullptr);
    EXPECT_NE(dynamic_cast<MergeActorSkinEntity*>(skin->m_pMergedSkinEntity), nullptr);
    // The static entry heads the merged palette; its rows leave a static piece where its node is.
    const Vector4* rows = skin->m_pMergedSkinEntity->getSubMeshBoneRows(0);
    ASSERT_NE(rows, nullptr);
    // A bone takes three rows of four, and these three make the identity transform.
    EXPECT_EQ(rows[0], Vector4(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(rows[1], Vector4(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(rows[2], Vector4(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(skin->m_pPendingAllBodyEvent.load(), nullptr);
    ActorObject* hat = world.dressed("hat.actor");
    hat->MergeAllBody();
    EXPECT_EQ(hat->m_pMergedSkinEntity, nullptr);
    EXPECT_EQ(hat->m_pPendingAllBodyEvent.load(), nullptr);
    ActorWorld::destroyActor(skin);
    ActorWorld::destroyActor(hat);
}

TEST(MergedBodyRequest, AMergedSubMeshAboveFiftyBonesFailsQuietly)
{
    MergeWorld world;
    // The skin's palette lists 55 bones, so this one piece is enough to pass the limit.
    ActorObject* actor = world.dressed("many.actor");
    actor->MergeAllBody();
    EXPECT_EQ(actor->m_pMergedSkinEntity, nullptr);
    EXPECT_EQ(mergedMeshOf(*actor), nullptr);
    // The separate skin still draws.
    EXPECT_NE(partOf(*actor, "body").skins[0].entity, nullptr);
    ActorWorld::destroyActor(actor);
}

TEST(MergedBodyRequest, ANewerRequestVoidsTheOlderWhoseWorkerStepStillRuns)
{
    MergeWorld world;
    ActorObject* actor = world.dressed("dressed.actor");
    // Plays a request whose worker step has begun when the next merge is asked for. No thread ever
    // takes it, so the test owns it and deletes it at the end.
    auto* older = new MergeActorAllBodyEvent(actor);
    actor->m_pPendingAllBodyEvent.store(older);
    actor->MergeAllBody();
    EXPECT_EQ(older->GetActor(), nullptr);
    SkinedEntity* merged = actor->m_pMergedSkinEntity;
    ASSERT_NE(merged, nullptr);
    // With a real texture the older request still builds its atlas, which shows that being voided
    // does not stop the work but only keeps the result from the actor: RespondEvent must leave the
    // newer entity in place.
    older->m_textures.push_back({"red.png"});
    EXPECT_TRUE(older->ProcessEvent());
    EXPECT_NE(older->m_pTextureSet, nullptr);
    EXPECT_FALSE(older->m_bSuccess);
    EXPECT_TRUE(older->RespondEvent());
    EXPECT_EQ(actor->m_pMergedSkinEntity, merged);
    delete older;
    ActorWorld::destroyActor(actor);
}

TEST(MergedBodyRequest, ASecondMergeReplacesTheFirstAndEverySourceReferenceIsReleased)
{
    MergeWorld world;
    ActorObject* actor = world.dressed("dressed.actor");
    // The counts are taken before any merge, so a reference kept by either of the two merges would
    // show up in the comparison at the end.
    std::vector<std::int32_t> before;
    for (const ActorObject::Skin_Mesh& skin : partOf(*actor, "body").skins)
        before.push_back(skin.mesh->getRefCount());
    MeshManager& meshes = *MeshManager::Instance();

    actor->MergeAllBody();
    SkinnedMesh* first = mergedMeshOf(*actor);
    ASSERT_NE(first, nullptr);
    // Copied, because the second merge lets go of the first mesh and the name is still needed to
    // look it up afterwards.
    const String firstName = first->getName();
    EXPECT_EQ(meshes.getByName(firstName), first);
    EXPECT_EQ(first->getSubMeshCount(), 1u);
    EXPECT_EQ(actor->m_pMergedSkin->pieces.size(), 3u);
    ASSERT_NE(actor->m_pMergedSkin->textureSet, nullptr);
    // Three textures: two columns and one row, with the spare column and row.
    EXPECT_EQ(actor->m_pMergedSkin->textureSet->getWidth(), 512);
    EXPECT_EQ(actor->m_pMergedSkin->textureSet->getHeight(), 256);

    actor->MergeAllBody();
    SkinnedMesh* second = mergedMeshOf(*actor);
    ASSERT_NE(second, nullptr);
    // The names have to differ, or the lookup below would find the second mesh under the first
    // one's name.
    EXPECT_NE(second->getName(), firstName);
    EXPECT_EQ(meshes.getByName(firstName), nullptr);

    std::vector<std::int32_t> after;
    for (const ActorObject::Skin_Mesh& skin : partOf(*actor, "body").skins)
        after.push_back(skin.mesh->getRefCount());
    EXPECT_EQ(after, before);
    const String secondName = second->getName();
    ActorWorld::destroyActor(actor);
    EXPECT_EQ(meshes.getByName(secondName), nullptr);
}

TEST(MergedBodyEntity, ATemplateWithoutBodyPartsGetsTheDefaults)
{
    MergeWorld world;
    ActorObject* actor = world.dressed("bare.actor");
    // The template has no pieces to merge, so the request is put together by hand from red.skin
    // and made the pending one before it is completed.
    auto request = std::make_unique<MergeActorAllBodyEvent>(actor);
    actor->m_pPendingAllBodyEvent.store(request.get());
    auto* mesh = new SkinnedMesh("bare merge");
    SkinnedMesh* skin = static_cast<SkinnedMesh*>(MeshManager::Instance()->createSkinnedMesh("red.skin", false, false, false));
    ASSERT_TRUE(skin->load());
    ASSERT_TRUE(mesh->appendSkinnedMesh(skin, 0, {{0.0f, 0.0f, 1.0f, 1.0f}}));
    // The skin was only a source for the append, so the reference taken above goes back at once.
    MeshManager::Instance()->releaseResource(skin, false);
    request->m_pMergedMesh = mesh;
    actor->CompleteMergeAllBody(request.get());
    // The request is freed before the checks, so the merged entity must stand without it.
    request.reset();
    ModelEntity* merged = actor->m_pMergedSkinEntity;
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getOverlayColor(), Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(merged->getUseBloom());
    EXPECT_FLOAT_EQ(merged->getLocalBrightnessScale(), 1.0f);
    EXPECT_EQ(merged->getRenderType(), 0);
    EXPECT_EQ(actor->m_pPendingAllBodyEvent.load(), nullptr);
    ActorWorld::destroyActor(actor);
}

TEST(MergedBodyEntity, AFadingActorGetsRenderTypeThreeAndItsAlpha)
{
    MergeWorld world;
    ActorObject* actor = world.dressed("dressed.actor");
    // The fade starts before the merge, so the new entity has to take over a state that is already
    // running. SetAlpha comes afterwards and shows that later changes reach it too.
    actor->CreateActorFadeEntity();
    actor->MergeAllBody();
    ModelEntity* merged = actor->m_pMergedSkinEntity;
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getRenderType(), 3);
    actor->SetAlpha(0.25f, {});
    EXPECT_FLOAT_EQ(merged->getAlphaColor().w, 0.25f);
    ActorWorld::destroyActor(actor);
}
