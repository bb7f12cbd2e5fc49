#pragma once

// Stand-ins for what the GUI library hands its parser and codec, shared by the tests, the fuzz
// targets and the benchmarks.

#include <CEGUI/DataContainer.h>
#include <CEGUI/Size.h>
#include <CEGUI/Texture.h>
#include <CEGUI/Vector.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace GuiFakes
{
// Fills a container with a copy of the bytes (one spare byte, so an empty input has a buffer).
inline void fillContainer(CEGUI::RawDataContainer& container, std::string_view bytes)
{
    auto* copy = new CEGUI::uint8[bytes.size() + 1];
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    container.setData(copy);
    container.setSize(bytes.size());
}

// A texture that keeps every pixel it was loaded with.
class RecordingTexture : public CEGUI::Texture
{
public:
    const CEGUI::String& getName() const override { return name; }
    const CEGUI::Sizef& getSize() const override { return size; }
    const CEGUI::Sizef& getOriginalDataSize() const override { return size; }
    const CEGUI::Vector2f& getTexelScaling() const override { return scaling; }
    void loadFromFile(const CEGUI::String&, const CEGUI::String&) override {}
    void loadFromMemory(const void* buffer, const CEGUI::Sizef& bufferSize, PixelFormat format) override
    {
        size = bufferSize;
        pixelFormat = format;
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        pixels.assign(bytes, bytes + std::size_t(bufferSize.d_width) * std::size_t(bufferSize.d_height) * 4);
        ++loads;
    }
    void blitFromMemory(const void*, const CEGUI::Rectf&) override {}
    void blitToMemory(void*) override {}
    bool isPixelFormatSupported(const PixelFormat) const override { return true; }

    CEGUI::String name = "recording";
    CEGUI::Sizef size{0, 0};
    CEGUI::Vector2f scaling{1, 1};
    PixelFormat pixelFormat = PF_RGB;
    std::vector<unsigned char> pixels;
    int loads = 0;
};

// Counts the handler calls of a parse (attributes and text characters too).
class CountingHandler : public CEGUI::XMLHandler
{
public:
    const CEGUI::String& getDefaultResourceGroup() const override { return group; }
    void elementStart(const CEGUI::String&, const CEGUI::XMLAttributes& attributes) override
    {
        calls += 1 + attributes.getCount();
    }
    void elementEnd(const CEGUI::String&) override { ++calls; }
    void text(const CEGUI::String& text) override { calls += text.size(); }

    CEGUI::String group;
    std::size_t calls = 0;
};
}
