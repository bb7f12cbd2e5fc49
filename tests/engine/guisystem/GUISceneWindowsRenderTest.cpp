// Scene, head and world windows on a renderer: their targets and quads, the removals under the
// frame mutex, their drawing into the targets and into the world, and the billboard placement.
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/engine/guiwindow/MediaFonts.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guisystem/GUISystemOperations.h"
#include "engine/guisystem/GUITextureSide.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"

#include <GLES3/gl3.h>

#include <atomic>
#include <utility>
#include <chrono>
#include <cmath>
#include <thread>

namespace ZEPH
{
namespace
{
// 128 / 255 is stored as exactly 128 in an 8-bit channel, while 0.5 would fall between 127 and
// 128.
const Color Orange(1.0f, 128 / 255.0f, 0.0f, 1.0f);
}

// Adds to the GUI render fixture what windows need to be drawn into targets: an initialized GUI
// system, a background imageset, fonts and the TessManager behind the quads. A tree made here
// passes to the record that is created for it; when the creation is refused, it stays with the
// test.
class GUISceneWindowsRenderTest : public GUIRenderTest
{
protected:
    void SetUp() override
    {
        // Without a renderer the rest is skipped and the members below stay null, which is why
        // each test checks m_pRenderer before it touches them.
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        SceneManager::Instance()->initRenderQueueGroup();
        m_pSystem->setAdateSize(false);
        m_pSystem->Initialize(Size, Size);
        // Fetched again after Initialize, so that gui() and material() work on the manager that is
        // the singleton from here on.
        m_pGui = GUIRenderManager::Instance();
        // Head and scene windows need this singleton for their quads; while it is missing, their
        // creation is refused.
        m_pTess = Singleton<TessManager>::create();
        // The backgrounds' imageset on a white texture, as the window tests draw them.
        GUIImageset* backgrounds = m_pSystem->GetImagesetManager()->createImageset("gui_material.json", false);
        backgrounds->load();
        backgrounds->ReplaceTexture(plainTexture(255, 255, 255, 255));
        m_pWindows = m_pSystem->GetWindowManager();
        // A window draws once its font is there.
        addMediaFonts(*m_pSystem->GetFontManager());
    }
    void TearDown() override
    {
        // The system goes first, while the TessManager behind the windows' quads still lives, and
        // the base fixture goes last. The null check covers a set-up that ended before there was a
        // system.
        if (m_pSystem != nullptr)
            m_pSystem->Destroy();
        Singleton<TessManager>::destroy();
        GUIRenderTest::TearDown();
    }

    // A root over its whole target with a child of the colour at (left, top) of the size.
    GUIWindow* tree(const char* name, float left, float top, float width, float height,
                    const Color& colour = Orange)
    {
        GUIWindow* root = m_pWindows->CreateGUIWindow1("DefaultWindow", name);
        GUIWindow* child = m_pWindows->CreateGUIWindow1("DefaultWindow", (std::string(name) + "_child").c_str());
        root->AddChildWindow(child, "", -1);
        // UDim(1, 0) is the full share of the parent, so the root takes the size of whatever
        // target it is drawn into. That change of size on the first draw is what raises
        // SizeChanged. The child's UDim(0, n) values are plain pixels.
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
        child->SetArea(UDim(0, left), UDim(0, top), UDim(0, width), UDim(0, height));
        child->SetBackgroundColor(colour);
        return root;
    }

    static std::int32_t usedSlots()
    {
        // Counts over the whole table, whoever took the slot, so the tests mostly compare the
        // count before and after a step.
        std::int32_t used = 0;
        for (std::int32_t i = 0; i < GUIRenderTargetManager::SlotCount; ++i)
            used += GUIRenderTargetManager::Instance()->slot(i).used ? 1 : 0;
        return used;
    }
    bool slotUsed(std::int32_t id) const
    {
        // Target ids start at FirstId and slots at 0. The id has to be one the manager gave out; a
        // test reads it from the record before the removal, since the record is gone afterwards.
        return GUIRenderTargetManager::Instance()->slot(id - GUIRenderTargetManager::FirstId).used;
    }

