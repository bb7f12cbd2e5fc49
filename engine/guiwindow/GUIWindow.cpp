#include "engine/guiwindow/GUIWindow.h"

#include "engine/gui/EventArgs.h"
#include "engine/guifont/GUIFontManager.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIMaterialType.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIAction.h"
#include "engine/guiwindow/GUIWindowEffectEvent.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/guiwindow/TouchEventWatch.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace ZEPH
{
namespace
{
GUIFont* findFont(const GUIString& name)
{
    GUIFontManager* fonts = GUIFontManager::Instance();
    return fonts != nullptr ? fonts->GetFont(name) : nullptr;
}

void fireWindowEvent(GUIWindow& window, const GUIString& name)
{
    WindowEventArgs args(&window);
    window.fireEvent(name, args);
}
}

// Past 2304 bytes the binned allocator's next class is 2688 bytes: a large tree would spread
// over more pages, and laying it out slows.
static_assert(sizeof(GUIWindow) <= 2304, "a GUI window must fit the 2304-byte allocation class");

GUIWindow::GUIWindow(const GUIWindowType& type, const GUIString& name)
    : m_bScrollType(IsScrollWindowType(type))
    , m_type(type)
    , m_name(name)
{
    m_handle = HandleSystem::alloc(this);
    m_heldTextBytes = CountHeldTextBytes();
    m_font = findFont(m_fontName);
    m_minFont = findFont(m_minFontName);
    if (GUIImagesetManager* imagesets = GUIImagesetManager::Instance())
    {
        m_materialImageset = imagesets->createImageset("gui_material.json", false);
        if (m_materialImageset != nullptr)
            m_materialImageset->load();
    }
    if (GUIRenderManager* render = GUIRenderManager::Instance())
        m_material = render->GetMaterial(GUIMaterial_CullBack);
    SetAlpha(1.0f);
    m_id = ++s_windowCount;
}

GUIWindow::~GUIWindow()
{
    ReleaseMaskTexture();
    if (m_materialImageset != nullptr)
        if (GUIImagesetManager* imagesets = GUIImagesetManager::Instance())
            imagesets->pushbackReleaseImageset(m_materialImageset);
    m_action.reset();
    UnprepareEffect();
    // The effect event finishes without effect.
    if (m_pendingEffectEvent != nullptr)
        m_pendingEffectEvent->Detach();
    // Also takes the shader values off the material, which may outlive the window.
    ReplaceMaterial(nullptr);
    ReleaseLentParent();
    ForgetBorrowers();
    HandleSystem::release(m_handle);
    MarkHitTreeChanged();
}

// A parent named alone may hold the window in its draw list (AddWindowToDrawList takes any window
// that names it): the window leaves that too.
void GUIWindow::ReleaseLentParent()
{
    GUIWindow* lent = m_pLentParent;
    if (lent == nullptr)
        return;
    EraseFrom(lent->m_borrowers, this);
    EraseFrom(lent->m_drawList, this);
    lent->m_bHasDrawList = !lent->m_drawList.empty();
    m_pLentParent = nullptr;
    MarkHitTreeChanged();
}

void GUIWindow::ForgetBorrowers()
{
    while (!m_borrowers.empty())
    {
        GUIWindow* borrower = m_borrowers.back();
        borrower->ReleaseLentParent();
        borrower->m_parent = nullptr;
    }
}

void GUIWindow::OnMoved() { InvalidateRectsBelow(); }

void GUIWindow::OnSized()
{
    InvalidateRects();
    // Each child's subtree is invalidated just before the child lays itself out, so that a large
    // tree is walked while its windows are still in cache.
    VisitChildrenThroughHandlers([](GUIWindow& each) {
        each.InvalidateRectsBelow();
        if (each.m_bBaseHooks)
            each.GUIWindow::OnParentSized();
        else
            each.OnParentSized();
    });
}

// The visit fires the children's handlers, which may destroy this window or clean the dead pool
// (it stays readable until the walk is done), and add, destroy, move or re-parent its children:
// the walk goes on after wherever the child visited is now, or at its place if it left.
void GUIWindow::VisitChildrenThroughHandlers(void (*visit)(GUIWindow&))
{
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    for (std::size_t i = 0; i < m_children.size();)
    {
        GUIWindow* each = m_children[i];
        visit(*each);
        if (i < m_children.size() && m_children[i] == each)
        {
            ++i;
            continue;
        }
        const auto found = std::find(m_children.begin(), m_children.end(), each);
        i = found != m_children.end() ? static_cast<std::size_t>(found - m_children.begin()) + 1
                                      : std::min(i, m_children.size());
    }
}

void GUIWindow::OnParentSized()
{
    SetAreaInternal(m_area.min, m_area.getSize(), false);
    // A leaf of this class: its hooks would only invalidate the rectangle again.
    if (m_bBaseHooks && m_children.empty())
    {
        if (m_parent != nullptr)
            ComputeUnclippedOuterRect();
        return;
    }
    if (m_area.min.x.scale != 0.0f || m_area.min.y.scale != 0.0f || m_horzAlign != HA_LEFT || m_vertAlign != VA_TOP)
    {
        if (m_bBaseHooks)
            GUIWindow::OnMoved();
        else
            OnMoved();
    }
    if (m_area.max.x.scale != 0.0f || m_area.max.y.scale != 0.0f)
    {
        if (m_bBaseHooks)
            GUIWindow::OnSized();
        else
            OnSized();
    }
    // A leaf's rectangle is found now, while the window is in cache, rather than by a later
    // pass over a large tree that reads each window again; a branch's is found by its children.
    if (m_children.empty() && m_parent != nullptr)
        ComputeUnclippedOuterRect();
}

void GUIWindow::OnTextChanged()
{
    // Layouts change the text of most windows they make.
    static const GUIString textChanged("WindowTextChanged");
    fireWindowEvent(*this, textChanged);
}

void GUIWindow::SetText(const GUIString& text)
{
    if (text == m_text)
        return;
    ReplaceHeldText(m_text, text);
    // The change's handlers may free the window.
    const TouchEventWatch watch(this);
    OnTextChanged();
    if (watch.windowKept())
        m_bDirty = true;
}

void GUIWindow::CleanupChildren()
{
    while (!m_children.empty())
    {
        GUIWindow* first = m_children.front();
        RemoveChild(first);
        OnChildRemove();
        if (GUIWindowManager* manager = GUIWindowManager::Instance())
            manager->DestroyGUIWindow(first);
    }
}

void GUIWindow::OnDestroy()
{
    static const GUIString destroyed("WindowDestroy");
    fireWindowEvent(*this, destroyed);
    // Subscribers learn that the long touch ended before the window leaves its parent.
    if (m_bLongTouching)
        onLongTouchEnd(nullptr);
    UnprepareEffect();
    if (m_pListParent != nullptr)
    {
        GUIWindow* parent = m_pListParent;
        parent->RemoveChild(this);
        parent->OnChildRemove();
    }
    ReleaseLentParent();
    m_parent = nullptr;
    removeAllEvents();
    CleanupChildren();
    ForgetBorrowers();
    m_bDirty = true;
    m_bDestroyed = true;
}

void GUIWindow::OnVisibilityChanged()
{
    for (GUIWindow* each : m_children)
        each->OnVisibilityChanged();
}

// A destroyed window is readable, and held by scripts, until the dead pool is cleaned; its
// destructor leaves no list, so it joins none, and takes no child, meanwhile.
bool GUIWindow::RefusedAsDestroyed(const GUIWindow& child) const
{
    if (!m_bDestroyed && !child.m_bDestroyed)
        return false;
    ZEPH_LOG_ERROR("GUIWindow %s: a destroyed window cannot join a tree (child %s)", m_name.c_str(),
                   child.m_name.c_str());
    return true;
}

void GUIWindow::AddChild(GUIWindow* child, std::int32_t index)
{
    if (RefusedAsDestroyed(*child))
        return;
    // A child joining a parent of another size lays itself out, firing its subtree's size handlers.
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    GUIWindow* previousParent = child->m_pListParent;
    if (previousParent != nullptr)
    {
        previousParent->RemoveChild(child);
        previousParent->OnChildRemove();
    }
    // The parent is set before the draw-list insertion, which takes only this window's children.
    child->ReleaseLentParent();
    child->m_parent = this;
    child->m_pListParent = this;
    child->m_bBaseHooks = typeid(*child) == typeid(GUIWindow);
    InsertIntoDrawList(child, false);
    if (index < 0 || static_cast<std::size_t>(index) > m_children.size())
        m_children.push_back(child);
    else
        m_children.insert(m_children.begin() + index, child);
    child->InvalidateRects();
    for (GUIWindow* grandchild : child->m_children)
        grandchild->NotifyScreenAreaChanged(true);
    child->MarkDirtyBelow();
    if (previousParent == nullptr || previousParent->m_pixelSize.x != m_pixelSize.x ||
        previousParent->m_pixelSize.y != m_pixelSize.y)
        child->OnParentSized();
}

void GUIWindow::RemoveChild(GUIWindow* child)
{
    // Wherever a script moved it, the child leaves the draw list, so a freed window is never drawn.
    EraseFrom(m_drawList, child);
    m_bHasDrawList = !m_drawList.empty();
    if (EraseFrom(m_children, child))
    {
        child->ReleaseLentParent();
        child->m_parent = nullptr;
        child->m_pListParent = nullptr;
    }
    MarkHitTreeChanged();
}

bool GUIWindow::AddChildWindow(GUIWindow* child, const GUIString& newName, std::int32_t index)
{
    if (child == nullptr || child == this || LiesBelow(child))
    {
        if (child != nullptr)
            ZEPH_LOG_ERROR("GUIWindow %s: a window above it cannot become its child", m_name.c_str());
        return false;
    }
    if (RefusedAsDestroyed(*child))
        return false;
    // The child is renamed after its size handlers ran.
    const GUIWindowManager::WalkScope walk(GUIWindowManager::Instance());
    AddChild(child, index);
    OnChildAdd();
    if (!newName.empty())
        child->SetName(newName);
    return true;
}

void GUIWindow::RemoveChildWindow(const GUIString& name)
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [&name](const GUIWindow* each) { return each->m_name == name; });
    if (found != m_children.end())
        RemoveChildWindow1(*found);
}

