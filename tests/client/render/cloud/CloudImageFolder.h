#pragma once

#include "engine/image/ImageCodec.h"
#include "engine/resource/FileResourceManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A game folder and a resource cache that the file resource manager reads from, with the image
// codecs, for the cloud image; everything goes with it.
class CloudImageFolder
{
public:
    CloudImageFolder()
    {
        std::filesystem::create_directories(m_tree.path() + "/game");
        std::filesystem::create_directories(m_tree.path() + "/cache");
        ZEPH::ImageCodec::registerCodecs();
        m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache"));
        files = std::make_unique<ZEPH::FileResourceManager>("cloudgame");
    }
    ~CloudImageFolder()
    {
        files.reset();
        m_pRoots.reset();
        ZEPH::ImageCodec::unregisterCodecs();
    }
    CloudImageFolder(const CloudImageFolder&) = delete;
    CloudImageFolder& operator=(const CloudImageFolder&) = delete;

    // A white RGBA image in the game folder, its alphas row by row.
    void writeImage(const std::string& name, std::uint32_t width, std::uint32_t height,
                    const std::vector<std::uint8_t>& alphas) const
    {
        ASSERT_EQ(alphas.size(), std::size_t(width) * height);
        std::string pixels;
        for (const std::uint8_t alpha : alphas)
            pixels += std::string("\xff\xff\xff") + char(alpha);
        const std::string raw = m_tree.path() + "/pixels.raw";
        std::ofstream(raw, std::ios::binary) << pixels;
        // ImageMagick writes it, so that the engine's loader is judged by an outside encoder.
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        ASSERT_EQ(std::system(("convert -size " + size + " -depth 8 rgba:" + raw + " PNG32:" + gamePath(name) +
                               " >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
    // The bytes of such an image, as a server would hold them; no file stays behind.
    std::string imageBytes(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& alphas) const
    {
        writeImage("source.png", width, height, alphas);
        const std::string bytes = fileBytes(gamePath("source.png"));
        std::filesystem::remove(gamePath("source.png"));
        return bytes;
    }
    std::string gamePath(const std::string& name) const { return m_tree.path() + "/game/" + name; }

    std::unique_ptr<ZEPH::FileResourceManager> files;

private:
    TempFolder m_tree;
    std::unique_ptr<TestRootPaths> m_pRoots;
};
