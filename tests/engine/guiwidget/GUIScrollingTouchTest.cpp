#include "engine/guiwidget/GUIGridView.h"
#include "engine/guiwidget/GUIListBox.h"
#include "engine/guiwidget/GUIListHorizontalBox.h"
#include "engine/guiwidget/GUIPageView.h"
#include "engine/guiwidget/GUIScrollablePane.h"
#include "engine/guiwidget/GUITableView.h"

#include "tests/engine/guiwidget/GUIScrollFixture.h"

#include <string>
#include <string_view>

namespace
{
using namespace ZEPH;

// Each scrolling widget 100 × 200 in a holder at the screen's corner, with content enough to
// scroll, a finger dragged up across it.
class GUIScrollingTouch : public GUIScrollFixture
{
public:
    GUIWindow* listAlone() { return list(false); }
    GUIWindow* listByHolder() { return list(true); }
    GUIWindow* horizontalList()
    {
        auto* made = makeWidget<GUIListHorizontalBox>("scrolling", "ListHorizontal");
        place(made);
        made->AddItem(content("a", 300, 200), true);
        return made;
    }
    GUIWindow* pane()
    {
        auto* made = makeWidget<GUIScrollablePane>("scrolling", "ScrollablePane");
        place(made);
        made->InitializeContainer();
        made->AddItem(content("a", 300, 400));
        return made;
    }
    GUIWindow* table()
    {
        auto* made = makeWidget<GUITableView>("scrolling", "TableView");
        place(made);
        made->AddHeader(content("h", 100, 30));
        return made;
    }
    GUIWindow* grid()
    {
        auto* made = makeWidget<GUIGridView>("scrolling", "GridView");
        place(made);
        made->InitConfig(10, 10, 1);
        for (const char* name : {"a", "b", "c", "d", "e"})
            made->AddItem(content(name, 100, 80));
        return made;
    }
    GUIWindow* pages()
    {
        auto* made = makeWidget<GUIPageView>("scrolling", "PageView");
        place(made);
        made->AddPages({content("p0", 100, 200), content("p1", 100, 200)});
        return made;
    }

protected:
    GUIWindow* content(const char* name, float width, float height)
    {
        GUIWindow* window = make(name);
        window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, width), UDim(0, height));
        return window;
    }
    GUIWindow* list(bool touchByParent)
    {
        auto* made = makeWidget<GUIListBox>("scrolling", "List");
        made->SetTouchByParent(touchByParent);
        place(made);
        for (const char* name : {"a", "b", "c", "d", "e"})
            made->AddItem(content(name, 100, 80));
        return made;
    }
    void place(GUIWindow* widget)
    {
        holder = makeChild(root, "holder", 0, 0, 100, 200);
        holder->AddChildWindow(widget, "", -1);
        widget->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 200));
    }

    GUIWindow* holder = nullptr;
};

// A handler of an event that a scrolling widget's touch fires, its own or its scroller's or its
// parent's, frees the widget as a script can: the widget goes on no further, and nothing reads it.
TEST_F(GUIScrollingTouch, AHandlerOfTheTouchMayFreeTheWidget)
{
    struct Case
    {
        const char* name;
        GUIWindow* (GUIScrollingTouch::*build)();
        // d down, m a move up, l a move left, u up; the finger stops where the widget is gone.
        std::string_view gesture;
        // The holder's event, else the widget's; the holder is freed with the widget in it.
        bool holderHears;
        const char* event;
        // What the widgets and the holder fired before the freeing handler ran.
        const char* before;
    };
    const Case cases[] = {
        {"list, the holder's down", &GUIScrollingTouch::listByHolder, "du", true, "WindowTouchDown", ""},
        {"list, the holder's up", &GUIScrollingTouch::listByHolder, "du", true, "WindowTouchUp",
         "holder:WindowTouchDown root:WindowTouchDown holder:WindowClick "},
        {"list, its scroll", &GUIScrollingTouch::listAlone, "dmmu", false, "ScrollMoveChange", ""},
        {"horizontal list, its down", &GUIScrollingTouch::horizontalList, "dmu", false, "WindowTouchDown", ""},
        {"pane, its down", &GUIScrollingTouch::pane, "dmu", false, "WindowTouchDown", ""},
        {"pane, its scroll", &GUIScrollingTouch::pane, "dmmu", false, "ScrollMoveChange",
         "scrolling:WindowTouchDown holder:WindowTouchDown root:WindowTouchDown "},
        {"table, its scroll", &GUIScrollingTouch::table, "dmmu", false, "ScrollMoveChange", ""},
        {"grid, its down", &GUIScrollingTouch::grid, "dmu", false, "WindowTouchDown", ""},
        {"grid, its move", &GUIScrollingTouch::grid, "dmu", false, "WindowTouchMove", "scrolling:WindowTouchDown "},
        {"grid, its scroll", &GUIScrollingTouch::grid, "dmmu", false, "ScrollMoveChange",
         "scrolling:WindowTouchDown scrolling:WindowTouchMove "},
        {"grid, its up", &GUIScrollingTouch::grid, "du", false, "WindowTouchUp", "scrolling:WindowTouchDown "},
        {"page view, its scroll", &GUIScrollingTouch::pages, "dllu", false, "ScrollMoveChange", ""},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        GUIWindow* widget = (this->*each.build)();
        freeOn(each.holderHears ? *holder : *widget, each.event, each.holderHears ? *holder : *widget);
        events();
        Vector2 at(50, 150);
        for (const char step : each.gesture)
        {
            if (!m_pManager->IsLive(widget))
                break;
            switch (step)
            {
            case 'd': down(*widget, at.x, at.y); break;
            case 'm': move(*widget, at.x, at.y -= 20); break;
            case 'l': move(*widget, at.x -= 20, at.y); break;
            default: up(*widget); break;
            }
        }
        EXPECT_FALSE(m_pManager->IsLive(widget));
        // The freeing handler's event is the last fired.
        const std::string heard = events();
        EXPECT_TRUE(heard.ends_with(std::string("?:") + each.event)) << heard;
        EXPECT_EQ(heard.substr(0, heard.find(each.holderHears ? "holder:WindowDestroy" : "scrolling:WindowDestroy")),
                  each.before);

        if (m_pManager->IsLive(holder))
            m_pManager->DestroyGUIWindow(holder);
        m_pManager->CleanDeadPool();
        events();
    }
}
}
