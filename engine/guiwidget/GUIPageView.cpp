/*
 * Shows one page at a time out of a list and turns pages by dragging, flicking or a call. At most
 * two neighbouring pages hang side by side in a container, which moves sideways; the others are
 * known only through their handles. A touch starts undecided, and its first move makes it a page
 * turn or a vertical slide within the page. Releasing a turn does not move anything itself: it
 * stores a direction and a distance, and the updates carry the container there. While such a slide
 * runs, touches are turned away.
 */
#include "engine/guiwidget/GUIPageView.h"

#include "engine/debug/GameClock.h"
#include "engine/gui/EventArgs.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/guiwindow/TouchEventWatch.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
constexpr WidgetProperty::Row kPageRows[] = {
    {"PageTurning", WidgetProperty::KindBool},
    {"PageInnerSlid", WidgetProperty::KindBool},
    {"LoopTurning", WidgetProperty::KindBool},
};

// Within this time a flick turns the page even when short.
constexpr std::int64_t FlickMilliseconds = 300;
// The distance must be exceeded: on a view 300 wide, a quick drag of 21 turns the page and one of
// 20 does not.
constexpr float FlickDistance = 20.0f;

// The states in which the container's x decreases; all others make it increase. A new slide state
// that moves left has to be added here, as the distance itself carries no sign.
bool slidesLeft(std::int32_t state)
{
    return state == GUIPageView::SlideToNext || state == GUIPageView::SlideBackFromFirst ||
           state == GUIPageView::SlideBackLeft;
}
}

GUIPageView::GUIPageView(const GUIWindowType& type, const GUIString& name)
    : GUIWindow(type, name)
{
    m_turningScroller.setHorizontal(true);
    // The container is up to two views wide, so the neighbour page would otherwise be drawn beside
    // the view.
    SetClipChild(true);
}

// Drops the handles of destroyed pages in place, keeping the order, so indices close up after a
// loss. The returned reference is one shared cache that the next call rewrites, also through
// IndexOfPage or GetPagesCount. Callers that run such calls or handlers while using the list take
// a copy.
const std::vector<GUIWindow*>& GUIPageView::LivePages() const
{
    m_livePages.clear();
    std::size_t kept = 0;
    for (const GUIWindowRef& each : m_pages)
        if (GUIWindow* page = each.get())
        {
            m_pages[kept++] = each;
            m_livePages.push_back(page);
        }
    m_pages.resize(kept);
    return m_livePages;
}

std::int32_t GUIPageView::IndexOfPage(const GUIWindow* page) const
{
    const std::vector<GUIWindow*>& pages = LivePages();
    const auto found = std::find(pages.begin(), pages.end(), page);
    return page != nullptr && found != pages.end() ? static_cast<std::int32_t>(found - pages.begin()) : -1;
}

GUIWindow* GUIPageView::EnsureContainer()
{
    if (GUIWindow* existing = m_container.get())
        return existing;
    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager == nullptr)
        return nullptr;
    GUIWindow* made = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, GetName() + "_Container");
    made->SetTouchable(false);
    AddChildWindow(made, GUIString(), -1);
    // Full height but no width yet: AttachPair sets the width from the number of pages it hangs
    // in.
    made->SetArea(UDim(0, 0), UDim(0, 0), UDim(0, 0), UDim(1, 0));
    m_container.reset(made);
    return made;
}

// Takes the first child until none is left, since each removal shortens the list. The pages stay
// in m_pages and can be attached again.
void GUIPageView::DetachAll(bool hide)
{
    GUIWindow* box = m_container.get();
    if (box == nullptr)
        return;
    while (box->GetChildCount() > 0)
    {
        GUIWindow* child = box->GetChildren().front();
        if (hide)
            child->SetVisible(false);
        box->RemoveChildWindow1(child);
    }
}

