// What a window's Render queues into the GUI render manager: backgrounds, the clip of a clipping
// window, the layers of a non-overlapping group, the action's turn, and the window's own program
// and shader values.
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/guiimage/GUIImage.h"
#include "engine/guiwindow/GUIAction.h"
#include "engine/render/SamplerState.h"
#include "tests/engine/guiwindow/GUIWindowDrawFixture.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <utility>

namespace ZEPH
{
namespace
{
bool sameRect(const Rect& a, const Rect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The area of a screen-aligned quad.
Rect quadArea(const GUIRenderManager::DrawInfo& record)
{
    // Two opposite corners describe the quad only while its sides follow the axes, so a turned
    // quad has to be checked corner by corner.
    return Rect(record.corners[QC_TOP_LEFT].x, record.corners[QC_TOP_LEFT].y, record.corners[QC_BOTTOM_RIGHT].x,
                record.corners[QC_BOTTOM_RIGHT].y);
}
}

TEST_F(GUIWindowDrawTest, ABackgroundIsQueuedUnlessItsAlphaIsZero)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    struct Case
    {
        float alpha;
        std::size_t quads;
    };
    // The negative alpha shows that the background is skipped for zero itself and not for
    // everything up to zero.
    for (const Case& each : {Case{0.0f, 0u}, Case{-0.5f, 1u}, Case{0.5f, 1u}})
    {
        SCOPED_TRACE(each.alpha);
        root->SetBackgroundColor(Color(1, 0, 0, each.alpha));
        root->Render();
        ASSERT_EQ(queued().size(), each.quads);
        if (each.quads != 0)
        {
            EXPECT_EQ(queued()[0].material, gui().GetBackgroundMaterial());
            EXPECT_EQ(queuedColours(0).bottomRight, Color(1, 0, 0, each.alpha));
            EXPECT_EQ(queued()[0].corners[QC_BOTTOM_RIGHT], Vector3(64, 64, 0));
        }
        // The list is emptied after each case so that the next count covers one Render alone.
        gui().GetFrontList().clear();
    }
}

// The white pixel a background is drawn from is kept across frames: it must follow the imageset.
TEST_F(GUIWindowDrawTest, ABackgroundFollowsTheImagesetsWhitePixel)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    root->SetBackgroundColor(Color(1, 0, 0, 1));
    GUIImageset* set = root->GetMaterialImageset();
    ASSERT_NE(set, nullptr);
    // The number of quads a frame queues and the first one's texture coordinates.
    const auto frame = [&] {
        // The count and the texture coordinates are copied into the pair before the list is
        // cleared, because the record they come from goes with it.
        root->Render();
        const std::pair<std::size_t, Rect> drawn(queued().size(), queued().empty() ? Rect() : queued()[0].uvRect);
        gui().GetFrontList().clear();
        return drawn;
    };
    ASSERT_EQ(frame().first, 1u);
    // With the image gone the background has nothing to be drawn from, so the frame must queue no
    // quad, even though the frame before found the pixel.
    set->UndefineImage("white_pixel");
    EXPECT_EQ(frame().first, 0u);
    set->DefineImage("white_pixel", Rect(0, 0, 1, 1), Vector2(0, 0));
    const std::pair<std::size_t, Rect> again = frame();
    ASSERT_EQ(again.first, 1u);
    // The coordinates must be those of the image just defined; a quad still using the removed one
    // could pass the count above but not this.
    EXPECT_TRUE(sameRect(again.second, set->GetImage("white_pixel")->GetUV()));
}

class GUIWindowDrawWithoutFonts : public GUIWindowDrawTest
{
protected:
    // Switches the fixture's fonts off for the test below, which otherwise sets up a root with an
    // opaque background just as the other tests do.
    bool withFonts() const override { return false; }
};

TEST_F(GUIWindowDrawWithoutFonts, AWindowWithoutItsFontIsNotDrawn)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    root->SetBackgroundColor(Color(1, 0, 0, 1));
    root->Render();
    EXPECT_TRUE(queued().empty());
}

