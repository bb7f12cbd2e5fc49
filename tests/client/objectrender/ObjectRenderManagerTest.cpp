// The object render manager's pools: what each getter finds or makes, what a frame returns to
// the pools and what it destroys, and the renderers and model manager it owns.
#include "tests/client/objectrender/ObjectRenderTestSupport.h"

#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PackMassRenderable.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessRenderables.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string>& rendererJournal()
{
    static std::vector<std::string> s_journal;
    return s_journal;
}
}

// Recording stand-ins of the renderers that live above the manager's module; this test binary
// links none of the real ones.
namespace QUADRON
{
class EntityRender
{
public:
    EntityRender() { rendererJournal().push_back("+entity"); }
    ~EntityRender() { rendererJournal().push_back("-entity"); }
};
class DropItemRender
{
public:
    DropItemRender() { rendererJournal().push_back("+dropItem"); }
    ~DropItemRender() { rendererJournal().push_back("-dropItem"); }
};
class MissileRender
{
public:
    MissileRender() { rendererJournal().push_back("+missile"); }
    ~MissileRender() { rendererJournal().push_back("-missile"); }
};
}

namespace
{
using QUADRON::ObjectRenderManager;

class ObjectRenderManagerTest : public ObjectRenderTest
{
protected:
    void TearDown() override
    {
        ObjectRenderTest::TearDown();
        ObjectRenderManager::rendererCreators() = {};
    }

    template <typename R>
    static void fill(R& renderable, std::uint32_t quads)
    {
        renderable.quadCount = static_cast<std::uint16_t>(renderable.quadCount + quads);
    }
};

TEST_F(ObjectRenderManagerTest, RenderersAreMadeAndDestroyedInOrderAndTheModelManagerReplaced)
{
    ObjectRenderManager::RendererCreators& creators = ObjectRenderManager::rendererCreators();
    creators.entityRender = [] { return ObjectRenderManager::own(new QUADRON::EntityRender()); };
    creators.dropItemRender = [] { return ObjectRenderManager::own(new QUADRON::DropItemRender()); };
    creators.missileRender = [] { return ObjectRenderManager::own(new QUADRON::MissileRender()); };
    rendererJournal().clear();
    ASSERT_NE(QUADRON::ModelManager::Instance(), nullptr);

    ObjectRenderManager* renewed = ZEPH::Singleton<ObjectRenderManager>::replace();
    EXPECT_NE(renewed->getEntityRender(), nullptr);
    EXPECT_NE(QUADRON::ModelManager::Instance(), nullptr);
    // The old manager, made without makers, went with no renderer; the new one's come in order.
    EXPECT_EQ(rendererJournal(), (std::vector<std::string>{"+entity", "+dropItem", "+missile"}));

    ZEPH::Singleton<ObjectRenderManager>::destroy();
    EXPECT_EQ(rendererJournal(), (std::vector<std::string>{"+entity", "+dropItem", "+missile", "-entity",
                                                           "-dropItem", "-missile"}));
    EXPECT_EQ(QUADRON::ModelManager::Instance(), nullptr);

    // A missing maker makes none.
    creators = {};
    creators.missileRender = [] { return ObjectRenderManager::own(new QUADRON::MissileRender()); };
    manager = ZEPH::Singleton<ObjectRenderManager>::replace();
    EXPECT_EQ(manager->getEntityRender(), nullptr);
    EXPECT_EQ(manager->getDropItemRender(), nullptr);
    EXPECT_NE(manager->getMissileRender(), nullptr);
}

TEST_F(ObjectRenderManagerTest, FontRenderablesGoBackToThePoolAndAFullOneMovesToTheFullList)
{
    manager->beginRender();
    ZEPH::FontRenderable* first = manager->getFontRenderable(&font, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->getFontRenderable(&font, 0), first);
    fill(*first, first->quadCapacity);
    // The full one at the head goes to the full list: a second one is made for the same key.
    ZEPH::FontRenderable* second = manager->getFontRenderable(&font, 0);
    ASSERT_NE(second, first);
    fill(*second, 3);
    EXPECT_EQ(manager->getFontRenderable(&font, 0), second);
    manager->endRender();
    const std::uint64_t made = manager->getRenderablesMade();

    // A frame without text destroys none of them.
    manager->beginRender();
    manager->endRender();

    // The pool holds the open ones first, then the full ones, each begun again when handed out.
    manager->beginRender();
    EXPECT_EQ(manager->getFontRenderable(&font, 0), second);
    EXPECT_EQ(second->quadCount, 0);
    EXPECT_EQ(manager->getFontRenderable(&font, 1), first);
    EXPECT_EQ(first->quadCount, 0);
    EXPECT_EQ(first->depthTest, 1);
    EXPECT_EQ(manager->getRenderablesMade(), made);
    manager->endRender();
}

TEST_F(ObjectRenderManagerTest, AStandardRenderableWithoutQuadsIsDestroyedAtTheEndOfTheFrame)
{
    manager->beginRender();
    ZEPH::StandardRenderable* kept = manager->getStandardRenderable(&atlas, 4);
    ASSERT_NE(kept, nullptr);
    fill(*kept, 4);
    ZEPH::Texture other("other.png", ZEPH::Texture::LT_MANUAL);
    ZEPH::StandardRenderable* empty = manager->getStandardRenderable(&other, 4);
    ASSERT_NE(empty, kept);
    manager->endRender();
    EXPECT_EQ(manager->getRenderablesMade(), 2u);

    // The filled one stays and is found again; the empty one went and is made anew.
    manager->beginRender();
    EXPECT_EQ(manager->getStandardRenderable(&atlas, 4), kept);
    EXPECT_EQ(manager->getRenderablesMade(), 2u);
    ZEPH::StandardRenderable* remade = manager->getStandardRenderable(&other, 4);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->texture, &other);
    EXPECT_EQ(manager->getRenderablesMade(), 3u);
    fill(*kept, 1);
    fill(*remade, 1);
    manager->endRender();
}

