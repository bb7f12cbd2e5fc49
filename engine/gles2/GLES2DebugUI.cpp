/*
 * Feeds window input to Dear ImGui and draws its frames through the OpenGL 3 back end.
 * createContext comes first, then startRenderer, then beginFrame and endFrame in pairs;
 * m_bContext, m_bRendererStarted and m_bInFrame guard this order. Keys, mouse buttons and
 * modifiers share one table of presses, which holds a press made between two frames until a frame
 * has shown it, so a click shorter than a frame is not lost.
 */
#include "engine/gles2/GLES2DebugUI.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/log/Log.h"
#include "platform/window/Desktop.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

namespace ZEPH
{
namespace
{
static_assert(static_cast<int>(DebugUIKey::Count) == ImGuiKey_COUNT, "one key of ours for each of the GUI's");

const char* clipboardText(void* userData)
{
    // ImGui reads the returned pointer after this function has ended, so the text is kept in the
    // string behind ClipboardUserData, where it lasts until the next read.
    std::string& text = *static_cast<std::string*>(userData);
    text = Platform::Desktop::getClipboardText();
    return text.c_str();
}

void setClipboardText(void*, const char* text)
{
    if (!Platform::Desktop::setClipboardText(text))
        ZEPH_LOG_WARNING("The developer GUI's copy was not put on the clipboard (none, or over %zu bytes)",
                         Platform::Desktop::ClipboardTextLimit);
}
}

bool GLES2DebugUI::createContext(std::int32_t width, std::int32_t height)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    m_bContext = true;
    m_presses = {};
    m_bPressUnseen = false;
    ImGuiIO& io = ImGui::GetIO();
    // A null name keeps ImGui from loading or saving its settings file.
    io.IniFilename = nullptr;
    // Our keys are numbered as the GUI's own.
    for (int key = 0; key < ImGuiKey_COUNT; ++key)
        io.KeyMap[key] = key;
    io.GetClipboardTextFn = &clipboardText;
    io.SetClipboardTextFn = &setClipboardText;
    io.ClipboardUserData = &m_clipboardText;
    ImGui::StyleColorsDark();
    // setDisplaySize returns early without m_bContext, so the flag has to be set before this call.
    setDisplaySize(width, height);
    return true;
}

void GLES2DebugUI::setDisplaySize(std::int32_t width, std::int32_t height)
{
    if (!m_bContext)
        return;
    ImGui::GetIO().DisplaySize =
        ImVec2(static_cast<float>(width > 0 ? width : 1), static_cast<float>(height > 0 ? height : 1));
}

void GLES2DebugUI::addMousePosition(float x, float y)
{
    if (m_bContext)
        ImGui::GetIO().MousePos = ImVec2(x, y);
}

void GLES2DebugUI::addMouseButton(std::int32_t button, bool down)
{
    if (m_bContext && button >= 0 && button < 3)
        setPress(FirstButton + static_cast<std::size_t>(button), down);
}

void GLES2DebugUI::addMouseWheel(float notches)
{
    if (m_bContext)
        ImGui::GetIO().MouseWheel += notches;
}

void GLES2DebugUI::addText(const char* utf8)
{
    if (m_bContext && utf8 != nullptr)
        ImGui::GetIO().AddInputCharactersUTF8(utf8);
}

void GLES2DebugUI::addKey(DebugUIKey key, bool down)
{
    if (m_bContext && key < DebugUIKey::Count)
        setPress(static_cast<std::size_t>(key), down);
}

void GLES2DebugUI::setModifiers(const DebugUIModifiers& modifiers)
{
    if (!m_bContext)
        return;
    setPress(FirstModifier, modifiers.ctrl);
    setPress(FirstModifier + 1, modifiers.shift);
    setPress(FirstModifier + 2, modifiers.alt);
    setPress(FirstModifier + 3, modifiers.super);
}

// Mouse buttons keep their state: the loop stops at FirstButton, and the modifiers are released
// through their own call.
void GLES2DebugUI::releaseKeys()
{
    if (!m_bContext)
        return;
    for (std::size_t key = 0; key < FirstButton; ++key)
        setPress(key, false);
    setModifiers({});
}

