// A row of two world images from one atlas, facing the camera and centred on its position, drawn on the
// surfaceless frame buffer against its golden picture.
#include "client/worldimage/WorldImageRender.h"
#include "tests/client/objectrender/WorldTextGoldenFixture.h"

#include "engine/texture/Texture.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// Cells of one atlas texture, as the register's atlases hand them out; the renderer only passes
// the sprites' addresses around, so the cells stand in for atlas sprites.
struct AtlasCell
{
    std::int32_t x;
    std::int32_t width;
    std::int32_t height;
};

class AtlasCells : public QUADRON::WorldImageSpriteSource
{
public:
    AtlasCells(Texture* atlas) : m_pAtlas(atlas) {}
    void add(const char* name, AtlasCell* cell) { m_byName[name] = cell; }

    QUADRON::AtlasSprite* findSprite(const String& name) override
    {
        const auto found = m_byName.find(std::string(name.c_str()));
        return found != m_byName.end() ? reinterpret_cast<QUADRON::AtlasSprite*>(found->second) : nullptr;
    }
    std::int32_t getPixelWidth(const QUADRON::AtlasSprite& sprite) const override { return cell(sprite).width; }
    std::int32_t getPixelHeight(const QUADRON::AtlasSprite& sprite) const override { return cell(sprite).height; }
    QUADRON::WorldImageSpriteFace getFace(const QUADRON::AtlasSprite& sprite) const override
    {
        const AtlasCell& c = cell(sprite);
        const auto side = float(m_pAtlas->getWidth());
        return {m_pAtlas, float(c.x) / side, 0.0f, float(c.x + c.width) / side,
                float(c.height) / float(m_pAtlas->getHeight())};
    }

private:
    static const AtlasCell& cell(const QUADRON::AtlasSprite& sprite)
    {
        return *reinterpret_cast<const AtlasCell*>(&sprite);
    }

    Texture* m_pAtlas;
    std::map<std::string, AtlasCell*> m_byName;
};

class WorldImageGoldenTest : public WorldTextGoldenFixture
{
protected:
    WorldImageGoldenTest() : WorldTextGoldenFixture(PELORIN_WORLD_IMAGE_GOLDENS, PELORIN_WORLD_IMAGE_DRAWN) {}
};
}

TEST_F(WorldImageGoldenTest, ARowOfTwoSpritesFacesTheCameraCentredOnItsPosition)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // An atlas of 48 x 32: a 16 x 32 green bar with a white top half, then a 32 x 32 diamond.
    const std::vector<std::uint8_t> diamond = diamondPixels(32);
    std::vector<std::uint8_t> pixels(48 * 32 * 4);
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            const bool top = y < 16;
            const std::uint8_t rgba[4] = {std::uint8_t(top ? 255 : 40), std::uint8_t(top ? 255 : 200),
                                          std::uint8_t(top ? 255 : 60), 255};
            std::memcpy(&pixels[(y * 48 + x) * 4], rgba, 4);
        }
        std::memcpy(&pixels[(y * 48 + 16) * 4], &diamond[y * 32 * 4], 32 * 4);
    }
    AtlasCell bar{0, 16, 32};
    AtlasCell star{16, 32, 32};
    AtlasCells sprites(texture(48, 32, pixels));
    sprites.add("bar", &bar);
    sprites.add("diamond", &star);
    QUADRON::WorldImageRender images(&sprites);
    ASSERT_NE(images.addWorldImage({"bar", "unknown", "diamond"}, Vector3(0.0f, 0.0f, 3.0f), 2.0f, -1), nullptr);
    images.render(16, QUADRON::WorldImageView{});
    EXPECT_TRUE(matches("world-images", drawFrame()));
}
}
