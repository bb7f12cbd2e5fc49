#pragma once

#include "engine/gui/GUIString.h"
#include "engine/math/Rect.h"
#include "engine/memory/StlAllocator.h"
#include "engine/util/Singleton.h"

#include <cstddef>
#include <vector>

namespace ZEPH
{
class GUIWindow;

// One hyperlink drawn this frame: where, its data, and the window it was drawn for (compared,
// never followed).
struct GUIHyperlinkInfo
{
    Rect area;
    GUIString linkData;
    GUIWindow* window = nullptr;
};

// The hyperlinks drawn since the GUI frame began, and the last one touched. Fonts register links
// as they draw them; the GUI system empties the list at the start of every frame, so no window
// pointer outlives the frame it was drawn in. Main thread only.
class GUIHyperlinkManager : public Singleton<GUIHyperlinkManager>
{
public:
    using LinkList = std::vector<GUIHyperlinkInfo, SA<GUIHyperlinkInfo>>;

    // A frame's links at most: fonts register one for each link drawn, and a script's loop of
    // AddHyperLink would otherwise hold copies of its data without bound until the frame ends.
    static constexpr std::size_t MaxLinks = 4096;

    // Refused past MaxLinks or with data longer than a font keeps (GUIFont::MaxLinkData), logged
    // the first time only: a script overflowing every frame would otherwise log every frame.
    void AddHyperLink(const Rect& area, const GUIString& linkData, GUIWindow* window);
    // The clicked flag and area stay.
    void ClearAllHyperLink() { m_links.clear(); }
    // The first link of that window containing the point (half open) is told to the GUI system's
    // hyperlink callback and becomes the clicked one. False for a null window or no link there.
    bool OnClickHyperLink(float x, float y, GUIWindow* window);

    const Rect& GetClickArea() const { return m_clickArea; }
    bool IsClickedLink() const { return m_bClicked; }
    void SetClickLink(bool clicked) { m_bClicked = clicked; }
    const LinkList& GetLinks() const { return m_links; }

private:
    LinkList m_links;
    bool m_bClicked = false;
    bool m_bRefusalLogged = false;
    Rect m_clickArea;
};
}