// On a view 300 wide the pages go to x 0 and 300 and the container becomes 600 wide. The width
// counts all children, so the container has to be emptied with DetachAll first.
void GUIPageView::AttachPair(GUIWindow* first, GUIWindow* second)
{
    GUIWindow* box = m_container.get();
    if (box == nullptr)
        return;
    const float width = GetPixelSize().x;
    GUIWindow* const pair[] = {first, second};
    for (int i = 0; i < 2; ++i)
    {
        // With a single page the wrapped neighbour index leads back to the same page, which is
        // then attached once and leaves the container one view wide.
        if (pair[i] == nullptr || (i == 1 && second == first))
            continue;
        box->AddChildWindow(pair[i], GUIString(), -1);
        pair[i]->SetXPosition(UDim(0, static_cast<float>(i) * width));
        pair[i]->SetWidth(UDim(0, width));
        pair[i]->SetVisible(true);
    }
    box->SetWidth(UDim(0, static_cast<float>(box->GetChildCount()) * width));
}

void GUIPageView::SetContainerX(float x)
{
    if (GUIWindow* box = m_container.get())
        box->SetXPosition(UDim(0, x));
}

float GUIPageView::ContainerX() const
{
    const GUIWindow* box = m_container.get();
    return box != nullptr ? box->GetXPosition().offset : 0.0f;
}

void GUIPageView::AddNewPage(GUIWindow* page)
{
    if (page == nullptr)
        return;
    AddPages({page});
}

void GUIPageView::AddPages(const std::vector<GUIWindow*>& pages)
{
    // A list of nothing but nulls ends here, before a container is made or the attached pages are
    // touched.
    if (std::none_of(pages.begin(), pages.end(), [](const GUIWindow* page) { return page != nullptr; }))
        return;
    if (EnsureContainer() == nullptr)
        return;
    DetachAll(false);
    for (GUIWindow* page : pages)
    {
        // A page already held stays where it is in the list.
        // Nor the view or a window around it: hiding it would hide the view.
        if (page == nullptr || page == this || IsAncestor(page) || IndexOfPage(page) >= 0)
            continue;
        m_pages.emplace_back(page);
        page->SetVisible(false);
    }
    // Read after the loop because IndexOfPage rewrites the cache there. The first two pages of the
    // list are attached, whichever were attached before.
    const std::vector<GUIWindow*>& live = LivePages();
    AttachPair(live.empty() ? nullptr : live[0], live.size() > 1 ? live[1] : nullptr);
}

void GUIPageView::DeleteAllPages()
{
    DetachAll(false);
    // A copy: destroying a page may run scripts' handlers.
    const std::vector<GUIWindow*> pages = LivePages();
    // The list and the current page are emptied before the first page is destroyed, so a handler
    // that asks for the count gets 0.
    m_pages.clear();
    m_currentPage.reset();
    if (GUIWindowManager* manager = GUIWindowManager::Instance())
        for (GUIWindow* page : pages)
            manager->DestroyGUIWindow(page);
}

void GUIPageView::OnDestroy()
{
    GUIWindow::OnDestroy();
    // Pages outside the container are not part of the view's window tree, so they have to be
    // destroyed through the list.
    DeleteAllPages();
}

