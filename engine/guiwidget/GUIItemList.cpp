/*
 * Holds the items as children of one container window and scrolls them by moving that container
 * along the list's axis. An item's index is its place among the container's children, and the
 * selection is such an index, or -1 for none, made visible by swapping the images of the static
 * image items. A finger move goes through the scroller, which gives the offset, and then
 * PlaceContainer; it also drops the selection. Removing items shifts the indices, so the removal
 * methods clear the selection too.
 */
#include "engine/guiwidget/GUIItemList.h"

#include "engine/guiwidget/GUIScrollHelpers.h"
#include "engine/guiwidget/GUIStaticImage.h"
#include "engine/guiwidget/GUIWidgetProperty.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/GUIWindowPropertyEnum.h"
#include "engine/guiwindow/GUIWindowPropertyText.h"
#include "engine/guiwindow/TouchEventWatch.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
using P = GUIWindowPropertyEnum;
using namespace WidgetProperty;

// Serves the name list and the types; a new property also needs its case in SetPropertyById and in
// GetProperty.
constexpr Row kListRows[] = {
    {"ListItemNormalImage", KindImage}, {"ListItemSelectImage", KindImage}, {"ListItemHeight", KindFloat},
    {"ListBlinkSelect", KindBool},      {"AllowScroll", KindBool},          {"BetweenDistance", KindFloat},
};
}

GUIItemList::GUIItemList(const GUIWindowType& type, const GUIString& name, bool horizontal)
    : GUIWindow(type, name)
    , m_scroller(this)
    , m_bHorizontal(horizontal)
{
    m_scroller.setHorizontal(horizontal);
    // The container can be longer than the list and moves past its edges, so what lies outside
    // must be cut off.
    SetClipChild(true);
}

// Null until Container has made one, and again once it is freed, so callers test it each time.
GUIWindow* GUIItemList::getContainerWindow() const
{
    return m_container.get();
}

void GUIItemList::setContainerWindow(GUIWindow* window)
{
    m_container.reset(window);
}

// Makes the container on the first call and hands back the same one afterwards; null when there is
// no window manager to create it.
GUIWindow* GUIItemList::Container()
{
    if (GUIWindow* existing = getContainerWindow())
        return existing;
    GUIWindowManager* manager = GUIWindowManager::Instance();
    if (manager == nullptr)
        return nullptr;
    GUIWindow* container = manager->CreateGUIWindow(GUIWindowTypes::DefaultWindow, GetName() + GUIString("_Container"));
    AddChildWindow(container, GUIString(), -1);
    // The vertical list's container starts as tall as the list, the horizontal one's as large.
    const UDim height = m_bHorizontal ? UDim(1.0f, 0.0f) : UDim(0.0f, GetPixelSize().y);
    container->SetArea(UDim(0.0f, 0.0f), UDim(0.0f, 0.0f), UDim(1.0f, 0.0f), height);
    container->SetTouchable(false);
    setContainerWindow(container);
    return container;
}

// The offset at which the container's end meets the list's end. PlaceContainer adds the virtual
// list offset, so it is taken off here: a list of 300, a container of 500 and a virtual offset of
// 40 give -240, which is then placed at -200.
float GUIItemList::ScrollLimit(const GUIWindow& container) const
{
    return extentAlong(*this, m_bHorizontal) - extentAlong(container, m_bHorizontal) - m_virtualListOffset;
}

// Leaves the virtual list offset out, and content shorter than the list gives 0: 300 - 200 = 100
// is capped, while 300 - 500 stays -200.
float GUIItemList::GetMinScrollOffset() const
{
    const GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return 0.0f;
    return std::min(0.0f, extentAlong(*this, m_bHorizontal) - extentAlong(*container, m_bHorizontal));
}

void GUIItemList::PlaceContainer(GUIWindow& container, float offset)
{
    placeAlong(container, m_bHorizontal, offset + m_virtualListOffset);
}

// Empties the container but keeps it for the next items.
void GUIItemList::ClearAllItem()
{
    if (GUIWindow* container = getContainerWindow())
        if (GUIWindowManager* manager = GUIWindowManager::Instance())
            // Each destroyed item leaves the container at once.
            while (container->GetChildCount() != 0)
                manager->DestroyGUIWindow(container->GetChildren().front());
    m_selected = -1;
    m_scroller.setPosition(0.0f);
}

// An index out of range does nothing. The selection is dropped, not adjusted: with item 1 gone, a
// selected item 3 would have become item 2.
void GUIItemList::DeleteItem(std::int32_t index)
{
    GUIWindow* item = GetItem(index);
    if (item == nullptr)
        return;
    if (GUIWindowManager* manager = GUIWindowManager::Instance())
        manager->DestroyGUIWindow(item);
    OnItemsRemoved();
    UnSelectAll();
}

void GUIItemList::RemoveItem(GUIWindow* window, bool destroy)
{
    GUIWindow* container = getContainerWindow();
    // Accepts direct children of the container alone, so a window from elsewhere is neither
    // detached nor destroyed.
    if (window == nullptr || container == nullptr || window->GetParent() != container)
        return;
    container->RemoveChildWindow1(window);
    // Without destroy the window is merely detached and lives on for the caller.
    if (destroy)
        if (GUIWindowManager* manager = GUIWindowManager::Instance())
            manager->DestroyGUIWindow(window);
    OnItemsRemoved();
    UnSelectAll();
}

GUIWindow* GUIItemList::GetItem(std::int32_t index) const
{
    const GUIWindow* container = getContainerWindow();
    if (container == nullptr || index < 0 || index >= container->GetChildCount())
        return nullptr;
    return container->GetChildren()[static_cast<std::size_t>(index)];
}