void GUIWindow::RemoveChildWindow1(GUIWindow* child)
{
    if (child == nullptr)
        return;
    RemoveChild(child);
    OnChildRemove();
}

void GUIWindow::AddWindowToDrawList(GUIWindow* child, bool atFront)
{
    if (child == nullptr || child->m_parent != this ||
        std::find(m_drawList.begin(), m_drawList.end(), child) != m_drawList.end())
    {
        ZEPH_LOG_ERROR("GUIWindow %s: draw lists take only the window's own children, once each", m_name.c_str());
        return;
    }
    InsertIntoDrawList(child, atFront);
}

void GUIWindow::InsertIntoDrawList(GUIWindow* child, bool atFront)
{
    const std::int32_t level = child->m_level;
    if (atFront)
    {
        const auto at = std::find_if(m_drawList.begin(), m_drawList.end(),
                                     [level](const GUIWindow* each) { return each->m_level <= level; });
        m_drawList.insert(at, child);
        m_bHasDrawList = true;
        MarkHitTreeChanged();
        return;
    }
    // Scanning from the end: step over what is drawn after the child.
    auto at = m_drawList.end();
    while (at != m_drawList.begin())
    {
        const GUIWindow* before = *(at - 1);
        const bool drawnAfter = before->m_level < level ||
                                (before->m_level == level && before->m_bAlwaysOnTop && !child->m_bAlwaysOnTop);
        if (!drawnAfter)
            break;
        --at;
    }
    m_drawList.insert(at, child);
    m_bHasDrawList = true;
    MarkHitTreeChanged();
}

