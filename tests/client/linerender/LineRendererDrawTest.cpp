#include "tests/client/linerender/LineRendererTestSupport.h"

#include "engine/render/ShaderProgramManager.h"

namespace QUADRON
{
namespace
{
// Positions taken as clip space; each vertex moves across its segment (the left normal of the
// way to its other end) by its signed width, so a pair spreads over twice the width.
ZEPH::Material* ribbonMaterial(ZEPH::Material* material)
{
    static const char* vertex =
        "#version 300 es\nin vec4 inPosition;\nin vec4 inTangent;\nin vec4 inNormal;\nin vec4 inColor;\n"
        "uniform vec2 screenSize;\nuniform vec4 nearPlaneInfo;\nout vec4 colour;\n"
        "void main() { colour = inColor + vec4(screenSize, nearPlaneInfo.x, 0.0) * 0.0;"
        " vec2 along = normalize(inTangent.xy - inPosition.xy);"
        " gl_Position = vec4(inPosition.xy + vec2(-along.y, along.x) * inNormal.w, 0.0, 1.0); }\n";
    static const char* pixel = "#version 300 es\nprecision highp float;\nin vec4 colour;\nout vec4 fragColor;\n"
                               "void main() { fragColor = colour; }\n";
    ZEPH::ShaderProgram* program =
        ZEPH::ShaderProgramManager::current()->createShaderProgramFromSource("LineRibbon", vertex, pixel);
    material->setShaderProgram(program->getName());
    return material;
}
}

TEST_F(LineRendererTest, ARibbonOfTheMaterialCoversTheRowsOfItsWidth)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto curve = std::make_shared<CountingCurve>();
    curve->points = {{-1, 0, 0}, {1, 0, 0}};
    ZEPH::Material* material = ribbonMaterial(colourMaterial(ZEPH::Color(0, 0, 0, 1), false));
    LineRenderer* node = line(curve, material);
    node->setColor({0.0f, 1.0f, 0.0f, 1.0f});
    // 0.25 of clip space up and down: a quarter of the 16 rows.
    node->setWidth(0.25f);
    LineRenderer::RenderTick(0.0f);

    beginTarget();
    ZEPH::RenderQueue* scene = m_pScene->getRenderQueue("Scene");
    ASSERT_EQ(scene->getRenderables().size(), 1u);
    scene->renderQueue(false);
    for (std::int32_t row = 0; row < Size; ++row)
    {
        const bool covered = row >= 6 && row < 10;
        SCOPED_TRACE(row);
        EXPECT_TRUE(pixelIs(Size / 2, row, covered ? std::initializer_list<int>{0, 255, 0, 255}
                                                   : std::initializer_list<int>{0, 0, 0, 0}));
    }
    scene->clearRenderables();
}
}
