// An entity's head window as its renderer draws it: the root's UI and entity-GUI switches.
#include "tests/client/entity/EntityClientTestSupport.h"

#include "engine/gui/GUISceneWindowRecords.h"
#include "engine/gui/GUISystem.h"
#include "engine/root/Root.h"
#include "engine/tesspass/TessRenderables.h"

namespace EntityClientTest
{
namespace
{
// An entity in front of the default camera with a head window whose quad the test holds.
class EntityHeadWindows : public EntityWorldFixture
{
protected:
    void SetUp() override
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        gui = ZEPH::Singleton<ZEPH::GUISystem>::create();
        EntityWorldFixture::SetUp();
        entity = make();
        holder = render->findHolder(*entity);
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(holder->actor, nullptr);
        renderable.setMaxQuads(1);
        ZEPH::GUIHeadWindow& window = gui->GetHeadWindows()[entity->getObjID()];
        window.renderable = &renderable;
        window.width = 2.0f;
        window.height = 1.0f;
    }
    void TearDown() override
    {
        EntityWorldFixture::TearDown();
        // The record's quad is the test's, not the GUI's to give back.
        gui->GetHeadWindows().clear();
        renderable.destroy();
        ZEPH::Singleton<ZEPH::GUISystem>::destroy();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    ZEPH::GUIHeadWindow& window() { return gui->GetHeadWindows()[entity->getObjID()]; }
    // The frame's head window, drawn at a head in front of the camera.
    bool drawn()
    {
        renderable.quadCount = 0;
        const bool shown = render->renderHeadWindow(*holder, ZEPH::Vector3(0.0f, 0.0f, 5.0f), false);
        EXPECT_EQ(renderable.quadCount, shown ? 1u : 0u);
        EXPECT_EQ(window().bNeedRedraw, shown) << "the GUI draws into its target only what is shown";
        return shown;
    }

    ZEPH::Root* root = nullptr;
    ZEPH::GUISystem* gui = nullptr;
    QUADRON::EntityClient* entity = nullptr;
    QUADRON::EntityClientHolder* holder = nullptr;
    ZEPH::StandardRenderable renderable;
};

TEST_F(EntityHeadWindows, TheUiAndEntityGuiSwitchesEachHideTheHeadWindow)
{
    struct Case
    {
        const char* what;
        bool ui;
        bool entityGui;
        bool shown;
    };
    const Case cases[] = {
        {"both on", true, true, true},
        {"UI off", false, true, false},
        {"entity GUI off", true, false, false},
        {"both off", false, false, false},
    };
    ZEPH::RenderSwitches& switches = root->getRenderSettings().switches();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Shown the frame before, so a switch turned off must also stop the GUI drawing it.
        switches.enableRenderUI = true;
        switches.enableRenderEntityGUI = true;
        ASSERT_TRUE(drawn());
        switches.enableRenderUI = c.ui;
        switches.enableRenderEntityGUI = c.entityGui;
        EXPECT_EQ(drawn(), c.shown);
    }
}
}
}
