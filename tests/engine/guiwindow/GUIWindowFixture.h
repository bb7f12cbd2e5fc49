#pragma once

#include "engine/guirender/GUIRenderManager.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowFactory.h"
#include "engine/guiwindow/GUIWindowManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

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
        ZEPH::GUIWindowFactory& factory = ZEPH::GUIWindowFactory::Instance();
        for (auto standIn = m_standIns.rbegin(); standIn != m_standIns.rend(); ++standIn)
        {
            factory.unregisterWindowType(standIn->first);
            if (standIn->second)
                factory.registerWindowType(standIn->first, std::move(*standIn->second));
        }
        ZEPH::Singleton<ZEPH::GUIWindowManager>::destroy();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::destroy();
    }

    ZEPH::GUIWindow* make(const char* name, const char* type = "DefaultWindow")
    {
        return m_pManager->CreateGUIWindow1(type, name);
    }
    // A plain window stands in for a widget type whose creator lives in a higher module, or
    // whose own behaviour the test leaves out.
    void registerStandIn(const ZEPH::GUIWindowType& type)
    {
        registerCreatorForTheTest(type, [](const ZEPH::GUIWindowType& made, const ZEPH::GUIString& name) {
            return new ZEPH::GUIWindow(made, name);
        });
    }
    // The factory lives as long as the process: the type's creator from before, if it had one,
    // is given back when the test ends, and a type it did not know is unknown again.
    void registerCreatorForTheTest(const ZEPH::GUIWindowType& type, ZEPH::GUIWindowFactory::Creator creator)
    {
        ZEPH::GUIWindowFactory& factory = ZEPH::GUIWindowFactory::Instance();
        std::optional<ZEPH::GUIWindowFactory::Creator> before;
        if (const auto found = factory.registry().find(type); found != factory.registry().end())
        {
            before = found->second;
            factory.unregisterWindowType(type);
        }
        factory.registerWindowType(type, std::move(creator));
        m_standIns.emplace_back(type, std::move(before));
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

private:
    std::vector<std::pair<ZEPH::GUIWindowType, std::optional<ZEPH::GUIWindowFactory::Creator>>> m_standIns;
};
