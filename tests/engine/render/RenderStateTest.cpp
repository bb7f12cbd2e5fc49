/*
 * Pins down the name tables, default descriptors and sampler hash of the render states, and the
 * way a frame buffer owns its views. The checks run on plain values and stub classes, without a
 * graphics device. Table rows are looked up in both directions, value to name and name to value.
 * The ownership test follows deletions through a counter that the stub view's destructor raises.
 */
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/RenderStateNames.h"
#include "engine/render/RenderView.h"
#include "engine/render/SamplerState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ZEPH
{
TEST(RenderStateNames, TablesFollowTheEnumerationOrder)
{
    struct Case
    {
        const RenderStateNames::Table& table;
        std::uint32_t value;
        const char* name;
        // The size of the whole table, which shows an entry added or lost even where the sampled
        // name still matches.
        std::uint32_t count;
    };
    const Case cases[] = {
        {RenderStateNames::ComparisonFunc, RenderState::CF_GREATER_EQUAL, "CF_GREATER_EQUAL", 8},
        {RenderStateNames::ComparisonFunc, RenderState::CF_GREATER, "CF_GREATER", 8},
        {RenderStateNames::BlendFactor, BlendState::BF_SRC_ALPHA_SAT, "BF_SRC_ALPHA_SAT", 11},
        {RenderStateNames::BlendOperation, BlendState::BOP_REV_SUB, "BOP_REV_SUB", 5},
        {RenderStateNames::StencilOperation, DepthStencilState::SOP_DECR_WRAP, "SOP_DECR_WRAP", 8},
        {RenderStateNames::CullMode, RasterizerState::CULL_BACK, "CULL_BACK", 3},
        {RenderStateNames::ShadeModel, RasterizerState::SM_GOURAND, "SM_GOURAND", 2},
        {RenderStateNames::PolygonMode, RasterizerState::PM_FILL, "PM_FILL", 3},
        {RenderStateNames::AddressMode, SamplerState::AM_BORDER, "AM_BORDER", 4},
        {RenderStateNames::FilterOption, SamplerState::FO_ANISOTROPIC, "FO_ANISOTROPIC", 4},
        {RenderStateNames::VertexSemantic, 15, "inBrightness", 16},
        {RenderStateNames::VertexSemantic, 4, "inTexCoord", 16},
        {RenderStateNames::ColorMask, 5, "CMASK_ALL", 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.count, c.count);
        EXPECT_EQ(c.table.nameOf(c.value), c.name);
        // 99 lies beyond the tables, whose counts end at 16, so a lookup that returned true
        // without writing would fail the next check.
        std::uint32_t value = 99;
        EXPECT_TRUE(c.table.valueOf(c.name, value));
        EXPECT_EQ(value, c.value);
    }
    std::uint32_t untouched = 42;
    // An unknown name returns false and leaves the output as it was, so a caller can preset a
    // default.
    EXPECT_FALSE(RenderStateNames::BlendFactor.valueOf("BF_NOPE", untouched));
    EXPECT_EQ(untouched, 42u);
    // The 11 blend factors have indices 0 to 10; 11 is the first one outside and gives an empty
    // name.
    EXPECT_TRUE(RenderStateNames::BlendFactor.nameOf(11).empty());
    // The argument is a position in the table, not a bit mask: entry 5, CMASK_ALL, gives 15, which
    // is all four channel bits.
    EXPECT_EQ(RenderStateNames::colorMaskValue(4), BlendState::CMASK_ALPHA);
    EXPECT_EQ(RenderStateNames::colorMaskValue(5), 15);
}

TEST(RenderStateDescriptors, DefaultsAreTheEngines)
{
    const BlendState::BlendDesc blend;
    EXPECT_FALSE(blend.blendEnable);
    EXPECT_EQ(blend.srcBlend, BlendState::BF_ONE);
    EXPECT_EQ(blend.dstBlend, BlendState::BF_ZERO);
    EXPECT_EQ(blend.colorWriteMask, 15);
    EXPECT_EQ(blend.blendFactor, Color(0, 0, 0, 0));
    const DepthStencilState::DepthStencilDesc depth;
    EXPECT_EQ(depth.depthFunc, RenderState::CF_LESS);
    // Front and back do not mirror each other here: a depth fail increments in front and
    // decrements at the back.
    EXPECT_EQ(depth.frontStencilDepthFailOP, DepthStencilState::SOP_INCR);
    EXPECT_EQ(depth.backStencilDepthFailOP, DepthStencilState::SOP_DECR);
    EXPECT_EQ(depth.frontStencilReadMask, 0xFFFF);
    EXPECT_EQ(depth.backStencilRef, 1u);
    const RasterizerState::RasterizerDesc raster;
    EXPECT_EQ(raster.cullMode, RasterizerState::CULL_BACK);
    EXPECT_FALSE(raster.frontFaceCCW);
    EXPECT_EQ(raster.lineWidth, 1.0f);
    EXPECT_TRUE(raster.depthClipEnable);
}

TEST(SamplerHash, IsFnv1aOverTheDescriptorWithZeroPadding)
{
    SamplerState::SamplerDesc desc;
    unsigned char bytes[60];
    // The raw bytes include the padding, so this reference value relies on a default descriptor
    // having zeros there.
    std::memcpy(bytes, &desc, 60);
    // The 32-bit FNV offset basis. In FNV-1a each byte is mixed in by exclusive or before the
    // multiplication by the prime, and the unsigned product wraps modulo 2^32 as the algorithm
    // expects.
    std::uint32_t expected = 0x811C9DC5u;
    for (unsigned char byte : bytes)
        expected = (expected ^ byte) * 16777619u;
    EXPECT_EQ(SamplerState::hashDesc(desc), expected);

    SamplerState::SamplerDesc stray = desc;
    // Copied descriptors can carry leftovers in their padding; if these counted, equal settings
    // would hash differently.
    stray.padding[0] = 0xFF;
    stray.padding[2] = 0x11;
    EXPECT_EQ(SamplerState::hashDesc(stray), expected);
    // The padding is still dirty here, so the new hash comes from the field alone.
    stray.maxAnisotropy = 8;
    EXPECT_NE(SamplerState::hashDesc(stray), expected);
}

namespace
{
// Kept outside the views, since a deleted view can no longer be asked.
int s_deletedViews = 0;

class CountedView : public RenderTargetView
{
public:
    CountedView() : RenderTargetView(0, 4, 4) {}
    ~CountedView() override { ++s_deletedViews; }
};

// The overrides are empty because the attaching and detaching under test is done by the
// FrameBuffer base.
class PlainFrameBuffer : public FrameBuffer
{
public:
    void clear(std::uint32_t, const Color&, float, std::int32_t) override {}
    void bind() override {}
    void unbind() override {}
    void attachTexture(Texture*, std::int32_t) override {}
    void attachTextureLayer(Texture*, std::int32_t, std::int32_t) override {}
    void attachTextureColor0(Texture*) override {}
    void createDepthRenderbuffer(std::uint32_t, std::uint32_t) override {}
};
}

TEST(FrameBufferViews, AttachingReplacesAndOwns)
{
    // The counter outlives a test run, so a repeated run would otherwise start from the old total.
    s_deletedViews = 0;
    {
        PlainFrameBuffer frameBuffer;
        // The frame buffer owns the pointer once it is attached. first must not be used after the
        // next attach to slot 1, which deletes it.
        auto* first = new CountedView;
        frameBuffer.attachRenderTargetView(1, first);
        EXPECT_EQ(first->getAttachIndex(), 1);
        frameBuffer.attachRenderTargetView(1, new CountedView);
        EXPECT_EQ(s_deletedViews, 1) << "the replaced view is deleted";
        // The view is deleted during the call itself, so a caller must not touch it afterwards
        // even though it was not kept.
        frameBuffer.attachRenderTargetView(4, new CountedView);
        EXPECT_EQ(s_deletedViews, 2) << "an index outside 0..3 keeps nothing";
        // Detaching deletes as well; it does not hand the view back.
        frameBuffer.detachRenderTargetView(1);
        EXPECT_EQ(frameBuffer.getRenderTargetView(1), nullptr);
        EXPECT_EQ(s_deletedViews, 3);
        frameBuffer.attachRenderTargetView(0, new CountedView);
        // Not a CountedView, so it stays out of the count. The fourth deletion is the view in slot
        // 0, when frameBuffer leaves its scope.
        frameBuffer.attachDepthStencilView(new DepthStencilView(63, false, 4, 4));
        EXPECT_NE(frameBuffer.getDepthStencilView(), nullptr);
    }
    EXPECT_EQ(s_deletedViews, 4) << "the destructor deletes what is left";
}
}
