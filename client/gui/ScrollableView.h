#pragma once

#include "engine/memory/AllocatedObject.h"

#include <CEGUI/EnumTextPropertyHelper.h>
#include <CEGUI/Vector.h>
#include <CEGUI/widgets/ScrollablePane.h>

#include <cstdint>
#include <memory>

namespace CEGUI
{
// A scrollable pane for touch-style scrolling: the content is dragged with the finger or the
// left button, keeps moving after a quick flick, may be pulled past its edges and spring back
// (Elastic) or be left unbounded (Unrestricted). The pane's scroll bars keep the positions; the
// drag scroller computes how far to move them. Main thread only.
class ScrollableView : public ScrollablePane
{
public:
    static const String WidgetTypeName;

    enum ScrollableViewRestrictType : std::int32_t
    {
        Clamped = 0,
        Elastic = 1,
        Unrestricted = 2,
    };

    // The physics in content offsets (the negatives of scroll positions), per axis: minimum is
    // -(document - page), or 0 where the content fits; the range at rest is [minimum, 0].
    class DragScroller : public ZEPH::AllocatedObject<>
    {
    public:
        // A press at point at now (the engine timer's milliseconds).
        void beginDrag(const Vector2f& point, std::uint32_t now);
        // The offset change of a move to point; (0, 0) unless pressed and the pointer moved the
        // drag step from the last applied point (small moves add up).
        Vector2f dragTo(const Vector2f& point, const Vector2f& minimum, const Vector2f& current);
        // The release at point: a flick within the time limit starts inertia.
        void endDrag(const Vector2f& point, std::uint32_t now);
        // The offset change of a pulse of elapsed milliseconds: the spring-back, the inertia.
        Vector2f update(float elapsed, const Vector2f& minimum, const Vector2f& current);
        // The change bounded per axis by the restrict type and the state.
        Vector2f constrainDelta(const Vector2f& minimum, const Vector2f& current, const Vector2f& delta) const;

        void setReboundTime(float seconds) { m_fReboundTime = seconds; }
        void setInertiaRate(float rate) { m_fInertiaRate = rate; }
        void setRestrictType(std::int32_t type) { m_nRestrictType = type; }

        bool isPressed() const { return m_bPressed; }
        bool isInertiaActive() const { return m_bInertiaActive; }
        bool isRebounding() const { return m_bRebounding; }
        const Vector2f& getVelocity() const { return m_velocity; }

    private:
        float boundOf(float minimum, float current, float next) const;

        std::uint32_t m_nPressTime = 0;
        bool m_bInertiaActive = false;
        Vector2f m_velocity{0.0f, 0.0f};
        Vector2f m_pressPoint{0.0f, 0.0f};
        bool m_bPressed = false;
        Vector2f m_lastPoint{0.0f, 0.0f};
        bool m_bRebounding = false;
        Vector2f m_deceleration{0.0f, 0.0f};
        float m_fFlickTimeLimit = 300.0f;
        float m_fDragStep = 10.0f;
        float m_fElasticOverscroll = 100.0f;
        float m_fReboundTime = 1.0f;
        float m_fInertiaRate = 0.5f;
        std::int32_t m_nRestrictType = 0;
    };

    ScrollableView(const String& type, const String& name);
    ~ScrollableView() override;
    ScrollableView(const ScrollableView&) = delete;
    ScrollableView& operator=(const ScrollableView&) = delete;

    bool isMoveAble() const { return d_slideEnabled; }
    void setMoveAble(bool enabled) { d_slideEnabled = enabled; }
    bool isMoveVerticalAble() const { return d_verticalMovable; }
    void setMoveVerticalAble(bool movable);
    bool isMoveHorizontalAble() const { return d_horizontalMovable; }
    void setMoveHorizontalAble(bool movable);
    float getSlideSpeed() const { return d_slideSpeed; }
    void setSlideSpeed(float speed) { d_slideSpeed = speed; }
    float getReboundTime() const { return d_reboundTime; }
    void setReboundTime(float seconds);
    float getInertiaRate() const { return d_inertiaRate; }
    void setInertiaRate(float rate);
    ScrollableViewRestrictType getScrollRestrictType() const { return d_restrictType; }
    // The type in force: the scroller's copy and the bars' clamping (on only for Clamped).
    void setScrollRestrictType(ScrollableViewRestrictType type);
    // The ScrollRestrictType property's own value, which setScrollRestrictType leaves alone.
    ScrollableViewRestrictType getPropertyRestrictType() const { return d_propertyRestrictType; }
    void setPropertyRestrictType(ScrollableViewRestrictType type);
    String getScrollableViewBackgroundImage() const;
    void setScrollableViewBackgroundImage(const String& image);

    const DragScroller& getDragScroller() const { return *d_dragScroller; }

    bool isTouchTarget() const override { return true; }
    // The content's children go; the bars and the container stay.
    void cleanupChildren() override;
    void endInitialisation() override;

protected:
    void onClippingChanged(WindowEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    // The elapsed time is the GUI pulse, in milliseconds.
    void updateSelf(float elapsed) override;

private:
    Vector2f localPoint(const Vector2f& screen) const;
    // Current and minimum offsets from the bars.
    void offsets(Vector2f& minimum, Vector2f& current) const;
    void moveBars(const Vector2f& change);
    void addProperties();

    ScrollableViewRestrictType d_propertyRestrictType = Clamped;
    bool d_slideEnabled = true;
    bool d_verticalMovable = true;
    bool d_horizontalMovable = true;
    float d_slideSpeed = 1.0f;
    float d_reboundTime = 1.0f;
    float d_inertiaRate = 0.5f;
    ScrollableViewRestrictType d_restrictType = Clamped;
    std::unique_ptr<DragScroller> d_dragScroller;
};

struct ScrollableViewRestrictTypeTexts
{
    static const char* const typeName;
    static const char* const texts[];
    static const int count = 3;
};

template <>
class PropertyHelper<ScrollableView::ScrollableViewRestrictType>
    : public EnumTextPropertyHelper<ScrollableView::ScrollableViewRestrictType, ScrollableViewRestrictTypeTexts>
{
};
}