TEST_F(ObjectRenderManagerTest, GettersFindRoomByTheirRules)
{
    manager->beginRender();
    // Textures are matched by name.
    ZEPH::StandardRenderable* standard = manager->getStandardRenderable(&atlas, 1);
    ZEPH::Texture sameName("atlas.png", ZEPH::Texture::LT_MANUAL);
    EXPECT_EQ(manager->getStandardRenderable(&sameName, 1), standard);
    // Unnamed textures only match themselves.
    ZEPH::Texture unnamed("", ZEPH::Texture::LT_MANUAL);
    ZEPH::Texture otherUnnamed("", ZEPH::Texture::LT_MANUAL);
    ZEPH::StandardRenderable* ofUnnamed = manager->getStandardRenderable(&unnamed, 1);
    EXPECT_EQ(manager->getStandardRenderable(&unnamed, 1), ofUnnamed);
    EXPECT_NE(manager->getStandardRenderable(&otherUnnamed, 1), ofUnnamed);
    fill(*standard, standard->quadCapacity - 2);
    EXPECT_EQ(manager->getStandardRenderable(&atlas, 2), standard);
    EXPECT_NE(manager->getStandardRenderable(&atlas, 3), standard);

    // The clamped getter lowers its count to the capacity before it compares.
    ZEPH::StandardRenderable* clamped = manager->getStandardRenderableClamped(&atlas, 100000);
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(manager->getStandardRenderableClamped(&atlas, 100000), clamped);
    fill(*clamped, 1);
    EXPECT_NE(manager->getStandardRenderableClamped(&atlas, 100000), clamped);

    // Lines need more free vertices than asked for.
    ZEPH::LineRenderable* line = manager->getLineRenderable(10);
    ASSERT_NE(line, nullptr);
    line->vertexCount = std::uint16_t(line->vertexCapacity - 10);
    EXPECT_EQ(manager->getLineRenderable(9), line);
    EXPECT_NE(manager->getLineRenderable(10), line);

    // Widgets by key.
    ZEPH::WidgetRenderable* widget = manager->getWidgetRenderable(1, 1);
    EXPECT_EQ(manager->getWidgetRenderable(1, 1), widget);
    EXPECT_NE(manager->getWidgetRenderable(1, 0), widget);

    // Tess renderables by origin, within a squared distance of 1e-5.
    ZEPH::TessRenderable* tessRenderable = manager->getTessRenderable(&atlas, 6, {16.0f, 0.0f, 32.0f});
    ASSERT_NE(tessRenderable, nullptr);
    EXPECT_EQ(tessRenderable->getKind(), 6);
    EXPECT_EQ(manager->getTessRenderable(&atlas, 6, {16.003f, 0.0f, 32.0f}), tessRenderable);
    EXPECT_NE(manager->getTessRenderable(&atlas, 6, {16.004f, 0.0f, 32.0f}), tessRenderable);

    // Item renderables come from their pool.
    ZEPH::ItemRenderable* item = manager->getItemRenderable();
    manager->endRender();
    manager->beginRender();
    EXPECT_EQ(manager->getItemRenderable(), item);
    EXPECT_NE(manager->getItemRenderable(), item);
    manager->endRender();
}

