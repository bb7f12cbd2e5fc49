#include "engine/guiwidget/EditBoxImplWin.h"

#include "engine/guiwidget/GUIEditBox.h"
#include "engine/guiwidget/GUITextWeight.h"
#include "engine/guiwindow/HandleSystem.h"
#include "engine/math/Math.h"
#include "platform/window/TextInputSink.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace ZEPH
{
namespace
{
// One box types at a time: opening another keyboard closes this one's.
EditBoxImplWin* s_typing = nullptr;
}

EditBoxImplWin::EditBoxImplWin(GUIEditBox* owner)
    : m_nOwnerHandle(owner != nullptr ? owner->GetHandle() : HandleSystem::InvalidHandle)
{
}

// The handle was the box's when it was taken, so a live slot of that generation is that box.
GUIEditBox* EditBoxImplWin::owner() const { return static_cast<GUIEditBox*>(HandleSystem::resolve(m_nOwnerHandle)); }

EditBoxImplWin::~EditBoxImplWin() { endTyping(); }

bool EditBoxImplWin::initWithSize(const Vector2& size)
{
    m_size = Vector2(std::trunc(size.x), std::trunc(size.y));
    return true;
}

void EditBoxImplWin::setText(const char* text, std::int32_t kind)
{
    m_text = text != nullptr ? text : "";
    if (GUIEditBox* box = owner())
        box->OnInputText(GUIString(m_text.c_str()), kind);
}

void EditBoxImplWin::openKeyboard()
{
    GUIEditBox* box = owner();
    if (box == nullptr)
        return;
    if (s_typing != nullptr)
        s_typing->closeKeyboard();
    s_typing = this;
    // The buffer keeps room for its terminator.
    m_buffer = TextWeight::cutUtf8(m_text, BufferSize - 1);
    m_composition.clear();
    m_textAtOpen = box->GetText();
    m_bEditing = true;
    // A script may place the box anywhere, not-a-number included.
    const Rect area = box->GetScreenRenderArea();
    SDL_Rect imeRect{Math::TruncToInt(area.left), Math::TruncToInt(area.top), Math::TruncToInt(area.getWidth()),
                     Math::TruncToInt(area.getHeight())};
    SDL_SetTextInputRect(&imeRect);
    m_textInput.take();
    Platform::setTextInputSink([this](const SDL_Event& event) { return handleTypingEvent(event); });
    showTyping();
}

void EditBoxImplWin::closeKeyboard()
{
    if (!m_bEditing)
        return;
    endTyping();
    // What was typed never passed the gate: the box shows what it had.
    if (GUIEditBox* box = owner())
        box->ShowTyping(m_textAtOpen);
}

void EditBoxImplWin::endTyping()
{
    if (!m_bEditing)
        return;
    m_bEditing = false;
    m_composition.clear();
    s_typing = nullptr;
    Platform::clearTextInputSink();
    m_textInput.release();
}

bool EditBoxImplWin::handleTypingEvent(const SDL_Event& event)
{
    if (!m_bEditing)
        return false;
    switch (event.type)
    {
    case SDL_TEXTEDITING:
        m_composition = event.edit.text;
        showTyping();
        return true;
    case SDL_TEXTINPUT:
        m_composition.clear();
        m_buffer = TextWeight::cutUtf8(m_buffer + event.text.text, BufferSize - 1);
        showTyping();
        return true;
    case SDL_KEYDOWN:
        switch (event.key.keysym.sym)
        {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: confirm(); break;
        case SDLK_ESCAPE: closeKeyboard(); break;
        case SDLK_BACKSPACE:
            if (m_composition.empty() && !m_buffer.empty())
            {
                TextWeight::dropLastUtf8(m_buffer);
                showTyping();
            }
            break;
        default: break;
        }
        return true;
    case SDL_KEYUP: return true;
    default: return false;
    }
}

void EditBoxImplWin::showTyping()
{
    if (GUIEditBox* box = owner())
        box->ShowTyping(GUIString((m_buffer + m_composition).c_str()));
}

void EditBoxImplWin::confirm()
{
    const std::string typed = m_buffer;
    // The gate sees the change from the text the box had, as a script's text would.
    closeKeyboard();
    setText(typed.c_str(), 0);
}
}
