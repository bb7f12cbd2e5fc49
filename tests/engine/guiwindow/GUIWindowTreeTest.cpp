#include "GUIWindowFixture.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "tests/support/TempFolderRegistry.h"

#include <lauxlib.h>
#include <lua.h>

#include <string>
#include <vector>

using namespace ZEPH;

namespace
{
// Counts the parent-size notices a window gets.
class SizeCountingWindow : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
    void OnParentSized() override
    {
        ++parentSized;
        GUIWindow::OnParentSized();
    }
    int parentSized = 0;
};

std::string namesOf(const GUIWindow::WindowList& list)
{
    std::string names;
    for (const GUIWindow* each : list)
        names += (names.empty() ? "" : " ") + std::string(each->GetName().c_str());
    return names;
}

class GUIWindowTree : public GUIWindowFixture
{
protected:
    GUIWindow* root = make("root");
};
}

TEST_F(GUIWindowTree, DrawListKeepsDescendingLevelsWithAlwaysOnTopLastWithinALevel)
{
    struct Child
    {
        const char* name;
        int level;
        bool onTop;
    };
    struct Case
    {
        const char* label;
        std::vector<Child> children;
        const char* drawOrder;
    };
    const Case cases[] = {
        {"levels", {{"a50", 50, false}, {"b10", 10, false}, {"c80", 80, false}}, "c80 a50 b10"},
        {"on top", {{"n1", 50, false}, {"top", 50, true}, {"n2", 50, false}}, "n1 n2 top"},
        {"two on top", {{"t1", 50, true}, {"n", 50, false}, {"t2", 50, true}}, "n t1 t2"},
    };
    for (const Case& each : cases)
    {
        GUIWindow* parent = make(each.label);
        for (const Child& spec : each.children)
        {
            GUIWindow* window = make(spec.name);
            window->SetLevel(spec.level);
            window->SetAlwaysOnTop(spec.onTop);
            parent->AddChildWindow(window, "", -1);
        }
        EXPECT_EQ(namesOf(parent->GetDrawList()), each.drawOrder) << each.label;
    }
}

TEST_F(GUIWindowTree, ReAddingAndSetLevelMoveTheChildWithoutAParentSizeNotice)
{
    root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 100));
    auto* first = new SizeCountingWindow(GUIWindowTypes::DefaultWindow, "first");
    GUIWindow* second = make("second");
    root->AddChildWindow(first, "", -1);
    root->AddChildWindow(second, "", -1);
    EXPECT_EQ(first->parentSized, 1);

    root->AddChildWindow(first, "", -1);
    EXPECT_EQ(namesOf(root->GetChildren()), "second first");
    EXPECT_EQ(first->parentSized, 1);
    root->AddChildWindow(first, "", 0);
    EXPECT_EQ(namesOf(root->GetChildren()), "first second");

    // The same level still moves it to the end of the child list.
    first->SetLevel(GUIWindow::DefaultLevel);
    EXPECT_EQ(namesOf(root->GetChildren()), "second first");
    EXPECT_EQ(root->GetDrawlistCount(), 2);
    EXPECT_EQ(first->parentSized, 1);
    root->RemoveChildWindow1(first);
    delete first;
}

TEST_F(GUIWindowTree, NamesIndicesAndSearches)
{
    GUIWindow* w = make("w");
    root->AddChildWindow(w, "x", -1);
    EXPECT_EQ(w->GetName(), "x");
    GUIWindow* kept = make("kept");
    root->AddChildWindow(kept, "", -1);
    EXPECT_EQ(kept->GetName(), "kept");
    GUIWindow* deep = make("deep");
    w->AddChildWindow(deep, "", -1);

    EXPECT_EQ(root->GetChildByIndex(1), kept);
    EXPECT_EQ(root->GetChildByIndex(root->GetChildCount()), nullptr);
    EXPECT_EQ(root->GetChildByIndex(-1), nullptr);
    EXPECT_EQ(root->GetChildByName("deep"), nullptr);
    EXPECT_EQ(root->child("deep"), deep);
    EXPECT_TRUE(deep->IsAncestor(root));
    EXPECT_FALSE(root->IsAncestor(deep));

    // An ancestor or the window itself never becomes a child.
    deep->AddChildWindow(root, "", -1);
    deep->AddChildWindow(deep, "", -1);
    EXPECT_EQ(deep->GetChildCount(), 0);
    EXPECT_EQ(root->GetParent(), nullptr);

    EXPECT_EQ(deep->getAncestor(), nullptr);
    w->SetThisWindowDialog();
    EXPECT_EQ(deep->getAncestor(), w);
    EXPECT_EQ(deep->GetOwnerDialogName(), "x");
    EXPECT_FALSE(deep->IsBelongWhitelist());
    root->setBelongWhitelist(true);
    EXPECT_TRUE(deep->IsBelongWhitelist());
}

