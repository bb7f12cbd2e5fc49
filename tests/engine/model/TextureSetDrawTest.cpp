#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/model/TextureSet.h"
#include "engine/texture/Texture.h"

#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
std::vector<std::uint8_t> filled(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> pixel)
{
    std::vector<std::uint8_t> pixels;
    for (std::int32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    return pixels;
}
}

class TextureSetDrawTest : public ModelEntityTest
{
};

TEST_F(TextureSetDrawTest, AQuadDrawnFromTheUploadedSetShowsEachImageAtItsPackedPlace)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no EGL";
    // One atlas texel a target pixel, so a packed rectangle covers the same pixels on screen.
    TextureSet set(Size, Size);
    // Image bytes are in the engine's order, blue first: a blue RGBA image and a red RGB one.
    const auto blue = filled(Size / 2, Size, {255, 0, 0, 255});
    const auto red = filled(Size / 2, Size / 2, {0, 0, 255});
    const std::int32_t left = set.addImage(blue.data(), Size / 2, Size, PF_RGBA8_UNORM);
    const std::int32_t right = set.addImage(red.data(), Size / 2, Size / 2, PF_RGB8_UNORM);
    ASSERT_NE(left, -1);
    ASSERT_NE(right, -1);
    set.uploadTexture();
    ASSERT_NE(set.getTexture(), nullptr);
    // Ids run over the process, so which one this set has follows the cases before it.
    EXPECT_EQ(set.getTexture()->getName(), ("TextureSet_" + std::to_string(set.getId())).c_str());

    // Unlit and at full brightness, the quad shows the texture as it is.
    m_pRoot->getRenderSettings().setCurQualityLevel(1);
    TestModelEntity& e = entity(clipMesh(1.0f));
    e.setBrightness({1.0f, 1.0f, 1.0f, 1.0f});
    e.createRenderable(false, true, 0, -1);
    ASSERT_EQ(e.getRenderables().size(), 1u);
    Material& material = *e.getRenderables()[0]->getMaterial();
    material.setTexture(0, set.getTexture());
    const Matrix4 vp = Matrix4::IDENTITY;
    e.updateFrame(&vp, false, false);
    beginTarget();
    e.render();

    struct Probe
    {
        const char* what;
        std::int32_t node;
        std::initializer_list<int> rgba;
    };
    for (const Probe& p :
         {Probe{"the RGBA image", left, {0, 0, 255, 255}}, Probe{"the RGB image", right, {255, 0, 0, 255}}})
    {
        SCOPED_TRACE(p.what);
        const TextureSet::Node& node = set.getNodes()[std::size_t(p.node)];
        EXPECT_TRUE(pixelIs(node.x + 1, node.y + 1, p.rgba));
        EXPECT_TRUE(pixelIs(node.x + node.width - 2, node.y + node.height - 2, p.rgba));
    }
    const TextureSet::Node& placed = set.getNodes()[std::size_t(right)];
    EXPECT_EQ(placed.x, Size / 2) << "beside the first image";
    EXPECT_TRUE(pixelIs(Size - 2, Size - 2, {0, 0, 0, 255})) << "the free corner stays empty";
    material.setTexture(0, nullptr);
}
}