void GUIWindow::RemoveWindowFromDrawList(GUIWindow* child)
{
    EraseFrom(m_drawList, child);
    m_bHasDrawList = !m_drawList.empty();
    MarkHitTreeChanged();
}

GUIWindow* GUIWindow::GetChildByIndex(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size())
    {
        // Only a script asks past the end; its traceback says which.
        const std::string traceback = Log::getLuaTraceback();
        if (!traceback.empty())
        {
            reportError("GUI_WINDOW_GET_CHILD_BY_INDEX_INDEX > SIZE----------------%s", traceback.c_str());
            ZEPH_LOG_ERROR("GUI_WINDOW_GET_CHILD_BY_INDEX_INDEX > SIZE----------------%s", traceback.c_str());
        }
        return nullptr;
    }
    return m_children[static_cast<std::size_t>(index)];
}

GUIWindow* GUIWindow::GetChildByIndexInDrawlist(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_drawList.size())
        return nullptr;
    return m_drawList[static_cast<std::size_t>(index)];
}

GUIWindow* GUIWindow::GetChildByName(const GUIString& name) const
{
    for (GUIWindow* each : m_children)
        if (each->m_name == name)
            return each;
    return nullptr;
}

GUIWindow* GUIWindow::child(const GUIString& name) const
{
    for (GUIWindow* each : m_children)
    {
        if (each->m_name == name)
            return each;
        if (GUIWindow* found = each->child(name))
            return found;
    }
    return nullptr;
}

