/*
 * Checks which GL calls the renderer's blend, depth-stencil, rasterizer and sampler states cause,
 * and what GL holds afterwards. A state set through the renderer is compared with the descriptor
 * applied before, and only the groups that differ go out; GLCallCounter watches the calls and
 * glGet reads the result. Clears change GL behind the states, so an equal state set after one must
 * still reach GL. Two tests follow the stencil through depth clears, which depend on what
 * GLES2StateCache has seen. Sampler states work differently: the renderer shares them through a
 * table that does not keep them alive.
 */
#include "GLES2TestSupport.h"

#include "engine/gles2/GLES2BlendState.h"
#include "engine/gles2/GLES2DepthStencilState.h"
#include "engine/gles2/GLES2RasterizerState.h"
#include "engine/gles2/GLES2SamplerState.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/render/RendererConfig.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace ZEPH
{
namespace
{
using Names = std::vector<std::string>;

bool glEnabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

bool logContains(const std::vector<std::string>& texts, const std::string& part)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(part) != std::string::npos; });
}
}

// Each case: a first state set through the renderer, then a second one; the GL calls the second
// sends, and what GL then holds.
TEST_F(GLES2RendererTest, StatesSendOnlyTheGroupsThatChanged)
{
    // The first step only prepares the starting state and is not counted; calls names what the
    // second one sends, and check reads GL back after both.
    struct Case
    {
        const char* name;
        std::function<void(Renderer&)> first;
        std::function<void(Renderer&)> second;
        Names calls;
        std::function<void()> check;
    };
    // Turns an edit of the default descriptor into a step that creates a state, sets it and
    // destroys it on return. Two steps with the same edit therefore use two objects with equal
    // descriptors, and the compare at the second step cannot rely on the first object still being
    // there. The edit is captured by value because the step runs later, in the loop.
    auto blend = [](std::function<void(BlendState::BlendDesc&)> edit) {
        return [edit](Renderer& r) {
            BlendState::BlendDesc desc;
            edit(desc);
            std::unique_ptr<BlendState> state(r.createBlendState(desc));
            r.setBlendState(state.get());
        };
    };
    // An edit that changes nothing gives the default descriptor, which is how the "off again"
    // cases get their second step.
    auto depth = [](std::function<void(DepthStencilState::DepthStencilDesc&)> edit) {
        return [edit](Renderer& r) {
            DepthStencilState::DepthStencilDesc desc;
            edit(desc);
            std::unique_ptr<DepthStencilState> state(r.createDepthStencilState(desc));
            r.setDepthStencilState(state.get());
        };
    };
    auto raster = [](std::function<void(RasterizerState::RasterizerDesc&)> edit) {
        return [edit](Renderer& r) {
            RasterizerState::RasterizerDesc desc;
            edit(desc);
            std::unique_ptr<RasterizerState> state(r.createRasterizerState(desc));
            r.setRasterizerState(state.get());
        };
    };
    auto additive = [](BlendState::BlendDesc& d) {
        d.blendEnable = true;
        d.srcBlend = BlendState::BF_SRC_ALPHA;
        d.dstBlend = BlendState::BF_ONE;
        d.blendOP = BlendState::BOP_MAX;
        d.colorWriteMask = BlendState::CMASK_RED | BlendState::CMASK_ALPHA;
        d.blendFactor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    };
    // Only the back face is enabled, yet GL_STENCIL_TEST must be on, as GL has one switch for both
    // faces. Going from here to the defaults changes the depth function from GL_GEQUAL to GL_LESS,
    // turns the test off and resets the back face's function and reference, hence the three calls
    // expected in that case.
    auto stencilled = [](DepthStencilState::DepthStencilDesc& d) {
        d.depthFunc = RenderState::CF_GREATER_EQUAL;
        d.backStencilEnable = true;
        d.backStencilFunc = RenderState::CF_NOT_EQUAL;
        d.backStencilRef = 3;
    };
    DepthStencilState::DepthStencilDesc readOnlyDesc;
    readOnlyDesc.writeDepth = false;
    // One object set twice, unlike the steps built above. It is a shared_ptr because the lambdas
    // that capture it are stored in std::function, which needs copyable captures.
    const std::shared_ptr<DepthStencilState> readOnly(m_pRenderer->createDepthStencilState(readOnlyDesc));
    auto biased = [](RasterizerState::RasterizerDesc& d) {
        d.depthBias = 2.0f;
        d.depthBiasFactor = 1.5f;
        d.cullMode = RasterizerState::CULL_FRONT;
    };

    const Case cases[] = {
        {"same blend state twice", blend(additive), blend(additive), {}, [] { EXPECT_TRUE(glEnabled(GL_BLEND)); }},
        {"same depth-stencil state twice", depth(stencilled), depth(stencilled), {},
         [] { EXPECT_TRUE(glEnabled(GL_STENCIL_TEST)); }},
        {"same rasterizer state twice", raster(biased), raster(biased), {},
         [] { EXPECT_TRUE(glEnabled(GL_POLYGON_OFFSET_FILL)); }},
        // Clears set the depth mask past the states; the same state object set again (its bytes
        // equal the remembered ones) puts its own back.
        {"same read-only depth state after a clear's depth mask",
         [readOnly](Renderer& r) {
             r.setDepthStencilState(readOnly.get());
             // Changed through the cache and not by a raw GL call, so the cache's record of the
             // mask stays in step with GL.
             GLES2StateCache::Instance()->setDepthMask(true);
         },
         [readOnly](Renderer& r) { r.setDepthStencilState(readOnly.get()); }, {"DepthMask"},
         [] {
             // Starts at the opposite of the expected value, so a query that wrote nothing could
             // not pass.
             GLint mask = GL_TRUE;
             glGetIntegerv(GL_DEPTH_WRITEMASK, &mask);
             EXPECT_EQ(mask, GL_FALSE);
         }},
        {"blend factor alone", blend(additive),
         blend([&](BlendState::BlendDesc& d) {
             // Starting from the same edit as the first step leaves the factor as the only
             // difference: (0.5, 0.5, 0.5, 0.5) becomes (0.25, 0.5, 0.75, 1).
             additive(d);
             d.blendFactor = Color(0.25f, 0.5f, 0.75f, 1.0f);
         }),
         {"BlendColor"},
         [] {
             GLfloat colour[4] = {};
             glGetFloatv(GL_BLEND_COLOR, colour);
             EXPECT_FLOAT_EQ(colour[0], 0.25f);
             EXPECT_FLOAT_EQ(colour[3], 1.0f);
         }},
        {"both stencil faces off after a back face on", depth(stencilled),
         depth([](DepthStencilState::DepthStencilDesc&) {}),
         {"DepthFunc", "Disable", "StencilFuncSeparate"},
         [] {
             EXPECT_FALSE(glEnabled(GL_STENCIL_TEST));
             GLint func = 0;
             glGetIntegerv(GL_DEPTH_FUNC, &func);
             EXPECT_EQ(func, GL_LESS);
         }},
        {"no bias after a bias", raster(biased), raster([](RasterizerState::RasterizerDesc&) {}),
         {"CullFace", "Disable", "Enable", "PolygonOffset"},
         [] {
             EXPECT_FALSE(glEnabled(GL_POLYGON_OFFSET_FILL));
             GLfloat factor = -1.0f;
             GLfloat units = -1.0f;
             glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
             glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
             // Turning the offset off is not enough: the factor 1.5 and units 2 set before must be
             // zeroed in GL too.
             EXPECT_EQ(factor, 0.0f);
             EXPECT_EQ(units, 0.0f);
             GLint cull = 0;
             glGetIntegerv(GL_CULL_FACE_MODE, &cull);
             EXPECT_EQ(cull, GL_BACK);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.first(*m_pRenderer);
        // Created after the first step, so the list holds the second step's calls alone. The
        // comparison comes before check(), whose own GL queries must not be mixed in.
        GLCallCounter counter;
        c.second(*m_pRenderer);
        EXPECT_EQ(counter.called(), c.calls);
        // The std::string makes this compare characters; two const char pointers would compare
        // addresses.
        if (c.name == std::string("no bias after a bias"))
        {
            EXPECT_EQ(counter.count("PolygonOffset"), 1);
        }
        c.check();
        // Back to the defaults for the next case.
        m_pRenderer->setBlendState(m_pRenderer->getDefaultBlendState());
        m_pRenderer->setDepthStencilState(m_pRenderer->getDefaultDepthStencilState());
        m_pRenderer->setRasterizerState(m_pRenderer->getDefaultRasterizerState());
    }
}

namespace
{
// A back-end state that counts the renderer's calls of its active().
template <typename Base>
struct CountedState : Base
{
    using Base::Base;
    // The count goes up before the real work, which still runs, so GL is set just as with a plain
    // state.
    void active() override
    {
        ++activations;
        Base::active();
    }
    int activations = 0;
};

// Two states of equal descriptors, each descriptor built as callers build them (declared, then
// given its values) over storage that held other bytes before, set one after the other: the
// second is known by the renderer's one compare of descriptors and never activated.
template <typename State, typename Desc, typename Set>
void expectEqualStatesBuiltApartTakeTheOneCompare(void (*edit)(Desc&), Set set)
{
    // Both states stay alive until the counts are read, so they are two distinct objects
    // throughout.
    std::unique_ptr<CountedState<State>> states[2];
    // Bytes the descriptor's constructor does not write, such as padding, keep what the storage
    // held: 0x00 for one and 0xA5 for the other. If these got into a bytewise compare, equal
    // descriptors would look different.
    const unsigned char fills[2] = {0x00, 0xA5};
    for (int i = 0; i < 2; ++i)
    {
        alignas(Desc) unsigned char storage[sizeof(Desc)];
        std::memset(storage, fills[i], sizeof(storage));
        // Written without parentheses on purpose of the fill: for a type with no constructor of
        // its own, Desc() would zero the storage first and wipe the 0xA5 bytes the test depends
        // on.
        Desc* desc = new (storage) Desc;
        edit(*desc);
        states[i] = std::make_unique<CountedState<State>>(*desc);
    }
    set(states[0].get());
    set(states[1].get());
    // Holds only if the edit differs from the state applied before the call; otherwise the first
    // state would be recognised too and its count would stay at 0.
    EXPECT_EQ(states[0]->activations, 1);
    EXPECT_EQ(states[1]->activations, 0) << "an equal state built apart was compared field by field";
}
}

TEST_F(GLES2RendererTest, EqualStatesBuiltApartAreKnownByOneCompare)
{
    Renderer& r = *m_pRenderer;
    {
        SCOPED_TRACE("blend");
        // Desc is named explicitly so that the captureless lambda can convert to the function
        // pointer parameter; deduction alone would not do that.
        expectEqualStatesBuiltApartTakeTheOneCompare<GLES2BlendState, BlendState::BlendDesc>(
            [](BlendState::BlendDesc& d) {
                d.blendEnable = true;
                d.srcBlend = BlendState::BF_SRC_ALPHA;
                d.colorWriteMask = BlendState::CMASK_RED;
            },
            [&r](BlendState* state) { r.setBlendState(state); });
    }
    {
        SCOPED_TRACE("depth-stencil");
        expectEqualStatesBuiltApartTakeTheOneCompare<GLES2DepthStencilState, DepthStencilState::DepthStencilDesc>(
            [](DepthStencilState::DepthStencilDesc& d) {
                d.writeDepth = false;
                d.frontStencilEnable = true;
                d.frontStencilRef = 3;
            },
            [&r](DepthStencilState* state) { r.setDepthStencilState(state); });
    }
    {
        SCOPED_TRACE("rasterizer");
        expectEqualStatesBuiltApartTakeTheOneCompare<GLES2RasterizerState, RasterizerState::RasterizerDesc>(
            [](RasterizerState::RasterizerDesc& d) {
                d.cullMode = RasterizerState::CULL_NONE;
                d.frontFaceCCW = true;
                d.depthBias = 1.0f;
            },
            [&r](RasterizerState* state) { r.setRasterizerState(state); });
    }
    // The states set above were destroyed when the helper returned, so the renderer is left on its
    // own default states.
    r.setBlendState(r.getDefaultBlendState());
    r.setDepthStencilState(r.getDefaultDepthStencilState());
    r.setRasterizerState(r.getDefaultRasterizerState());
}

TEST_F(GLES2RendererTest, AStateSetAgainAfterAClearReachesGL)
{
    BlendState::BlendDesc blending;
    blending.blendEnable = true;
    std::unique_ptr<BlendState> blend(m_pRenderer->createBlendState(blending));
    DepthStencilState::DepthStencilDesc noDepth;
    noDepth.depthEnable = false;
    std::unique_ptr<DepthStencilState> depth(m_pRenderer->createDepthStencilState(noDepth));
    m_pRenderer->setBlendState(blend.get());
    m_pRenderer->setDepthStencilState(depth.get());
    // Without blending on at this point, finding it off after the clear would prove nothing.
    ASSERT_TRUE(glEnabled(GL_BLEND));

    // The clear puts the defaults back in GL.
    m_pRenderer->clear({Color(0, 0, 0, 1), true}, true, true, false);
    EXPECT_FALSE(glEnabled(GL_BLEND));
    EXPECT_TRUE(glEnabled(GL_DEPTH_TEST));

    // These are the same objects with unchanged descriptors. If the renderer still compared them
    // with what it applied before the clear, it would skip them and GL would stay on the defaults.
    m_pRenderer->setBlendState(blend.get());
    m_pRenderer->setDepthStencilState(depth.get());
    EXPECT_TRUE(glEnabled(GL_BLEND));
    EXPECT_FALSE(glEnabled(GL_DEPTH_TEST));

    // A depth clear made while writes are off leaves the state it sets again whole.
    DepthStencilState::DepthStencilDesc readOnly;
    readOnly.writeDepth = false;
    readOnly.depthFunc = RenderState::CF_GREATER;
    std::unique_ptr<DepthStencilState> reading(m_pRenderer->createDepthStencilState(readOnly));
    m_pRenderer->setDepthStencilState(reading.get());
    m_pRenderer->clear({Color(0, 0, 0, 1), true}, false, true, false);
    GLint mask = GL_FALSE;
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_WRITEMASK, &mask);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    // glClear obeys the depth write mask, so with writes off the depth would not be cleared at
    // all. The clear therefore has to turn writes on, and the depth function goes back to its
    // default along with them.
    EXPECT_EQ(mask, GL_TRUE);
    EXPECT_EQ(func, GL_LESS);
    m_pRenderer->setDepthStencilState(reading.get());
    glGetIntegerv(GL_DEPTH_WRITEMASK, &mask);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(mask, GL_FALSE);
    EXPECT_EQ(func, GL_GREATER);
}

// A software GL's depth clear is quicker with the stencil cleared beside it; while no stencil
// test has run and every stencil clear wrote zero, the stencil is zero anyway and the cache
// clears both. Either way the stencil write masks come out as they went in.
TEST_F(GLES2RendererTest, ADepthClearTakesTheStencilOnlyWhileItCanHoldNothingButZero)
{
    GLES2StateCache& cache = *GLES2StateCache::Instance();
    // Different masks for front and back show a restore that swaps them or copies one over both.
    cache.setStencilMasks(0x0F, 0xF0);
    cache.clear(GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint front = 0;
    GLint back = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &front);
    glGetIntegerv(GL_STENCIL_BACK_WRITEMASK, &back);
    EXPECT_EQ(front, 0x0F);
    EXPECT_EQ(back, 0xF0);
    // glClear obeys the stencil write mask too, so it must be full again before the 5 below can be
    // written whole.
    cache.setStencilMask(0xFF);

    // From a clear of another value on, the stencil holds what was written.
    cache.setClearStencil(5);
    glClear(GL_STENCIL_BUFFER_BIT);
    // With the clear value back at 0, a depth clear that wrongly took the stencil along would
    // leave 0 there, and the paint that looks for 5 would miss the centre pixel.
    cache.setClearStencil(0);
    m_pRenderer->clear({Color(0, 0, 0, 1), true}, true, true, false);
    paintWhereStencilIs(5);
    EXPECT_TRUE(pixelIs(Width / 2, Height / 2, {255, 255, 255, 255}));
}

TEST_F(GLES2RendererTest, ADepthClearKeepsTheStencilOnceAStencilTestHasRun)
{
    DepthStencilState::DepthStencilDesc stencilled;
    stencilled.frontStencilEnable = true;
    std::unique_ptr<DepthStencilState> state(m_pRenderer->createDepthStencilState(stencilled));
    // Setting the state is enough, with no draw: from here on the cache has to assume that the
    // stencil may hold something.
    m_pRenderer->setDepthStencilState(state.get());
    m_pRenderer->setDepthStencilState(m_pRenderer->getDefaultDepthStencilState());
    // What a stencil-tested draw could have written there.
    GLES2StateCache::Instance()->setStencilMask(0xFF);
    // Raw GL calls keep the value 3 from the cache, so only the earlier stencil test can tell it
    // that the stencil may not be zero. GL's clear value is put back to 0 afterwards for the clear
    // under test.
    glClearStencil(3);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);

    m_pRenderer->clear({Color(0, 0, 0, 1), true}, true, true, false);
    paintWhereStencilIs(3);
    EXPECT_TRUE(pixelIs(Width / 2, Height / 2, {255, 255, 255, 255}));
}

