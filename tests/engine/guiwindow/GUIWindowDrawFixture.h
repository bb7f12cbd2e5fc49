#pragma once

#include "engine/guifont/GUIFontManager.h"
#include "engine/guiimage/GUIImageset.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guiimage/ImageBuffer.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/engine/guiwindow/MediaFonts.h"
#include "tests/engine/system/LogCapture.h"

namespace ZEPH
{
// Windows drawn through the GUI render manager into the fixture's target: the engine media's
// imageset "gui_material.json" for their backgrounds, its fonts "HT14" and "HT16" (unless a test
// goes without), an initialised scene manager for effects.
class GUIWindowDrawTest : public GUIRenderTest
{
protected:
    static constexpr std::int32_t Screen = 64;

    std::int32_t screenSize() const override { return Screen; }
    virtual bool withFonts() const { return true; }

    void SetUp() override
    {
        LogCapture::install();
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        SceneManager::Instance()->initialize();
        // The set the windows draw their backgrounds from, on a white texture of the test's.
        GUIImageset* material = Singleton<GUIImagesetManager>::create()->createImageset("gui_material.json", false);
        material->load();
        material->ReplaceTexture(plainTexture(255, 255, 255, 255));
        m_pFonts = Singleton<GUIFontManager>::create();
        if (withFonts())
            addMediaFonts(*m_pFonts);
        m_pWindows = Singleton<GUIWindowManager>::create();
    }
    void TearDown() override
    {
        if (m_pWindows != nullptr)
        {
            gui().GetFrontList().clear();
            Singleton<GUIWindowManager>::destroy();
            Singleton<GUIFontManager>::destroy();
            if (GUIImagesetManager* imagesets = GUIImagesetManager::Instance())
                imagesets->handleImagesetRelease();
            Singleton<GUIImagesetManager>::destroy();
        }
        GUIRenderTest::TearDown();
    }

    // A window of pixel area under parent (none for a root).
    GUIWindow* window(GUIWindow* parent, const char* name, const Rect& area, const char* type = "DefaultWindow")
    {
        GUIWindow* made = m_pWindows->CreateGUIWindow1(type, name);
        if (parent != nullptr)
            parent->AddChildWindow(made, "", -1);
        made->SetArea(UDim(0, area.left), UDim(0, area.top), UDim(0, area.getWidth()), UDim(0, area.getHeight()));
        return made;
    }
    std::vector<GUIRenderManager::DrawInfo>& queued() { return gui().GetFrontList().records; }
    ColourRect queuedColours(std::size_t record) { return gui().GetFrontList().coloursOf(queued()[record]); }

    GUIFontManager* m_pFonts = nullptr;
    GUIWindowManager* m_pWindows = nullptr;
};
}

#ifndef FAIL_WITHOUT_DISPLAY
#define FAIL_WITHOUT_DISPLAY()                                                                                         \
    if (m_pRenderer == nullptr)                                                                                        \
    GTEST_FAIL()
#endif
