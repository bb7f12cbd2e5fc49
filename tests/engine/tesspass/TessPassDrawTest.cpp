// What every quad pass shares: an empty list touches nothing, and n quads draw 4n vertices with
// 6n indices as triangles or 8n as lines.
#include "TessPassFixtures.h"

#include "engine/render/RenderStatistics.h"
#include "engine/render/ShaderProgram.h"
#include "engine/tesspass/EnchantItemRenderQueue.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/FxRenderQueue.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/tesspass/WidgetRenderQueue.h"

#include <cstring>
#include <functional>

namespace ZEPH
{
namespace
{

using RenderCall = std::function<void()>;

// Turns passes of unrelated types into plain calls, so that one test loop can render and check
// each of them in the same way. The records, buffers and programs are all built before a call is
// handed out, which keeps their GL work outside what the tests count or record.
class TessPassDrawTest : public TessRenderableFactory
{
protected:
    // A pass of the given program and layout holding one renderable (none for quads 0); the call
    // renders it and keeps both alive.
    template <typename Pass, typename Renderable>
    RenderCall pass(std::shared_ptr<Pass> made, const char* programName, const RenderInput::VertexElements& elements,
                    Renderable renderable, std::uint32_t quads, std::function<void(Pass&)> draw)
    {
        // The program and layout have to match the vertex bytes of the renderable, because the
        // pass is told of the layout only here.
        prepare(*made, program(programName), elements);
        // The pass receives a raw pointer below, so the record is copied to the heap, where its
        // address stays the same after this method returns.
        auto held = std::make_shared<Renderable>(renderable);
        if (quads != 0)
            made->addRenderable(held.get());
        // The held record is captured although the body never names it: without that capture the
        // pass would be left with a dangling pointer by the time the call runs.
        return [made, held, draw]() { draw(*made); };
    }

    // Fits any record with quadCount, vertexBuffer and indexBuffer. The texture is left for the
    // caller to set.
    template <typename Record>
    Record quadRecord(std::uint32_t quads, std::uint8_t wireframe, bool effect)
    {
        Record record;
        // The count is narrowed to 16 bits, so at most 65535 quads keep their number.
        record.quadCount = static_cast<std::uint16_t>(quads);
        // Effect vertices end in four more bytes of light weights, 28 bytes against 24, and so
        // need the effect layout.
        record.vertexBuffer = effect ? texturedVertices(quads, kHalfScreen, true) : texturedVertices(quads, kHalfScreen, false);
        // The indices are fixed as lines or triangles here, so the same wireframe value must later
        // be given to render.
        record.indexBuffer = quadIndices(quads, wireframe == 1);
        return record;
    }

