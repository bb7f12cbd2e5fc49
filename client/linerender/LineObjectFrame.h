#pragma once

// The line object's frame steps, inline where the frame tick calls them: a frame of still lines
// is mostly these.
#include "client/linerender/LineObject.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/Camera.h"
#include "engine/scenerender/SceneManager.h"

namespace QUADRON
{
namespace LineFrame
{
// 900 units high, as wide as the renderer's aspect makes it.
inline void updateScreenSize(ZEPH::Vector2& screenSize)
{
    const ZEPH::Renderer* renderer = ZEPH::Renderer::current();
    if (renderer == nullptr)
        return;
    // The division only when the renderer's size changed, the two sides compared at once. A
    // height of 0 is never taken, so the first size seen is 0 × 0.
    static std::uint64_t s_size = 0;
    const std::uint32_t width = renderer->getScreenWidth();
    const std::uint32_t height = renderer->getScreenHeight();
    const std::uint64_t size = std::uint64_t(width) << 32 | height;
    if (size == s_size || height == 0)
        return;
    s_size = size;
    screenSize = ZEPH::Vector2(900.0f * static_cast<float>(width) / static_cast<float>(height), 900.0f);
}

// Every frame: the camera may have moved, and the shader reads the plane by address.
inline void updateNearPlaneInfo(ZEPH::Vector4& nearPlaneInfo)
{
    // The active camera read through its slot, which is never empty once taken: no call a frame.
    static ZEPH::Camera* const* const s_activeCamera = ZEPH::Camera::getActiveCameraSlot();
    const ZEPH::Plane& plane = (*s_activeCamera)->getFrustumPlanes()[ZEPH::Camera::NearPlane];
    nearPlaneInfo = ZEPH::Vector4(plane.normal.x, plane.normal.y, plane.normal.z, plane.d);
}
}

[[gnu::always_inline]] inline void LineObject::refreshSharedValues()
{
    LineFrame::updateScreenSize(s_screenSize);
    LineFrame::updateNearPlaneInfo(s_nearPlaneInfo);
}

[[gnu::always_inline]] inline void LineObject::queueForFrame()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return;
    // Equal stamps of the list and of the name mean the answer of the last look-up still holds;
    // a change of geometry or material clears the list's.
    ZEPH::RenderQueue* queue = m_pQueue;
    const bool listChanged = scene->getRenderQueues().stamp() != m_nQueueListStamp;
    const bool nameChanged = m_pQueueName->stamp() != m_nQueueNameStamp;
    if (listChanged | nameChanged) [[unlikely]]
        queue = findQueue(*scene);
    if (queue != nullptr)
        queue->addRenderable(&m_renderable);
}
}
