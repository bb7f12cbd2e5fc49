#pragma once

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2Renderer.h"
#include "platform/log/LogSink.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
// Wraps every entry of the GL dispatch with a counter by name; the driver still runs.
class GLCallCounter
{
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    int count(const std::string& name) const;
    int total() const;
    void reset();
    // Names with a non-zero count, sorted.
    std::vector<std::string> called() const;
};

// A shader of the given kind compiled from source (a test reads the log if it must).
GLuint compiledTestShader(GLenum kind, const char* source);

// Paints the bound frame buffer white where its stencil equals reference, behind the renderer's
// back: GL is left as it was, so the renderer's and the cache's records stay true.
void paintWhereStencilIs(GLint reference);

// Whether Mesa's surfaceless EGL platform gives a display on this machine.
bool canMakeSurfacelessDisplay();

// The folder of the shader files beside the GL tests.
const char* gles2TestShaderFolder();

// A GLES2 renderer on a surfaceless context with a pbuffer of Width x Height, the log captured.
// Skips (with the reason) only when no EGL display can be made at all.
class GLES2RendererTest : public ::testing::Test
{
protected:
    static constexpr std::int32_t Width = 64;
    static constexpr std::int32_t Height = 48;

    void SetUp() override;
    void TearDown() override;
    // The texts of the messages logged so far.
    std::vector<std::string> loggedTexts();
    // The RGBA bytes of one pixel of the bound frame buffer (origin bottom left).
    std::vector<std::uint8_t> pixelAt(std::int32_t x, std::int32_t y);
    // That pixel, each channel within 2 of the expected bytes.
    ::testing::AssertionResult pixelIs(std::int32_t x, std::int32_t y, std::initializer_list<int> rgba);
    // Destroys the fixture's renderer, for tests in which the root sets up one of its own.
    void releaseRenderer();

    GLES2Renderer* m_pRenderer = nullptr;
    std::vector<Platform::LogMessage> m_logged;
};
}
