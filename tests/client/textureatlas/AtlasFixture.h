#pragma once

#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/image/Image.h"
#include "engine/imagecache/ImageManager.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// A GLES2 renderer with its texture manager and a game folder, plus the image opener and the
// atlas register that the client keeps beside them.
class AtlasFixture : public ZEPH::GLES2TextureTest
{
protected:
    void SetUp() override
    {
        GLES2TextureTest::SetUp();
        if (IsSkipped())
            return;
        ZEPH::Singleton<ZEPH::ImageManager>::create();
        m_pRegister = ZEPH::Singleton<QUADRON::TextureAtlasRegister>::create();
    }
    void TearDown() override
    {
        ZEPH::Singleton<QUADRON::TextureAtlasRegister>::destroy();
        ZEPH::Singleton<ZEPH::ImageManager>::destroy();
        GLES2TextureTest::TearDown();
    }

    // Distinct pixels for every byte, so that a misplaced row or channel shows.
    static std::vector<std::uint8_t> pattern(std::uint32_t width, std::uint32_t height, std::uint32_t channels,
                                             std::uint8_t seed)
    {
        std::vector<std::uint8_t> bytes(std::size_t(width) * height * channels);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = std::uint8_t(seed + i * 7 + i / 13);
        return bytes;
    }

    // count PNG files of one size in the game folder, named prefix0.png, prefix1.png ...
    std::vector<std::string> writeImages(const std::string& prefix, std::uint32_t width, std::uint32_t height,
                                         std::size_t count)
    {
        const std::string first = prefix + "0.png";
        writeImage(first, "rgba", width, height, pattern(width, height, 4, std::uint8_t(width)));
        std::vector<std::string> names{first};
        for (std::size_t i = 1; i < count; ++i)
        {
            names.push_back(prefix + std::to_string(i) + ".png");
            std::filesystem::copy_file(gamePath(first), gamePath(names.back()),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return names;
    }

    // The bytes of a PNG file of the pattern, as a server would hold it; no file stays behind.
    std::string imageFileBytes(std::uint32_t width, std::uint32_t height, std::uint8_t seed)
    {
        writeImage("source.png", "rgba", width, height, pattern(width, height, 4, seed));
        std::string bytes;
        {
            std::ifstream source(gamePath("source.png"), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove(gamePath("source.png"));
        return bytes;
    }

    static ZEPH::StringVector names(const std::vector<std::string>& paths)
    {
        ZEPH::StringVector out;
        for (const std::string& path : paths)
            out.push_back(ZEPH::String(path.c_str()));
        return out;
    }

    static std::unique_ptr<ZEPH::Image> memoryImage(std::uint32_t width, std::uint32_t height, ZEPH::PixelFormat format,
                                                    const std::vector<std::uint8_t>& bytes)
    {
        return std::make_unique<ZEPH::Image>(bytes.empty() ? nullptr : bytes.data(), width, height, 1, format);
    }

    QUADRON::TextureAtlasRegister* m_pRegister = nullptr;
};
