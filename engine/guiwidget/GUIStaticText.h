#pragma once

#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
// The label: its text through an embedded text renderer, with word wrap, one-line fitting,
// a height that can follow the text, shadow, border and per-character rotation. Fires no events
// of its own.
class GUIStaticText : public GUIWindow
{
public:
    GUIStaticText(const GUIWindowType& type, const GUIString& name);
    ~GUIStaticText() override = default;

    void OnSized() override;
    void OnTextChanged() override;
    void OnFontChanged() override;
    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    // Always at the text scale, forced as the one-line fit flag says: the arguments are not used.
    void AutoFitFont(float scale, bool force) override;

    // With text, sizes the window to one line of it and aligns it to the bottom; off changes
    // nothing else.
    void AllShowOneLine(bool on);
    // With text and the flag on, the window's height follows the text's.
    void SetSelfAdaptionArea(bool on);
    void SetWordWrap(bool wrap);
    void SetTextColor(const Color& colour);
    const Color& GetTextColor() const { return m_renderText.GetTextColor(); }
    // Border on, in the colour.
    void SetTextBoader(const Color& colour);
    void SetTextLineExtraSpace(float space) { m_renderText.SetLineExtraSpace(space); }
    void SetTextScale(float scale) { m_fTextScale = scale; }
    float GetTextScale() const { return m_fTextScale; }
    void SetTextHorzAlign(std::int32_t alignment) { m_renderText.SetTextHorzAlign(alignment); }
    void SetTextVertAlign(std::int32_t alignment) { m_renderText.SetTextVertAlign(alignment); }
    float GetTextStringHigh() const { return m_renderText.GetTextStringHigh(); }
    GUIRenderText& GetRenderText() { return m_renderText; }
    bool IsAllShowOneLine() const { return m_bAllShowOneLine; }
    bool IsOneLineFit() const { return m_bOneLineFit; }

private:
    GUIRenderText m_renderText;
    float m_fTextScale = 1.0f;
    bool m_bSelfAdaptHeight = false;
    bool m_bAllShowOneLine = false;
    bool m_bOneLineFit = true;
    bool m_bCharacterRotation = false;
};
}