TEST_F(GUIWindowDrawTest, AClippingWindowClipsItsSubtreeAndGivesThePreviousScissorBack)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    GUIWindow* clipper = window(root, "clipper", Rect(10, 10, 40, 40));
    // A child's area is relative to its parent: 10 + 5 = 15 and 10 + 45 = 55, so on screen it
    // spans (15, 15)-(55, 55) and overruns the clipper's right and bottom edges at 40.
    GUIWindow* child = window(clipper, "child", Rect(5, 5, 45, 45));
    clipper->SetClipChild(true);
    child->SetBackgroundColor(Color(0, 1, 0, 1));

    // Quads are drawn without a scissor: the background is cut to the clip.
    root->Render();
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_TRUE(sameRect(quadArea(queued()[0]), Rect(15, 15, 40, 40)));
    // No scissor was set before Render, so none may be left on after it.
    EXPECT_FALSE(gui().IsClipEnabled());
    gui().GetFrontList().clear();

    // Inside an outer scissor the clip is the overlap, and the outer one is back afterwards.
    gui().SetClipRect(Rect(0, 0, 30, 64));
    root->Render();
    ASSERT_EQ(queued().size(), 1u);
    // The clipper's (10, 10)-(40, 40) and the outer (0, 0)-(30, 64) overlap in (10, 10)-(30, 40),
    // which cuts the child's right edge at 30 and its bottom at 40.
    EXPECT_TRUE(sameRect(quadArea(queued()[0]), Rect(15, 15, 30, 40)));
    EXPECT_TRUE(gui().IsClipEnabled());
    EXPECT_TRUE(sameRect(gui().GetClipRect(), Rect(0, 0, 30, 64)));
    // The outer scissor is removed here so that the next step shows the effect of the action
    // alone.
    gui().ClearClipRect();
    gui().GetFrontList().clear();

    // An action moves the drawing off the rectangle: no clip while it plays.
    clipper->playAction(new GUIAction(), false);
    root->Render();
    ASSERT_EQ(queued().size(), 1u);
    // The action has no key frames, so the child stays where it was and shows its full uncut area.
    EXPECT_TRUE(sameRect(quadArea(queued()[0]), Rect(15, 15, 55, 55)));
}

TEST_F(GUIWindowDrawTest, AGroupDrawsItsChildrensDrawListsLayerByLayer)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* group = window(nullptr, "group", Rect(0, 0, 64, 64), "MutualNonoverlappingGroup");
    group->SetBackgroundColor(Color(1, 1, 1, 1));
    GUIWindow* a = window(group, "A", Rect(0, 0, 30, 30));
    GUIWindow* b = window(group, "B", Rect(32, 0, 62, 30));
    GUIWindow* a1 = window(a, "A1", Rect(0, 0, 10, 10));
    GUIWindow* a2 = window(a, "A2", Rect(10, 0, 20, 10));
    GUIWindow* b1 = window(b, "B1", Rect(0, 0, 10, 10));
    // Each window's background alpha names it in the queue.
    const GUIWindow* order[] = {a, b, a1, b1, a2};
    for (std::size_t i = 0; i < 5; ++i)
        const_cast<GUIWindow*>(order[i])->SetBackgroundColor(Color(1, 1, 1, float(i + 1) / 10.0f));

    group->Render();
    // Five quads for six windows with a background: the group's own, set to alpha 1, is not
    // queued.
    ASSERT_EQ(queued().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(order[i]->GetName().c_str());
        EXPECT_EQ(queuedColours(i).topLeft.a, float(i + 1) / 10.0f);
    }
}

