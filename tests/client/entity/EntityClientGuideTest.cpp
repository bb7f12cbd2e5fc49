/*
 * Checks that an entity without a guide texture of its own falls back to the atlas register's
 * "debug.png", loads it if needed and remembers it.
 */
#include "client/entity/EntityClient.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include "engine/texture/Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class EntityGuideTexture : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        // A skip in the base fixture does not end this function. Returning here leaves world null,
        // which is why TearDown tests it before removing the entity.
        if (IsSkipped())
            return;
        world = std::make_unique<QUADRON::World>();
        entity = new QUADRON::EntityClient(std::make_shared<QUADRON::EntityConfig>(), world.get(), 100);
    }
    void TearDown() override
    {
        if (world != nullptr)
            world->removeObject(entity);
        world.reset();
        AtlasFixture::TearDown();
    }

    std::unique_ptr<QUADRON::World> world;
    QUADRON::EntityClient* entity = nullptr;
};

TEST_F(EntityGuideTexture, WithoutATextureTheGuideLineTakesTheAtlasesDebugPictureLoadedAndKeepsIt)
{
    // Asked before the picture exists, the entity gets null and does not remember that as its
    // answer.
    EXPECT_EQ(entity->getGuideTexture(), nullptr);
    EXPECT_EQ(m_pRegister->getAtlasCount(), 0u) << "the fallback registers no atlas of its own";

    writeImage("debug.png", "rgba", 8, 8, pattern(8, 8, 4, 3));
    m_pRegister->addSingleFileTextureAtlas("debug.png", "debug.png", false);
    ZEPH::Texture* debug = m_pRegister->findTextureByName("debug.png");
    ASSERT_NE(debug, nullptr);
    // Unloaded on purpose, so that finding it loaded below proves getGuideTexture did it.
    debug->unload();
    ASSERT_FALSE(debug->isLoaded());

    EXPECT_EQ(entity->getGuideTexture(), debug);
    EXPECT_TRUE(debug->isLoaded());
    EXPECT_EQ(entity->m_guideTexture, debug);
    EXPECT_EQ(m_pRegister->getAtlasCount(), 1u);
}
}
