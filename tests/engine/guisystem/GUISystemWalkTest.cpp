#include "engine/gui/EventArgs.h"
#include "engine/gui/GUISystem.h"
#include "engine/gui/Touch.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIWidgetTypes.h"

#include "tests/engine/guiwindow/GUIWindowFontFixture.h"

#include <utility>

namespace
{
using namespace ZEPH;

// A GUI system with a 960 × 640 root, and fonts, without which no window is updated.
class GUISystemWalk : public GUIWindowFontFixture
{
protected:
    GUISystemWalk()
    {
        registerWidgetTypes();
        m_pSystem = Singleton<GUISystem>::create();
        root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        m_pSystem->SetRootWindow(root);
    }
    ~GUISystemWalk() override
    {
        m_pSystem->SetRootWindow(nullptr);
        Singleton<GUISystem>::destroy();
    }

    // A list of five 80-pixel items in a 100 × 200 holder.
    void makeList()
    {
        holder = makeChild(root, "holder", 0, 0, 100, 200);
        list = dynamic_cast<GUIListBox*>(makeChild(holder, "list", 0, 0, 100, 200, "List"));
        for (const char* name : {"a", "b", "c", "d", "e"})
        {
            GUIWindow* item = make(name);
            item->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 80));
            list->AddItem(item);
        }
    }

    // A finger flicks the list up and lifts: its scroller coasts on in the next updates.
    void flick()
    {
        Touch touch(0, 1, Vector2(50, 150), list);
        for (const std::pair<std::int32_t, float>& step :
             {std::pair{GUISystem::TouchPhaseDown, 150.0f}, {GUISystem::TouchPhaseMove, 130.0f},
              {GUISystem::TouchPhaseMove, 110.0f}, {GUISystem::TouchPhaseUp, 110.0f}})
        {
            touch.moveTo(Vector2(50, step.second));
            const GUISystem::RoutedTouchScope routed(*m_pSystem, &touch, step.first);
            switch (step.first)
            {
            case GUISystem::TouchPhaseDown: list->TouchDown(touch.getTouchPoint(), 1); break;
            case GUISystem::TouchPhaseMove: list->TouchMove(touch.getTouchPoint(), 1); break;
            default: list->TouchUp(touch.getTouchPoint(), 1); break;
            }
        }
    }

    GUISystem* m_pSystem = nullptr;
    GUIWindow* root = nullptr;
    GUIWindow* holder = nullptr;
    GUIListBox* list = nullptr;
};

// A script that hears the list's coasting scroll in the frame's update destroys the list, or the
// holder it is in, and cleans the dead pool: the window stays readable until the update is done,
// and is deleted then.
TEST_F(GUISystemWalk, AWindowFreedInTheUpdateGoesWhenTheUpdateEnds)
{
    for (const bool freeHolder : {false, true})
    {
        SCOPED_TRACE(freeHolder ? "the holder" : "the list");
        makeList();
        GUIWindow* freed = freeHolder ? static_cast<GUIWindow*>(holder) : list;
        flick();
        bool keptInTheUpdate = false;
        list->subscribeEvent("ScrollMoveChange", [&, done = false](EventArgs&) mutable {
            if (!std::exchange(done, true))
            {
                m_pManager->DestroyGUIWindow(freed);
                m_pManager->CleanDeadPool();
                keptInTheUpdate = !m_pManager->GetDeadPool().empty();
            }
            return true;
        });
        m_pSystem->UpdateGUI();
        EXPECT_FALSE(m_pManager->IsLive(freed));
        EXPECT_TRUE(keptInTheUpdate);
        EXPECT_TRUE(m_pManager->GetDeadPool().empty());

        if (m_pManager->IsLive(holder))
            m_pManager->DestroyGUIWindow(holder);
        m_pManager->CleanDeadPool();
    }
}
}