TEST_F(GUIWindowDrawTest, AChildsBackgroundTurnsWithItsOwnersActionAboutTheOwnersCentre)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* owner = window(nullptr, "owner", Rect(16, 16, 48, 48));
    GUIWindow* child = window(owner, "child", Rect(0, 0, 8, 8));
    child->SetBackgroundColor(Color(0, 0, 1, 1));
    auto* action = new GUIAction();
    // The single key frame has no offset and unit scale, so the 90 degree turn about z is the only
    // change to the drawing.
    action->addKeyFrame(Vector3(0, 0, 0), Vector3(0, 0, 90), Vector3(1, 1, 1), 1.0f, 0);
    owner->playAction(action, true);
    owner->Update(16);
    owner->Render();
    ASSERT_EQ(queued().size(), 1u);
    // The child's square (16, 16)-(24, 24) a quarter turn about (32, 32): to (48, 16)-(40, 24).
    const Vector3* corners = queued()[0].corners;
    // From the centre (32, 32) the top left corner lies at (-16, -16), and the quarter turn takes
    // (x, y) to (-y, x), giving (16, -16) and so (48, 16). About the child's own centre (20, 20)
    // the same corner would land on (24, 16). The tolerance allows for rounding in the rotation.
    EXPECT_NEAR(corners[QC_TOP_LEFT].x, 48.0f, 1e-3f);
    EXPECT_NEAR(corners[QC_TOP_LEFT].y, 16.0f, 1e-3f);
    EXPECT_NEAR(corners[QC_BOTTOM_RIGHT].x, 40.0f, 1e-3f);
    EXPECT_NEAR(corners[QC_BOTTOM_RIGHT].y, 24.0f, 1e-3f);
}

TEST_F(GUIWindowDrawTest, AnUnknownProgramKeepsTheMaterialAndAKnownOneMakesTheWindowsOwn)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    // Held as a Ref of its own, not a reference to the window's, so it still names the first
    // material after the window changes to another.
    const Ref<Material> before = root->getMaterial();
    EXPECT_EQ(before, material(GUIMaterial_CullBack));
    EXPECT_FALSE(root->bindProgram("NoSuchProgram"));
    EXPECT_EQ(root->getMaterial(), before);

    // Chosen before the program is bound because the window's own material takes its filter from
    // the material in use at that moment.
    root->setMaterial(GUIMaterial_CullBackLineSample);
    ASSERT_TRUE(root->bindProgram("UIFade"));
    const Ref<Material>& own = root->getMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, before);
    EXPECT_EQ(own->getName(), "MaterialGuiWindow");
    ASSERT_NE(own->getShaderProgram(), nullptr);
    EXPECT_EQ(own->getShaderProgram()->getName(), "UIFade");
    const BlendState::BlendDesc blend = own->getBlendState()->getDesc();
    EXPECT_TRUE(blend.blendEnable);
    EXPECT_EQ(blend.srcBlend, BlendState::BF_SRC_ALPHA);
    EXPECT_EQ(blend.dstBlend, BlendState::BF_INV_SRC_ALPHA);
    EXPECT_FALSE(own->getDepthState()->getDesc().depthEnable);
    // Unit 0 keeps the linear filter of the material before and clamps.
    const SamplerState::SamplerDesc sampler = own->getSamplerState(0)->getDesc();
    EXPECT_EQ(sampler.minFilter, SamplerState::FO_LINEAR);
    EXPECT_EQ(sampler.addrUMode, SamplerState::AM_CLAMP);
    EXPECT_EQ(sampler.addrVMode, SamplerState::AM_CLAMP);
    EXPECT_EQ(own->getShaderParams().size(), 2u);
}

