/*
 * Stacks sections, each an optional header above its cells, in one vertical column that scrolls by
 * touch. A header's check-state event opens or closes its section. Touch moves and UpdateSelf take
 * a new offset from m_scroller into m_scrollOffset, and LayoutSections then places the windows
 * from it and recomputes m_totalHeight. Sections hold only windows that were also added as
 * children of the view, and RemoveChild keeps the two in agreement.
 */
#include "engine/guiwidget/GUITableView.h"

#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIScrollHelpers.h"
#include "engine/guiwidget/GUIWidgetEvents.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/TouchEventWatch.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace ZEPH
{
GUITableView::GUITableView(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
    , m_scroller(this)
{
    SetClipChild(true);
}

GUITableView::~GUITableView()
{
    // The handlers capture this view, so they are cut here in case a header outlives it.
    for (Section& section : m_sections)
        if (section.toggle)
            section.toggle->disconnect();
}

bool GUITableView::RefusedAsChild(const GUIWindow* window, const char* what) const
{
    if (window != this && !IsAncestor(window))
        return false;
    ZEPH_LOG_ERROR("GUITableView %s: %s %s holds the view and cannot be its %s", GetName().c_str(), what,
                   window->GetName().c_str(), what);
    return true;
}

// Returns the new section's index, so 2 when two exist already, or -1 when the header is refused.
// A null header makes a section of cells alone.
std::int32_t GUITableView::AddHeader(GUIWindow* header)
{
    if (header != nullptr && RefusedAsChild(header, "header"))
        return -1;
    // Added first: leaving another section of this view takes it out of that one. Only a listed
    // window is held: leaving the list is how the view hears of its end.
    if (header != nullptr && !AddChildWindow(header, GUIString(), -1))
        return -1;
    Section section;
    section.open = !m_bRadio;
    if (header != nullptr)
    {
        section.header = header;
        section.toggle = header->subscribeEvent(WidgetEvent::CheckStateChanged,
                                                [this, header](EventArgs&) { return OnHeaderToggled(header); });
    }
    m_sections.push_back(std::move(section));
    LayoutSections();
    return GetSectionCount() - 1;
}

void GUITableView::AddCell(std::int32_t sectionIndex, GUIWindow* cell)
{
    if (sectionIndex < 0 || sectionIndex >= GetSectionCount() || cell == nullptr || RefusedAsChild(cell, "cell"))
        return;
    if (!AddChildWindow(cell, GUIString(), -1))
        return;
    // The index still holds after AddChildWindow: RemoveChild empties sections but does not erase
    // them.
    m_sections[static_cast<std::size_t>(sectionIndex)].cells.push_back(cell);
    LayoutSections();
}

void GUITableView::ClearAllSections()
{
    // Taken out first: each destroyed window leaves the view through RemoveChild.
    std::vector<Section> sections = std::move(m_sections);
    m_sections.clear();
    GUIWindowManager* manager = GUIWindowManager::Instance();
    for (Section& section : sections)
    {
        // RemoveChild no longer finds these sections, so the connection is cut here, before the
        // header is destroyed.
        if (section.toggle)
            section.toggle->disconnect();
        if (manager == nullptr)
            continue;
        if (section.header != nullptr)
            manager->DestroyGUIWindow(section.header);
        for (GUIWindow* cell : section.cells)
            manager->DestroyGUIWindow(cell);
    }
}

// A section that loses its header stays in the list, so the indexes of the others hold. The gap
// closes at the next layout.
void GUITableView::RemoveChild(GUIWindow* child)
{
    for (Section& section : m_sections)
    {
        if (section.header == child)
        {
            if (section.toggle)
                section.toggle->disconnect();
            section.toggle = GUIEvent::Connection();
            section.header = nullptr;
        }
        std::erase(section.cells, child);
    }
    GUIWindow::RemoveChild(child);
}

void GUITableView::SetSectionOpen(std::int32_t index, bool open)
{
    if (index < 0 || index >= GetSectionCount())
        return;
    m_sections[static_cast<std::size_t>(index)].open = open;
    LayoutSections();
}

bool GUITableView::IsSectionOpen(std::int32_t index) const
{
    return index >= 0 && index < GetSectionCount() && m_sections[static_cast<std::size_t>(index)].open;
}

bool GUITableView::OnHeaderToggled(const GUIWindow* header)
{
    // In radio mode a toggle of B while A is open closes A and opens B; toggling B again leaves
    // both closed.
    for (Section& section : m_sections)
        if (m_bRadio)
            section.open = section.header == header && !section.open;
        else if (section.header == header)
            section.open = !section.open;
    LayoutSections();
    return true;
}

void GUITableView::LayoutSections()
{
    m_totalHeight = 0.0f;
    // Positions start at the scroll offset, the total height does not: with offset -30, a header
    // of 40 and two open cells of 50, the header sits at -30, the cells at 10 and 60, and the
    // total is 140.
    float y = m_scrollOffset;
    for (const Section& section : m_sections)
    {
        if (section.header != nullptr)
        {
            placeAlong(*section.header, false, y);
            y += section.header->GetPixelSize().y;
            m_totalHeight += section.header->GetPixelSize().y;
        }
        for (GUIWindow* cell : section.cells)
        {
            cell->SetVisible(section.open);
            if (!section.open)
                continue;
            placeAlong(*cell, false, y);
            y += cell->GetPixelSize().y;
            m_totalHeight += cell->GetPixelSize().y;
        }
    }
}

bool GUITableView::TouchDown(const Vector2& position, std::uint64_t /*touchId*/)
{
    m_scroller.OnTouchDown(position);
    return true;
}

bool GUITableView::TouchMove(const Vector2& position, std::uint64_t /*touchId*/)
{
    const TouchEventWatch watch(this);
    const float offset = m_scroller.OnTouchMove(position, ScrollLimit());
    // The move may end this view, so the result stays in a local until the watch confirms that the
    // members still exist.
    if (!watch.windowStands())
        return true;
    m_scrollOffset = offset;
    LayoutSections();
    return true;
}

bool GUITableView::TouchUp(const Vector2& /*position*/, std::uint64_t /*touchId*/)
{
    m_scroller.OnTouchUp();
    return true;
}

bool GUITableView::MotionRelease(std::uint64_t /*touchId*/)
{
    m_scroller.OnMotionRelease();
    return true;
}

void GUITableView::UpdateSelf(std::uint32_t elapsed)
{
    GUIWindow::UpdateSelf(elapsed);
    m_scrollOffset = m_scroller.Update(static_cast<float>(elapsed), ScrollLimit());
    fireScrollMoveChange(*this, m_scrollOffset);
    // Laid out at each update, which also picks up windows removed or resized since.
    LayoutSections();
}
}
