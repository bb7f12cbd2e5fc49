#pragma once

#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowFactory.h"
#include "engine/guiwindow/GUIWindowManager.h"

#include <gtest/gtest.h>

#include <utility>

// A GUI screen of 960 × 640 and a window manager; no renderer, fonts or imagesets.
class GUIWindowFixture : public ::testing::Test
{
protected:
    GUIWindowFixture()
    {
        ZEPH::Singleton<ZEPH::GUIRenderManager>::create(960, 640);
        m_pManager = ZEPH::Singleton<ZEPH::GUIWindowManager>::create();
    }
    ~GUIWindowFixture() override
    {
        ZEPH::Singleton<ZEPH::GUIWindowManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::destroy();
    }

    ZEPH::GUIWindow* make(const char* name, const char* type = "DefaultWindow")
    {
        return m_pManager->CreateGUIWindow1(type, name);
    }
    // A plain window stands in for a widget type whose creator lives in a higher module.
    static void registerStandIn(const ZEPH::GUIWindowType& type)
    {
        ZEPH::GUIWindowFactory& factory = ZEPH::GUIWindowFactory::Instance();
        if (factory.registry().count(type) == 0)
            factory.registerWindowType(type, [](const ZEPH::GUIWindowType& made, const ZEPH::GUIString& name) {
                return new ZEPH::GUIWindow(made, name);
            });
    }
    // A child of parent with a pixel area.
    ZEPH::GUIWindow* makeChild(ZEPH::GUIWindow* parent, const char* name, float x, float y, float w, float h,
                               const char* type = "DefaultWindow")
    {
        ZEPH::GUIWindow* window = make(name, type);
        parent->AddChildWindow(window, "", -1);
        window->SetArea(ZEPH::UDim(0, x), ZEPH::UDim(0, y), ZEPH::UDim(0, w), ZEPH::UDim(0, h));
        return window;
    }
    // A handler of the window's event that destroys freed, once, and frees it at once, as a
    // script can by cleaning the dead pool.
    void freeOn(ZEPH::GUIWindow& window, const char* event, ZEPH::GUIWindow& freed)
    {
        window.subscribeEvent(event, [this, &freed, done = false](ZEPH::EventArgs&) mutable {
            if (!std::exchange(done, true))
            {
                m_pManager->DestroyGUIWindow(&freed);
                m_pManager->CleanDeadPool();
            }
            return true;
        });
    }

    ZEPH::GUIWindowManager* m_pManager = nullptr;
};