void GUIWindow::SetParent(GUIWindow* parent)
{
    if (parent == this || (parent != nullptr && parent->LiesBelow(this)))
    {
        ZEPH_LOG_ERROR("GUIWindow %s: a window cannot be parented inside its own subtree", m_name.c_str());
        return;
    }
    ReleaseLentParent();
    m_parent = parent;
    if (parent != nullptr && parent != m_pListParent)
    {
        m_pLentParent = parent;
        parent->m_borrowers.push_back(this);
    }
    MarkHitTreeChanged();
}

bool GUIWindow::IsAncestor(const GUIWindow* window) const
{
    for (const GUIWindow* up = m_parent; up != nullptr; up = up->m_parent)
        if (up == window)
            return true;
    return false;
}

bool GUIWindow::LiesBelow(const GUIWindow* window) const
{
    // Most windows' two parents are one window: a single walk up to the first that has two.
    const GUIWindow* up = this;
    while (up->m_pListParent == nullptr || up->m_parent == nullptr || up->m_pListParent == up->m_parent)
    {
        up = up->m_parent != nullptr ? up->m_parent : up->m_pListParent;
        if (up == nullptr)
            return false;
        if (up == window)
            return true;
    }
    // Above it, each window is looked at once, however many ways lead to it.
    std::vector<const GUIWindow*> pending{up};
    std::unordered_set<const GUIWindow*> seen{up};
    while (!pending.empty())
    {
        const GUIWindow* each = pending.back();
        pending.pop_back();
        for (const GUIWindow* next : {each->m_parent, each->m_pListParent})
        {
            if (next == window)
                return true;
            if (next != nullptr && seen.insert(next).second)
                pending.push_back(next);
        }
    }
    return false;
}

GUIWindow* GUIWindow::GetTouchableParent()
{
    for (GUIWindow* up = this; up != nullptr; up = up->m_parent)
        if (up->m_bTouchable)
            return up;
    return nullptr;
}

GUIWindow* GUIWindow::getAncestor()
{
    for (GUIWindow* up = this; up != nullptr; up = up->m_parent)
        if (up->m_bIsDialog)
            return up;
    return nullptr;
}

GUIString GUIWindow::GetOwnerDialogName()
{
    const GUIWindow* dialog = getAncestor();
    return dialog != nullptr ? dialog->m_name : GUIString();
}

void GUIWindow::MoveBack()
{
    if (m_parent == nullptr)
        return;
    SwapWithNeighbour(m_parent->m_drawList, this, -1);
    SwapWithNeighbour(m_parent->m_children, this, -1);
}

void GUIWindow::MoveFront()
{
    if (m_parent == nullptr)
        return;
    SwapWithNeighbour(m_parent->m_drawList, this, 1);
    SwapWithNeighbour(m_parent->m_children, this, 1);
}

