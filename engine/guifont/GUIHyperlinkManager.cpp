/*
 * Keeps the links in the order they were registered and answers a click by searching them from the
 * front, so where two links of one window overlap, the one registered earlier wins.
 */
#include "engine/guifont/GUIHyperlinkManager.h"

#include "engine/gui/GUISystem.h"
#include "engine/guifont/GUIFont.h"
#include "engine/log/Log.h"

#include <utility>

namespace ZEPH
{
void GUIHyperlinkManager::AddHyperLink(const Rect& area, const GUIString& linkData, GUIWindow* window)
{
    if (m_links.size() < MaxLinks && linkData.length() <= GUIFont::MaxLinkData)
    {
        m_links.push_back(GUIHyperlinkInfo{area, linkData, window});
        return;
    }
    if (!std::exchange(m_bRefusalLogged, true))
        ZEPH_LOG_ERROR("GUIHyperlinkManager: a link past %d a frame, or with data past %d units, is refused",
                       int(MaxLinks), int(GUIFont::MaxLinkData));
}

bool GUIHyperlinkManager::OnClickHyperLink(float x, float y, GUIWindow* window)
{
    if (window == nullptr)
        return false;
    for (const GUIHyperlinkInfo& link : m_links)
    {
        if (link.window != window || !link.area.contains(x, y))
            continue;
        // Copied first: the callback may draw, and drawing adds links.
        const GUIHyperlinkInfo hit = link;
        const GUISystem* system = GUISystem::Instance();
        if (system != nullptr && system->GetHyperlinkCallback() != nullptr)
            system->GetHyperlinkCallback()(hit.linkData, Vector2(x, y), window);
        // The flag and area are written after the callback returns, so a value the callback gives
        // through SetClickLink is overwritten. With no callback set, the link still counts as
        // clicked.
        m_bClicked = true;
        m_clickArea = hit.area;
        return true;
    }
    return false;
}
}
