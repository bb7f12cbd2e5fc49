/*
 * Compares two ways of finding the window under a point: GUISystem's hit list and a walk down the
 * tree with GetTargetChildAtPosition. The fixture grows a random tree below a fixed root, edit()
 * makes one random change, points() picks positions where a difference would show, and
 * expectListAnswersAsTheWalk() puts both questions for them. The windows vector holds the root at
 * index 0 and live windows behind it, because the random pickers index straight into it. The
 * generator is seeded afresh for each tree, so a failure's trace names the seed and the edit that
 * led to it. A second test pins down when the list is built and for which root.
 */
#include "engine/gui/GUISystem.h"
#include "engine/guiwindow/GUIWindowFactory.h"

#include "tests/engine/guiwindow/GUIWindowFixture.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A window whose hit depends on more than its rectangle: the list must ask it.
class CheckeredWindow : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
    // Cuts the plane into cells of 7 units and is hit in those whose column and row add up to an
    // even number. At (8, 3) the sum is 1 + 0, a miss inside the rectangle; at (8, 8) it is 1 + 1,
    // a hit. The cast and the division both cut towards zero, so the cells next to the axes reach
    // across to the negative side.
    bool IsHit(const Vector2& position) const override
    {
        return GUIWindow::IsHit(position) && (static_cast<int>(position.x) / 7 + static_cast<int>(position.y) / 7) % 2 == 0;
    }
};

// A class that keeps the base's test and says so.
class DeclaredWindow : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
};

// A class that keeps the base's test without saying so: its windows are asked.
class UndeclaredWindow : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
};

// The factory is a singleton that the fixture's constructor reaches once per test, so a type name
// already in the registry is left as it is.
template <typename T>
void registerClass(const char* typeName)
{
    GUIWindowFactory& factory = GUIWindowFactory::Instance();
    if (factory.registry().count(GUIWindowType(typeName)) == 0)
        factory.registerWindowType(GUIWindowType(typeName), [](const GUIWindowType& type, const GUIString& name) {
            // The cast makes the lambda return GUIWindow* whatever T is.
            return static_cast<GUIWindow*>(new T(type, name));
        });
}

// Repeated names act as weights for the random pick: of eight entries three are DefaultWindow, two
// are List and each test class has one.
constexpr const char* WindowTypes[] = {"DefaultWindow", "DefaultWindow", "List",          "TestCheckered",
                                       "TestDeclared",  "DefaultWindow", "TestUndeclared", "List"};

// Random trees under a 960 × 640 root, searched through the GUI system and by walking the tree:
// the two must name the same window at every point, through every kind of change.
class GUISystemHitList : public GUIWindowFixture
{
protected:
    // The types are registered before addWindow() can ask for them by name, and the root is the
    // first window pushed, which anyBelowRoot() relies on.
    GUISystemHitList()
    {
        registerStandIn(GUIWindowTypes::List);
        registerClass<CheckeredWindow>("TestCheckered");
        registerClass<DeclaredWindow>("TestDeclared");
        registerClass<UndeclaredWindow>("TestUndeclared");
        GUIWindow::DeclareRectangleHit<DeclaredWindow>();
        m_pSystem = Singleton<GUISystem>::create();
        root = make("root");
        root->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
        m_pSystem->SetRootWindow(root);
        windows.push_back(root);
    }
    // This body runs before the base fixture's destructor, so the system lets go of the root and
    // is gone while the base's members still exist.
    ~GUISystemHitList() override
    {
        m_pSystem->SetRootWindow(nullptr);
        Singleton<GUISystem>::destroy();
    }

