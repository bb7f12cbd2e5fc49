#pragma once

#include "engine/guiimage/GUIRenderImage.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwidget/GUIEditBoxImpl.h"
#include "engine/guiwindow/GUIWindow.h"

#include <memory>

namespace ZEPH
{
// The single-line text field: a back image and its text, scrolled left when it is wider than
// the field. It does not edit text itself: its platform implementation collects the text, and
// every text that reaches the box, typed or set by a script, passes OnInputText.
class GUIEditBox : public GUIWindow
{
public:
    GUIEditBox(const GUIWindowType& type, const GUIString& name);
    ~GUIEditBox() override;

    void OnSized() override;
    void OnTextChanged() override;
    void OnFontChanged() override;
    bool SetPropertyById(std::int32_t id, const GUIString& value) override;
    bool GetProperty(const GUIString& name, GUIString& value) const override;
    void GetPropertyList(std::vector<GUIString>& names) const override;
    bool GetPropertyType(const GUIString& name, std::int32_t& code) const override;
    void DrawSelf() override;
    bool TouchDown(const Vector2& position, std::uint64_t touchId) override;
    bool TouchUp(const Vector2& position, std::uint64_t touchId) override;
    void OnVisibilityChanged() override;
    void AutoFitFont(float scale, bool force) override;
    // A box that goes while typing ends the typing first.
    void OnDestroy() override;

    // The gate: cuts the text to the weighted length limit, sets it and fires "EditTextInput".
    void OnInputText(const GUIString& text, std::int32_t kind);
    void OpenKeyboard();
    void CloseKeyboard();
    void SetMaxLength(std::int32_t length);
    std::int32_t GetMaxLength() const { return m_maxTextLength; }
    void SetBackImage(const GUIString& name) { m_backImage.SetImageName(name); }
    void SetCaratImage(const GUIString& name) { m_caretImage.SetImageName(name); }
    void SetBlinkshow(bool on) { m_bBlink = on; }
    void SetCaratOffset(float x) { m_caretX = x; }
    void SetTextColor(const Color& colour);
    void SetTextBoader(const Color& colour);
    void SetTextHorzAlign(std::int32_t alignment) { m_renderText.SetTextHorzAlign(alignment); }
    void SetTextVertAlign(std::int32_t alignment) { m_renderText.SetTextVertAlign(alignment); }
    void SetWordWrap(bool wrap);
    void SetTextWithNoTextChange(const GUIString& text);
    // Kept by the box: the caller never releases it.
    GUIEditBoxImpl* getEditBoxImpl() const { return m_impl.get(); }

    // What the implementation shows while the keyboard is open: the text without the gate and
    // without "WindowTextChanged".
    void ShowTyping(const GUIString& text);

    float GetCaretX() const { return m_caretX; }
    float GetHorizontalScroll() const { return m_horizontalScroll; }
    bool IsSingleLine() const { return m_bSingleLine; }
    bool IsPassword() const { return m_bPassword; }
    const GUIRenderText& GetRenderText() const { return m_renderText; }

protected:
    GUIRenderText& renderText() { return m_renderText; }
    GUIRenderImage& backImage() { return m_backImage; }
    void setCaretX(float x) { m_caretX = x; }
    void drawBackImage();
    // Caret, scroll and the shown text, from the window text (the font is there).
    virtual void layoutText();

private:

    bool m_bSingleLine = true;
    bool m_bBlink = false;
    bool m_bPassword = false;
    float m_caretX = 0.0f;
    float m_textOffset = 0.0f;
    float m_horizontalScroll = 0.0f;
    std::int32_t m_maxTextLength = -1;
    GUIRenderImage m_backImage;
    GUIRenderImage m_caretImage;
    GUIRenderText m_renderText;
    std::unique_ptr<GUIEditBoxImpl> m_impl;
};
}
