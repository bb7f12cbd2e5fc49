#pragma once

#include "engine/guiwidget/GUIWindowRef.h"
#include "engine/guiwindow/GUIDragScroller.h"
#include "engine/guiwindow/GUIWindow.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
// Pages side by side, one shown at a time, turned by a horizontal swipe and snapped into place
// by a slide of fixed speed; a page can also be slid vertically inside the view. Only the
// current page and one neighbour sit in the moving container, the neighbour on the side the
// finger moves to, so that any number of pages costs two. The view owns its pages.
class GUIPageView : public GUIWindow
{
public:
    // What the finger does since its touch down.
    enum Mode : std::int32_t { ModeUndecided = 0, ModeTurning = 1, ModeInnerSlide = 2 };
    // The snap slides; 0 is none. Left: 1, 3, 4; right: 2, 5, 6.
    enum SlideState : std::int32_t
    {
        SlideNone = 0,
        SlideToNext = 1,
        SlideToPrevious = 2,
        SlideBackFromFirst = 3,
        SlideBackLeft = 4,
        SlideBackFromLast = 5,
        SlideBackRight = 6,
    };
    static constexpr float SlideStep = 40.0f;

    GUIPageView(const GUIWindowType& type, const GUIString& name);
    ~GUIPageView() override = default;

    void OnDestroy() override;
    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void UpdateSelf(std::uint32_t elapsed) override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    bool TouchMove(const Vector2& position, std::uint64_t touchId) override;
    bool MotionRelease(std::uint64_t touchId) override;

    // A null page, or an empty list, changes nothing.
    void AddNewPage(GUIWindow* page);
    void AddPages(const std::vector<GUIWindow*>& pages);
    void DeleteAllPages();
    // Null past the end.
    GUIWindow* GetPageByIndex(std::int32_t index) const;
    std::int32_t GetPagesCount() const;
    void JumpToPage(std::int32_t index);
    // Both wrap around, whatever loop turning says.
    void NextPage();
    void PreviousPage();
    void SetConfigInfo(bool pageTurning, bool pageInnerSlid, bool loopTurning);

    GUIWindow* GetContainer() const { return m_container.get(); }
    GUIWindow* GetCurrentPage() const { return m_currentPage.get(); }
    std::int32_t GetSlot() const { return m_nSlot; }
    std::int32_t GetMode() const { return m_nMode; }
    std::int32_t GetSlideState() const { return m_nSlideState; }
    float GetRemaining() const { return m_fRemaining; }

private:
    // The field of a switch property; null for another id.
    bool* SwitchOf(std::int32_t id);
    // The pages scripts have not destroyed, the list pruned of the others.
    const std::vector<GUIWindow*>& LivePages() const;
    // -1 when not a page.
    std::int32_t IndexOfPage(const GUIWindow* page) const;
    GUIWindow* EnsureContainer();
    void DetachAll(bool hide);
    // The pages at x 0 and at the view's width (the second left out when it is the first), shown;
    // the container as wide as what it holds.
    void AttachPair(GUIWindow* first, GUIWindow* second);
    void SetContainerX(float x);
    float ContainerX() const;
    bool ChildAtSlotHit(const Vector2& position) const;
    // During a turn: the neighbour on the side the finger moves to.
    void Rearrange(float fingerX);
    void StartSlide(std::int32_t state, float remaining);
    // The shown page and its neighbour attached, and the slide to the neighbour begun.
    void TurnFromShown(bool next);
    // The page shown by the container at rest, its index in the list; -1 when none.
    std::int32_t ShownPageIndex() const;

    mutable std::vector<GUIWindowRef> m_pages;
    mutable std::vector<GUIWindow*> m_livePages;
    GUIWindowRef m_container;
    GUIWindowRef m_currentPage;
    GUIDragScroller m_turningScroller{this};
    GUIDragScroller m_innerScroller{this};
    Vector2 m_start{0.0f, 0.0f};
    std::int64_t m_nStartTime = 0;
    std::int32_t m_nSlot = -1;
    std::int32_t m_nMode = ModeUndecided;
    std::int32_t m_nSlideState = SlideNone;
    float m_fRemaining = 0.0f;
    bool m_bLoopTurning = true;
    bool m_bPageTurning = true;
    bool m_bPageInnerSlide = false;
    bool m_bMoved = false;
};
}
