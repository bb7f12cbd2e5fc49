#pragma once

#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/guiwindow/GUIDragScroller.h"
#include "engine/guiwindow/GUIWindow.h"

#include <array>

namespace ZEPH
{
// A clipping viewport whose content, a scrolled container, the finger scrolls in both axes,
// each with its own scroller and its own switch; the vertical axis is handled first. Each axis's
// offset is the container's position on it, within pane size - container size to 0.
class GUIScrollablePane : public GUIWindow
{
public:
    GUIScrollablePane(const GUIWindowType& type, const GUIString& name);
    ~GUIScrollablePane() override = default;

    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;

    // A "ScrolledContainer" named after the pane, made when missing; not touchable, at offset 0.
    void InitializeContainer();
    // Into the container, drawn with the pane's choice of the action matrix.
    void AddItem(GUIWindow* window);
    void ClearAllItem();
    void InitializePos();
    // Held within the axis's scroll range.
    void SetHoriScrollOffset(float offset);
    void SetVertScrollOffset(float offset);
    float GetHoriScrollOffset() const { return m_horizontal.getPosition(); }
    float GetVertScrollOffset() const { return m_vertical.getPosition(); }
    GUIWindow* GetContainer() const;
    void SetHoriScrollEnable(bool enable) { m_bHoriScrollEnable = enable; }
    void SetVertScrollEnable(bool enable) { m_bVertScrollEnable = enable; }
    bool IsHoriScrollEnable() const { return m_bHoriScrollEnable; }
    bool IsVertScrollEnable() const { return m_bVertScrollEnable; }

private:
    // One axis: its scroller, its switch, and the lower end of its range for the container.
    struct Axis
    {
        GUIDragScroller& scroller;
        bool enabled;
        bool horizontal;
    };
    // Vertical first.
    std::array<Axis, 2> Axes() { return {{{m_vertical, m_bVertScrollEnable, false}, {m_horizontal, m_bHoriScrollEnable, true}}}; }
    float Limit(const GUIWindow& container, bool horizontal) const;

    // The container is found through its handle, so one destroyed by a script is never touched.
    GUIWindowRef m_container;
    GUIDragScroller m_horizontal;
    GUIDragScroller m_vertical;
    bool m_bHoriScrollEnable = true;
    bool m_bVertScrollEnable = true;
};
}