    // An empty or inverted range returns its low end, as the standard distribution must not be
    // given low above high. A pierce area from 100 to 90 leads points() to ask for uniform(98,
    // 92), which gives 98.
    float uniform(float low, float high)
    {
        return low < high ? std::uniform_real_distribution<float>(low, high)(random) : low;
    }
    // The distribution includes both ends, hence count - 1: below(3) gives 0, 1 or 2. The count
    // must be at least 1.
    int below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random); }
    GUIWindow* anyWindow() { return windows[static_cast<std::size_t>(below(static_cast<int>(windows.size())))]; }
    // Index 0 is the root and is skipped, so at least one other window must exist.
    GUIWindow* anyBelowRoot() { return windows[1 + static_cast<std::size_t>(below(static_cast<int>(windows.size()) - 1))]; }

    // One window in five gets an area relative to its parent, so that it changes with the parent;
    // the others get fixed offsets that can start up to 40 units before the parent's corner. Of
    // those, about one in ten has no width and one in ten no height, giving empty rectangles.
    void placeRandomly(GUIWindow* window)
    {
        const float width = chance(0.1) ? 0.0f : uniform(1, 250);
        const float height = chance(0.1) ? 0.0f : uniform(1, 200);
        if (chance(0.2))
            window->SetArea(UDim(uniform(-0.2f, 0.8f), 0), UDim(uniform(-0.2f, 0.8f), 0), UDim(uniform(0, 1), 0),
                            UDim(uniform(0, 1), 0));
        else
            window->SetArea(UDim(0, uniform(-40, 300)), UDim(0, uniform(-40, 300)), UDim(0, width), UDim(0, height));
    }
    // The size is drawn from -10 to 120, so some areas are inverted: x = 50 with a draw of -10
    // gives a right side of 40. The corner may lie up to 20 units outside the window.
    void setPierceRandomly(GUIWindow* window)
    {
        const Rect rect = window->GetUnclippedOuterRect();
        const float x = uniform(rect.left - 20, rect.right);
        const float y = uniform(rect.top - 20, rect.bottom);
        window->setPierceArea(Rect(x, y, x + uniform(-10, 120), y + uniform(-10, 120)));
    }
    void addWindow()
    {
        // Drawn before the new window joins the vector, so it cannot become its own parent.
        GUIWindow* parent = anyWindow();
        // The counter is not reset between seeds, so no two windows of a run share a name.
        GUIWindow* window = make(("w" + std::to_string(made++)).c_str(), WindowTypes[below(std::size(WindowTypes))]);
        // One of three neighbouring levels, from one below the default to one above it, so that
        // siblings are ordered by level as well as by insertion.
        window->SetLevel(GUIWindow::DefaultLevel + below(3) - 1);
        parent->AddChildWindow(window, "", -1);
        placeRandomly(window);
        window->SetVisible(!chance(0.12));
        window->SetTouchable(!chance(0.3));
        window->SetTouchPierce(chance(0.08));
        window->SetClipChild(chance(0.3));
        window->setEnabled(!chance(0.12));
        if (chance(0.15))
            setPierceRandomly(window);
        windows.push_back(window);
    }
    void destroy(GUIWindow* window)
    {
        m_pManager->DestroyGUIWindow(window);
        if (focus != nullptr && focus->IsDestroy())
            focus = nullptr;
        // Reads every window, so it has to run before the dead pool is cleaned. The sweep covers
        // the whole vector, so windows that went down together with this one leave it too.
        std::erase_if(windows, [](const GUIWindow* each) { return each->IsDestroy(); });
        // Freed at once, so that a list still pointing at it shows under the sanitizer.
        m_pManager->CleanDeadPool();
    }

    // One random change of what the search could see.
    void edit()
    {
        // Mostly a window some touch reaches, where a change shows.
        GUIWindow* window = root->GetTargetChildAtPosition(Vector2(uniform(0, 960), uniform(0, 640)));
        // The search cannot return a hidden window, so this random pick is what gives such windows
        // a chance to be changed back.
        if (window == nullptr || chance(0.3))
            window = anyBelowRoot();
        focus = window;
        // Fifteen draws for fourteen cases: 14 lands in the default, so one edit in fifteen adds
        // or destroys a window.
        switch (below(15))
        {
        case 0: window->SetVisible(!window->IsVisible()); break;
        case 1: window->SetTouchable(!window->IsTouchable()); break;
        case 2: window->SetTouchPierce(!window->IsTouchPierce()); break;
        case 3: window->SetClipChild(!window->IsClipChild()); break;
        case 4: window->setEnabled(!window->IsEnabled()); break;
        case 5: setPierceRandomly(window); break;
        // The selected window moves only if the draw hits the root; otherwise a random window
        // below the root does.
        case 6: placeRandomly(anyWindow() == root ? window : anyBelowRoot()); break;
        // The property takes the value as text, a second way to the same state as case 1.
        case 7: window->SetProperty("Touchable", window->IsTouchable() ? "false" : "true"); break;
        case 8: window->SetProperty("ClipChild", window->IsClipChild() ? "false" : "true"); break;
        case 9: chance(0.5) ? window->MoveFront() : window->MoveBack(); break;
        case 10: chance(0.5) ? window->ShowOnTop() : window->SetLevel(GUIWindow::DefaultLevel + below(3) - 1); break;
        case 11:
        {
            // Under another parent, never its own descendant.
            GUIWindow* parent = anyWindow();
            if (parent != window && !parent->IsAncestor(window))
                parent->AddChildWindow(window, "", -1);
            break;
        }
        case 12:
            if (GUIWindow* parent = window->GetParent())
            {
                // Half the time the window stays a child that is missing from the draw list. A
                // later edit can pick it again and remove it a second time.
                parent->RemoveWindowFromDrawList(window);
                if (chance(0.5))
                    parent->AddWindowToDrawList(window, chance(0.5));
            }
            break;
        // Gives a margin of -3, 0 or 3, so it can also shrink.
        case 13: m_pSystem->setHitTestOffset(static_cast<float>(below(3) * 3 - 3)); break;
        default:
            // The root counts here: eleven entries are the root and ten others.
            if (windows.size() > 10)
                destroy(window);
            else
                addWindow();
            break;
        }
    }

    // Gives 270 points, 150 over and around the screen and 4 for each of 30 rectangles, plus 80
    // more when a window has just been changed. The local vector hides the member of the same
    // name.
    std::vector<Vector2> points()
    {
        std::vector<Vector2> made;
        for (int i = 0; i < 150; ++i)
            made.emplace_back(uniform(-60, 1000), uniform(-60, 700));
        // On the edges, where half-open tests and the margin decide.
        const float margin = m_pSystem->getHitTestOffset();
        for (int i = 0; i < 30; ++i)
        {
            const Rect rect = anyBelowRoot()->GetUnclippedOuterRect();
            made.emplace_back(rect.left, rect.top);
            made.emplace_back(rect.right, rect.bottom);
            // The largest floats below the right and bottom sides: still inside a half-open
            // rectangle, while the point before it, on the sides themselves, is outside.
            made.emplace_back(std::nextafter(rect.right, -1e9f), std::nextafter(rect.bottom, -1e9f));
            made.emplace_back(rect.left - margin, rect.bottom + margin);
        }
        // Where the last change shows: inside the window changed and its pierce area.
        if (focus != nullptr)
            for (const Rect& rect : {focus->GetUnclippedOuterRect(), focus->getPierceArea()})
                for (int i = 0; i < 40; ++i)
                    made.emplace_back(uniform(rect.left - 2, rect.right + 2), uniform(rect.top - 2, rect.bottom + 2));
        return made;
    }

    // Asks the system first, so that the list is not helped by rectangles the walk computed.
    void expectListAnswersAsTheWalk(const std::string& what)
    {
        SCOPED_TRACE(what);
        for (const Vector2& point : points())
        {
            // The first question after a change may be answered by walking; from the next one on
            // the list is in use, so nearly every point tests it.
            GUIWindow* listed = m_pSystem->GetTargetGUIWindow(point);
            GUIWindow* walked = root->GetTargetChildAtPosition(point);
            // A failed assertion leaves this helper only, and the calling test goes on to its next
            // edit.
            ASSERT_EQ(listed, walked) << "at " << point.x << ", " << point.y << ": "
                                      << (listed != nullptr ? listed->GetName().c_str() : "none") << " against "
                                      << (walked != nullptr ? walked->GetName().c_str() : "none");
            hits += walked != nullptr ? 1 : 0;
            ++asked;
        }
        // The answers came from the list, not from walking.
        ASSERT_TRUE(m_pSystem->GetHitList().IsBuiltFrom(root->GetHitListSource()));
    }

    GUISystem* m_pSystem = nullptr;
    GUIWindow* root = nullptr;
    std::vector<GUIWindow*> windows;
    GUIWindow* focus = nullptr;
    std::mt19937 random;
    int made = 0;
    // Summed over all seeds, for the check at the end of the test that the points were a fair mix.
    int hits = 0;
    int asked = 0;
};

