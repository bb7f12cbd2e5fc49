// The bone-name labels over a renderer on surfaceless Mesa: which labels are drawn and in what
// order through a recording drawer, and three labels drawn by the GUI pass against a golden.
#include "client/actoredit/FontCNRender.h"
#include "engine/gui/GUIString.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/render/Viewport.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "tests/engine/gizmo/GizmoTestCamera.h"
#include "tests/support/CurrentTestCamera.h"
#include "tests/engine/guifont/GUIFontGLES2Fixture.h"
#include "tests/support/GoldenImageCompare.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace ActorLabels
{
constexpr std::int32_t Screen = 160;

// One call of the recording drawer. The entries of m_drawn stand in call order, so a later entry
// is painted over an earlier one.
struct Drawn
{
    std::string text;
    Vector2 at;
};

// The camera at (0, 0, 10) looking down -Z over the whole screen; labels at nodes the test makes.
class FontCNRenderTest : public GUIFontGLES2Fixture
{
protected:
    std::int32_t screenSize() const override { return Screen; }
    void SetUp() override
    {
        GUIFontGLES2Fixture::SetUp();
        // Without a renderer m_labels stays null and label() would dereference it, which is why
        // each test asserts the renderer before it does anything else.
        if (m_pRenderer == nullptr)
            return;
        m_pRenderer->getDefaultViewport()->resize(0, 0, Screen, Screen);
        TestSupport::lookDownMinusZ(*m_camera);
        m_camera->setWidth(Screen);
        m_camera->setHeight(Screen);
        m_camera->update();
        m_labels = Singleton<FontCNRenderManager>::replace();
        // The drawer captures the fixture and writes into m_drawn, so the manager holding it must
        // not outlive the test; TearDown destroys it. The text is copied into a std::string before
        // the temporary GUIString dies.
        m_labels->setTextDrawer([this](const GUIString& text, const Vector2& at, GUIFont*, const Color&) {
            m_drawn.push_back({GUIString(text).c_str(), at});
        });
    }
    void TearDown() override
    {
        // The labels hold raw pointers to the nodes, so the manager goes before m_nodes is
        // cleared.
        Singleton<FontCNRenderManager>::destroy();
        m_nodes.clear();
        if (m_pRenderer != nullptr)
            m_pRenderer->getDefaultViewport()->resize(0, 0, 64, 64);
        GUIFontGLES2Fixture::TearDown();
    }

    FontCNRender* label(const char* name, const Vector3& at, const char* text = nullptr)
    {
        // Each node is a heap object of its own, so the pointer given to setNode stays valid when
        // the vector grows. A node is added even when the name is taken and no label comes back.
        m_nodes.push_back(std::make_unique<SceneNode>());
        m_nodes.back()->setLocalPosition(at);
        m_nodes.back()->update(false);
        FontCNRender* made = m_labels->createLabel(name);
        if (made != nullptr)
        {
            made->setNode(m_nodes.back().get());
            made->setText(text != nullptr ? text : name);
        }
        return made;
    }
    std::vector<std::string> drawnTexts() const
    {
        std::vector<std::string> texts;
        for (const Drawn& d : m_drawn)
            texts.push_back(d.text);
        return texts;
    }

    TestSupport::CurrentTestCamera m_camera{Camera::Perspective, false};
    std::vector<std::unique_ptr<SceneNode>> m_nodes;
    FontCNRenderManager* m_labels = nullptr;
    std::vector<Drawn> m_drawn;
};

// The camera stands at z = 10, so b_far is 30 away, the two middle labels 10 and a_near 5. Of the
// seven labels three are left out: the one behind the camera, the hidden one and the one without a
// node.
TEST_F(FontCNRenderTest, LabelsInFrontAreDrawnFarToNearAndEqualDepthsInReverseNameOrder)
{
    ASSERT_NE(m_pRenderer, nullptr);
    label("a_near", {0.0f, 0.0f, 5.0f});
    label("b_far", {0.0f, 0.0f, -20.0f});
    label("c_middle", {1.0f, 0.0f, 0.0f});
    label("d_middle", {1.0f, 0.0f, 0.0f});
    // Behind the camera, straight along its axis: its projection lands mid-screen.
    label("e_behind", {0.0f, 0.0f, 20.0f});
    label("f_hidden", {0.0f, 0.0f, 0.0f})->setVisible(false);
    m_labels->createLabel("g_no_node");
    m_labels->render();
    EXPECT_EQ(drawnTexts(), (std::vector<std::string>{"b_far", "d_middle", "c_middle", "a_near"}));
    ASSERT_EQ(m_drawn.size(), 4u);
    // b_far lies on the camera's axis, so it lands at the centre of the 160 pixel screen, (80,
    // 80). The next entry, d_middle, is one unit to the right of the axis.
    EXPECT_NEAR(m_drawn[0].at.x, Screen / 2.0f, 0.01f);
    EXPECT_NEAR(m_drawn[0].at.y, Screen / 2.0f, 0.01f);
    EXPECT_GT(m_drawn[1].at.x, Screen / 2.0f) << "x to the right";
}

TEST_F(FontCNRenderTest, TheShowSwitchStopsDrawingAndClearKeepsIt)
{
    ASSERT_NE(m_pRenderer, nullptr);
    label("a", {0.0f, 0.0f, 0.0f});
    m_labels->setShowNames(false);
    m_labels->render();
    EXPECT_TRUE(m_drawn.empty());
    EXPECT_EQ(m_labels->getLabelCount(), 1u) << "the labels stay";
    m_labels->clear();
    EXPECT_EQ(m_labels->getLabelCount(), 0u);
    EXPECT_FALSE(m_labels->getShowNames());
    // clear() dropped the labels but left the switch off, so it has to be turned on again before
    // the new label can be drawn.
    m_labels->setShowNames(true);
    label("b", {0.0f, 0.0f, 0.0f});
    m_labels->render();
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"b"});
}