std::int32_t GUIItemList::GetItemCount() const
{
    const GUIWindow* container = getContainerWindow();
    return container != nullptr ? container->GetChildCount() : 0;
}

void GUIItemList::SetItemSize(float size)
{
    // An unchanged size skips the layout.
    if (size == m_itemSize)
        return;
    m_itemSize = size;
    LayoutChild();
}

void GUIItemList::SetItemNormalImage(const GUIString& name)
{
    if (name == m_normalImage)
        return;
    m_normalImage = name;
    RefreshItemImages();
}

void GUIItemList::SetItemSelectImage(const GUIString& name)
{
    if (name == m_selectImage)
        return;
    m_selectImage = name;
    RefreshItemImages();
}

// An index out of range keeps the current selection, so -1 does not clear it; UnSelectAll does.
void GUIItemList::SetSelectItem(std::int32_t index)
{
    if (index == m_selected || index < 0 || index >= GetItemCount())
        return;
    m_selected = index;
    RefreshItemImages();
}

void GUIItemList::UnSelectAll()
{
    m_selected = -1;
    RefreshItemImages();
}

void GUIItemList::RefreshItemImages()
{
    const GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    const GUIWindow::WindowList& items = container->GetChildren();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        // Items of other types get no image but still count in i, which keeps it in step with
        // m_selected.
        if (!(items[i]->GetType() == GUIWindowTypes::StaticImage))
            continue;
        if (auto* image = dynamic_cast<GUIStaticImage*>(items[i]))
            image->SetImage(static_cast<std::int32_t>(i) == m_selected ? m_selectImage : m_normalImage);
    }
}

void GUIItemList::SelectItemAt(const Vector2& point)
{
    const GUIWindow* container = getContainerWindow();
    if (container == nullptr)
        return;
    const GUIWindow::WindowList& items = container->GetChildren();
    // Where items overlap, the first in child order wins.
    const auto hit = std::find_if(items.begin(), items.end(), [&point](const GUIWindow* item) { return item->IsHit(point); });
    if (hit == items.end())
        return;
    // The distance from the start is the index, so a hit on the third child gives 2. It comes from
    // the list itself and needs no range check.
    const auto index = static_cast<std::int32_t>(hit - items.begin());
    if (index == m_selected)
        return;
    m_selected = index;
    RefreshItemImages();
}

bool GUIItemList::TouchMove(const Vector2& position, std::uint64_t /*touchId*/)
{
    // False tells the caller that the move was not used; with scrolling on, the answer is true
    // even before a container exists.
    if (!m_bMovable || !m_bAllowScroll)
        return false;
    if (GUIWindow* container = getContainerWindow())
    {
        // Set up before the scroller runs, so that it can tell afterwards whether the list
        // survived.
        const TouchEventWatch watch(this);
        const float offset = m_scroller.OnTouchMove(position, ScrollLimit(*container));
        // The scroll's handlers may free the list, or the container alone.
        if (!watch.windowStands() || (container = getContainerWindow()) == nullptr)
            return true;
        PlaceContainer(*container, offset);
        // A finger that moves is scrolling, not choosing, so the item picked by the touch is let
        // go.
        UnSelectAll();
        OnFingerMoved();
    }
    return true;
}

// With blink select on, the highlight lasts just as long as the touch.
void GUIItemList::EndTouch()
{
    if (getContainerWindow() != nullptr)
        m_scroller.OnTouchUp();
    if (m_bBlinkSelect)
        UnSelectAll();
}

// Images and the item height go through their setters, so the items are refreshed or laid out at
// once when the value differs; the switches are merely stored.
bool GUIItemList::SetPropertyById(std::int32_t id, const GUIString& value)
{
    using namespace PropertyText;
    switch (id)
    {
    case P::ListItemNormalImage: SetItemNormalImage(value); return true;
    case P::ListItemSelectImage: SetItemSelectImage(value); return true;
    case P::ListItemHeight: SetItemSize(readFloat(value)); return true;
    case P::ListBlinkSelect: m_bBlinkSelect = readBool(value); return true;
    case P::AllowScroll: m_bAllowScroll = readBool(value); return true;
    // Taken up by the next layout.
    case P::BetweenDistance: m_betweenDistance = readFloat(value); return true;
    default: return GUIWindow::SetPropertyById(id, value);
    }
}

bool GUIItemList::GetProperty(const GUIString& name, GUIString& value) const
{
    using namespace PropertyText;
    // The window's own properties are tried first, and the list's numbers are looked up if that
    // fails.
    if (GUIWindow::GetProperty(name, value))
        return true;
    switch (idOf(name))
    {
    case P::ListItemNormalImage: value = m_normalImage; return true;
    case P::ListItemSelectImage: value = m_selectImage; return true;
    case P::ListItemHeight: value = writeFloat(m_itemSize); return true;
    case P::ListBlinkSelect: value = writeBool(m_bBlinkSelect); return true;
    case P::AllowScroll: value = writeBool(m_bAllowScroll); return true;
    case P::BetweenDistance: value = writeFloat(m_betweenDistance); return true;
    default: return false;
    }
}

void GUIItemList::GetPropertyList(std::vector<GUIString>& names) const
{
    GUIWindow::GetPropertyList(names);
    appendNames(names, kListRows);
}

bool GUIItemList::GetPropertyType(const GUIString& name, std::int32_t& code) const
{
    return GUIWindow::GetPropertyType(name, code) || typeOf(kListRows, name, code);
}
}
