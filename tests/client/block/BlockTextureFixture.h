#pragma once

#include "client/textureatlas/TextureArrayRegister.h"
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/client/textureatlas/AtlasFixture.h"

#include <cstdint>
#include <string>
#include <vector>

// The block table beside a renderer with its texture arrays and atlases, the placeholders
// "debug.png" and "empty.png" (64 x 64) and "white.png" in the game folder, and the OpenGL ES
// major version that decides between arrays and atlases.
class BlockTextureFixture : public AtlasFixture
{
protected:
    void SetUp() override
    {
        AtlasFixture::SetUp();
        if (IsSkipped())
            return;
        m_pArrays = ZEPH::Singleton<QUADRON::TextureArrayRegister>::create();
        writeImage("debug.png", "rgba", 64, 64, solid(64, 64, {255, 0, 255, 255}));
        writeImage("empty.png", "rgba", 64, 64, solid(64, 64, {0, 0, 0, 0}));
        writeImage("white.png", "rgba", 64, 64, solid(64, 64, {255, 255, 255, 255}));
        m_pBlocks = std::make_unique<BlockConfigWorld>();
    }
    void TearDown() override
    {
        m_pBlocks.reset();
        ZEPH::Singleton<QUADRON::TextureArrayRegister>::destroy();
        AtlasFixture::TearDown();
    }

    void useAtlases() { settings().glesVersion = 2; }

    static std::vector<std::uint8_t> solid(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba)
    {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(std::size_t(width) * height * 4);
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
            bytes.insert(bytes.end(), rgba.begin(), rgba.end());
        return bytes;
    }

    // A Lua list of the names.
    static std::string luaList(const std::vector<std::string>& names)
    {
        std::string list = "{";
        for (const std::string& name : names)
            list += "'" + name + "',";
        return list + "}";
    }

    QUADRON::BlockConfigClient& load(std::int32_t id, const std::string& table)
    {
        EXPECT_TRUE(m_pBlocks->load(id, table));
        return m_pBlocks->config(id);
    }

    QUADRON::TextureArrayRegister* m_pArrays = nullptr;
    std::unique_ptr<BlockConfigWorld> m_pBlocks;
};