TEST_F(FontCNRenderTest, ANameHasOneLabelAndTheTextIsConvertedFromTheCodePage)
{
    ASSERT_NE(m_pRenderer, nullptr);
    FontCNRender* first = label("bone", {0.0f, 0.0f, 0.0f}, "\xC4\xE3 Bip01");
    ASSERT_NE(first, nullptr);
    // The second call returns null and so never reaches setNode or setText in the helper; the
    // first label keeps its own node and text.
    EXPECT_EQ(label("bone", {1.0f, 0.0f, 0.0f}, "other"), nullptr);
    EXPECT_EQ(m_labels->getLabel("bone"), first);
    EXPECT_EQ(first->getText(), String("\xC4\xE3 Bip01")) << "the first label unchanged";
    m_labels->render();
    // getText gave back the bytes as they were set, while the drawer receives UTF-8: the two
    // leading bytes have become three and the ASCII rest is the same.
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"\xE4\xBD\xA0 Bip01"});
}

TEST_F(FontCNRenderTest, ThreeLabelsAtThreeDepthsInTheGUIPass)
{
    ASSERT_NE(m_pRenderer, nullptr);
    m_pRoot->setEditor(true);
    m_pFonts->CreateFreeTypeFont(GUIString("DEFAULT_HT14"), 14.0f, GUIString("DejaVuSans.ttf"));
    ASSERT_NE(m_pFonts->CreateFreeTypeFont(GUIString("HT14"), 14.0f, GUIString("DejaVuSans.ttf")), nullptr);
    // A registry of its own, drawing through the GUI pass.
    m_labels = Singleton<FontCNRenderManager>::replace();
    // The near label overlaps the middle one, which overlaps the far one: nearer names on top.
    label("Head", {-3.0f, 2.0f, -10.0f})->setColour(Color(1.0f, 0.2f, 0.2f, 1.0f));
    label("Spine", {-1.5f, 0.6f, -2.0f})->setColour(Color(0.2f, 1.0f, 0.2f, 1.0f));
    label("Foot", {-0.7f, -0.2f, 4.0f})->setColour(Color(0.3f, 0.5f, 1.0f, 1.0f));
    // The target is cleared only after this call, so the labels have to wait in the text buffer
    // until DrawTextBuffer hands them to the GUI pass.
    m_labels->render();
    beginTarget(Color(0.0f, 0.0f, 0.0f, 1.0f));
    GUIRenderText::DrawTextBuffer();
    gui().Render(GUIRenderManager::Render_Immediate);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_ACTOR_LABEL_GOLDENS) + "/three_labels.png",
                                           std::string(PELORIN_ACTOR_LABEL_DRAWN) + "/three_labels.ppm",
                                           readTarget(), Screen, Screen, "10%", 40));
}
}
}
