#pragma once

#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/guiwindow/GUIDragScroller.h"
#include "engine/guiwindow/GUIWindow.h"

#include <cstdint>

namespace ZEPH
{
// Items of equal size in rows of a fixed number of columns inside a container child, scrolled
// by the finger along each enabled direction (vertical unless "HoriScrollEnable" says
// otherwise), the rows shifted by the alignment, and the items outside the view hidden so they
// cost no drawing. The items are scripts' windows; the grid owns only their placement.
class GUIGridView : public GUIWindow
{
public:
    enum ItemAlign : std::int32_t { ItemLeft = 0, ItemCentre = 1, ItemRight = 2 };

    GUIGridView(const GUIWindowType& type, const GUIString& name);
    ~GUIGridView() override = default;

    void OnSized() override;
    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;
    virtual void ResetPos();
    virtual void SetOffset(float horizontal, float vertical);

    // Items. Without direct placement, or for an insertion, a full layout runs.
    void AddItem(GUIWindow* window);
    void AddItem1(GUIWindow* window, std::int32_t index);
    void RemoveItem(GUIWindow* window, bool destroy);
    // Destroys every item; no layout.
    void RemoveAllItems();
    GUIWindow* GetItem(std::int32_t index) const;
    std::int32_t GetItemCount() const;
    std::int64_t GetRowSize() const { return m_nColumns; }
    // Made when missing.
    GUIWindow* getContainerWindow();
    // Columns of 0 or fewer leave everything as it is.
    void InitConfig(float horizontalGap, float verticalGap, std::int64_t columns);
    void SetItemAlignment(std::int32_t alignment);
    std::int32_t GetItemAlignment() const { return m_nItemAlignment; }

    // Offsets of each enabled direction, each call followed by a layout.
    void AddPosOffset(float delta);
    void SetScrollOffset(float offset);
    float GetScrollOffset() const { return m_bVertScroll ? m_fVertOffset : m_fHoriOffset; }
    float GetVScrollOffset() const { return m_vertScroller.getPosition(); }
    float GetHScrollOffset() const { return m_horiScroller.getPosition(); }
    float GetMinScrollOffset() const;
    float GetVInterval() const { return m_fVertGap; }
    float GetHInterval() const { return m_fHoriGap; }
    void ResetScroll();
    void GoLastScroll();

    void SetMoveAble(bool enable) { m_bDragEnabled = enable; }
    void SetvScorllMoveAble(bool enable) { m_bVertScroll = enable; }
    void SethScorllMoveAble(bool enable) { m_bHoriScroll = enable; }
    bool IsVertScroll() const { return m_bVertScroll; }
    bool IsHoriScroll() const { return m_bHoriScroll; }
    void SetMoveByParent(bool byParent) { m_bMoveByParent = byParent; }
    void SetAutoColumnCount(bool automatic) { m_bAutoColumns = automatic; }
    // Direct placement: AddItem positions only the new item.
    void HasItemHidden(bool direct) { m_bDirectPlacement = direct; }
    void SetVirtualListOffset(float offset) { m_fVirtualListOffset = offset; }
    float GetVirtualListOffset() const { return m_fVirtualListOffset; }
    // Items outside the view are then left shown by the layout.
    void EnableVirtualList() { m_bVirtualList = true; }
    float GetContentWidth() const { return m_fContentWidth; }
    float GetContentHeight() const { return m_fContentHeight; }

    void Layout();

private:
    GUIWindow* container() const { return m_container.get(); }
    float vertLimit() const { return GetPixelSize().y - m_fContentHeight; }
    float horiLimit() const { return GetPixelSize().x - m_fContentWidth; }
    // The gaps from their shares of the design size, on the GUI system's screen.
    void ApplyGapRatios();
    void SetScrollDirection(bool vertical)
    {
        m_bVertScroll = vertical;
        m_bHoriScroll = !vertical;
    }
    // Calls step(offset, scroller, limit) for each enabled direction, vertical first; with both
    // on, one finger pans both axes, and the two scrollers take the drag capture for the grid
    // alone, so the GUI system still sees one owner.
    template <typename Step> void ForEachEnabledDirection(Step step);
    // Moves each enabled direction's offset and its scroller's position, given the direction's
    // scroll limit, then lays out; with both directions off only the layout runs.
    template <typename Move> void MoveEnabledOffsets(Move move);

    GUIWindowRef m_container;
    GUIDragScroller m_vertScroller{this};
    GUIDragScroller m_horiScroller{this};
    float m_fContentHeight = 0.0f;
    float m_fContentWidth = 0.0f;
    float m_fVertOffset = 0.0f;
    float m_fHoriOffset = 0.0f;
    float m_fHoriGap = 0.0f;
    float m_fVertGap = 0.0f;
    float m_fHoriGapRatio = 0.0f;
    float m_fVertGapRatio = 0.0f;
    float m_fDesignWidth = 1280.0f;
    float m_fDesignHeight = 720.0f;
    float m_fVirtualListOffset = 0.0f;
    std::int64_t m_nColumns = 1;
    std::int32_t m_nItemAlignment = ItemLeft;
    bool m_bVertScroll = true;
    bool m_bHoriScroll = false;
    bool m_bDirectPlacement = true;
    bool m_bDragEnabled = true;
    bool m_bAutoColumns = true;
    bool m_bMoveByParent = false;
    bool m_bVirtualList = false;
};
}