namespace
{
// A script hearing a scene, head or world window's text change in the frame's update removes that
// window's record and the next one: the update goes on over the records that remain.
TEST_F(GUISystemWalk, RecordsAWindowsHandlerRemovesInTheUpdateLeaveTheOthersUpdated)
{
    struct Case
    {
        const char* removal;
        void (*make)(GUISystem&, const char* name, std::int32_t id, GUIWindow*);
        void (*remove)(GUISystem&, const char* name, std::int32_t id);
        std::size_t (*count)(GUISystem&);
    };
    const auto scene = [](GUISystem& system, const char* name, std::int32_t, GUIWindow* window) {
        ASSERT_TRUE(system.CreateSceneWindow(name, window, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    };
    const auto world = [](GUISystem& system, const char* name, std::int32_t, GUIWindow* window) {
        ASSERT_TRUE(system.CreateWorldWindow(name, window, 1.0f, 1.0f, Vector3::ZERO, Vector3::ZERO, -1));
    };
    // Without a renderer no head window gets a target: the record stands in as the client reads it.
    const auto head = [](GUISystem& system, const char*, std::int32_t id, GUIWindow* window) {
        system.GetHeadWindows()[id].window = window;
    };
    const auto scenes = [](GUISystem& system) { return system.GetSceneWindows().size(); };
    const auto worlds = [](GUISystem& system) { return system.GetWorldWindows().size(); };
    const auto heads = [](GUISystem& system) { return system.GetHeadWindows().size(); };
    const Case cases[] = {
        {"RemoveSceneWindow", scene, [](GUISystem& s, const char* name, std::int32_t) { s.RemoveSceneWindow(name); },
         scenes},
        {"RemoveSceneWindowRender", scene,
         [](GUISystem& s, const char* name, std::int32_t) { s.RemoveSceneWindowRender(name); }, scenes},
        {"RemoveWorldWindow", world, [](GUISystem& s, const char* name, std::int32_t) { s.RemoveWorldWindow(name); },
         worlds},
        {"UnbindWorldWindow", world, [](GUISystem& s, const char* name, std::int32_t) { s.UnbindWorldWindow(name); },
         worlds},
        {"RemoveHeadWindow", head, [](GUISystem& s, const char*, std::int32_t id) { s.RemoveHeadWindow(id); }, heads},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removal);
        const char* const names[] = {"a", "b", "c"};
        GUIWindow* windows[3] = {};
        for (std::int32_t i = 0; i < 3; ++i)
        {
            windows[i] = make(names[i]);
            c.make(*m_pSystem, names[i], i + 1, windows[i]);
            windows[i]->SetTextChangePending();
        }
        windows[0]->subscribeEvent("WindowTextChanged", [&](EventArgs&) {
            c.remove(*m_pSystem, "a", 1);
            c.remove(*m_pSystem, "b", 2);
            return true;
        });
        bool lastUpdated = false;
        windows[2]->subscribeEvent("WindowTextChanged", [&](EventArgs&) { return lastUpdated = true; });
        m_pSystem->UpdateGUI();
        EXPECT_TRUE(lastUpdated);
        EXPECT_EQ(c.count(*m_pSystem), 1u);

        c.remove(*m_pSystem, "c", 3);
        m_pManager->DestroyAllGUIWindows();
        m_pManager->CleanDeadPool();
    }
}
}

namespace
{
// The game's window is resized: a script hearing a window's new size destroys it and cleans the
// dead pool. The layout goes on over the tree as it is, and the window goes when the resize ends.
TEST_F(GUISystemWalk, AWindowFreedByItsSizeHandlerInAResizeGoesWhenTheResizeEnds)
{
    m_pSystem->setAdateSize(false);
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
    GUIWindow* child = makeChild(root, "child", 0, 0, 10, 10);
    child->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.5f, 0), UDim(0.5f, 0));
    GUIWindow* inner = makeChild(child, "inner", 0, 0, 10, 10);
    inner->SetArea(UDim(0, 0), UDim(0, 0), UDim(1, 0), UDim(1, 0));
    bool keptInTheResize = false;
    child->subscribeEvent("SizeChanged", [&, done = false](EventArgs&) mutable {
        if (!std::exchange(done, true))
        {
            m_pManager->DestroyGUIWindow(child);
            m_pManager->CleanDeadPool();
            keptInTheResize = !m_pManager->GetDeadPool().empty();
        }
        return true;
    });
    m_pSystem->OnSized(800, 600);
    EXPECT_TRUE(keptInTheResize);
    EXPECT_FALSE(m_pManager->IsLive(child));
    EXPECT_TRUE(m_pManager->GetDeadPool().empty());
    EXPECT_EQ(root->GetPixelSize(), Vector2(800.0f, 600.0f));
}
}