    // A GUI target's pixels as RGB rows from the top; the fixture's target is current again after.
    std::vector<std::uint8_t> readGUITarget(std::int32_t id, std::int32_t width, std::int32_t height)
    {
        RenderTargetManager& targets = *m_pRenderer->getRenderTargetManager();
        // Begun with the clear flags off, so that what was drawn is still there to be read.
        targets.beginRenderTarget(std::uint32_t(id), false, Color(0, 0, 0, 0), false, 1.0f, false, 0);
        // Four bytes a pixel, so 64 x 64 takes 16384 bytes. glReadPixels starts with the bottom
        // row, which is why the rows are turned over on return.
        std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        targets.beginRenderTarget(TargetId, false, Color(0, 0, 0, 0), false, 1.0f, false, 0);
        return TestSupport::rgbRowsFromTop(rgba, width, height);
    }

    void expectScreenSize()
    {
        // The system and the render manager each report a screen size, and drawing into a target
        // of another size affects both. If one were left at the target's size, later GUI drawing
        // would be laid out or projected wrongly.
        EXPECT_EQ(m_pSystem->GetScreenWidth(), std::uint32_t(Size));
        EXPECT_EQ(m_pSystem->GetScreenHeight(), std::uint32_t(Size));
        float width = 0.0f;
        float height = 0.0f;
        gui().GetScreenSize(width, height);
        EXPECT_EQ(width, float(Size));
        EXPECT_EQ(height, float(Size));
    }

    TessManager* m_pTess = nullptr;
    GUIWindowManager* m_pWindows = nullptr;
};

TEST_F(GUISceneWindowsRenderTest, HeadWindowsGetPowerOfTwoTargetsAndQuadsAndRefuseSizesNoTextureHolds)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    EXPECT_TRUE(m_pSystem->CanCreateHeadWindow());
    struct Case
    {
        std::int32_t id;
        float width, height;
        std::uint32_t textureWidth, textureHeight;
    };
    // A side is taken at 100 pixels a unit and rounded up to a power of two, with 2 as the least:
    // 1.0 gives 100 and then 128, 0.3 gives 30 and then 32, 2.5 gives 250 and then 256, while 0.01
    // gives 1 and then 2, as 0 does.
    const Case made[] = {{1, 1.0f, 0.3f, 128, 32}, {2, 0.0f, 0.0f, 2, 2}, {3, 2.5f, 0.01f, 256, 2}};
    for (const Case& c : made)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        GUIWindow* window = m_pWindows->CreateGUIWindow1("DefaultWindow", ("head" + std::to_string(c.id)).c_str());
        ASSERT_TRUE(m_pSystem->CreateHeadWindow(c.id, window, c.width, c.height, Vector3(0.0f, 1.0f, 0.0f)));
        const GUIHeadWindow& record = m_pSystem->GetHeadWindows().at(c.id);
        EXPECT_EQ(record.textureWidth, c.textureWidth);
        EXPECT_EQ(record.textureHeight, c.textureHeight);
        EXPECT_TRUE(slotUsed(record.renderTargetId));
        ASSERT_NE(record.renderable, nullptr);
        // These roots keep the default cull-back material and still get kind 2; a scene window
        // with that material gets kind 1.
        EXPECT_EQ(record.renderable->kind, 2);
        // The quad samples the target's own colour texture, so a redraw of the target shows on it
        // without a copy.
        EXPECT_EQ(record.renderable->texture, m_pRenderer->getRenderTargetManager()
                                                  ->getRenderTargetByID(std::uint32_t(record.renderTargetId))
                                                  ->getColourTexture(0));
        EXPECT_EQ(window->GetSceneRootKind(), 0) << "head windows keep their kind";
    }
    // One value for each reason to refuse: below zero, not a number, and larger than a texture can
    // be. The good side of each pair shows that one bad side is enough.
    const float refused[][2] = {{-1.0f, 1.0f}, {1.0f, std::nanf("")}, {1.0e9f, 1.0f}};
    for (const auto& size : refused)
    {
        GUIWindow* window = m_pWindows->CreateGUIWindow1("DefaultWindow", "refused");
        EXPECT_FALSE(m_pSystem->CreateHeadWindow(9, window, size[0], size[1], Vector3::ZERO));
        // A refused window was not taken over, so the test destroys it, before the next pass uses
        // the name again.
        m_pWindows->DestroyGUIWindow(window);
    }
    EXPECT_EQ(m_pSystem->GetHeadWindows().count(9), 0u) << "no record made";
    // The limit is asked for at run time, as the largest texture side depends on the device.
    EXPECT_TRUE(logged("GUISystem CreateHeadWindow: size 1e+09 x 1 is negative, not a number or beyond the "
                       "largest texture (" +
                       std::to_string(GUITextureSideLimit()) + ")"));

    // Made again, the record gives back what it held.
    const std::int32_t before = usedSlots();
    GUIWindow* again = m_pWindows->CreateGUIWindow1("DefaultWindow", "again");
    ASSERT_TRUE(m_pSystem->CreateHeadWindow(1, again, 1.0f, 1.0f, Vector3::ZERO));
    // An equal count means that one slot was given back for the one taken; a leaked target would
    // make it one more.
    EXPECT_EQ(usedSlots(), before);
    // The new record may sit in another slot than the old one, so the id is read again, and before
    // the removal erases the record.
    const std::int32_t second = m_pSystem->GetHeadWindows().at(1).renderTargetId;
    m_pSystem->SetHeadWindowOffset(1, Vector3(0.0f, 3.0f, 0.0f));
    m_pSystem->SetHeadWindowSize(1, 4.0f, 5.0f);
    EXPECT_EQ(m_pSystem->GetHeadWindows().at(1).offset, Vector3(0.0f, 3.0f, 0.0f));
    // A new window of 4 units would get 400 pixels, rounded up to 512; resizing the record leaves
    // the 128 of its creation.
    EXPECT_EQ(m_pSystem->GetHeadWindows().at(1).textureWidth, 128u) << "the target keeps its size";
    // Removing the record ends three things together: the target's slot, the window and the entry
    // in the map.
    m_pSystem->RemoveHeadWindow(1);
    EXPECT_FALSE(slotUsed(second));
    EXPECT_FALSE(m_pWindows->IsLive(again));
    EXPECT_EQ(m_pSystem->GetHeadWindows().count(1), 0u);
}