    // Every pass that draws quads, with a renderable of that many quads.
    std::vector<std::pair<const char*, RenderCall>> quadPasses(std::uint32_t quads, std::uint8_t wireframe)
    {
        Texture* white = texture({0xFFFFFFFF});
        auto standard = quadRecord<StandardRenderable>(quads, wireframe, false);
        standard.texture = white;
        auto effect = quadRecord<FxRenderable>(quads, wireframe, true);
        effect.texture = white;
        auto font = quadRecord<FontRenderable>(quads, wireframe, false);
        font.texture = white;
        // Filled by hand because widget vertices have a position and a colour but no texture
        // coordinate.
        WidgetRenderable widget;
        widget.quadCount = static_cast<std::uint16_t>(quads);
        widget.vertexBuffer = colouredVertices(quads, kHalfScreen);
        widget.indexBuffer = quadIndices(quads, wireframe == 1);
        // For 0 quads this record has no mesh; setting its texture is still valid, as the texture
        // belongs to the record.
        ItemRenderable enchanted = item(quads, true, wireframe);
        enchanted.texture = white;
        // Each lambda is wrapped in std::function because the template cannot deduce Pass from a
        // bare lambda. The wireframe flag is captured by value, since the calls outlive this
        // method.
        return {
            {"skinned", pass(std::make_shared<SkinedRenderQueue>(0), "mcSkined_Solid", TessVertexLayouts::skinned(),
                             skinned(quads, white, wireframe), quads,
                             std::function([wireframe](SkinedRenderQueue& p) { p.render(wireframe, nullptr); }))},
            {"enchanted skinned",
             pass(std::make_shared<EnchantSkinedRenderQueue>(), "mcSkined_Enchant", TessVertexLayouts::skinned(),
                  skinned(quads, white, wireframe), quads,
                  std::function([wireframe](EnchantSkinedRenderQueue& p) { p.render(wireframe, nullptr); }))},
            {"item", pass(std::make_shared<ItemRenderQueue>(0), "mcItem", itemElements(), item(quads, false, wireframe),
                          quads, std::function([wireframe](ItemRenderQueue& p) { p.render(wireframe, nullptr); }))},
            {"enchanted item",
             pass(std::make_shared<EnchantItemRenderQueue>(), "mcItemEnchant", TessVertexLayouts::enchantedItem(),
                  enchanted, quads,
                  std::function([wireframe](EnchantItemRenderQueue& p) { p.render(wireframe, nullptr); }))},
            {"standard", pass(std::make_shared<StandardRenderQueue>(0), "TessTestTextured", TessVertexLayouts::textured(),
                              standard, quads,
                              std::function([wireframe](StandardRenderQueue& p) { p.render(wireframe, nullptr); }))},
            {"effect", pass(std::make_shared<FxRenderQueue>(0), "Tess_Fx", TessVertexLayouts::effect(), effect, quads,
                            std::function([wireframe](FxRenderQueue& p) { p.render(wireframe, nullptr); }))},
            {"font", pass(std::make_shared<FontRenderQueue>(0), "TessTestTextured", TessVertexLayouts::textured(), font,
                          quads, std::function([wireframe](FontRenderQueue& p) { p.render(wireframe, nullptr); }))},
            {"widget", pass(std::make_shared<WidgetRenderQueue>(), "Tess_Widget", TessVertexLayouts::coloured(), widget,
                            quads, std::function([wireframe](WidgetRenderQueue& p) { p.render(wireframe, nullptr); }))},
        };
    }
};

TEST_F(TessPassDrawTest, AnEmptyPassMakesNoGLCallAndChangesNoRendererState)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto passes = quadPasses(0, 0);
    // The line pass is added by hand: its render takes no wireframe flag and its records count
    // segments, not quads.
    auto line = std::make_shared<LineRenderQueue>();
    prepare(*line, program("Tess_Line"), TessVertexLayouts::coloured());
    passes.emplace_back("line", [line]() { line->render(nullptr); });

    // Gives the snapshot below a known starting point, after the set-up of the passes.
    m_pRenderer->restoreDefaultStates();
    // Copied by value, because a kept pointer could show the renderer's later state and compare it
    // with itself.
    const RasterizerState::RasterizerDesc rasterizer = *m_pRenderer->getLastRasterizerDesc();
    const ShaderProgram* current = ShaderProgram::getCurrent();
    for (auto& [name, render] : passes)
    {
        SCOPED_TRACE(name);
        // A new counter for each pass, so a stray call is reported under the name of the pass that
        // made it.
        GLCallCounter counter;
        render();
        EXPECT_EQ(counter.total(), 0) << ::testing::PrintToString(counter.called());
        EXPECT_EQ(ShaderProgram::getCurrent(), current);
        EXPECT_EQ(std::memcmp(m_pRenderer->getLastRasterizerDesc(), &rasterizer, sizeof(rasterizer)), 0);
    }
}

TEST_F(TessPassDrawTest, QuadsDrawFourVerticesAndSixIndicesAsTrianglesOrEightAsLines)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Three quads give 12 vertices, and 18 indices as triangles or 24 as lines.
    constexpr std::uint32_t quads = 3;
    for (const std::uint8_t wireframe : {0, 1})
    {
        // The passes are built anew for each wireframe value, since their index buffers differ.
        for (auto& [name, render] : quadPasses(quads, wireframe))
        {
            SCOPED_TRACE(std::string(name) + (wireframe == 1 ? " wireframe" : ""));
            // The statistics are global and add up, so they are cleared to make vertexNum the
            // count of this one pass.
            RenderStatistics::get() = RenderStatistics();
            DrawStateRecorder recorder;
            render();
            // Has to stop the test on failure, because the next lines read the first draw.
            ASSERT_EQ(recorder.draws().size(), 1u);
            EXPECT_EQ(recorder.draws()[0].mode, wireframe == 1 ? GLenum(GL_LINES) : GLenum(GL_TRIANGLES));
            EXPECT_EQ(recorder.draws()[0].count, GLsizei((wireframe == 1 ? 8 : 6) * quads));
            // The same 12 in both modes, as only the indices change with wireframe.
            EXPECT_EQ(RenderStatistics::get().vertexNum, 4 * quads);
            // Read after each pass, so that an error is traced to the pass just rendered.
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }
    // Every uniform a pass sends has the type its program declares.
    EXPECT_EQ(loggedProblems(), std::vector<std::string>());
}
}
}
