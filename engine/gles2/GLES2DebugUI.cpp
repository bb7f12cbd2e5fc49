#include "engine/gles2/GLES2DebugUI.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

namespace ZEPH
{
bool GLES2DebugUI::createContext(std::int32_t width, std::int32_t height)
{
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    m_bContext = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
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
        ImGui::GetIO().MouseDown[button] = down;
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
    ImGui::GetIO().DeltaTime = elapsedSeconds > 0.0f ? elapsedSeconds : 1.0f / 60.0f;
    ImGui::NewFrame();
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
    ImGui::Render();
    // The back end's GL calls cannot go round the GL-off switch, so its drawing is skipped.
    if (GLES2Dispatch::isGLOff())
        return;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    GLES2Renderer::checkGLError("ImGui_ImplOpenGL3_RenderDrawData", __func__, __FILE__, __LINE__);
}

void GLES2DebugUI::shutdown()
{
    m_textInput.release();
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