// With every GUI target slot taken, a head or scene record made again takes the slot it gives back.
TEST_F(GUISceneWindowsRenderTest, AHeadOrSceneRecordMadeAgainAtTheSlotLimitTakesItsOwnSlot)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIRenderTargetManager* targets = GUIRenderTargetManager::Instance();
    ASSERT_TRUE(m_pSystem->CreateHeadWindow(1, m_pWindows->CreateGUIWindow1("DefaultWindow", "head"), 1.0f, 1.0f,
                                            Vector3::ZERO));
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("scene", m_pWindows->CreateGUIWindow1("DefaultWindow", "scene"), 1.0f,
                                             1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    // The test owns these targets. They use up the slots left over by the head and the scene
    // window, so that a free slot can only come from a record that gives its own back.
    std::vector<std::int32_t> fillers;
    while (targets->HasFreeSlot())
        fillers.push_back(targets->CreateRenderTarget(4.0f, 4.0f, 1, false));
    ASSERT_FALSE(m_pSystem->CanCreateHeadWindow());
    GUIWindow* refused = m_pWindows->CreateGUIWindow1("DefaultWindow", "refused");
    EXPECT_FALSE(m_pSystem->CreateHeadWindow(2, refused, 1.0f, 1.0f, Vector3::ZERO)) << "a new record finds no slot";
    m_pWindows->DestroyGUIWindow(refused);

    GUIWindow* head = m_pWindows->CreateGUIWindow1("DefaultWindow", "head_again");
    // This works only when the old record's slot is released before the new target is asked for;
    // the other way round, the creation would fail just like id 2 above.
    EXPECT_TRUE(m_pSystem->CreateHeadWindow(1, head, 2.0f, 2.0f, Vector3::ZERO));
    ASSERT_EQ(m_pSystem->GetHeadWindows().count(1), 1u);
    EXPECT_EQ(m_pSystem->GetHeadWindows().at(1).window, head);
    EXPECT_TRUE(slotUsed(m_pSystem->GetHeadWindows().at(1).renderTargetId));
    GUIWindow* scene = m_pWindows->CreateGUIWindow1("DefaultWindow", "scene_again");
    EXPECT_TRUE(m_pSystem->CreateSceneWindow("scene", scene, 2.0f, 2.0f, Vector3::ZERO, Vector3::ZERO, -1));
    ASSERT_EQ(m_pSystem->GetSceneWindows().count("scene"), 1u);
    EXPECT_EQ(m_pSystem->GetSceneWindows().at("scene").window, scene);
    // The table is full again: the two remade records and the fillers hold all the slots, so
    // neither swap lost one or took a second.
    EXPECT_EQ(usedSlots(), GUIRenderTargetManager::SlotCount);

    for (const std::int32_t id : fillers)
        targets->DestroyRenderTarget(id);
    m_pSystem->RemoveHeadWindow(1);
    m_pSystem->RemoveSceneWindow("scene");
}

