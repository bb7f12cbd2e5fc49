// Dropped items drawn by the drop item renderer over recording models.

#include "tests/client/item/ItemTestSupport.h"

#include "client/item/DropItemClient.h"
#include "engine/scene/SceneNode.h"
#include "logic/scriptlib/misc/Random.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using namespace ItemTest;
using QUADRON::DropItemClient;

constexpr std::int32_t BlockId = 1;
constexpr std::int32_t PictureId = 2;
constexpr std::int32_t MeshId = 3;

class DropItemRender : public ItemWorldFixture
{
protected:
    DropItemClient& make(std::int32_t itemId, std::int32_t objectId = 12)
    {
        items.push_back(std::make_unique<DropItemClient>(itemId, nullptr, world.get(), objectId));
        return *items.back();
    }
    void draw(DropItemClient& item, float partial) { QUADRON::DropItemRender::current()->render(&item, nullptr, partial); }
    const ZEPH::Matrix4& lastDraw(std::int32_t itemId) { return models[itemId - 1]->draws.back().world; }
    void TearDown() override
    {
        items.clear();
        ItemWorldFixture::TearDown();
    }

    std::vector<std::unique_ptr<DropItemClient>> items;
};

// The bob rides the engine's sine table at age / 10, 0.1 above the ground on average.
TEST_F(DropItemRender, BobsByTheSineTableAndSpinsByAge)
{
    DropItemClient& item = make(PictureId);
    const struct Case
    {
        float age;
        float lift;
    } cases[] = {{0.0f, 0.1f}, {5.0f, 0.14794f}, {10.0f, 0.18415f}, {100.0f, 0.04560f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.age);
        draw(item, c.age);
        EXPECT_NEAR(lastDraw(PictureId).getTranslation().y, c.lift, 1e-4f);
        // Spin 0.05 a tick about Y, on the node as on the model.
        const ZEPH::Quaternion& turn = item.getSceneNode()->getWorldOrientation();
        EXPECT_NEAR(turn.y, std::sin(c.age * 0.05f / 2.0f), 1e-4f);
        EXPECT_NEAR(item.getSceneNode()->getWorldPosition().y, c.lift, 1e-4f);
    }
}

// A shaken mesh item wobbles by sin(3t) t degrees about X; pictures and blocks do not tilt.
TEST_F(DropItemRender, ShakeWobblesOnlyMeshItems)
{
    DropItemClient& mesh = make(MeshId);
    mesh.setRotation(0.0f, 0.0f);
    mesh.shake = 10;
    draw(mesh, 0.5f);
    const float t = 9.5f;
    const float tilt = std::sin(3.0f * t) * t * 3.14159265f / 180.0f;
    const ZEPH::Matrix4& m = lastDraw(MeshId);
    // Row y of the matrix is the model's up axis, scaled by 1.6 and tilted about X.
    EXPECT_NEAR(std::atan2(std::fabs(m.m[6]), m.m[5]), std::fabs(tilt), 1e-4f);
    EXPECT_NEAR(std::hypot(m.m[5], m.m[6]), 1.6f, 1e-4f);

    for (const std::int32_t id : {PictureId, BlockId})
    {
        SCOPED_TRACE(id);
        DropItemClient& item = make(id);
        item.setRotation(0.0f, 0.0f);
        draw(item, 0.5f);
        const ZEPH::Matrix4 still = lastDraw(id);
        item.shake = 10;
        draw(item, 0.5f);
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(lastDraw(id).m[i], still.m[i]);
    }
}

// Every block item is offset by the same three values of the generator seeded with 187, in its
// turned and scaled space.
TEST_F(DropItemRender, BlockItemsShareTheReseededOffset)
{
    QUADRON::Random random;
    random.setSeed(187);
    ZEPH::Vector3 offset;
    offset.x = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
    offset.y = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
    offset.z = (random.nextFloat() * 2.0f - 1.0f) * 0.8f;
    struct Case
    {
        ZEPH::Vector3 place;
        float yaw;
    };
    for (const Case& c : {Case{ZEPH::Vector3(0.0f, 0.0f, 0.0f), 0.0f}, Case{ZEPH::Vector3(3.0f, 1.0f, -2.0f), 0.0f},
                          Case{ZEPH::Vector3(3.0f, 1.0f, -2.0f), 37.0f}, Case{ZEPH::Vector3(-5.0f, 2.0f, 8.0f), -140.0f}})
    {
        SCOPED_TRACE(c.yaw);
        DropItemClient& item = make(BlockId);
        item.setPosition(c.place);
        item.setRotation(c.yaw, 0.0f);
        ZEPH::Matrix4 turn = ZEPH::Matrix4::IDENTITY;
        turn.rotateY(-c.yaw * std::numbers::pi_v<float> / 180.0f);
        for (int frame = 0; frame < 2; ++frame)
        {
            SCOPED_TRACE(frame);
            draw(item, 1.0f);
            expectNear(lastDraw(BlockId).getTranslation(), c.place + turn.transformDirection(offset * 0.25f));
        }
    }
}

