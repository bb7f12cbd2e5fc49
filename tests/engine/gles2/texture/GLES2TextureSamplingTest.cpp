#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include "engine/render/SamplerState.h"
#include "engine/stream/Buffer.h"

#include <GLES3/gl3.h>

#include <cstring>

using namespace ZEPH;

namespace
{
constexpr std::uint32_t kSide = 8;
// Red equal to blue: the same whichever byte order the format stores.
constexpr std::uint8_t kTexel[4] = {150, 60, 150, 255};

// A texture of the usage and mipmap count filled with one colour, made on the device now.
Texture* solidTexture(GLES2TextureManager& manager, const char* name, std::uint32_t usage, std::uint32_t mipmaps)
{
    Buffer texels(kSide * kSide * 4);
    for (std::uint32_t i = 0; i < kSide * kSide; ++i)
        std::memcpy(texels.getData() + i * 4, kTexel, 4);
    return manager.createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, usage, kSide, kSide, 1, mipmaps, texels, true);
}

SamplerState::SamplerDesc mipmappedClamp()
{
    SamplerState::SamplerDesc desc;
    desc.minFilter = SamplerState::FO_LINEAR;
    desc.mipFilter = SamplerState::FO_LINEAR;
    desc.addrUMode = SamplerState::AM_CLAMP;
    desc.addrVMode = SamplerState::AM_CLAMP;
    return desc;
}
}

// The world font pass samples glyph pages, which hold one level, through a mipmapped filter with
// the level limit 1000: the texture must still draw its texels, not the black of an incomplete one.
TEST_F(GLES2TextureTest, ASingleLevelTextureSampledThroughAMipmapFilterDrawsItsTexels)
{
    Texture* texture = solidTexture(manager(), "one level", 0, 1);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getLevelCount(), 1u);
    texture->setSamplerState(m_pRenderer->createSamplerState(mipmappedClamp()), 0);

    const std::vector<std::uint8_t> drawn =
        drawnPixels(texture->getDeviceName(), kSide, kSide, Filters::TheTexturesOwn);
    for (const std::size_t at : {std::size_t(0), std::size_t((kSide * kSide / 2 + kSide / 2) * 4)})
    {
        SCOPED_TRACE(at);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(int(drawn[at + c]), int(kTexel[c]), 2) << "channel " << c;
    }
    EXPECT_EQ(textureParameter(texture->getDeviceName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(GLES2TextureTest, AGeneratedChainKeepsTheMipmapFilterUpToItsLastLevel)
{
    Texture* texture = solidTexture(manager(), "generated", Texture::UsageGenerateMipmaps, 1);
    ASSERT_NE(texture, nullptr);
    // 8, 4, 2 and 1 texels a side.
    EXPECT_EQ(texture->getLevelCount(), 4u);
    texture->setSamplerState(m_pRenderer->createSamplerState(mipmappedClamp()), 0);

    EXPECT_EQ(textureParameter(texture->getDeviceName(), GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(textureParameter(texture->getDeviceName(), GL_TEXTURE_MAX_LEVEL), 3);
    const std::vector<std::uint8_t> drawn =
        drawnPixels(texture->getDeviceName(), kSide, kSide, Filters::TheTexturesOwn);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(int(drawn[c]), int(kTexel[c]), 2) << "channel " << c;
}

// Made again on the device (new pixels through reset), a texture gets a new GL name with linear
// defaults; it still holds its sampler and skips giving it again, so GL must already follow it.
TEST_F(GLES2TextureTest, ATextureMadeAgainKeepsSamplingAsItsSamplerSays)
{
    Texture* texture = solidTexture(manager(), "made again", 0, 1);
    ASSERT_NE(texture, nullptr);
    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    point.magFilter = SamplerState::FO_POINT;
    point.addrUMode = SamplerState::AM_CLAMP;
    const std::shared_ptr<SamplerState> sampler = m_pRenderer->createSamplerState(point);
    texture->setSamplerState(sampler, 0);
    const auto expectPointClamped = [&] {
        EXPECT_EQ(textureParameter(texture->getDeviceName(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(textureParameter(texture->getDeviceName(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(textureParameter(texture->getDeviceName(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    };
    expectPointClamped();

    Buffer texels(kSide * kSide * 4);
    std::memset(texels.getData(), 200, texels.getSize());
    ASSERT_TRUE(texture->reset(PF_RGBA8_UNORM, 0, kSide, kSide, 1, texels));
    expectPointClamped();
    texture->setSamplerState(sampler, 0);
    expectPointClamped();
}