// A head or scene window whose quad cannot be made (as one whose target the device refuses) is
// refused like a size no texture holds: no record is left updated and never drawn, and its target
// is given back.
TEST_F(GUISceneWindowsRenderTest, AHeadOrSceneWindowWithoutItsQuadIsRefusedAndLeavesNoRecord)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::int32_t before = usedSlots();
    GUIWindow* head = m_pWindows->CreateGUIWindow1("DefaultWindow", "unquadded_head");
    GUIWindow* scene = m_pWindows->CreateGUIWindow1("DefaultWindow", "unquadded_scene");
    // With the TessManager gone a target can still be made but no quad, so the creation fails
    // halfway and has to undo its first half.
    Singleton<TessManager>::destroy();
    EXPECT_FALSE(m_pSystem->CreateHeadWindow(6, head, 1.0f, 1.0f, Vector3::ZERO));
    EXPECT_FALSE(m_pSystem->CreateSceneWindow("unquadded", scene, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    // Back before the checks, so that the rest of the test and TearDown find the singleton in
    // place.
    m_pTess = Singleton<TessManager>::create();
    EXPECT_EQ(m_pSystem->GetHeadWindows().count(6), 0u);
    EXPECT_EQ(m_pSystem->GetSceneWindows().count("unquadded"), 0u);
    EXPECT_EQ(usedSlots(), before);
    EXPECT_TRUE(logged("GUISystem CreateHeadWindow 6: the quad was not made"));
    EXPECT_TRUE(logged("GUISystem CreateSceneWindow unquadded: the quad was not made"));
    for (GUIWindow* window : {head, scene})
    {
        EXPECT_TRUE(m_pWindows->IsLive(window)) << "the window stays the caller's";
        // A scene window's creation may mark its root with a kind; a refusal must not leave that
        // mark on a window the caller goes on using.
        EXPECT_EQ(window->GetSceneRootKind(), 0) << "and as it was";
        m_pWindows->DestroyGUIWindow(window);
    }
}

TEST_F(GUISceneWindowsRenderTest, SceneWindowsPickTheirQuadKindAndTheirRemovalsWaitForTheFrame)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIWindow* plain = tree("plain", 0, 0, 8, 8);
    // Set before the record is made, because the quad's kind follows the root's material at
    // creation: 2 for this one, 1 for the cull-back window.
    plain->setMaterial(GUIMaterial_CullNone);
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("plain", plain, 2.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    // Windows draw with the cull-back material unless told otherwise.
    GUIWindow* culled = tree("culled", 0, 0, 8, 8);
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("culled", culled, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    const GUISceneWindow& plainRecord = m_pSystem->GetSceneWindows().at("plain");
    // Scene windows count 64 pixels a unit, not the 100 of head windows: 2 x 1 units give 128 x
    // 64, already powers of two.
    EXPECT_EQ(plainRecord.textureWidth, 128u);
    EXPECT_EQ(plainRecord.textureHeight, 64u);
    ASSERT_NE(plainRecord.renderable, nullptr);
    EXPECT_EQ(plainRecord.renderable->kind, 2);
    ASSERT_NE(m_pSystem->GetSceneWindows().at("culled").renderable, nullptr);
    EXPECT_EQ(m_pSystem->GetSceneWindows().at("culled").renderable->kind, 1) << "the cull-back GUI material";

    // Another thread draws a frame: the removal waits for its end.
    std::mutex& frame = m_pRenderer->getFrameMutex();
    // Two flags order the threads: holding tells the test that the mutex is taken, and frameOver
    // is set just before it is released.
    std::atomic<bool> holding{false};
    std::atomic<bool> frameOver{false};
    std::thread drawer([&] {
        const std::lock_guard<std::mutex> lock(frame);
        holding = true;
        // Long enough for a removal that did not wait to return early and find frameOver still
        // false.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        frameOver = true;
    });
    // Without this wait the removal could take the mutex before the drawer does, and the check
    // would prove nothing.
    while (!holding)
        std::this_thread::yield();
    // Copied out now, since plainRecord refers into the map and dangles once the record is
    // removed.
    const std::int32_t target = plainRecord.renderTargetId;
    m_pSystem->RemoveSceneWindow("plain");
    EXPECT_TRUE(frameOver) << "removed while the frame was drawn";
    drawer.join();
    EXPECT_FALSE(slotUsed(target));
    EXPECT_FALSE(m_pWindows->IsLive(plain));

    const std::int32_t culledTarget = m_pSystem->GetSceneWindows().at("culled").renderTargetId;
    // Unlike RemoveSceneWindow, this leaves the window alive: the record, its target and its quad
    // go, and the window is left for the system's Destroy.
    m_pSystem->RemoveSceneWindowRender("culled");
    EXPECT_TRUE(m_pSystem->GetSceneWindows().empty());
    EXPECT_FALSE(slotUsed(culledTarget));
    EXPECT_TRUE(m_pWindows->IsLive(culled)) << "only its target and quad go";
}

TEST_F(GUISceneWindowsRenderTest, FlaggedSceneWindowsAreDrawnIntoTheirTargetsAndTheGUISizeComesBack)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // 1 x 1 world units: a 64 x 64 target, the child at (8, 16) .. (40, 48).
    GUIWindow* drawn = tree("drawn", 8, 16, 32, 32);
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("drawn", drawn, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    GUIWindow* idle = tree("idle", 0, 0, 64, 64);
    ASSERT_TRUE(m_pSystem->CreateSceneWindow("idle", idle, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    GUISceneWindow& flagged = m_pSystem->GetSceneWindows().at("drawn");
    const GUISceneWindow& unflagged = m_pSystem->GetSceneWindows().at("idle");
    // Only this record asks for a draw, so the idle one shows whether the flag is respected.
    flagged.bNeedRedraw = true;
    beginTarget(Color(0, 0, 1, 1));
    // A target not drawn yet reads back as the colour it was cleared to when it was made.
    const std::vector<std::uint8_t> idleBefore = readGUITarget(unflagged.renderTargetId, 64, 64);
    m_pSystem->UpdateGUI();
    m_pSystem->RenderSceneGUI();
    EXPECT_FALSE(flagged.bNeedRedraw);
    expectScreenSize();
    // Drawing switched to the window's target and must switch back, or whatever the client draws
    // next would land in the GUI texture.
    EXPECT_EQ(m_pRenderer->getRenderTargetManager()->getCurrentTarget(), TargetId);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_SYSTEM_GOLDENS) + "/scene-window.png",
                                           std::string(PELORIN_GUI_SYSTEM_DRAWN) + "/scene-window.ppm",
                                           readGUITarget(flagged.renderTargetId, 64, 64), 64, 64, "2%", 0));
    EXPECT_EQ(readGUITarget(unflagged.renderTargetId, 64, 64), idleBefore) << "an unflagged window is not drawn";

    // Switched off, nothing is drawn and the flag stays.
    flagged.bNeedRedraw = true;
    // The flag stands for a draw still owed, so a call that draws nothing must not clear it.
    m_pSystem->setEnableRender(false);
    m_pSystem->RenderSceneGUI();
    EXPECT_TRUE(flagged.bNeedRedraw);
}

TEST_F(GUISceneWindowsRenderTest, HeadWindowsKeepTheirFlagAndAreDrawnOnlyWhileVisible)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // 0.64 x 0.64 world units: 64 x 64 pixels at 100 a unit.
    GUIWindow* shown = tree("shown", 8, 16, 32, 32);
    // 0.64 units at 100 pixels make 64, which needs no rounding up. The target is thus as large as
    // the 1 x 1 scene window's, and with the same child area it can be held against the same
    // golden image.
    ASSERT_TRUE(m_pSystem->CreateHeadWindow(4, shown, 0.64f, 0.64f, Vector3::ZERO));
    GUIWindow* hidden = tree("hidden", 8, 16, 32, 32);
    hidden->SetVisible(false);
    ASSERT_TRUE(m_pSystem->CreateHeadWindow(5, hidden, 0.64f, 0.64f, Vector3::ZERO));
    GUIHeadWindow& shownRecord = m_pSystem->GetHeadWindows().at(4);
    GUIHeadWindow& hiddenRecord = m_pSystem->GetHeadWindows().at(5);
    ASSERT_EQ(shownRecord.textureWidth, 64u);
    shownRecord.bNeedRedraw = true;
    hiddenRecord.bNeedRedraw = true;
    beginTarget(Color(0, 0, 1, 1));
    // Taken before the draw, so that the later comparison holds whatever the target contained at
    // the start.
    const std::vector<std::uint8_t> hiddenBefore = readGUITarget(hiddenRecord.renderTargetId, 64, 64);
    m_pSystem->UpdateGUI();
    m_pSystem->RenderEntityGUI();
    EXPECT_TRUE(shownRecord.bNeedRedraw) << "the client clears it";
    // Hidden and flagged, it is passed over, and its flag is kept like that of the window drawn.
    EXPECT_TRUE(hiddenRecord.bNeedRedraw);
    expectScreenSize();
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_GUI_SYSTEM_GOLDENS) + "/scene-window.png",
                                           std::string(PELORIN_GUI_SYSTEM_DRAWN) + "/head-window.ppm",
                                           readGUITarget(shownRecord.renderTargetId, 64, 64), 64, 64, "2%", 0));
    EXPECT_EQ(readGUITarget(hiddenRecord.renderTargetId, 64, 64), hiddenBefore);
}