GUIWindow* GUIPageView::GetPageByIndex(std::int32_t index) const
{
    const std::vector<GUIWindow*>& pages = LivePages();
    return index >= 0 && static_cast<std::size_t>(index) < pages.size() ? pages[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t GUIPageView::GetPagesCount() const { return static_cast<std::int32_t>(LivePages().size()); }

// Changes pages at once, without a slide. The neighbour wraps around: with 3 pages, a jump to
// index 2 attaches pages 2 and 0. An index out of range changes nothing.
void GUIPageView::JumpToPage(std::int32_t index)
{
    const std::vector<GUIWindow*> pages = LivePages();
    const auto n = static_cast<std::int32_t>(pages.size());
    if (index < 0 || index >= n || m_container.get() == nullptr)
        return;
    DetachAll(true);
    m_currentPage.reset(pages[index]);
    m_nSlot = 0;
    AttachPair(pages[index], pages[(index + 1) % n]);
    SetContainerX(0.0f);
}

// At rest the container stands at 0 or at minus one width, so the sign of x tells which child
// fills the view.
std::int32_t GUIPageView::ShownPageIndex() const
{
    const GUIWindow* box = m_container.get();
    if (box == nullptr)
        return -1;
    const std::size_t child = ContainerX() >= 0.0f ? 0 : 1;
    const WindowList& children = box->GetChildren();
    return child < children.size() ? IndexOfPage(children[child]) : -1;
}

// The distance is positive and the state gives the direction. The mode is set too, because
// UpdateSelf advances a slide only in ModeTurning, also when the slide comes from NextPage or
// PreviousPage without a touch.
void GUIPageView::StartSlide(std::int32_t state, float remaining)
{
    m_nSlideState = state;
    m_fRemaining = remaining;
    m_nMode = ModeTurning;
}

void GUIPageView::TurnFromShown(bool next)
{
    // Has to come before DetachAll, as the shown page is found among the container's children.
    const std::int32_t shown = ShownPageIndex();
    const std::vector<GUIWindow*> pages = LivePages();
    const auto n = static_cast<std::int32_t>(pages.size());
    // A single page would slide out of the view with nothing after it.
    if (shown < 0 || n < 2)
        return;
    DetachAll(true);
    const float width = GetPixelSize().x;
    // The shown page stays in view while its neighbour is attached. Going back from page 0 of 3
    // gives (0 - 1 + 3) % 3 = 2, so pages 2 and 0 are attached and the container starts at minus
    // one width, with page 0 still visible. The wrap applies here whatever LoopTurning says.
    if (next)
        AttachPair(pages[shown], pages[(shown + 1) % n]);
    else
        AttachPair(pages[(shown - 1 + n) % n], pages[shown]);
    SetContainerX(next ? 0.0f : -width);
    StartSlide(next ? SlideToNext : SlideToPrevious, width);
}

void GUIPageView::NextPage() { TurnFromShown(true); }

void GUIPageView::PreviousPage() { TurnFromShown(false); }

void GUIPageView::SetConfigInfo(bool pageTurning, bool pageInnerSlid, bool loopTurning)
{
    m_bPageTurning = pageTurning;
    m_bPageInnerSlide = pageInnerSlid;
    m_bLoopTurning = loopTurning;
}

// The one place that ties a property id to its flag, used for both writing and reading. Null means
// the id is not the view's own and goes to the base class.
bool* GUIPageView::SwitchOf(std::int32_t id)
{
    switch (id)
    {
    case P::PageTurning:
        return &m_bPageTurning;
    case P::PageInnerSlid:
        return &m_bPageInnerSlide;
    case P::LoopTurning:
        return &m_bLoopTurning;
    default:
        return nullptr;
    }
}

bool GUIPageView::SetPropertyById(std::int32_t id, const GUIString& value)
{
    bool* flag = SwitchOf(id);
    if (flag == nullptr)
        return GUIWindow::SetPropertyById(id, value);
    *flag = PropertyText::readBool(value);
    return true;
}

bool GUIPageView::GetProperty(const GUIString& name, GUIString& value) const
{
    // The cast only lets the const getter share SwitchOf; the flag is read, not written.
    const bool* flag = const_cast<GUIPageView*>(this)->SwitchOf(WidgetProperty::idOf(name));
    if (flag == nullptr)
        return GUIWindow::GetProperty(name, value);
    value = PropertyText::writeBool(*flag);
    return true;
}

void GUIPageView::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    WidgetProperty::appendNames(names, kPageRows);
}

bool GUIPageView::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return WidgetProperty::typeOf(kPageRows, name, code) || GUIWindow::GetPropertyType(name, code);
}

bool GUIPageView::ChildAtSlotHit(const Vector2& position) const
{
    const GUIWindow* box = m_container.get();
    // The slot is remembered between touches while the container's children may change, so it is
    // checked against the present count.
    if (box == nullptr || m_nSlot < 0 || m_nSlot >= box->GetChildCount())
        return false;
    return box->GetChildren()[static_cast<std::size_t>(m_nSlot)]->IsHit(position);
}

