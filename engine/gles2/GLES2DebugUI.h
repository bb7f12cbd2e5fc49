#pragma once

#include "platform/window/TextInputClaim.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZEPH
{
// The keys the developer GUI acts on: text editing, moving between fields and the shortcuts
// Ctrl+A, C, V, X, Y and Z (by the letter the layout prints).
enum class DebugUIKey : std::uint8_t
{
    Tab,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Insert,
    Delete,
    Backspace,
    Space,
    Enter,
    Escape,
    KeypadEnter,
    A,
    C,
    V,
    X,
    Y,
    Z,
    Count
};

struct DebugUIModifiers
{
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

// The developer windows, drawn with Dear ImGui's OpenGL ES 3 back end. The window's owner feeds
// it the display size and the pointer; headless the display keeps the size it was made with.
class GLES2DebugUI
{
public:
    GLES2DebugUI() = default;
    ~GLES2DebugUI() { shutdown(); }
    GLES2DebugUI(const GLES2DebugUI&) = delete;
    GLES2DebugUI& operator=(const GLES2DebugUI&) = delete;

    // Checks the library's version and layout, makes its context with the default style.
    bool createContext(std::int32_t width, std::int32_t height);
    // Once a GL context is current.
    bool startRenderer();
    // One frame of the windows; callers add their windows between begin and end. Text input is
    // claimed while a field of theirs is being typed into (from the frame after it became so).
    void beginFrame(float elapsedSeconds);
    void endFrame();
    void shutdown();

    bool isRunning() const { return m_bRendererStarted; }

    // Sizes below 1 pixel are taken as 1.
    void setDisplaySize(std::int32_t width, std::int32_t height);
    // The pointer in window pixels; buttons 0 left, 1 right, 2 middle (others are ignored); the
    // wheel in notches, positive away from the user.
    void addMousePosition(float x, float y);
    void addMouseButton(std::int32_t button, bool down);
    void addMouseWheel(float notches);
    void addText(const char* utf8);
    void addKey(DebugUIKey key, bool down);
    void setModifiers(const DebugUIModifiers& modifiers);
    // Every key and modifier up: the window lost the keyboard, and their releases go elsewhere.
    void releaseKeys();

    // While a field is typed into or a control is held, keys and typed text are the GUI's.
    bool wantsKeyboard() const;

    // Whether the pointer lies over a developer window: the windows write it every frame, and
    // the window procedure keeps pointer motion and presses away from the game while it is set.
    // The GUI's own answer counts too (over any of its windows, popups included, or holding a
    // press that began on one), so a click on a popup or a collapsed window is not the game's.
    void setPointerOverWindows(bool over) { m_bPointerOverWindows = over; }
    bool isPointerOverWindows() const;

private:
    // The GUI reads its keys, buttons and modifiers only at a frame start. A press no frame start
    // has seen yet is shown down to the next one, and every release after it waits until that
    // frame is over: a press and its release between two frames (a touchpad's tap, a quick key,
    // Ctrl let go with the A) are seen once and in their order. Between frames the GUI's flags
    // follow the device.
    struct Press
    {
        bool down = false;
        bool shownDown = false;
    };
    static constexpr std::size_t FirstButton = static_cast<std::size_t>(DebugUIKey::Count);
    static constexpr std::size_t FirstModifier = FirstButton + 3;
    static constexpr std::size_t PressCount = FirstModifier + 4;
    // The GUI's flag for one of ours: its keys, then the buttons, then Ctrl, Shift, Alt, Super.
    static bool& guiFlag(std::size_t press);
    void setPress(std::size_t press, bool down);
    void showPressesToGui();

    bool m_bContext = false;
    bool m_bRendererStarted = false;
    bool m_bInFrame = false;
    bool m_bPointerOverWindows = false;
    Platform::TextInputClaim m_textInput;
    // The clipboard's text while the GUI reads it: it keeps the pointer it is handed.
    std::string m_clipboardText;
    std::array<Press, PressCount> m_presses{};
    bool m_bPressUnseen = false;
};
}
