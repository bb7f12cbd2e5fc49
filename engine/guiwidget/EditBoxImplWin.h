#pragma once

#include "engine/gui/GUIString.h"
#include "engine/guiwidget/GUIEditBoxImpl.h"
#include "platform/window/TextInputClaim.h"

#include <string>

union SDL_Event;

namespace ZEPH
{
class GUIEditBox;

// The edit box's implementation on this platform (the name scripts know it by). Opening the
// keyboard claims SDL text input with the input-method rectangle at the box; while it runs the
// box shows the typed text and the composition, and its keys do not reach the game's key
// bindings. Enter confirms (kind 0); Esc, another box opening or the box going put back the text it
// had when it opened. Frames go on while typing. The box is found again by its window handle on
// every use, so an implementation that outlives its box (a script's own) does nothing to it.
class EditBoxImplWin : public GUIEditBoxImpl
{
public:
    // The bytes of the typing buffer, its terminator included.
    static constexpr std::size_t BufferSize = 150;

    explicit EditBoxImplWin(GUIEditBox* owner);
    ~EditBoxImplWin() override;

    bool initWithSize(const Vector2& size) override;
    void setFont(const char* /*name*/, std::int32_t /*size*/) override {}
    void setFontColor(const Color& colour) override { m_textColour = colour; }
    void setPlaceholderFont(const char* /*name*/, std::int32_t /*size*/) override {}
    void setPlaceholderFontColor(const Color& colour) override { m_placeholderColour = colour; }
    void setInputMode(std::int32_t mode) override { m_inputMode = mode; }
    void setInputFlag(std::int32_t flag) override { m_inputFlag = flag; }
    void setMaxLength(std::int32_t length) override { m_maxLength = length; }
    std::int32_t getMaxLength() override { return m_maxLength; }
    void setReturnType(std::int32_t type) override { m_returnType = type; }
    bool isEditing() override { return m_bEditing; }
    void setText(const char* text, std::int32_t kind) override;
    const char* getText() override { return m_text.c_str(); }
    void setPlaceHolder(const char* text) override { m_placeholder = text != nullptr ? text : ""; }
    void doAnimationWhenKeyboardMove(float /*duration*/, float /*distance*/) override {}
    void openKeyboard() override;
    // Ends typing and shows the text the box had when it opened.
    void closeKeyboard() override;
    void setPosition(const Vector2& /*position*/) override {}
    void setVisible(bool /*visible*/) override {}
    void setContentSize(const Vector2& /*size*/) override {}
    void setAnchorPoint(const Vector2& /*anchor*/) override {}
    void visit() override {}
    void onEnter() override {}

    // One key or text event while typing; false for an event it leaves alone.
    bool handleTypingEvent(const SDL_Event& event);
    // What has been typed since the keyboard opened.
    const std::string& typedText() const { return m_buffer; }
    std::int32_t getInputMode() const { return m_inputMode; }
    // Null once the box has gone.
    GUIEditBox* owner() const;

private:
    void showTyping();
    void confirm();
    // Ends typing and leaves the box as it is.
    void endTyping();

    std::uint32_t m_nOwnerHandle;
    std::int32_t m_inputMode = 6;
    std::int32_t m_inputFlag = 4;
    std::int32_t m_returnType = 0;
    std::string m_text;
    std::string m_placeholder;
    Color m_textColour{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_placeholderColour{0.62745f, 0.62745f, 0.62745f, 1.0f};
    std::int32_t m_maxLength = -1;
    Vector2 m_size{0.0f, 0.0f};
    bool m_bEditing = false;
    Platform::TextInputClaim m_textInput;
    std::string m_buffer;
    std::string m_composition;
    GUIString m_textAtOpen;
};
}