TEST_F(GLES2RendererTest, LineWidthGoesOutFromTheSecondApplicationOnly)
{
    // A renderer that has applied nothing yet: the state has no descriptor to compare with.
    auto fresh = std::make_unique<GLES2Renderer>();
    RasterizerState::RasterizerDesc wide;
    wide.lineWidth = 3.0f;
    std::unique_ptr<RasterizerState> first(fresh->createRasterizerState(wide));
    GLCallCounter counter;
    fresh->setRasterizerState(first.get());
    // The width of 3 is held back on the first application, although the front face and the
    // polygon offset go out.
    EXPECT_EQ(counter.count("LineWidth"), 0);
    EXPECT_EQ(counter.count("FrontFace"), 1);
    EXPECT_EQ(counter.count("PolygonOffset"), 1);

    // Width is the only field changed, from 3 to 1, so it must also be the only call after the
    // counter's reset.
    wide.lineWidth = 1.0f;
    std::unique_ptr<RasterizerState> second(fresh->createRasterizerState(wide));
    counter.reset();
    fresh->setRasterizerState(second.get());
    EXPECT_EQ(counter.called(), Names{"LineWidth"});
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

TEST_F(GLES2RendererTest, UnsupportedRasterizerModesAreRefused)
{
    RasterizerState::RasterizerDesc lines;
    lines.polygonMode = RasterizerState::PM_LINE;
    // Creation reports an unsupported mode with null and a log entry, whereas setDesc() on an
    // existing state throws. Each descriptor has one bad field, so each message has one cause.
    EXPECT_EQ(m_pRenderer->createRasterizerState(lines), nullptr);
    RasterizerState::RasterizerDesc flat;
    flat.shadeModel = RasterizerState::SM_FLAT;
    EXPECT_EQ(m_pRenderer->createRasterizerState(flat), nullptr);

    const std::vector<std::string> texts = loggedTexts();
    EXPECT_TRUE(logContains(texts, "GLES2Renderer only support polygon fill mode [PM_FILL]. Check polygonMode property."));
    EXPECT_TRUE(logContains(texts, "GLES2Renderer only support smooth shading [SM_SMOOTH]. Check shadeModel property."));

    // Re-describing an existing state is checked the same way and keeps the old descriptor.
    std::unique_ptr<RasterizerState> state(m_pRenderer->createRasterizerState(RasterizerState::RasterizerDesc{}));
    EXPECT_THROW(state->setDesc(lines), Exception);
    EXPECT_EQ(state->getDesc().polygonMode, RasterizerState::PM_FILL);
}

TEST_F(GLES2RendererTest, SamplerDescriptorsAreComparedByHash)
{
    SamplerState::SamplerDesc desc;
    desc.minFilter = SamplerState::FO_POINT;
    desc.mipFilter = SamplerState::FO_LINEAR;
    std::shared_ptr<SamplerState> sampler = m_pRenderer->createSamplerState(desc);
    ASSERT_TRUE(sampler);
    auto& gles = static_cast<GLES2SamplerState&>(*sampler);
    // GL packs both filters into one value: point within a level and linear between levels gives
    // GL_NEAREST_MIPMAP_LINEAR. With no mip filter, as further down, linear gives plain GL_LINEAR.
    EXPECT_EQ(gles.getMinFilter(), static_cast<GLenum>(GL_NEAREST_MIPMAP_LINEAR));
    const std::uint32_t hash = sampler->getHash();

    // Stray padding bytes do not make an equal descriptor look different.
    SamplerState::SamplerDesc equal = desc;
    equal.padding[1] = 0x5A;
    sampler->setDesc(equal);
    EXPECT_EQ(sampler->getHash(), hash);
    // The stored copy has its padding zeroed, 0x5A becoming 0, which is why the hash comes out the
    // same.
    EXPECT_EQ(sampler->getDesc().padding[1], 0);

    SamplerState::SamplerDesc other = desc;
    other.minFilter = SamplerState::FO_LINEAR;
    other.mipFilter = SamplerState::FO_NONE;
    sampler->setDesc(other);
    EXPECT_NE(sampler->getHash(), hash);
    EXPECT_EQ(gles.getMinFilter(), static_cast<GLenum>(GL_LINEAR));
}

TEST_F(GLES2RendererTest, EachLiveDescriptionHasOneSamplerState)
{
    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    point.magFilter = SamplerState::FO_POINT;
    const std::shared_ptr<SamplerState> first = m_pRenderer->createSamplerState(point);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isShared());
    SamplerState::SamplerDesc strayPadding = point;
    strayPadding.padding[2] = 0x33;
    EXPECT_EQ(m_pRenderer->createSamplerState(strayPadding), first);
    SamplerState::SamplerDesc clamped = point;
    clamped.addrUMode = SamplerState::AM_CLAMP;
    // The state returned here is a temporary and is gone after this line, so it cannot satisfy the
    // later request for the same description.
    EXPECT_NE(m_pRenderer->createSamplerState(clamped), first);

    // A copy is its holder's own, for writing in place.
    const std::shared_ptr<SamplerState> copy = m_pRenderer->copySamplerState(*first);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, first);
    EXPECT_FALSE(copy->isShared());
    EXPECT_TRUE(SamplerState::sameDesc(copy->getDesc(), point));

    // The table holds no state alive: once its holders let go, the description gets a new one.
    std::weak_ptr<SamplerState> dropped = m_pRenderer->createSamplerState(clamped);
    EXPECT_TRUE(dropped.expired());
    // A state changed in place no longer stands for the description it was made for.
    first->setDesc(clamped);
    // first is still alive and was made for point, but now describes clamped. Handing it out here
    // would give the caller the wrong addressing mode.
    const std::shared_ptr<SamplerState> again = m_pRenderer->createSamplerState(point);
    EXPECT_NE(again, first);
    EXPECT_TRUE(SamplerState::sameDesc(again->getDesc(), point));
}

