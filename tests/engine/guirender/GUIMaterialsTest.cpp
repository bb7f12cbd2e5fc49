// The GUI materials' programs, states and parameters, and the two GUI cameras.
#include "GUIRenderTestSupport.h"

#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

namespace ZEPH
{
namespace
{
// Checks the materials the GUI render manager builds against a table of expected programs,
// blending, culling, samplers and parameters, and the placing of its two cameras against worked
// numbers. This enumeration names the blending of a table row and also indexes the factor table in
// expectMaterial, so its order and that table's rows must change together. The tests reach
// materials through GetMaterial, which hands out a reference to a slot, and the shader matrix is
// compared by address because the materials share the manager's own.
enum Blend
{
    Standard,
    Stacking,
    Fade,
    Lightness,
};

// One expected material; expectMaterial reads every field but the type, which serves the lookup in
// the test.
struct MaterialCase
{
    std::int32_t type;
    const char* name;
    const char* program;
    Blend blend;
    bool cullNone;
    // P stands for point filtering, L for linear, and F for linear with linear filtering between
    // mip levels as well.
    char sampler;
    // A masked material has a sampler on unit 1 and a third shader parameter on top of the usual
    // two.
    bool mask;
};

// The types are written as numbers, so renumbering the enumeration shows up here. Types 10000,
// 10001, 10003 and 10004 are the grey forms of 0, 1, 3 and 4, but adding 10000 is no general rule:
// 5 is a masked material, while 10005 is an unmasked one.
const MaterialCase kMaterials[] = {
    {0, "MaterialGuiCullNone", "UI", Standard, true, 'P', false},
    {1, "MaterialGuiCullBack", "UI", Standard, false, 'P', false},
    {2, "MaterialFont", "Font", Standard, false, 'F', false},
    {3, "MaterialGuiMask", "UIMask", Standard, false, 'P', true},
    {4, "MaterialGuiMaskCullNone", "UIMask", Standard, true, 'P', true},
    {5, "MaterialGuiMaskCullNoneLineSample", "UIMask", Standard, true, 'L', true},
    {6, "MaterialGuiCullBackLineSample", "UI", Standard, false, 'L', false},
    {7, "MaterialGuiCullNoneLineSample", "UI", Standard, true, 'L', false},
    {8, "MaterialGuiCullNoneLineSampleStacking", "UIStack", Stacking, true, 'L', false},
    {9, "MaterialGuiCullNoneLineSampleFade", "UIFade", Fade, true, 'L', false},
    {10, "MaterialGuiCullNoneLineSampleLightness", "UIGray", Lightness, true, 'L', false},
    {11, "MaterialGuiCullNoneLineSampleBlackMask", "UIBlackMask", Lightness, true, 'L', false},
    {10000, "MaterialGuiCullNoneGray", "UIDisable", Standard, true, 'P', false},
    {10001, "MaterialGuiCullBackGray", "UIDisable", Standard, false, 'P', false},
    {10003, "MaterialGuiMaskGray", "UIMaskDisable", Standard, false, 'P', true},
    {10004, "MaterialGuiMaskCullNoneGray", "UIMaskDisable", Standard, true, 'P', true},
    {10005, "MaterialGuiCullBackGraySample", "UIDisable", Standard, false, 'L', false},
    {10006, "MaterialGuiCullNoneGraySample", "UIDisable", Standard, true, 'L', false},
};

// A failed ASSERT leaves this function but not the calling test, which goes on to its next row.
void expectMaterial(const Material& material, const MaterialCase& c, const Matrix4* viewProjection)
{
    EXPECT_EQ(material.getName(), c.name);
    ASSERT_NE(material.getShaderProgram(), nullptr);
    EXPECT_EQ(material.getShaderProgram()->getName(), c.program);
    EXPECT_EQ(material.getBoundProgram(), material.getShaderProgram());

    const BlendState::BlendDesc& blend = material.getBlendState()->getDesc();
    using B = BlendState;
    // Source and destination factor per Blend value, in the order of the enumeration. Stacking,
    // for instance, drops the source term and multiplies what is already drawn by the source
    // colour.
    const B::BlendFactor factors[4][2] = {{B::BF_SRC_ALPHA, B::BF_INV_SRC_ALPHA},
                                          {B::BF_ZERO, B::BF_SRC_COLOR},
                                          {B::BF_DST_COLOR, B::BF_ONE},
                                          {B::BF_SRC_ALPHA, B::BF_SRC_COLOR}};
    EXPECT_TRUE(blend.blendEnable);
    EXPECT_EQ(blend.srcBlend, factors[c.blend][0]);
    EXPECT_EQ(blend.dstBlend, factors[c.blend][1]);
    // The alpha factors are the same for every blend. With the two terms added, source 0.5 over
    // target 0.5 gives 0.5 * 0.5 + 0.5 = 0.75, and a target alpha of 1 stays 1.
    EXPECT_EQ(blend.srcAlphaBlend, B::BF_INV_DST_ALPHA);
    EXPECT_EQ(blend.dstAlphaBlend, B::BF_ONE);
    EXPECT_EQ(blend.colorWriteMask, B::CMASK_ALL);

    EXPECT_EQ(material.getRasterizerState()->getDesc().cullMode,
              c.cullNone ? RasterizerState::CULL_NONE : RasterizerState::CULL_BACK);
    // Without depth testing or writing, what covers what is decided by the order of drawing alone.
    EXPECT_FALSE(material.getDepthState()->getDesc().depthEnable);
    EXPECT_FALSE(material.getDepthState()->getDesc().writeDepth);

    for (std::int32_t unit = 0; unit < (c.mask ? 2 : 1); ++unit)
    {
        SCOPED_TRACE(unit);
        const SamplerState::SamplerDesc& sampler = material.getSamplerState(unit)->getDesc();
        const SamplerState::FilterOption filter = c.sampler == 'P' ? SamplerState::FO_POINT : SamplerState::FO_LINEAR;
        EXPECT_EQ(sampler.minFilter, filter);
        EXPECT_EQ(sampler.magFilter, filter);
        // The font is the one material that filters between mip levels; the others read no second
        // level.
        EXPECT_EQ(sampler.mipFilter, c.sampler == 'F' ? SamplerState::FO_LINEAR : SamplerState::FO_NONE);
        EXPECT_EQ(sampler.addrUMode, SamplerState::AM_CLAMP);
        EXPECT_EQ(sampler.addrVMode, SamplerState::AM_CLAMP);
    }

    const ShaderProgram::ShaderParams& params = material.getShaderParams();
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(params.size(), c.mask ? 3u : 2u);
    EXPECT_EQ(params[0].name, "matWVP");
    EXPECT_EQ(params[0].type, SPT_MAT4);
    // Since the parameter points at the matrix itself, a new screen size reaches the materials
    // without binding them again.
    EXPECT_EQ(params[0].values, viewProjection) << "bound to the manager's matrix by address";
    EXPECT_EQ(params[1].name, "texSampler");
    EXPECT_EQ(params[1].type, SPT_TEXTURE);
    // A texture parameter's value points to the number of its texture unit.
    EXPECT_EQ(*static_cast<const std::int32_t*>(params[1].values), 0);
    if (c.mask)
    {
        EXPECT_EQ(params[2].name, "texMaskSampler");
        EXPECT_EQ(*static_cast<const std::int32_t*>(params[2].values), 1);
    }
}
}

using GUIMaterialsTest = GUIRenderTest;

TEST_F(GUIMaterialsTest, EveryTypeHasItsProgramStatesAndParameters)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    for (const MaterialCase& c : kMaterials)
    {
        SCOPED_TRACE(c.name);
        const Ref<Material>& made = gui().GetMaterial(c.type);
        ASSERT_TRUE(made);
        expectMaterial(*made, c, &gui().GetGUIViewProjection());
    }
    SCOPED_TRACE("MaterialGuiBackground");
    ASSERT_TRUE(gui().GetBackgroundMaterial());
    // The background material lives outside the numbered slots; the -1 is a filler that
    // expectMaterial does not read.
    expectMaterial(*gui().GetBackgroundMaterial(), {-1, "MaterialGuiBackground", "UI", Standard, false, 'P', false},
                   &gui().GetGUIViewProjection());
}

