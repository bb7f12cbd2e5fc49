#pragma once

#include "client/sceneui/SceneUIClient.h"

#include "client/gui/GUIManager.h"
#include "client/script/ClientScriptTarget.h"
#include "tests/client/gui/GUIManagerFixture.h"
#include "tests/logic/instance/DeferredSignalQueue.h"
#include "tests/support/CurrentTestCamera.h"

#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "logic/instance/Signal.h"
#include "logic/movable/MovableNode.h"

#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include <memory>
#include <vector>

namespace QUADRON
{
// Scene UIs under the running library on a surfaceless Mesa context with a real GUI manager and
// the tess manager's queues, seen by a current camera of the test's own at the origin looking
// down -z (field of view pi/4), the view read from view() and the logic queue's deferred signals delivered when
// the test says.
class SceneUIClientFixture : public GUI::GUIManagerFixture
{
protected:
    void SetUp() override
    {
        GUIManagerFixture::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pTess = ZEPH::Singleton<ZEPH::TessManager>::create();
        m_pTess->initRenderQueues();
        m_pManager = &started();
        m_pManager->onSize(FrameWidth, FrameHeight);
        m_queue.install();
        view() = SceneUIClient::ViewAngles();
        SceneUIClient::setViewReader([] { return view(); });
        m_camera->setPosition(ZEPH::Vector3::ZERO);
        m_camera->setDirection(ZEPH::Vector3(0, 0, -1));
        m_camera->setFov(0.7853982f);
        m_camera->update();
    }

    void TearDown() override
    {
        for (auto& ui : m_uis)
        {
            ui->setParent(nullptr);
            ui->markRemoved();
        }
        m_uis.clear();
        for (auto& parent : m_parents)
            parent->markRemoved();
        m_parents.clear();
        GameClient::ClientScriptTarget::install(nullptr);
        SceneUIClient::setViewReader(nullptr);
        stopManager();
        ZEPH::Singleton<ZEPH::TessManager>::destroy();
        GUIManagerFixture::TearDown();
    }

    SceneUIClient& make(const ZEPH::Vector2& size = ZEPH::Vector2(2.0f, 1.0f))
    {
        m_uis.push_back(std::make_unique<SceneUIClient>());
        SceneUIClient& ui = *m_uis.back();
        ui.setSize(size);
        ui.setRangeDistance(100.0f);
        return ui;
    }

public:
    // The view the placement reads in place of the client's viewer.
    static SceneUIClient::ViewAngles& view()
    {
        static SceneUIClient::ViewAngles s_view;
        return s_view;
    }

    template <typename Node>
    Node& parent(const ZEPH::Vector3& position, const ZEPH::Vector3& degrees)
    {
        auto node = std::make_unique<Node>();
        node->setPosition(position);
        node->setRotation(degrees);
        Node& made = *node;
        m_parents.push_back(std::move(node));
        return made;
    }

protected:
    static CEGUI::Window* layout(const char* name, float width, float height)
    {
        CEGUI::Window* made = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name);
        made->setArea(
            CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, width), CEGUI::UDim(0, height)));
        return made;
    }

    // The placement update runs as the logic queue delivers it.
    std::size_t deliverUpdates()
    {
        const std::size_t queued = m_queue.count(Signals::update_scene_ui);
        m_queue.deliver();
        return queued;
    }

    TestSupport::CurrentTestCamera m_camera;
    ZEPH::TessManager* m_pTess = nullptr;
    GUI::GUIManager* m_pManager = nullptr;
    InstanceTest::DeferredSignalQueue m_queue;
    std::vector<std::unique_ptr<MovableNode>> m_parents;
    std::vector<std::unique_ptr<SceneUIClient>> m_uis;
};
}