// The item's colour times the scene's light colour (0.6, 0.6, 0.6, 1 by default), packed ARGB.
TEST_F(DropItemRender, ColourIsLitByTheScene)
{
    DropItemClient& item = make(MeshId);
    draw(item, 0.0f);
    EXPECT_EQ(models[MeshId - 1]->draws.back().argb, 0xFF999999u);
    // Alpha 0.5, red 1, green 0.5, blue 2 (clamped).
    item.setARGBStrength(0.5f, 1.0f, 0.5f, 2.0f);
    draw(item, 0.0f);
    EXPECT_EQ(models[MeshId - 1]->draws.back().argb, 0x80994DFFu);
    // A script's NaN counts as no colour.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    item.setARGBStrength(nan, 1.0f, nan, -std::numeric_limits<float>::infinity());
    draw(item, 0.0f);
    EXPECT_EQ(models[MeshId - 1]->draws.back().argb, 0x00990000u);
}

TEST_F(DropItemRender, HiddenInTheEditorMovesNothing)
{
    DropItemClient& item = make(MeshId);
    item.setPosition(ZEPH::Vector3(5.0f, 0.0f, 0.0f));
    world->setEditor(true);
    item.setIsVisibleInEditor(false);
    draw(item, 1.0f);
    EXPECT_TRUE(models[MeshId - 1]->draws.empty());
    expectNear(item.getSceneNode()->getWorldPosition(), ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    item.setIsVisibleInEditor(true);
    draw(item, 1.0f);
    EXPECT_EQ(models[MeshId - 1]->draws.size(), 1u);
}

// Changing to the same model keeps the holder; another id swaps it; removal leaves none.
TEST_F(DropItemRender, HoldersFollowTheItem)
{
    auto& holders = QUADRON::DropItemRender::current()->getHolders();
    {
        DropItemClient& item = make(MeshId);
        const auto* holder = holders.find(&item);
        ASSERT_NE(holder, nullptr);
        item.changeModel(MeshId);
        EXPECT_EQ(holders.find(&item), holder);
        item.changeModel(PictureId);
        draw(item, 0.0f);
        EXPECT_EQ(models[PictureId - 1]->draws.size(), 1u);
        EXPECT_EQ(item.getItemId(), PictureId);
    }
    items.clear();
    EXPECT_EQ(holders.size(), 0u);
}
}

namespace
{
// The holders of many items: each found under its own item, and gone with it alone.
TEST(ItemHolders, FindsEachObjectAndForgetsOnlyTheRemovedOne)
{
    struct Object : QUADRON::ItemHolderSlot
    {
    };
    QUADRON::ItemHolders<Object> holders;
    std::vector<Object> objects(9);
    const int order[] = {4, 0, 8, 2, 6, 1, 7, 3, 5};
    for (const int at : order)
        holders.add(&objects[std::size_t(at)], nullptr);
    holders.add(&objects[3], nullptr);
    EXPECT_EQ(holders.size(), 9u);
    for (Object& object : objects)
    {
        const auto* holder = holders.find(&object);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->client, &object);
    }
    for (const int at : {0, 4, 8})
        holders.remove(&objects[std::size_t(at)]);
    holders.remove(&objects[0]);
    EXPECT_EQ(holders.size(), 6u);
    for (std::size_t at = 0; at < objects.size(); ++at)
    {
        const auto* holder = holders.find(&objects[at]);
        EXPECT_EQ(holder != nullptr, at % 4 != 0) << at;
        if (holder != nullptr)
        {
            EXPECT_EQ(holder->client, &objects[at]) << at;
        }
    }
    holders.add(&objects[4], nullptr);
    EXPECT_EQ(holders.size(), 7u);
    ASSERT_NE(holders.find(&objects[4]), nullptr);
    EXPECT_EQ(holders.find(&objects[4])->client, &objects[4]);
    // Another renderer's holders do not know the objects these hold.
    QUADRON::ItemHolders<Object> others;
    EXPECT_EQ(others.find(&objects[1]), nullptr);
    others.remove(&objects[1]);
    EXPECT_NE(holders.find(&objects[1]), nullptr);
    Object stranger;
    EXPECT_EQ(holders.find(&stranger), nullptr);
}
}