// The first draw lays a tree out in its target, which a script hears as the root's SizeChanged.
// One that destroys the window there, or removes its record (or the next one) inside the frame
// the client holds, leaves the other records drawn, and the GUI the screen's size.
TEST_F(GUISceneWindowsRenderTest, AHandlerThatEndsADrawnTreeOrItsRecordLeavesTheOthersDrawn)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    enum Kind { Scene, Head, World };
    struct Case
    {
        Kind kind;
        bool removeRecords;
    };
    // Each kind of window runs twice: once the handler destroys only the root and its record
    // stays, once it removes the records of the first two windows.
    const Case cases[] = {{Scene, false}, {Scene, true}, {Head, false}, {Head, true}, {World, false}, {World, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.removeRecords ? ", records removed" : ", window destroyed"));
        // The names come back in each case, so a case has to end with its records removed and its
        // windows cleaned away. The first window's handler does the damage, the second loses its
        // record to it, and the third must still be drawn.
        const char* const names[] = {"a", "b", "c"};
        GUIWindow* roots[3] = {};
        for (std::int32_t i = 0; i < 3; ++i)
        {
            roots[i] = tree(names[i], 0, 0, 8, 8);
            switch (c.kind)
            {
            case Scene:
                ASSERT_TRUE(m_pSystem->CreateSceneWindow(names[i], roots[i], 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
                m_pSystem->GetSceneWindows().at(names[i]).bNeedRedraw = true;
                break;
            case Head:
                ASSERT_TRUE(m_pSystem->CreateHeadWindow(i, roots[i], 0.64f, 0.64f, Vector3::ZERO));
                m_pSystem->GetHeadWindows().at(i).bNeedRedraw = true;
                break;
            case World:
                ASSERT_TRUE(m_pSystem->CreateWorldWindow(names[i], roots[i], 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
                m_pSystem->GetWorldWindows().at(names[i]).bNeedRedraw = true;
                break;
            }
        }
        // The index picks the name for scene and world windows and serves as the id itself for
        // head windows.
        const auto remove = [&](std::int32_t i) {
            switch (c.kind)
            {
            case Scene: m_pSystem->RemoveSceneWindow(names[i]); break;
            case Head: m_pSystem->RemoveHeadWindow(i); break;
            case World: m_pSystem->RemoveWorldWindow(names[i]); break;
            }
        };
        // SizeChanged may be raised again, also by what the handler does. The flag lives inside
        // the mutable lambda, and exchange returns its old value, so the body runs once.
        roots[0]->subscribeEvent("SizeChanged", [&, done = false](EventArgs&) mutable {
            if (std::exchange(done, true))
                return true;
            if (c.removeRecords)
            {
                remove(0);
                remove(1);
            }
            else
                m_pWindows->DestroyGUIWindow(roots[0]);
            // Cleaned while the draw is still inside this tree, on purpose: a tree freed here
            // would leave the draw with a dangling pointer, so its end has to be put off until the
            // draw is done with it.
            m_pWindows->CleanDeadPool();
            return true;
        });
        bool lastDrawn = false;
        // Assigns and returns true. The first layout of the last tree happens in its draw, so
        // hearing the event proves that the loop got past the two windows before it.
        roots[2]->subscribeEvent("SizeChanged", [&](EventArgs&) { return lastDrawn = true; });
        beginTarget(Color(0, 0, 1, 1));
        {
            // Held here as the client holds it during a frame. The handlers remove records on this
            // same thread, and std::mutex is not recursive, so a removal inside the draw has to go
            // ahead without locking it again.
            const std::lock_guard<std::mutex> frame(m_pRenderer->getFrameMutex());
            switch (c.kind)
            {
            case Scene: m_pSystem->RenderSceneGUI(); break;
            case Head: m_pSystem->RenderEntityGUI(); break;
            case World: m_pSystem->RenderWorldGUI(); break;
            }
        }
        EXPECT_TRUE(lastDrawn);
        expectScreenSize();
        EXPECT_EQ(m_pRenderer->getRenderTargetManager()->getCurrentTarget(), TargetId);
        // Head windows are left out of the flag checks, as their flag stays set after a draw.
        if (c.kind == Scene)
        {
            EXPECT_FALSE(m_pSystem->GetSceneWindows().at("c").bNeedRedraw);
        }
        if (c.kind == World)
        {
            EXPECT_FALSE(m_pSystem->GetWorldWindows().at("c").bNeedRedraw);
        }
        if (c.removeRecords)
        {
            EXPECT_EQ(m_pWindows->GetDeadPool().size(), 0u) << "the removed trees went when the draw ended";
        }
        // Counted after the draw, when the handler has already given back what it removed.
        const std::int32_t before = usedSlots();
        // For the records the handler removed, this is a second removal of the same name or id,
        // which must change nothing.
        for (std::int32_t i = 0; i < 3; ++i)
            remove(i);
        if (c.kind != World)
        {
            // With two records gone in the handler only the third still frees a slot, so 1. With
            // just the window destroyed all three records still hold their targets, so 3.
            EXPECT_EQ(usedSlots(), before - (c.removeRecords ? 1 : 3)) << "every target given back once";
        }
        // Frees the windows before the next case reuses their names, and while the locals their
        // handlers refer to are still in scope.
        m_pWindows->CleanDeadPool();
    }
}

// A scene camera ten units before the plane z = 0, looking at it, as the world drawing tests
// of the render manager place it.
class GUIWorldWindowsRenderTest : public GUISceneWindowsRenderTest
{
protected:
    void SetUp() override
    {
        // The base set-up returns early without a renderer, so the check is made again here before
        // a camera is created.
        GUISceneWindowsRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pCamera = CameraManager::Instance()->createCamera("WorldWindowCamera", Camera::Perspective, false);
        m_pCamera->setPosition(Vector3(0.0f, 0.0f, -10.0f));
        m_pCamera->setDirection(Vector3(0.0f, 0.0f, 1.0f));
        m_pCamera->setUp(Vector3(0.0f, 1.0f, 0.0f));
        m_pCamera->setNearClip(1.0f);
        m_pCamera->setFarClip(100.0f);
        // This is pi / 3, or 60 degrees. At distance 10 the view is 2 * 10 * tan(30 degrees),
        // about 11.5 units wide, which is less than the 16 that placement spans, so a full window
        // leaves no edge in the picture.
        m_pCamera->setFov(1.0471976f);
        m_pCamera->setWidth(Size);
        m_pCamera->setHeight(Size);
        // The position, clip planes and size are all set by now, so the matrices are computed from
        // the final values before the camera becomes the active one.
        m_pCamera->update();
        m_pCamera->setActive();
    }

    // GUI units to world units: a 32-unit window spans 16 world units, y up, at depth z, and
    // GUI x along world -x, which the camera sees running to its right: the faces stay turned
    // to the camera for the windows' cull-back materials.
    static Matrix4 placement(float z)
    {
        // The last four values are the translation: GUI (0, 0) lands at world (8, 8), (16, 16) on
        // the view's axis and (32, 32) at (-8, -8). Negating both axes is a half turn in the
        // plane.
        return Matrix4(-0.5f, 0.0f, 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 8.0f, 8.0f, z, 1.0f);
    }

    Camera* m_pCamera = nullptr;
};

TEST_F(GUIWorldWindowsRenderTest, AWorldWindowIsHiddenWhereSceneGeometryStandsInFrontOfIt)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Half a world unit a side is 32 x 32 GUI pixels.
    GUIWindow* far = tree("far", 0, 0, 32, 32, Color(0, 1, 0, 1));
    ASSERT_TRUE(m_pSystem->CreateWorldWindow("far", far, 0.5f, 0.5f, Vector3::ZERO, Vector3::ZERO, -1));
    GUIWindow* idle = tree("idle", 0, 0, 32, 32, Color(0, 0, 1, 1));
    ASSERT_TRUE(m_pSystem->CreateWorldWindow("idle", idle, 0.5f, 0.5f, Vector3::ZERO, Vector3::ZERO, -1));
    WorldGUIWindow& record = m_pSystem->GetWorldWindows().at("far");
    // Written straight into the record after its creation, in place of the matrix that the zero
    // position would give, so that both windows stand where the depth checks need them.
    record.worldMatrix = placement(1.0f);
    m_pSystem->GetWorldWindows().at("idle").worldMatrix = placement(-1.0f);
    record.bNeedRedraw = true;
    beginTarget(Color(0, 0, 0, 1));
    // The scene: a red quad over the left half of a window's plane, nearer than the window.
    quad(Rect(0, 0, 16, 32), ColourRect(Color(1, 0, 0, 1)), plainTexture(255, 255, 255, 255),
         material(GUIMaterial_CullNone));
    // Draws the queued red quad now and leaves its depth in the target. At z = 0 it is 10 units
    // from the camera and the green window at z = 1 is 11, so the window has to lose where they
    // overlap.
    gui().RenderWorldGUIAutoZ(placement(0.0f));
    m_pSystem->UpdateGUI();
    m_pSystem->RenderWorldGUI();
    EXPECT_FALSE(record.bNeedRedraw);
    expectScreenSize();
    // The red quad covers the left half, the green window shows beside it, and the unflagged
    // blue one, nearest of all, nowhere.
    EXPECT_TRUE(pixelIs(Size / 4, Size / 2, {255, 0, 0}));
    EXPECT_TRUE(pixelIs(3 * Size / 4, Size / 2, {0, 255, 0}));

    // Drawn again nearer than the quad, it covers it: its depth pass wrote where its colour is.
    record.worldMatrix = placement(-0.5f);
    // The first draw cleared the flag, so without raising it again this call would skip the
    // window.
    record.bNeedRedraw = true;
    m_pSystem->RenderWorldGUI();
    EXPECT_TRUE(pixelIs(Size / 4, Size / 2, {0, 255, 0}));
    // Now red covers the whole plane at z = 0, behind the window. The sample stays green only if
    // the window left its own depth there and not just its colour.
    quad(Rect(0, 0, 32, 32), ColourRect(Color(1, 0, 0, 1)), plainTexture(255, 255, 255, 255),
         material(GUIMaterial_CullNone));
    gui().RenderWorldGUIAutoZ(placement(0.0f));
    EXPECT_TRUE(pixelIs(3 * Size / 4, Size / 2, {0, 255, 0})) << "the window's depth hides what lies behind it";
}

TEST_F(GUIWorldWindowsRenderTest, ABillboardCoversTheProjectedRectangle)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    GUIWindow* board = m_pWindows->CreateGUIWindow1("DefaultWindow", "board");
    board->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 10), UDim(0, 6));
    const float width = 4.0f;
    const float height = 2.0f;
    m_pSystem->set2DBillBoardPosition(board, Vector3::ZERO, width, height);

    const Matrix4& viewProjection = m_pCamera->getViewProjectionMatrix();
    // The rectangle is spanned by the camera's own right and up axes, so it faces the camera; a
    // and b are its opposite corners, up on the left and down on the right.
    const Vector3 right = m_pCamera->getOrientation() * Vector3(1.0f, 0.0f, 0.0f);
    const Vector3 up = m_pCamera->getOrientation() * Vector3(0.0f, 1.0f, 0.0f);
    Vector3 a;
    Vector3 b;
    Vector3 centre;
    m_pRenderer->projectToScreen(a, right * (-0.5f * width) + up * (0.5f * height), viewProjection, nullptr);
    m_pRenderer->projectToScreen(b, right * (0.5f * width) - up * (0.5f * height), viewProjection, nullptr);
    m_pRenderer->projectToScreen(centre, Vector3::ZERO, viewProjection, nullptr);
    // The window's centre goes on the projected point: half of 10 x 6 is 5 x 3, taken off before
    // rounding to whole pixels.
    EXPECT_EQ(board->GetArea().min, UVector2(UDim(0, std::round(centre.x - 5.0f)), UDim(0, std::round(centre.y - 3.0f))));
    const Matrix4& scale = board->getActionMatrix();
    // The window keeps its area of 10 x 6 and is scaled to the projected size, rounded to whole
    // pixels first. With 32 pixels over about 11.5 units, 4 units are about 11.1 pixels, rounded
    // to 11, so the factor is 1.1 in size.
    EXPECT_FLOAT_EQ(scale.m[0], std::round(b.x - a.x) / 10.0f);
    EXPECT_FLOAT_EQ(scale.m[5], std::round(b.y - a.y) / 6.0f);
    // The equality above would also hold with 0 on both sides, which would be a board without
    // width. The sign is left open here, as it depends on which way the right axis runs on the
    // screen.
    EXPECT_GT(std::fabs(scale.m[0]), 0.0f);
    EXPECT_FLOAT_EQ(scale.m[10], 1.0f);
}
}