TEST_F(ObjectRenderManagerTest, PackMassBatchesAreMatchedByKindTextureAndFlagAndPooled)
{
    manager->beginRender();
    QUADRON::PackMassRenderable* world = manager->getPackMassRenderable(&atlas, 1, 4, 0);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(manager->getPackMassRenderable(&atlas, 1, 4, 0), world);
    QUADRON::PackMassRenderable* firstPerson = manager->getPackMassRenderable(&atlas, 1, 4, 1);
    EXPECT_NE(firstPerson, world);
    EXPECT_EQ(firstPerson->getFlag(), 1);
    EXPECT_NE(manager->getPackMassRenderable(&atlas, 5, 4, 0), world);
    // Too few free quads: the batch moves to the full list.
    EXPECT_NE(manager->getPackMassRenderable(&atlas, 1, world->getFreeQuads() + 1u, 0), world);
    manager->endRender();
    const std::uint64_t made = manager->getRenderablesMade();

    manager->beginRender();
    QUADRON::PackMassRenderable* reused = manager->getPackMassRenderable(&font, 3, 4, 0);
    EXPECT_EQ(reused->getTexture(), &font);
    EXPECT_EQ(reused->getKind(), 3);
    EXPECT_EQ(manager->getRenderablesMade(), made);
    manager->endRender();
}
// The first open batch is asked before the list: it must be the list's first, begun this frame.
TEST_F(ObjectRenderManagerTest, TheFirstOpenBatchIsForgottenAtEachFrameAndAtClear)
{
    const std::vector<std::uint8_t> quads(4 * QUADRON::PackMassRenderable::QuadBytes, 0xEE);
    manager->beginRender();
    QUADRON::PackMassRenderable* batch = manager->getPackMassRenderable(&atlas, 1, 4, 0);
    ASSERT_NE(batch, nullptr);
    ASSERT_TRUE(batch->addItem(quads.data(), 4, 0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY));
    manager->endRender();

    manager->beginRender();
    QUADRON::PackMassRenderable* next = manager->getPackMassRenderable(&atlas, 1, 4, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getItemCount(), 0);
    ASSERT_TRUE(next->addItem(quads.data(), 4, 0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY));
    // Cleared mid-frame, the batches are gone: the next request makes a new one.
    manager->clear();
    const std::uint64_t made = manager->getRenderablesMade();
    QUADRON::PackMassRenderable* fresh = manager->getPackMassRenderable(&atlas, 1, 4, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getItemCount(), 0);
    EXPECT_EQ(manager->getRenderablesMade(), made + 1);
    manager->endRender();
}
}
