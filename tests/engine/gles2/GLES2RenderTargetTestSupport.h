/*
 * Extends the shader test fixture so that tests can create, find and copy render targets through
 * the renderer's own manager. SetUp registers the copy program before a test body runs, and the
 * helpers reach the manager through m_pRenderer, so they need a renderer that was really created.
 * The log helpers compare whole texts, not parts of them.
 */
#pragma once

#include "GLES2ShaderTestSupport.h"

#include "engine/gles2/GLES2RenderTarget.h"
#include "engine/gles2/GLES2RenderTargetManager.h"
#include "engine/rendercore/RenderTargetIds.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZEPH
{
// A renderer whose render-target manager can copy: the copy program "UpdateRenderTarget" is a
// plain textured quad of the tests' own.
class GLES2RenderTargetTest : public GLES2ShaderTest
{
protected:
    void SetUp() override
    {
        GLES2ShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        ASSERT_NE(makeProgram("UpdateRenderTarget", "copy.vs", "copy.ps"), nullptr);
    }

    RenderTargetManager& targets() { return *m_pRenderer->getRenderTargetManager(); }
    GLES2RenderTarget* target(std::uint32_t id)
    {
        // A null from the lookup stays null through the static_cast, so callers can compare the
        // result with nullptr.
        return static_cast<GLES2RenderTarget*>(targets().findRenderTarget(id));
    }
    // A fixed-size RGBA8 target without depth.
    GLES2RenderTarget* makeTarget(std::uint32_t id, std::uint32_t width, std::uint32_t height)
    {
        return static_cast<GLES2RenderTarget*>(targets().createRenderTarget(
            id, RTCF_Fixed, float(width), float(height), 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN, PF_UNKNOWN, false,
            false, false, false, false));
    }
    bool logged(const std::string& text)
    {
        // Kept in a local because begin() and end() must come from the same vector.
        const std::vector<std::string> texts = loggedTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    int loggedCount(const std::string& text)
    {
        const std::vector<std::string> texts = loggedTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
};
}