bool GUIPageView::TouchDown(const Vector2& position, std::uint64_t /*touchId*/)
{
    GUIWindow* box = m_container.get();
    if (box == nullptr)
        return true;
    if (m_nSlideState != SlideNone)
        return false;
    // Turning without a slide means a drag is already under way; a second touch must not replace
    // its start point and time.
    if (m_nMode == ModeTurning)
        return true;
    m_nMode = ModeUndecided;
    m_start = position;
    m_nStartTime = GameClock::milliseconds();
    const WindowList& children = box->GetChildren();
    // Finds which slot the finger is on. Without a hit, the slot and page of the earlier touch
    // stay.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->IsHit(position))
        {
            m_currentPage.reset(children[i]);
            m_nSlot = static_cast<std::int32_t>(i);
        }
    if (m_bPageTurning)
    {
        m_turningScroller.OnTouchDown(position);
        // Lines the scroller and the container up on the touched slot: slot 1 on a view 300 wide
        // gives x -300.
        const float x = -static_cast<float>(m_nSlot) * GetPixelSize().x;
        m_turningScroller.setPosition(x);
        SetContainerX(x);
    }
    if (m_bPageInnerSlide)
        m_innerScroller.OnTouchDown(position);
    return true;
}

// Swaps the attached pair during a drag so that the held page has a neighbour on the side being
// uncovered. Take width 300, pages 0 and 1 attached, page 1 held in slot 1 and x at -310: x
// becomes -10, pages 1 and 2 are attached and the slot becomes 0. Page 1 stays at -10 in the view,
// so nothing jumps under the finger.
void GUIPageView::Rearrange(float fingerX)
{
    const std::vector<GUIWindow*> pages = LivePages();
    const auto n = static_cast<std::int32_t>(pages.size());
    const std::int32_t b = IndexOfPage(m_currentPage.get());
    if (n < 2 || b < 0)
        return;
    // Without LoopTurning the pair is left alone while the first or last page is held, so dragging
    // brings in no page from the other end.
    if (!m_bLoopTurning && (b == 0 || b == n - 1))
        return;
    const float width = GetPixelSize().x;
    // After a swap the slot no longer fits the same direction, so further moves that way do not
    // swap again; crossing the start point swaps back.
    const bool towardNext = fingerX < m_start.x && m_nSlot == 1;
    const bool towardPrevious = fingerX > m_start.x && m_nSlot != 1;
    if (!towardNext && !towardPrevious)
        return;
    DetachAll(true);
    const float x = ContainerX() + (towardNext ? width : -width);
    SetContainerX(x);
    // The scroller gets the shifted position as well, or the next move would start from the old
    // one.
    m_turningScroller.setPosition(x);
    if (towardNext)
        AttachPair(pages[b], pages[(b + 1) % n]);
    else
        AttachPair(pages[(b - 1 + n) % n], pages[b]);
    m_nSlot = towardNext ? 0 : 1;
}

bool GUIPageView::TouchMove(const Vector2& position, std::uint64_t touchId)
{
    GUIWindow* box = m_container.get();
    if (box == nullptr)
        return true;
    if (m_nSlideState != SlideNone)
        return false;
    // A finger that leaves the held page ends the touch as if it had been lifted, which starts the
    // closing slide of a turn.
    if (!ChildAtSlotHit(position))
    {
        TouchUp(position, touchId);
        return false;
    }
    switch (m_nMode)
    {
    case ModeUndecided:
        // Only a move more horizontal than vertical turns: 8 across and 5 down does, 5 and 5 does
        // not. This move just settles the mode; dragging begins with the next one.
        if (std::fabs(position.x - m_start.x) > std::fabs(position.y - m_start.y) && m_bPageTurning)
            m_nMode = ModeTurning;
        else if (m_bPageInnerSlide)
            m_nMode = ModeInnerSlide;
        break;
    case ModeTurning:
    {
        const TouchEventWatch watch(this);
        // The limit is the view's width minus the container's: with two pages on a view 300 wide,
        // 300 - 600 = -300, where the second page fills the view.
        const float x = m_turningScroller.OnTouchMove(position, GetPixelSize().x - box->GetPixelSize().x);
        if (!watch.windowStands())
            return true;
        SetContainerX(x);
        Rearrange(position.x);
        m_bMoved = true;
        break;
    }
    case ModeInnerSlide:
        if (GUIWindow* page = m_currentPage.get())
        {
            // The page is held by its handle: a handler may free it and leave the view.
            const TouchEventWatch watch(this);
            // A page 1000 tall in a view 400 tall may go up to y -600, where its lower edge meets
            // the view's.
            const float y = m_innerScroller.OnTouchMove(position, GetPixelSize().y - page->GetPixelSize().y);
            if (!watch.windowStands())
                return true;
            page = m_currentPage.get();
            if (page == nullptr)
                return true;
            page->SetYPosition(UDim(0, y));
            m_bMoved = true;
        }
        break;
    default:
        break;
    }
    return true;
}

