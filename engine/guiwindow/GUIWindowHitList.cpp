/*
 * Flattens the windows below one window into a GUIHitList, which can then be searched for a touch
 * target in place of the tree. Each entry's shape comes from GetHitShape, which relies on the
 * class list kept here to know whose hit test is the plain rectangle one. The walk has to keep the
 * order and the skips of GetTargetChildAtPosition, or the two would find different windows.
 */
#include "engine/guiwindow/GUIWindow.h"

#include <algorithm>
#include <typeindex>
#include <vector>

namespace ZEPH
{
namespace
{
// The classes besides GUIWindow whose windows answer IsHit with the base's test.
std::vector<std::type_index>& rectangleHitClasses()
{
    static std::vector<std::type_index> classes;
    return classes;
}

bool callIsHit(const GUIWindow& window, const Vector2& position) { return window.IsHit(position); }
}

void GUIWindow::DeclareRectangleHitClass(const std::type_info& type)
{
    std::vector<std::type_index>& classes = rectangleHitClasses();
    if (std::find(classes.begin(), classes.end(), std::type_index(type)) == classes.end())
        classes.emplace_back(type);
}

bool GUIWindow::IsHitByRectangle() const
{
    // The exact class counts: a class derived from a declared one is not covered until it is
    // declared itself.
    const std::type_info& type = typeid(*this);
    if (type == typeid(GUIWindow))
        return true;
    const std::vector<std::type_index>& classes = rectangleHitClasses();
    return std::find(classes.begin(), classes.end(), std::type_index(type)) != classes.end();
}

void GUIWindow::BuildHitList(GUIHitList& list) const
{
    const GUIHitList::Source source = GetHitListSource();
    list.Begin(source, callIsHit);
    AppendHitEntries(list, source.margin);
    list.End();
}

void GUIWindow::AppendHitEntries(GUIHitList& list, float margin) const
{
    // As GetTargetChildAtPosition walks.
    for (auto at = m_drawList.rbegin(); at != m_drawList.rend(); ++at)
    {
        GUIWindow* entry = *at;
        if (!entry->m_bVisible || entry->m_bTouchPierce)
            continue;
        const GUIHitList::Shape shape = entry->GetHitShape(margin);
        const bool never = shape.kind == GUIHitList::Shape::Never;
        // A clipping window never hit hides its subtree from every search.
        if (entry->m_bClipChild && never)
            continue;
        const std::uint32_t gate = entry->m_bClipChild ? list.OpenGate(entry, shape) : 0;
        // The subtree goes in before the window, as children are preferred to their parent when
        // both are hit.
        if (entry->m_bHasDrawList)
            entry->AppendHitEntries(list, margin);
        if (entry->m_bTouchable && !never)
            list.AddTarget(entry, shape);
        if (entry->m_bClipChild)
            list.CloseGate(gate);
    }
}
}
