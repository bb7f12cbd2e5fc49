#pragma once

#include "client/gui/GUIManager.h"

#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"

#include "bench/support/GUISystemEngine.h"

#include <CEGUI/Exceptions.h>

#include <cstdint>
#include <string>

namespace Bench
{
// The engine as a game has it before its first frame, for benchmarks of the GUI manager: the
// engine GUI's start (GUISystemEngine) with the scene's queues, the GUI system initialised at the
// size and the scene colour target of the size. The GUI manager a benchmark made goes first when
// it ends.
class GUIManagerEngine
{
public:
    GUIManagerEngine(const char* mediaRoot, const std::string& benchName, std::int32_t width, std::int32_t height,
                     bool adaptSize = true)
        : m_engine(mediaRoot, benchName, {.rendererWidth = width, .rendererHeight = height, .scene = true})
    {
        if (!m_engine.ready())
            return;
        m_engine.system()->setAdateSize(adaptSize);
        m_engine.system()->Initialize(width, height);
        ZEPH::RenderTargetManager::current()->createRenderTarget(
            ZEPH::RTI_LDRSceneColorMap, ZEPH::RTCF_Fixed, float(width), float(height), 1, ZEPH::PF_RGBA8_UNORM,
            ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false, false, false);
    }
    ~GUIManagerEngine()
    {
        if (GUI::GUIManager* manager = GUI::GUIManager::Instance(); manager != nullptr && manager->hasLibrarySystem())
            manager->destroy();
        ZEPH::Singleton<GUI::GUIManager>::destroy();
    }
    GUIManagerEngine(const GUIManagerEngine&) = delete;
    GUIManagerEngine& operator=(const GUIManagerEngine&) = delete;

    // False without an EGL display or the engine's programs.
    bool ready() const { return m_engine.ready(); }
    ZEPH::GLES2Renderer* renderer() const { return m_engine.renderer(); }
    ZEPH::GUISystem* system() const { return m_engine.system(); }

    // Makes the GUI manager, starts the library in it at the size and runs build on it: build's
    // answer, or false when the library threw (it logs why, and stays off the standard error).
    template <typename Build>
    static bool startGUIManager(std::int32_t width, std::int32_t height, Build&& build)
    {
        CEGUI::Exception::setStdErrEnabled(false);
        GUI::GUIManager* manager = ZEPH::Singleton<GUI::GUIManager>::create(true, false);
        try
        {
            manager->initialize(1, 1, GUI::GUIManager::LibraryAbi);
            manager->onSize(width, height);
            return build(*manager);
        }
        catch (const CEGUI::Exception&)
        {
            return false;
        }
    }

private:
    GUISystemEngine m_engine;
};
}