bool GUIPageView::TouchUp(const Vector2& position, std::uint64_t /*touchId*/)
{
    GUIWindow* box = m_container.get();
    if (box == nullptr)
        return true;
    if (m_nSlideState != SlideNone)
    {
        m_bMoved = false;
        return false;
    }
    if (m_nMode == ModeTurning)
    {
        // The slide moves the container from here; the drag's capture is no longer needed.
        m_turningScroller.OnTouchUp();
        const float width = GetPixelSize().x;
        const float d = position.x - m_start.x;
        const bool previous = d > 0.0f;
        const bool quick = GameClock::milliseconds() - m_nStartTime < FlickMilliseconds;
        // More than half the width turns at any speed, a shorter drag only as a flick. On a view
        // 300 wide, 160 turns even when slow, while 30 turns only when released within the flick
        // time.
        const bool turn = std::fabs(d) > width * 0.5f || (std::fabs(d) > FlickDistance && quick);
        const float x = ContainerX();
        const float slotX = static_cast<float>(m_nSlot) * width;
        const bool lastSlot = m_nSlot + 1 == box->GetChildCount();
        if (previous)
        {
            // The sum slotX + x is how far the held page stands from its resting place. With width
            // 300, slot 1 and x at -250 it is 50: turning covers the other 250 to reach x 0, and
            // going back covers 50 to reach -300.
            if (m_nSlot == 1)
                StartSlide(turn ? SlideToPrevious : SlideBackLeft, turn ? width - (slotX + x) : slotX + x);
            else
                StartSlide(SlideBackFromFirst, std::fabs(x));
        }
        else if (turn && !lastSlot)
            StartSlide(SlideToNext, (static_cast<float>(m_nSlot) + 1.0f) * width + x);
        else
            StartSlide(lastSlot ? SlideBackFromLast : SlideBackRight, std::fabs(slotX + x));
    }
    else if (m_nMode == ModeInnerSlide && m_currentPage.get() != nullptr)
        m_innerScroller.OnTouchUp();
    // After a turn the mode stays ModeTurning until UpdateSelf has finished the slide.
    m_bMoved = false;
    return true;
}

bool GUIPageView::MotionRelease(std::uint64_t /*touchId*/)
{
    if (m_container.get() == nullptr)
        return true;
    if (m_nMode == ModeTurning)
        m_turningScroller.OnMotionRelease();
    else if (m_nMode == ModeInnerSlide)
    {
        if (m_currentPage.get() == nullptr)
            return false;
        m_innerScroller.OnMotionRelease();
    }
    return true;
}

// The base's update does not run: the view has no action or deferred text of its own.
void GUIPageView::UpdateSelf(std::uint32_t elapsed)
{
    if (m_nMode == ModeTurning && m_nSlideState != SlideNone)
    {
        // The slide moves by a fixed step per update and does not use the elapsed time.
        const float sign = slidesLeft(m_nSlideState) ? -1.0f : 1.0f;
        // The last step covers exactly what is left, so the container lands on its slot without
        // overshooting. Only then do the state and mode go back, which lets touches in again.
        if (m_fRemaining <= SlideStep)
        {
            SetContainerX(ContainerX() + sign * m_fRemaining);
            m_nSlideState = SlideNone;
            m_fRemaining = 0.0f;
            m_nMode = ModeUndecided;
        }
        else
        {
            SetContainerX(ContainerX() + sign * SlideStep);
            m_fRemaining -= SlideStep;
        }
    }
    else if (m_nMode == ModeInnerSlide)
        if (GUIWindow* page = m_currentPage.get())
        {
            // Runs after the finger has lifted too, because TouchUp leaves this mode in place, so
            // the scroller can go on moving the page until the next touch down.
            const float y = m_innerScroller.Update(static_cast<float>(elapsed), GetPixelSize().y - page->GetPixelSize().y);
            ScrollEventArgs args(y);
            fireEvent(ScrollMoveChangeEvent, args);
            page->SetYPosition(UDim(0, y));
        }
}
}
