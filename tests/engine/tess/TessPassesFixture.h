#pragma once

#include "tests/engine/tesspass/TessSectionQueueTestSupport.h"

#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/TessRootSwitches.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ZEPH
{
// A root, the engine's programs and a tess manager whose queues the test sets up.
class TessPassesTest : public TessSectionQueueTest
{
protected:
    void SetUp() override
    {
        m_pRoot = Singleton<Root>::create();
        TessSectionQueueTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pTess = Singleton<TessManager>::create();
    }
    void TearDown() override
    {
        TessRootSwitches::perCameraRenderGroup = false;
        Singleton<TessManager>::destroy();
        TessSectionQueueTest::TearDown();
        Singleton<Root>::destroy();
    }

    TessRenderQueue* tessQueue(std::int32_t level, std::int32_t kind)
    {
        return m_pTess->getRenderQueues().tess[level * TessManager::TessKindStride + kind];
    }
    GLuint handleOf(const std::string& name)
    {
        return static_cast<GLES2ShaderProgram*>(programs().findShaderProgram(name.c_str()))->getGLHandle();
    }
    TessRenderable& queued(std::int32_t level, std::int32_t kind, std::uint32_t quads = 1)
    {
        TessRenderable& renderable = section(quads, m_pTexture, kind, {}, level);
        tessQueue(level, kind)->addRenderable(&renderable);
        return renderable;
    }

    // A solid 64 x 64 image in the game folder; large enough that the seamless filtering between
    // the faces of a sky made of them stays out of a picture.
    bool writeSolidImage(const std::string& name, const std::uint8_t rgba[4])
    {
        const std::string raw = m_tree.path() + "/face.raw";
        std::ofstream file(raw, std::ios::binary);
        for (int i = 0; i < 64 * 64; ++i)
            file.write(reinterpret_cast<const char*>(rgba), 4);
        file.close();
        const std::string command = "convert -size 64x64 -depth 8 rgba:" + raw + " " + m_tree.path() + "/game/" + name +
                                    " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // The bound frame buffer's RGBA8 bytes, bottom row first.
    static std::vector<std::uint8_t> readFrame()
    {
        std::vector<std::uint8_t> drawn(std::size_t(Width) * Height * 4);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
        return drawn;
    }
    // The frame against a model's bytes, each channel within 2; the first few misses reported.
    static void expectFrameLike(const std::vector<std::uint8_t>& drawn, const std::vector<std::uint8_t>& expected)
    {
        ASSERT_EQ(drawn.size(), expected.size());
        int wrong = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
        {
            if (std::abs(int(drawn[i]) - int(expected[i])) <= 2 || wrong++ > 4)
                continue;
            ADD_FAILURE() << "pixel " << (i / 4) % Width << ", " << i / 4 / Width << " channel " << i % 4
                          << ": drawn " << int(drawn[i]) << ", model " << int(expected[i]);
        }
        EXPECT_EQ(wrong, 0);
    }

    Root* m_pRoot = nullptr;
    TessManager* m_pTess = nullptr;
    Texture* m_pTexture = nullptr;
};
}
