/*
 * Follows windows from DestroyGUIWindow to CleanDeadPool. Destruction takes a window and its
 * children out of the live set and off their parents at once, but they stay readable in the dead
 * pool until it is cleaned. The tests check the order of events and of the pool, that draw lists
 * keep no freed window, and that a cleaning asked for during a resize waits for its end.
 */
#include "GUIWindowFixture.h"

#include "engine/gui/EventArgs.h"

#include <vector>

using namespace ZEPH;

namespace
{
class GUIWindowDestruction : public GUIWindowFixture
{
};
}

TEST_F(GUIWindowDestruction, ChildrenReachTheDeadPoolFirstAndStayReadableUntilItIsCleaned)
{
    GUIWindow* root = make("root");
    GUIWindow* parent = make("parent");
    GUIWindow* child = make("child");
    GUIWindow* sibling = make("sibling");
    root->AddChildWindow(parent, "", -1);
    root->AddChildWindow(sibling, "", -1);
    parent->AddChildWindow(child, "", -1);
    std::vector<GUIWindow*> destroyed;
    for (GUIWindow* each : {parent, child})
        each->subscribeEvent("WindowDestroy", [&destroyed](EventArgs& args) {
            destroyed.push_back(static_cast<WindowEventArgs&>(args).window);
            return true;
        });

    m_pManager->DestroyGUIWindow(parent);
    // The events run from parent to child, while the pool below receives the child first.
    EXPECT_EQ(destroyed, (std::vector<GUIWindow*>{parent, child}));
    EXPECT_EQ(m_pManager->GetDeadPool(), (GUIWindow::WindowList{child, parent}));
    EXPECT_FALSE(m_pManager->IsLive(parent));
    EXPECT_FALSE(m_pManager->IsLive(child));
    // Detached, marked and still readable.
    EXPECT_TRUE(parent->IsDestroy());
    EXPECT_TRUE(child->IsDestroy());
    EXPECT_EQ(child->GetName(), "child");
    EXPECT_EQ(parent->GetChildCount(), 0);
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->GetDrawlistCount(), 1);

    // A second destruction does nothing.
    m_pManager->DestroyGUIWindow(parent);
    EXPECT_EQ(m_pManager->GetDeadPool().size(), 2u);
    // Read before the cleaning, after which the child may no longer be touched; only its handle
    // can still be asked about.
    const std::uint32_t childHandle = child->GetHandle();
    m_pManager->CleanDeadPool();
    EXPECT_EQ(m_pManager->GetDeadPool().size(), 0u);
    EXPECT_EQ(HandleSystem::resolve(childHandle), nullptr);
    EXPECT_EQ(root->GetChildByIndexInDrawlist(0), sibling);
}

TEST_F(GUIWindowDestruction, AWindowCleanedFromTheDeadPoolIsInNoDrawList)
{
    GUIWindow* root = make("root");
    GUIWindow* other = make("other");
    GUIWindow* moved = make("moved");
    root->AddChildWindow(moved, "", -1);
    // What scripts can ask of the draw lists: the window twice in its parent's, once in another's.
    root->AddWindowToDrawList(moved, false);
    root->AddWindowToDrawList(moved, true);
    other->AddWindowToDrawList(moved, false);
    moved->ShowOnTop();
    m_pManager->DestroyGUIWindow(moved);
    m_pManager->CleanDeadPool();
    // An entry left in either list would point at a freed window.
    EXPECT_EQ(root->GetDrawlistCount(), 0);
    EXPECT_EQ(other->GetDrawlistCount(), 0);
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(GUIWindowDestruction, DestroyAllEmptiesTheLiveSet)
{
    GUIWindow* root = make("root");
    root->AddChildWindow(make("a"), "", -1);
    make("loose");
    m_pManager->DestroyAllGUIWindows();
    // The root, its child and the window without a parent: being in no tree does not spare a
    // window.
    EXPECT_EQ(m_pManager->GetDeadPool().size(), 3u);
    EXPECT_FALSE(m_pManager->IsLive(root));
}

// A script that hears a child's resize, which its parent's resize walks down to, destroys the
// parent and cleans the dead pool: the pool waits for the outermost resize, and is cleaned then.
// Outside any walk it is cleaned at once.
TEST_F(GUIWindowDestruction, APoolCleanedInsideAResizeIsCleanedWhenTheResizeEnds)
{
    GUIWindow* outer = make("outer");
    outer->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 400), UDim(0, 400));
    GUIWindow* parent = makeChild(outer, "parent", 0, 0, 200, 200);
    GUIWindow* child = make("child");
    parent->AddChildWindow(child, "", -1);
    // Half the parent's size, so the parent's growth from 200 to 300 takes the child from 100 to
    // 150 and fires its SizeChanged. Set before the handler is subscribed, so that only that later
    // resize runs it.
    child->SetArea(UDim(0, 0), UDim(0, 0), UDim(0.5f, 0), UDim(0.5f, 0));
    std::size_t keptInTheResize = 0;
    child->subscribeEvent("SizeChanged", [&](EventArgs&) {
        m_pManager->DestroyGUIWindow(parent);
        m_pManager->CleanDeadPool();
        keptInTheResize = m_pManager->GetDeadPool().size();
        return true;
    });
    parent->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 300), UDim(0, 300));
    // The parent and the child were both still in the pool after the handler's cleaning, because
    // the resize was still walking through them.
    EXPECT_EQ(keptInTheResize, 2u);
    EXPECT_TRUE(m_pManager->GetDeadPool().empty());

    // With no resize running, the same two calls empty the pool at once.
    m_pManager->DestroyGUIWindow(outer);
    m_pManager->CleanDeadPool();
    EXPECT_TRUE(m_pManager->GetDeadPool().empty());
}
