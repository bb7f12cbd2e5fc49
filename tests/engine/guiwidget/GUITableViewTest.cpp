#include "engine/guiwidget/GUICheckBox.h"
#include "engine/guiwidget/GUITableView.h"

#include "tests/engine/guiwidget/GUIScrollFixture.h"

#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// A view 100 × 200 with two check-box headers of 30; the first section has two cells of 40.
class GUITableViewTest : public GUIScrollFixture
{
protected:
    GUITableViewTest()
    {
        table = makeWidget<GUITableView>("table", "TableView");
        root->AddChildWindow(table, "", -1);
        table->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 200));
    }
    GUICheckBox* header(const std::string& name)
    {
        auto* box = makeWidget<GUICheckBox>(name.c_str(), "CheckBox");
        box->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 30));
        return box;
    }
    GUIWindow* cell(const std::string& name)
    {
        GUIWindow* window = make(name.c_str());
        window->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 100), UDim(0, 40));
        return window;
    }
    void build()
    {
        first = header("h1");
        second = header("h2");
        EXPECT_EQ(table->AddHeader(first), 0);
        table->AddCell(0, cell("c1"));
        table->AddCell(0, cell("c2"));
        EXPECT_EQ(table->AddHeader(second), 1);
    }
    float y(const char* name) const { return table->GetChildByName(name)->GetYPosition().offset; }
    bool shown(const char* name) const { return table->GetChildByName(name)->IsVisible(); }
    // The header touched as a finger does: its check state flips.
    void touch(GUICheckBox* box) { box->TouchUp(Vector2(1, 1), 1); }

    GUITableView* table = nullptr;
    GUICheckBox* first = nullptr;
    GUICheckBox* second = nullptr;
};

TEST_F(GUITableViewTest, HeadersAndOpenCellsStackAndClosedCellsHide)
{
    build();
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        table->LayoutSections();
        EXPECT_EQ(y("h1"), 0.0f);
        EXPECT_EQ(y("c1"), 30.0f);
        EXPECT_EQ(y("c2"), 70.0f);
        EXPECT_EQ(y("h2"), 110.0f);
        EXPECT_EQ(table->GetTotalHeight(), 140.0f);
    }
    touch(first);
    EXPECT_FALSE(table->IsSectionOpen(0));
    EXPECT_FALSE(shown("c1"));
    EXPECT_FALSE(shown("c2"));
    EXPECT_EQ(y("h2"), 30.0f);
    EXPECT_EQ(table->GetTotalHeight(), 60.0f);
    EXPECT_TRUE(table->IsSectionOpen(1)) << "outside radio mode the others keep their state";
    table->SetSectionOpen(0, true);
    EXPECT_TRUE(shown("c1"));
    EXPECT_EQ(y("h2"), 110.0f);
}

TEST_F(GUITableViewTest, InRadioModeOneSectionAtMostIsOpen)
{
    table->SetIsRadio(true);
    build();
    EXPECT_FALSE(table->IsSectionOpen(0));
    EXPECT_FALSE(table->IsSectionOpen(1));
    touch(second);
    EXPECT_TRUE(table->IsSectionOpen(1));
    touch(first);
    EXPECT_TRUE(table->IsSectionOpen(0));
    EXPECT_FALSE(table->IsSectionOpen(1));
    // Touching the open section's header closes it and leaves the others closed.
    touch(first);
    EXPECT_FALSE(table->IsSectionOpen(0));
    EXPECT_FALSE(table->IsSectionOpen(1));
}

TEST_F(GUITableViewTest, BadCellsAndHeadersChangeNothing)
{
    build();
    const std::int32_t children = table->GetChildCount();
    GUIWindow* stray = cell("stray");
    table->AddCell(2, stray);
    table->AddCell(-1, stray);
    table->AddCell(0, nullptr);
    EXPECT_EQ(stray->GetParent(), nullptr);
    EXPECT_EQ(table->GetChildCount(), children);
    EXPECT_EQ(table->GetTotalHeight(), 140.0f);
    // The view's own parent as a cell or a header would close a loop.
    table->AddCell(0, root);
    EXPECT_EQ(table->AddHeader(root), -1);
    EXPECT_EQ(table->GetParent(), root);
    EXPECT_EQ(table->GetSectionCount(), 2);
    // A null header still makes a section.
    EXPECT_EQ(table->AddHeader(nullptr), 2);
    m_pManager->DestroyGUIWindow(stray);
}

TEST_F(GUITableViewTest, WindowsThatLeaveTheirSectionAreForgotten)
{
    build();
    m_pManager->DestroyGUIWindow(table->GetChildByName("c1"));
    m_pManager->DestroyGUIWindow(first);
    m_pManager->CleanDeadPool();
    table->LayoutSections();
    EXPECT_EQ(y("c2"), 0.0f);
    EXPECT_EQ(y("h2"), 40.0f);
    table->ClearAllSections();
    EXPECT_EQ(table->GetSectionCount(), 0);
    EXPECT_EQ(table->GetChildCount(), 0);
    EXPECT_EQ(second->IsDestroy(), true);
}

// A window the view's list refuses (destroyed and waiting for the dead pool, or one the view
// lies below through the parent a script named) is no header or cell either: the view would
// keep it past its end.
TEST_F(GUITableViewTest, WindowsTheViewCannotListAreNoHeadersOrCells)
{
    build();
    GUIWindow* gone = cell("gone");
    GUICheckBox* goneHeader = header("goneHeader");
    m_pManager->DestroyGUIWindow(gone);
    m_pManager->DestroyGUIWindow(goneHeader);
    table->AddCell(0, gone);
    EXPECT_EQ(table->AddHeader(goneHeader), -1);
    // The view names the cell as its parent while the root lists it.
    GUIWindow* above = cell("above");
    root->AddChildWindow(above, "", -1);
    table->SetParent(above);
    table->AddCell(1, above);
    table->SetParent(root);
    m_pManager->CleanDeadPool();
    table->LayoutSections();
    EXPECT_EQ(table->GetSectionCount(), 2);
    EXPECT_EQ(table->GetTotalHeight(), 140.0f);
    EXPECT_EQ(above->GetParent(), root);
}

TEST_F(GUITableViewTest, AShortTableCannotScroll)
{
    build();
    recordScroll(*table);
    down(*table, 50, 150);
    move(*table, 50, 110);
    EXPECT_EQ(table->GetScrollOffset(), -40.0f);
    EXPECT_EQ(y("h1"), -40.0f);
    up(*table);
    for (int i = 0; i < 60; ++i)
        table->UpdateSelf(16);
    EXPECT_EQ(table->GetScrollOffset(), 0.0f);
    EXPECT_EQ(y("h1"), 0.0f);
    EXPECT_EQ(y("h2"), 110.0f);
    // Every frame reports the offset, at rest too.
    scrolled.clear();
    table->UpdateSelf(16);
    EXPECT_EQ(scrolled, (std::vector<float>{0}));
}
}