// Press numbers run through the keys, then the mouse buttons, then the modifiers. The modifier
// order here must match the one in setModifiers: ctrl, shift, alt, super.
bool& GLES2DebugUI::guiFlag(std::size_t press)
{
    ImGuiIO& io = ImGui::GetIO();
    if (press < FirstButton)
        return io.KeysDown[press];
    if (press < FirstModifier)
        return io.MouseDown[press - FirstButton];
    bool* const modifiers[] = {&io.KeyCtrl, &io.KeyShift, &io.KeyAlt, &io.KeySuper};
    return *modifiers[press - FirstModifier];
}

// The down field is the real state and shownDown what the next frame will see. While some press is
// still unseen, no release clears shownDown: Ctrl down, C down, C up, Ctrl up between two frames
// still reaches the GUI as Ctrl and C held together. endFrame then shows both as released.
void GLES2DebugUI::setPress(std::size_t press, bool down)
{
    Press& state = m_presses[press];
    if (state.down == down)
        return;
    state.down = down;
    if (down)
    {
        state.shownDown = true;
        m_bPressUnseen = true;
    }
    else if (!m_bPressUnseen)
        state.shownDown = false;
    guiFlag(press) = down;
}

void GLES2DebugUI::showPressesToGui()
{
    for (std::size_t press = 0; press < PressCount; ++press)
        guiFlag(press) = m_presses[press].shownDown;
}

bool GLES2DebugUI::wantsKeyboard() const
{
    return m_bContext && (ImGui::GetIO().WantCaptureKeyboard || ImGui::GetIO().WantTextInput);
}

bool GLES2DebugUI::isPointerOverWindows() const
{
    return m_bPointerOverWindows || (m_bContext && ImGui::GetIO().WantCaptureMouse);
}

bool GLES2DebugUI::startRenderer()
{
    if (!m_bContext)
        return false;
    m_bRendererStarted = ImGui_ImplOpenGL3_Init("#version 300 es");
    return m_bRendererStarted;
}

void GLES2DebugUI::beginFrame(float elapsedSeconds)
{
    if (!m_bRendererStarted || m_bInFrame)
        return;
    ImGui_ImplOpenGL3_NewFrame();
    // ImGui needs a time step above zero, so an elapsed time of zero or less becomes 1/60 s.
    ImGui::GetIO().DeltaTime = elapsedSeconds > 0.0f ? elapsedSeconds : 1.0f / 60.0f;
    // NewFrame samples the flags, so the held presses must be in place before it; m_bPressUnseen
    // is cleared only after it.
    showPressesToGui();
    ImGui::NewFrame();
    m_bPressUnseen = false;
    // The frame start says whether the last frame left a field active; without text input on,
    // SDL makes no text events for it.
    m_textInput.hold(ImGui::GetIO().WantTextInput);
    m_bInFrame = true;
}

void GLES2DebugUI::endFrame()
{
    if (!m_bInFrame)
        return;
    m_bInFrame = false;
    // This also closes the ImGui frame, so it runs even when GL is off and nothing will be drawn.
    ImGui::Render();
    // The releases held back for this frame are seen by the next.
    for (Press& state : m_presses)
        state.shownDown = state.down;
    showPressesToGui();
    // The back end's GL calls cannot go round the GL-off switch, so its drawing is skipped.
    if (GLES2Dispatch::isGLOff())
        return;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    GLES2Renderer::checkGLError("ImGui_ImplOpenGL3_RenderDrawData", __func__, __FILE__, __LINE__);
}

void GLES2DebugUI::shutdown()
{
    m_textInput.release();
    // An open frame is closed without being drawn. The back end is shut down before the context is
    // destroyed, because its shutdown still uses ImGui's state.
    if (m_bInFrame)
    {
        ImGui::EndFrame();
        m_bInFrame = false;
    }
    if (m_bRendererStarted)
    {
        ImGui_ImplOpenGL3_Shutdown();
        m_bRendererStarted = false;
    }
    if (m_bContext)
    {
        ImGui::DestroyContext();
        m_bContext = false;
    }
}
}