// Only the first report of a process reaches the handler.
TEST_F(GUIWindowTree, AScriptAskingPastTheLastChildIsReportedWithItsTraceback)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::string s_reported;
            setErrorReportHandler([](const char* text, const char*, std::int32_t, const char*) { s_reported = text; });
            GUIWindow* only = make("only");
            root->AddChildWindow(only, "", -1);
            // Outside a script nothing is reported.
            const bool quietOutside = root->GetChildByIndex(1) == nullptr && !isErrorReported();
            lua_State* state = luaL_newstate();
            Log::setLuaState(state);
            const bool nullInside = root->GetChildByIndex(1) == nullptr;
            Log::setLuaState(nullptr);
            lua_close(state);
            const bool reported =
                s_reported.starts_with("GUI_WINDOW_GET_CHILD_BY_INDEX_INDEX > SIZE----------------\n\nstack traceback:");
            ::TestSupport::exitChild(quietOutside && nullInside && reported ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GUIWindowTree, DrawListTakesOnlyOwnChildrenOnceAndIndexesStayInside)
{
    GUIWindow* a = make("a");
    GUIWindow* stranger = make("stranger");
    root->AddChildWindow(a, "", -1);
    root->AddWindowToDrawList(a, false);
    root->AddWindowToDrawList(a, true);
    root->AddWindowToDrawList(stranger, false);
    root->AddWindowToDrawList(root, false);
    EXPECT_EQ(namesOf(root->GetDrawList()), "a");
    EXPECT_EQ(root->GetChildByIndexInDrawlist(1), nullptr);
    EXPECT_EQ(root->GetChildByIndexInDrawlist(-1), nullptr);

    // Taken out by a script and put back at the front: still once.
    root->RemoveWindowFromDrawList(a);
    root->AddWindowToDrawList(a, true);
    EXPECT_EQ(namesOf(root->GetDrawList()), "a");
    root->RemoveChildWindow("a");
    EXPECT_EQ(root->GetDrawlistCount(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(GUIWindowTree, SetParentRefusesAParentInsideTheWindowsOwnSubtree)
{
    GUIWindow* child = make("child");
    GUIWindow* grandchild = make("grandchild");
    GUIWindow* elsewhere = make("elsewhere");
    root->AddChildWindow(child, "", -1);
    child->AddChildWindow(grandchild, "", -1);

    // Were any taken, a walk up the tree (and the draw lists a script then joins) would never end.
    for (GUIWindow* inside : {root, child, grandchild})
    {
        root->SetParent(inside);
        EXPECT_EQ(root->GetParent(), nullptr) << inside->GetName().c_str();
    }
    child->SetParent(grandchild);
    EXPECT_EQ(child->GetParent(), root);
    grandchild->AddWindowToDrawList(child, false);
    EXPECT_EQ(grandchild->GetDrawlistCount(), 0);
    EXPECT_FALSE(root->IsAncestor(grandchild));

    // A pointer outside the subtree, or none, is taken as it stands.
    child->SetParent(elsewhere);
    EXPECT_EQ(child->GetParent(), elsewhere);
    child->SetParent(nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    child->SetParent(root);
}

TEST_F(GUIWindowTree, MoveFrontAndBackWalkEachListWithinItsOwnLength)
{
    GUIWindow* a = make("a");
    GUIWindow* b = make("b");
    GUIWindow* c = make("c");
    for (GUIWindow* each : {a, b, c})
        root->AddChildWindow(each, "", -1);
    c->MoveFront();
    EXPECT_EQ(namesOf(root->GetChildren()), "a b c");
    a->MoveFront();
    EXPECT_EQ(namesOf(root->GetChildren()), "b a c");
    EXPECT_EQ(namesOf(root->GetDrawList()), "b a c");
    a->MoveBack();
    EXPECT_EQ(namesOf(root->GetChildren()), "a b c");

    // A script took c out of the draw list: that list stays, the child list still moves.
    root->RemoveWindowFromDrawList(c);
    c->MoveBack();
    EXPECT_EQ(namesOf(root->GetDrawList()), "a b");
    EXPECT_EQ(namesOf(root->GetChildren()), "a c b");
    b->MoveFront();
    EXPECT_EQ(namesOf(root->GetDrawList()), "a b");
    EXPECT_EQ(namesOf(root->GetChildren()), "a c b");
    a->ShowOnTop();
    EXPECT_EQ(namesOf(root->GetDrawList()), "b a");
}

namespace
{
// Whether target is reached going down from window through child and draw lists, at most depth
// windows deep: bounded, so that a loop shows as an answer rather than a hang.
bool listsReach(const GUIWindow* window, const GUIWindow* target, int depth)
{
    if (depth == 0)
        return false;
    for (const GUIWindow::WindowList* list : {&window->GetChildren(), &window->GetDrawList()})
        for (const GUIWindow* each : *list)
            if (each == target || listsReach(each, target, depth - 1))
                return true;
    return false;
}
}

TEST_F(GUIWindowTree, AParentNamedElsewhereOpensNoLoopThroughTheListsBelow)
{
    // The window whose list holds b is a; b names c as its parent, so walking up from b through
    // the named parents alone never meets a.
    struct Case
    {
        const char* label;
        void (*attempt)(GUIWindow* a, GUIWindow* b);
    };
    const Case cases[] = {
        {"b lists a", [](GUIWindow* a, GUIWindow* b) { b->AddChildWindow(a, "", -1); }},
        {"a names b, then draws in its list", [](GUIWindow* a, GUIWindow* b) {
             a->SetParent(b);
             b->AddWindowToDrawList(a, false);
         }},
        {"a names b, then moves into its list by level", [](GUIWindow* a, GUIWindow* b) {
             a->SetParent(b);
             a->SetLevel(3);
             a->SetAlwaysOnTop(true);
         }},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.label);
        GUIWindow* a = make("a");
        GUIWindow* b = make("b");
        GUIWindow* c = make("c");
        a->AddChildWindow(b, "", -1);
        b->SetParent(c);
        each.attempt(a, b);
        EXPECT_EQ(a->GetParent(), nullptr);
        EXPECT_EQ(namesOf(b->GetChildren()), "");
        EXPECT_EQ(namesOf(b->GetDrawList()), "");
        for (const GUIWindow* window : {a, b, c})
            EXPECT_FALSE(listsReach(window, window, 8)) << window->GetName().c_str();
        // Lists not below the window still take it.
        c->AddChildWindow(a, "", -1);
        EXPECT_EQ(namesOf(c->GetChildren()), "a");
        // c holds a, which holds b.
        m_pManager->DestroyGUIWindow(c);
        m_pManager->CleanDeadPool();
    }
}

// A destroyed window stays readable until the dead pool is cleaned, and scripts still hold it:
// a list that took it then, or a child it took, would point at it after it is freed.
TEST_F(GUIWindowTree, ADestroyedWindowJoinsNoListBeforeItIsFreed)
{
    GUIWindow* gone = make("gone");
    GUIWindow* orphan = make("orphan");
    GUIWindow* lender = make("lender");
    m_pManager->DestroyGUIWindow(gone);
    ASSERT_TRUE(gone->IsDestroy());
    root->AddChildWindow(gone, "", -1);
    gone->AddChildWindow(orphan, "", -1);
    gone->SetParent(lender);
    gone->SetLevel(4);
    lender->AddWindowToDrawList(gone, false);
    EXPECT_EQ(namesOf(root->GetChildren()), "");
    EXPECT_EQ(namesOf(lender->GetChildren()), "");
    EXPECT_EQ(namesOf(gone->GetChildren()), "");
    m_pManager->CleanDeadPool();
    EXPECT_EQ(orphan->GetParent(), nullptr);
    EXPECT_EQ(namesOf(lender->GetDrawList()), "");
    // Live windows still join.
    root->AddChildWindow(orphan, "", -1);
    EXPECT_EQ(namesOf(root->GetChildren()), "orphan");
}
