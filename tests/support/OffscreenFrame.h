#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/CameraMain.h"

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TestSupport
{
// A square colour and depth target for golden pictures, bound while drawing; deleted with it.
class OffscreenFrame
{
public:
    explicit OffscreenFrame(std::int32_t side) : m_nSide(side)
    {
        glGenFramebuffers(1, &m_frameBuffer);
        glGenRenderbuffers(2, m_renderBuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderBuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, side, side);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, side, side);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderBuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderBuffers[1]);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    ~OffscreenFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(2, m_renderBuffers);
        glDeleteFramebuffers(1, &m_frameBuffer);
    }
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // Binds the target and its viewport, cleared to the colour and the far depth.
    void begin(float r, float g, float b, float a) const
    {
        bind();
        glDepthMask(GL_TRUE);
        glClearColor(r, g, b, a);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void bind() const
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glViewport(0, 0, m_nSide, m_nSide);
    }
    // RGBA rows from the bottom.
    std::vector<std::uint8_t> read() const
    {
        std::vector<std::uint8_t> rgba(std::size_t(m_nSide) * std::size_t(m_nSide) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
        glReadPixels(0, 0, m_nSide, m_nSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

private:
    std::int32_t m_nSide;
    GLuint m_frameBuffer = 0;
    GLuint m_renderBuffers[2] = {};
};

// A perspective main camera at the eye looking at the target over a square target, made current.
inline void aimMainCamera(ZEPH::CameraMain& camera, const ZEPH::Vector3& eye, const ZEPH::Vector3& target, float fov,
                          float farClip, std::int32_t side)
{
    camera.setProjectionMode(ZEPH::Camera::Perspective);
    camera.setFov(fov);
    camera.setAspectRatio(1.0f);
    camera.setNearClip(0.1f);
    camera.setFarClip(farClip);
    camera.setPosition(eye);
    camera.setDirection((target - eye).normalisedCopy());
    camera.setUp(ZEPH::Vector3(0.0f, 1.0f, 0.0f));
    camera.setWidth(side);
    camera.setHeight(side);
    camera.setActive();
    camera.update();
}

// An orthographic main camera at the eye looking straight down over a square target of `side`
// pixels, one world unit a pixel, screen right along +X and screen up along -Z, made current.
inline void aimMainCameraDown(ZEPH::CameraMain& camera, const ZEPH::Vector3& eye, float farClip, std::int32_t side)
{
    camera.setProjectionMode(ZEPH::Camera::Orthographic);
    camera.setOrthographicSize(float(side) / 2.0f);
    camera.setAspectRatio(1.0f);
    camera.setNearClip(0.1f);
    camera.setFarClip(farClip);
    camera.setPosition(eye);
    camera.setDirection(ZEPH::Vector3(0.0f, -1.0f, 0.0f));
    camera.setUp(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
    camera.setWidth(side);
    camera.setHeight(side);
    camera.update();
    camera.setActive();
}

// Where a world point lands on a square target seen as aimMainCamera sets the camera up, origin
// bottom left, worked out with glm.
inline glm::ivec2 projectedPixel(const glm::vec3& eye, const glm::vec3& target, float fov, float farClip,
                                 std::int32_t side, const glm::vec3& point)
{
    const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 projection = glm::perspective(fov, 1.0f, 0.1f, farClip);
    const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::ivec2((ndc * 0.5f + 0.5f) * float(side));
}
}