// Every description a script sets makes a state; the table sweeps what nobody holds any more, so
// that its entries follow the live states, not every description ever asked for.
TEST_F(GLES2RendererTest, TheSamplerTableKeepsNoEntriesOfDroppedStates)
{
    SamplerState::SamplerDesc held;
    held.minFilter = SamplerState::FO_POINT;
    const std::shared_ptr<SamplerState> kept = m_pRenderer->createSamplerState(held);
    for (int bias = 0; bias < 10000; ++bias)
    {
        SamplerState::SamplerDesc desc;
        // Whole numbers up to 10000 are exact in a float, so each pass asks for a different
        // description, and its state is dropped at once.
        desc.mipLODBias = static_cast<float>(bias);
        m_pRenderer->createSamplerState(desc);
    }
    // The bound leaves room for dropped entries that still wait for a sweep, while staying far
    // below the 10000 descriptions asked for. The state still held must survive the sweeps.
    EXPECT_LE(m_pRenderer->sharedSamplerStates().size(), 200u);
    EXPECT_EQ(m_pRenderer->createSamplerState(held), kept);
}

// A state may outlive its renderer in whoever holds it (a material released after the renderer):
// it keeps its description, goes without touching the renderer, and no later renderer hands it out.
TEST_F(GLES2RendererTest, SamplerStatesOutliveNoRenderer)
{
    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    std::shared_ptr<SamplerState> held = m_pRenderer->createSamplerState(point);
    releaseRenderer();
    EXPECT_EQ(held->getDesc().minFilter, SamplerState::FO_POINT);

    // m_pRenderer must point to the new renderer, since the rest of the test and the fixture work
    // through it.
    m_pRenderer = Singleton<GLES2Renderer>::create();
    RendererConfig config;
    config.width = Width;
    config.height = Height;
    ASSERT_TRUE(m_pRenderer->initialize(config));
    const std::shared_ptr<SamplerState> fresh = m_pRenderer->createSamplerState(point);
    EXPECT_NE(fresh, held);
    // The old state has the same description as fresh. Its release must not remove the new
    // renderer's entry, or the next request would make a second state.
    held.reset();
    EXPECT_EQ(m_pRenderer->createSamplerState(point), fresh);
}

