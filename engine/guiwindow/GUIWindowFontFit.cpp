// Shrinking a window's font down its family until the text fits on one line.
#include "engine/guiwindow/GUIWindow.h"

#include "engine/guifont/GUIFont.h"
#include "engine/guifont/GUIFontManager.h"

#include <limits>

namespace ZEPH
{
void GUIWindow::AutoFitFont(float scale, bool force)
{
    // Every size change of every window asks: most windows do not shrink their font.
    if (!m_bAutoShrinkFont)
        return;
    GUIFontManager* fonts = GUIFontManager::Instance();
    // A scale of zero or less would make every width unbounded.
    if (m_text.empty() || fonts == nullptr || !(scale > 0.0f))
        return;
    if (m_minFont == nullptr)
        m_minFont = fonts->GetFont(m_minFontName);
    GUIFont* candidate = fonts->GetFont(m_fontName);
    GUIFont* previous = candidate;
    float previousHeight = std::numeric_limits<float>::max();
    GUIFont* chosen = nullptr;
    GUIFont::LineList lines;
    GUIFont::HeightList heights;
    while (candidate != nullptr && (force || previousHeight > m_pixelSize.y) && previous != m_minFont)
    {
        lines.clear();
        heights.clear();
        candidate->SplitStringToMultiLine(m_pixelSize.x / scale, m_textColor, m_text, lines, heights, false);
        if (lines.size() < 2)
        {
            chosen = candidate;
            break;
        }
        previousHeight = 0.0f;
        for (const GUIString& line : lines)
            previousHeight += candidate->GetTextHigh(line, scale);
        previous = candidate;
        candidate = fonts->GetPrevFont(candidate->GetName());
    }
    if (chosen == nullptr)
        chosen = previous;
    // Without the configured font there is nothing to choose from.
    if (chosen == nullptr || chosen == m_font)
        return;
    m_font = chosen;
    m_bDirty = true;
    OnFontChanged();
}
}