TEST_F(GUISystemHitList, AnswersAsTheTreeWalkOverRandomTreesAndEdits)
{
    // Each seed compares once after building its 70 windows and once after each of 60 edits, which
    // makes 30 × 61 = 1830 comparisons.
    for (std::uint32_t seed = 1; seed <= 30; ++seed)
    {
        random.seed(seed);
        // Destroys from the back until the root alone is left, so the next seed starts from an
        // empty tree.
        while (windows.size() > 1)
            destroy(windows.back());
        // Also undoes the margin that the last seed's edits left behind. Seeds 3, 6 and so on to
        // 30 start with 4, the others with 0.
        m_pSystem->setHitTestOffset(seed % 3 == 0 ? 4.0f : 0.0f);
        for (int i = 0; i < 70; ++i)
            addWindow();
        expectListAnswersAsTheWalk("seed " + std::to_string(seed));
        for (int step = 0; step < 60; ++step)
        {
            edit();
            expectListAnswersAsTheWalk("seed " + std::to_string(seed) + " edit " + std::to_string(step));
        }
    }
    // Not a search over empty screens.
    EXPECT_GT(hits, asked / 20);
    EXPECT_LT(hits, asked);
}

TEST_F(GUISystemHitList, IsRebuiltOnlyForATreeThatStaysAsItIs)
{
    GUIWindow* button = makeChild(root, "button", 10, 10, 50, 50);
    // The first question after a change walks; the next builds the list.
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, 20)), button);
    EXPECT_FALSE(m_pSystem->GetHitList().IsBuiltFrom(root->GetHitListSource()));
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, 20)), button);
    EXPECT_TRUE(m_pSystem->GetHitList().IsBuiltFrom(root->GetHitListSource()));
    // The button is the one entry; the root is not in its own list.
    EXPECT_EQ(m_pSystem->GetHitList().GetEntryCount(), 1u);
    // Positions no rectangle can hold are walked.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(nan, 20)), nullptr);
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, infinity)), nullptr);
    // Another root is another source.
    GUIWindow* other = make("other");
    other->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 960), UDim(0, 640));
    // Nothing inside either tree changes here, yet the list built for the old root must not
    // answer. It takes two questions again: the first walks, the second builds a list that is
    // empty, since this root has no children.
    m_pSystem->SetRootWindow(other);
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, 20)), nullptr);
    EXPECT_EQ(m_pSystem->GetTargetGUIWindow(Vector2(20, 20)), nullptr);
    EXPECT_EQ(m_pSystem->GetHitList().GetEntryCount(), 0u);
    m_pSystem->SetRootWindow(root);
}
}
