/*
 * Checks how scene images are gathered into renderables, without a GL context. Images of one
 * texture fill a renderable up to twenty quads; a full one, another texture or an upload starts
 * the next. Uploading gives up the vertex data, and the next beginRender() empties the list and
 * returns the texture references. The textures come from a manager whose prepare and load steps
 * only report success.
 */
#include "engine/enginescene/Scene.h"
#include "engine/enginescene/SceneImageRender.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace ZEPH
{
namespace
{
class HostImageTexture : public Texture
{
public:
    using Texture::Texture;

protected:
    bool prepareImpl() override { return true; }
    bool loadImpl() override { return true; }
};

class HostImageTextures : public TextureManager
{
public:
    std::int32_t getMaxTextureSize() override { return 0; }

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override { return new HostImageTexture(name, kind); }
};

class SceneImages : public ::testing::Test
{
protected:
    // The manager in the fixture keeps the texture; callers get a reference only.
    Texture& texture(const char* name)
    {
        Texture* made = textures.createTexture(name, SceneImageRenderable::TextureUsage, Texture::LT_RESOURCE, false,
                                               false);
        return *made;
    }

    // As a fixture member it outlives the SceneImageRender or Scene local to a test, which may
    // still hold texture references when it ends.
    HostImageTextures textures;
};

TEST_F(SceneImages, TwentyImagesOfATextureShareARenderable)
{
    SceneImageRender images;
    Texture& tree = texture("tree_low_img.png");
    Texture& rock = texture("rock_low_img.png");
    for (int i = 0; i < 25; ++i)
        images.addImage(Vector3(float(i), 0.0f, 0.0f), Vector2(1.0f, 1.0f), tree);
    ASSERT_EQ(images.getRenderables().size(), 2u);
    EXPECT_EQ(images.getRenderables()[0]->getQuadCount(), 20);
    EXPECT_EQ(images.getRenderables()[1]->getQuadCount(), 5);
    // The last renderable has room for 15 more quads, but a different texture still opens a new
    // one.
    images.addImage(Vector3(), Vector2(1.0f, 1.0f), rock);
    ASSERT_EQ(images.getRenderables().size(), 3u);
    EXPECT_EQ(images.getRenderables()[2]->getTextureName(), "rock_low_img.png");
}

TEST_F(SceneImages, AQuadCarriesItsAnchorCornerOffsetsAndTextureCoordinates)
{
    SceneImageRender images;
    images.addImage(Vector3(10.0f, 0.0f, 5.0f), Vector2(2.0f, 3.0f), texture("tree_low_img.png"));
    ASSERT_EQ(images.getRenderables().size(), 1u);
    // Four vertices of seven floats: the anchor, two corner offsets, two texture coordinates. Size
    // (2, 3) gives offsets of 1 and -1 sideways and 0 to 3 upwards, so the anchor is the middle of
    // the lower edge.
    std::array<float, 28> vertices{};
    std::memcpy(vertices.data(), images.getRenderables()[0]->getVertexData(), sizeof(vertices));
    const std::array<float, 28> expected = {10, 0, 5, 1, 0, 0, 1,  10, 0, 5, 1,  3, 0, 0,
                                            10, 0, 5, -1, 3, 1, 0, 10, 0, 5, -1, 0, 1, 1};
    EXPECT_EQ(vertices, expected);
}

TEST_F(SceneImages, IndicesDescribeTwentyQuads)
{
    const std::vector<std::uint16_t> indices = SceneImageRender::sharedIndices();
    ASSERT_EQ(indices.size(), SceneImageRender::SharedIndexCount);
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<std::uint16_t>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
    // Each quad adds 4 to the indices, so the twentieth starts at vertex 76 and ends with 76 + 2 =
    // 78.
    EXPECT_EQ(indices.back(), 78);
}

TEST_F(SceneImages, BeginRenderEmptiesTheListAndGivesTheTextureBack)
{
    Scene scene("map/", "test", 0.0f);
    Texture& tree = texture("tree_low_img.png");
    const std::int32_t before = tree.getRefCount();
    scene.getSceneImages().addImage(Vector3(), Vector2(1.0f, 1.0f), tree);
    scene.getSceneImages().addImage(Vector3(), Vector2(1.0f, 1.0f), tree);
    EXPECT_GT(tree.getRefCount(), before);
    scene.updateRenderQueue(true, 0);
    // After the upload the vertex data is gone, but the renderable stays listed until
    // beginRender().
    EXPECT_EQ(scene.getSceneImages().getRenderables()[0]->getVertexData(), nullptr);
    scene.beginRender();
    EXPECT_TRUE(scene.getSceneImages().getRenderables().empty());
    EXPECT_EQ(tree.getRefCount(), before);
    scene.getSceneImages().addImage(Vector3(), Vector2(1.0f, 1.0f), tree);
    EXPECT_EQ(scene.getSceneImages().getRenderables().size(), 1u);
    EXPECT_EQ(scene.getSceneImages().getRenderables()[0]->getQuadCount(), 1);
}

TEST_F(SceneImages, AnUploadedRenderableTakesNoMoreQuads)
{
    SceneImageRender images;
    Texture& tree = texture("tree_low_img.png");
    images.addImage(Vector3(), Vector2(1.0f, 1.0f), tree);
    // Uploads the single quad, closing the renderable although 19 places are free.
    images.render();
    images.addImage(Vector3(), Vector2(1.0f, 1.0f), tree);
    ASSERT_EQ(images.getRenderables().size(), 2u);
    EXPECT_EQ(images.getRenderables()[0]->getQuadCount(), 1);
    EXPECT_EQ(images.getRenderables()[1]->getQuadCount(), 1);
}
}
}