void GUIWindow::SwapWithNeighbour(WindowList& list, GUIWindow* window, int step)
{
    // Each list is searched on its own: scripts can make them differ.
    const auto at = std::find(list.begin(), list.end(), window);
    if (at == list.end())
        return;
    const auto position = at - list.begin();
    const auto neighbour = position + step;
    if (neighbour < 0 || neighbour >= static_cast<std::ptrdiff_t>(list.size()))
        return;
    std::swap(list[static_cast<std::size_t>(position)], list[static_cast<std::size_t>(neighbour)]);
    MarkHitTreeChanged();
}

void GUIWindow::ShowOnTop()
{
    if (m_parent == nullptr || !EraseFrom(m_parent->m_drawList, this))
        return;
    m_parent->m_drawList.push_back(this);
    MarkHitTreeChanged();
}

void GUIWindow::SetLevel(std::int32_t level)
{
    m_level = level;
    if (m_parent != nullptr)
        m_parent->AddChild(this, -1);
}

void GUIWindow::SetAlwaysOnTop(bool onTop)
{
    if (m_bAlwaysOnTop == onTop)
        return;
    m_bAlwaysOnTop = onTop;
    if (m_parent != nullptr)
        m_parent->AddChild(this, -1);
}

bool GUIWindow::IsBelongWhitelist() const
{
    for (const GUIWindow* up = this; up != nullptr; up = up->m_parent)
        if (up->m_bBelongWhitelist)
            return true;
    return false;
}

GUIFont* GUIWindow::GetFont()
{
    if (m_font == nullptr)
        FindFontAgain();
    return m_font;
}

void GUIWindow::SetFont(GUIFont* font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_bDirty = true;
    OnFontChanged();
}

void GUIWindow::ForgetFonts()
{
    m_font = nullptr;
    m_minFont = nullptr;
    m_bFontsForgotten = true;
    m_bDirty = true;
}

GUIFont* GUIWindow::FindFontAgain()
{
    m_font = findFont(m_fontName);
    // The widget's text takes the font the window finds after its fonts were destroyed.
    if (m_font != nullptr && std::exchange(m_bFontsForgotten, false))
    {
        m_minFont = findFont(m_minFontName);
        OnFontChanged();
    }
    return m_font;
}

void GUIWindow::SetFontSize(const GUIString& fontName)
{
    GUIFont* font = findFont(fontName);
    if (font == nullptr)
    {
        ZEPH_LOG_ERROR("setFontSize Error can't find fontSize %s", fontName.c_str());
        return;
    }
    SetFont(font);
}

void GUIWindow::SetVisible(bool visible)
{
    if (m_bVisible == visible)
        return;
    m_bVisible = visible;
    MarkHitTreeChanged();
    if (m_parent != nullptr)
        m_parent->LayoutMiddleChildren();
    OnVisibilityChanged();
}

void GUIWindow::SetDrawColor(const Color& colour)
{
    if (m_drawColor == colour)
        return;
    m_drawColor = colour;
    m_bDirty = true;
}

void GUIWindow::SetBackgroundColor(const Color& colour)
{
    if (m_backgroundColor == colour)
        return;
    m_backgroundColor = colour;
    m_bDirty = true;
}

void GUIWindow::SetRotate(float angle)
{
    if (m_rotate == angle)
        return;
    m_rotate = angle;
    m_bDirty = true;
}

void GUIWindow::SetRotateX(float angle)
{
    if (m_rotateX == angle)
        return;
    m_rotateX = angle;
    m_bDirty = true;
}

void GUIWindow::SetRotateY(float angle)
{
    if (m_rotateY == angle)
        return;
    m_rotateY = angle;
    m_bDirty = true;
}

void GUIWindow::Invalidate1(bool recursive)
{
    if (recursive)
        MarkDirtyBelow();
    else
        m_bDirty = true;
}

void GUIWindow::MarkDirtyBelow()
{
    m_bDirty = true;
    for (GUIWindow* each : m_children)
        each->MarkDirtyBelow();
}

bool GUIWindow::EraseFrom(WindowList& list, GUIWindow* window)
{
    const auto found = std::find(list.begin(), list.end(), window);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}
}
