#pragma once

#include "client/render/world/RenderWorldCamera.h"
#include "engine/config/GlobalProperty.h"
#include "client/entity/PlayerControl.h"
#include "tests/client/world/QuadronPickSupport.h"

#include <memory>

namespace QuadronTest
{
// Block ids beside those of the pick maps.
constexpr std::uint32_t LiquidBlock = 4;
constexpr std::uint32_t GlassBlock = 5;

// A render world camera over the pick maps' client world object, with the client's global
// property defaults.
class CameraFixture : public QuadronPickFixture
{
protected:
    void SetUp() override
    {
        QuadronPickFixture::SetUp();
        ZEPH::Singleton<ZEPH::GlobalProperty>::replace(true);
        m_pCamera = std::make_unique<QUADRON::RenderWorldCamera>(*quadron);
        placeViewer(ZEPH::Vector3(0.5f, RowY, 0.5f), 0.0f, 0.0f);
    }
    void TearDown() override
    {
        m_pCamera.reset();
        ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
        QuadronPickFixture::TearDown();
    }

    QUADRON::RenderWorldCamera& worldCamera() { return *m_pCamera; }
    QUADRON::PlayerControl* playerControl()
    {
        auto* control = dynamic_cast<QUADRON::PlayerControl*>(quadron->playerControl);
        EXPECT_NE(control, nullptr) << "the client world object's local control";
        return control;
    }

    // The viewer at once where it is put, without a transition.
    void placeViewer(const ZEPH::Vector3& position, float yaw, float pitch)
    {
        quadron->clearViewerPos();
        quadron->setViewerPosNow(position);
        quadron->viewerFrom.yaw = quadron->viewerTo.yaw = yaw;
        quadron->viewerFrom.pitch = quadron->viewerTo.pitch = pitch;
    }

private:
    std::unique_ptr<QUADRON::RenderWorldCamera> m_pCamera;
};
}
