#pragma once

#include "engine/gui/GUIEvent.h"
#include "engine/guiwindow/GUIDragScroller.h"
#include "engine/guiwindow/GUIWindow.h"

#include <vector>

namespace ZEPH
{
// A vertically scrolling list of collapsible sections: each has an optional header window and
// cell windows, all of them the view's children. A header's "CheckStateChanged" opens or closes
// its section; in radio mode opening one closes the others. Fires no touch events of its own
// and passes no touch to its parent; "ScrollMoveChange" comes on every frame.
class GUITableView : public GUIWindow
{
public:
    GUITableView(const GUIWindowType& type, const GUIString& name);
    ~GUITableView() override;

    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;
    // A header or a cell that leaves the view, destroyed too, leaves its section.
    void RemoveChild(GUIWindow* child) override;

    // A new section, open unless in radio mode; its index. A null header still makes one; the
    // view itself, one of its ancestors or a header its list refuses makes none (-1).
    std::int32_t AddHeader(GUIWindow* header);
    // A section past the last or a null cell changes nothing.
    void AddCell(std::int32_t sectionIndex, GUIWindow* cell);
    // Every header and cell destroyed through the window manager.
    void ClearAllSections();
    std::int32_t GetSectionCount() const { return static_cast<std::int32_t>(m_sections.size()); }
    void SetSectionOpen(std::int32_t index, bool open);
    bool IsSectionOpen(std::int32_t index) const;
    // Sections added later start closed; those there keep their state.
    void SetIsRadio(bool radio) { m_bRadio = radio; }
    // Headers and the cells of open sections one under the other from the scroll offset; the
    // cells of closed sections hidden.
    void LayoutSections();
    float GetTotalHeight() const { return m_totalHeight; }
    float GetScrollOffset() const { return m_scrollOffset; }

private:
    struct Section
    {
        GUIWindow* header = nullptr;
        std::vector<GUIWindow*> cells;
        bool open = false;
        GUIEvent::Connection toggle;
    };

    bool OnHeaderToggled(const GUIWindow* header);
    bool RefusedAsChild(const GUIWindow* window, const char* what) const;
    float ScrollLimit() const { return GetPixelSize().y - m_totalHeight; }

    std::vector<Section> m_sections;
    float m_totalHeight = 0.0f;
    float m_scrollOffset = 0.0f;
    GUIDragScroller m_scroller;
    bool m_bRadio = false;
};
}