TEST_F(GLES2RendererTest, SamplerUnitsLeaveTheActiveUnitAsTheRulesSay)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    SamplerState::SamplerDesc desc;
    desc.minFilter = SamplerState::FO_POINT;
    desc.magFilter = SamplerState::FO_POINT;
    // Border addressing is expected to come out as GL_CLAMP_TO_EDGE, and the maxLOD of 4 as
    // GL_TEXTURE_MAX_LEVEL.
    desc.addrUMode = SamplerState::AM_BORDER;
    desc.maxLOD = 4;
    std::shared_ptr<SamplerState> sampler = m_pRenderer->createSamplerState(desc);

    sampler->applyToTexture(1, textures[0], 3, 5);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    // Texture parameter queries read the texture bound to the active unit, so unit 3 has to be
    // selected first.
    glActiveTexture(GL_TEXTURE3);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &value);
    EXPECT_EQ(value, 4);

    glActiveTexture(GL_TEXTURE5);
    // A unit of -1 binds to whichever unit is active, here 5, and leaves it active. The call above
    // named unit 3 and ended with unit 0 active.
    sampler->applyToTexture(1, textures[1], -1, 5);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE5);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textures[1]);
    // Samplers bind through the unit cache: it holds what GL holds.
    EXPECT_EQ(m_pRenderer->getCachedTextureName(3), textures[0]);
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(2, textures);
}
}
