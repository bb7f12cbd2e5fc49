/*
 * Prepares the engine around a GUI manager and takes both down again in the reverse order. SetUp
 * builds the render queues and targets; a test then calls started() to get a running manager, and
 * only after that can it use provider() and useLibraryData(), which go through the library's
 * system.
 */
#pragma once

#include "client/gui/GUIManager.h"

#include "tests/engine/guirender/GUIRenderTestSupport.h"

#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scenerender/SceneManager.h"

#include <CEGUI/DefaultResourceProvider.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/System.h>

#include <string>

namespace GUI
{
// The engine on a surfaceless Mesa context for the GUI manager: the scene's queues and the
// frame's 1280 x 720 targets; the manager a test made is taken down after it.
class GUIManagerFixture : public ZEPH::GUIRenderTest
{
protected:
    static constexpr std::int32_t FrameWidth = 1280;
    static constexpr std::int32_t FrameHeight = 720;

    void SetUp() override
    {
        GUIRenderTest::SetUp();
        // Leaves the queues and targets unmade; tests have to check m_pRenderer themselves.
        if (m_pRenderer == nullptr)
            return;
        CEGUI::Exception::setStdErrEnabled(false);
        ZEPH::Singleton<ZEPH::GUIRenderTargetManager>::create();
        ZEPH::SceneManager::Instance()->initRenderQueueGroup();
        ASSERT_NE(ZEPH::SceneManager::Instance()->getRenderQueue("UI"), nullptr);
        makeTarget(ZEPH::RTI_LDRSceneColorMap, FrameWidth, FrameHeight);
        makeTarget(ZEPH::RTI_MainUI, FrameWidth, FrameHeight);
    }

    void TearDown() override
    {
        // The manager goes first, while the targets and the renderer still exist.
        stopManager();
        ZEPH::Singleton<ZEPH::GUIRenderTargetManager>::destroy();
        GUIRenderTest::TearDown();
    }

    static void stopManager()
    {
        // Works for a test that never started a manager or whose manager has no library system:
        // destroy() is called only when there is one to shut down, and the singleton is released
        // afterwards in any case.
        if (GUIManager* manager = GUIManager::Instance(); manager != nullptr && manager->hasLibrarySystem())
            manager->destroy();
        ZEPH::Singleton<GUIManager>::destroy();
    }

    static ZEPH::RenderTarget* makeTarget(std::uint32_t id, std::int32_t width, std::int32_t height)
    {
        return ZEPH::RenderTargetManager::current()->createRenderTarget(
            id, ZEPH::RTCF_Fixed, float(width), float(height), 1, ZEPH::PF_RGBA8_UNORM, ZEPH::PF_UNKNOWN,
            ZEPH::PF_UNKNOWN, ZEPH::PF_UNKNOWN, true, false, false, false, false);
    }

    // A started manager of a game that uses the library.
    GUIManager& started()
    {
        GUIManager* manager = ZEPH::Singleton<GUIManager>::create(true, false);
        manager->initialize(1, 1, GUIManager::LibraryAbi);
        return *manager;
    }

    static CEGUI::DefaultResourceProvider& provider()
    {
        // Needs the library's system running with its default provider; with another class the
        // cast gives null and the dereference is undefined.
        return *dynamic_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    }

    // The library's data package for the groups a scheme reads (test data only).
    static void useLibraryData()
    {
        const std::string data = "/usr/share/cegui-0.8.7/";
        for (const char* entry : {"_schemes_:schemes", "_imagesets_:imagesets", "_looknfeels_:looknfeel",
                                  "_fonts_:fonts"})
        {
            const std::string text(entry);
            // Splits group from directory: "_schemes_:schemes" sets the group "_schemes_" to
            // /usr/share/cegui-0.8.7/schemes/.
            const std::size_t colon = text.find(':');
            provider().setResourceGroupDirectory(text.substr(0, colon), data + text.substr(colon + 1) + "/");
        }
    }
};
}