TEST_F(GUIWindowDrawTest, AModifiedShaderValueReachesTheProgramAtTheDraw)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    root->SetBackgroundColor(Color(1, 1, 1, 1));
    // A program with a float and a four-float uniform; what it draws does not matter here.
    ASSERT_TRUE(root->bindProgram("UpdateRenderTargetWithUpSample"));
    EXPECT_TRUE(root->insertShaderParam1f("farClip", 2.0f));
    // A repeated insert also answers true, although it does not replace the value, so the result
    // does not tell whether 3 was stored.
    EXPECT_TRUE(root->insertShaderParam1f("farClip", 3.0f));
    // The first value stays, read by the material through its pointer.
    const auto* stored = static_cast<const float*>(root->getMaterial()->findShaderParamValue("farClip"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, 2.0f);
    EXPECT_TRUE(root->insertShaderParam4f("texelSize", Vector4(1, 2, 3, 4)));
    EXPECT_TRUE(root->modifyShaderParam1f("farClip", 7.0f));
    EXPECT_TRUE(root->modifyShaderParam4f("texelSize", Vector4(5, 6, 7, 8)));
    // Modifying needs an entry that was inserted before, and of the same type: nearClip was never
    // inserted, and farClip holds one float, not four.
    EXPECT_FALSE(root->modifyShaderParam1f("nearClip", 1.0f));
    EXPECT_FALSE(root->modifyShaderParam4f("farClip", Vector4()));
    // The background goes with the background material; a widget's quads go with the window's.
    const QuadCorners corners{Vector3(0, 0, 0), Vector3(64, 64, 0), Vector3(0, 64, 0), Vector3(64, 0, 0)};
    root->GetMaterialImageset()->DrawQuad(corners, Rect(0, 0, 1, 1), ColourRect(Color(1, 1, 1, 1)),
                                          root->getMaterial(), nullptr, ColourRect(Color(0, 0, 0, 0)), MWT_NONE);
    // The changed values reach the GL program only when a quad using the window's material is
    // drawn, so the target is begun and the queue rendered before the uniforms are read.
    beginTarget(Color(0, 0, 0, 1));
    gui().Render(GUIRenderManager::Render_Immediate);

    const auto* program = static_cast<const GLES2ShaderProgram*>(root->getMaterial()->getShaderProgram());
    const GLuint handle = program->getGLHandle();
    float farClip = 0.0f;
    // glGetUniformfv reads the value stored in the program object, which outlasts the draw and
    // does not need the program to be in use.
    glGetUniformfv(handle, glGetUniformLocation(handle, "farClip"), &farClip);
    EXPECT_EQ(farClip, 7.0f);
    float texelSize[4] = {};
    glGetUniformfv(handle, glGetUniformLocation(handle, "texelSize"), texelSize);
    EXPECT_EQ(texelSize[0], 5.0f);
    EXPECT_EQ(texelSize[3], 8.0f);
}

TEST_F(GUIWindowDrawTest, AWindowsShaderValuesLeaveASharedMaterialWithTheWindow)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    // This Ref keeps the material alive past the window's destruction, so its parameters can still
    // be counted at the end.
    const Ref<Material> shared = root->getMaterial();
    const std::size_t before = shared->getShaderParams().size();
    root->insertShaderParam1f("farClip", 1.0f);
    EXPECT_EQ(shared->getShaderParams().size(), before + 1);
    m_pWindows->DestroyGUIWindow(root);
    // DestroyGUIWindow leaves the window in the dead pool and cleaning the pool frees it. The
    // material reads values through pointers, so an entry left behind could point into freed
    // memory.
    m_pWindows->CleanDeadPool();
    EXPECT_EQ(shared->getShaderParams().size(), before);
}

TEST_F(GUIWindowDrawTest, AMaskTextureGoesWithTheBackgroundAndIsReleasedOnChange)
{
    FAIL_WITHOUT_DISPLAY();
    GUIWindow* root = window(nullptr, "root", Rect(0, 0, 64, 64));
    root->setMaskTextureName("Media/GUI/gui_material.png");
    Texture* mask = root->getMaskTexture();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getName(), "Media/GUI/gui_material.png");
    root->SetBackgroundColor(Color(1, 1, 1, 1));
    root->Render();
    ASSERT_EQ(queued().size(), 1u);
    // The mask travels as the second texture of the background's own quad, so no extra quad is
    // queued for it.
    EXPECT_EQ(queued()[0].texture1.get(), mask);
    // The queued record holds the texture too; clearing the list drops that hold before the mask
    // is changed.
    gui().GetFrontList().clear();
    root->setMaskTextureName("");
    EXPECT_EQ(root->getMaskTexture(), nullptr);
    EXPECT_STREQ(root->getMaskTextureName().c_str(), "");
}
}