TEST_F(GUIMaterialsTest, AnAbsentTypeGetsAnEmptySlot)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // A gap between the grey types, the number just past the plain ones, and a negative number.
    for (const std::int32_t type : {10002, 12, -1})
    {
        SCOPED_TRACE(type);
        EXPECT_FALSE(gui().GetMaterial(type));
        // Writing through the returned reference fills the slot itself, so the next lookup of the
        // same type must find the material.
        gui().GetMaterial(type) = gui().GetMaterial(GUIMaterial_CullBack);
        EXPECT_EQ(gui().GetMaterial(type), gui().GetMaterial(GUIMaterial_CullBack)) << "the slot stays";
    }
}

TEST_F(GUIMaterialsTest, CamerasArePlacedForTheScreenSize)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    gui().SetScreenSize(1280, 720);
    struct Case
    {
        Camera* camera;
        bool orthographic;
        float z;
        float nearClip;
        float farClip;
        float fov;
    };
    // The clip distances put the planes at fixed depths around z = 0: -622.51428 + 262.51428 =
    // -360 and -622.51428 + 982.51428 = 360 for the first camera, -720 and 720 for the second. The
    // fields of view are 60 and 30 degrees in radians.
    const Case cases[] = {{gui().GetGUICamera(), false, -622.51428f, 262.51428f, 982.51428f, 1.0471976f},
                          {gui().GetActorCamera(), true, -1343.5383f, 623.5383f, 2063.5383f, 0.5235988f}};
    for (const Case& c : cases)
    {
        ASSERT_NE(c.camera, nullptr);
        SCOPED_TRACE(c.camera->getName());
        EXPECT_EQ(bool(c.camera->isOrthographic()), c.orthographic);
        EXPECT_FLOAT_EQ(c.camera->getPosition().x, 640.0f);
        EXPECT_FLOAT_EQ(c.camera->getPosition().y, 360.0f);
        EXPECT_NEAR(c.camera->getPosition().z, c.z, 1e-3f);
        EXPECT_NEAR(c.camera->getNearClip(), c.nearClip, 1e-3f);
        EXPECT_NEAR(c.camera->getFarClip(), c.farClip, 1e-3f);
        EXPECT_FLOAT_EQ(c.camera->getFov(), c.fov);
        EXPECT_EQ(c.camera->getDirection(), Vector3(0.0f, 0.0f, 1.0f));
        // Looking along +z with up at -y makes screen y grow downwards.
        EXPECT_EQ(c.camera->getUp(), Vector3(0.0f, -1.0f, 0.0f));
        EXPECT_EQ(c.camera->getWidth(), 1280u);
        EXPECT_EQ(c.camera->getHeight(), 720u);
        EXPECT_FLOAT_EQ(c.camera->getAspectRatio(), 1280.0f / 720.0f);
        EXPECT_FALSE(c.camera->isViewDirty() || c.camera->isProjectionDirty()) << "updated";
    }
    EXPECT_EQ(gui().GetGUIViewProjection(), gui().GetGUICamera()->getViewProjectionMatrix());
    // The scene manager gets the orthographic camera, not the one whose matrix the materials use.
    EXPECT_EQ(SceneManager::Instance()->getGuiCamera(), gui().GetActorCamera());
    EXPECT_FLOAT_EQ(gui().ScreenDepthToZ(0.5f), 180.0f);

    // The centre of the screen at z = 0 is the centre of clip space.
    const Vector3 centre = gui().GetGUIViewProjection().transformPoint(Vector3(640.0f, 360.0f, 0.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    const Vector3 topLeft = gui().GetGUIViewProjection().transformPoint(Vector3(0.0f, 0.0f, 0.0f));
    // At 60 degrees, half the height of 720 fills the view from 360 / tan(30) = 623.538 away. The
    // camera stands at 622.514, so the corner lands at 623.538 / 622.514 = 1.0016, just outside
    // clip space.
    EXPECT_NEAR(topLeft.x, -1.0016445f, 1e-4f) << "a little larger than a pixel per unit";
    EXPECT_NEAR(topLeft.y, 1.0016445f, 1e-4f) << "y grows downwards";

    // A screen without area (a minimised window) leaves both cameras as they were.
    const Matrix4 placed = gui().GetGUIViewProjection();
    gui().SetScreenSize(0, 0);
    // The matrix was copied before the call; a reference would compare the manager's matrix with
    // itself.
    EXPECT_EQ(gui().GetGUIViewProjection(), placed);
    EXPECT_FLOAT_EQ(gui().GetActorCamera()->getPosition().x, 640.0f);
    EXPECT_EQ(gui().GetActorCamera()->getHeight(), 720u);
}
}
