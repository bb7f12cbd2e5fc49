/*
 * Gives the imageset tests a texture manager whose textures do their work in memory. The manager
 * creates each texture with a reference to its own counts, so a test reads there how often
 * textures were prepared, loaded and destroyed. Creating a texture on the device just records what
 * it was given.
 */
#pragma once

#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
// Textures without a device for the imageset tests: a name starting with "missing" cannot be
// read; loading gives the texture the size 256 x 128; every prepare, load and destruction is
// counted (prepares run on the stream thread).
struct HostTextureCounts
{
    std::atomic<int> prepares{0};
    std::atomic<int> loads{0};
    std::atomic<int> destroyed{0};
};

class HostImageTexture : public Texture
{
public:
    HostImageTexture(const String& name, std::int32_t kind, HostTextureCounts& counts)
        : Texture(name, kind)
        , m_counts(counts)
    {
    }
    ~HostImageTexture() override { ++m_counts.destroyed; }

    bool createDevice2D(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                        std::uint32_t mipmaps, Buffer& data, bool) override
    {
        setFormat(format);
        setUsage(usage);
        setSize(width, height, 1);
        setMipmaps(mipmaps);
        m_nInitialBytes = data.getSize();
        m_bInitialZero = true;
        // One byte other than 0 turns the flag off for good; an empty buffer leaves it true.
        for (std::uint32_t i = 0; i < data.getSize(); ++i)
            m_bInitialZero = m_bInitialZero && data.getData()[i] == 0;
        m_bCreatedOnDevice = true;
        return true;
    }

    std::uint32_t m_nInitialBytes = 0;
    bool m_bInitialZero = false;

protected:
    bool prepareImpl() override
    {
        ++m_counts.prepares;
        // A search back from position 0 can match at the start alone: "missing_a" gives 0 and
        // fails, "a_missing" gives npos and is prepared.
        return getName().rfind("missing", 0) != 0;
    }
    bool loadImpl() override
    {
        ++m_counts.loads;
        setSize(256, 128, 1);
        return true;
    }

private:
    // These are the manager's counts, which must still exist when the texture's destructor adds to
    // them.
    HostTextureCounts& m_counts;
};

class HostImageTextureManager : public TextureManager
{
public:
    std::int32_t getMaxTextureSize() override { return 4096; }
    HostTextureCounts counts;

protected:
    Resource* createImpl(const String& name, std::int32_t kind) override
    {
        return new HostImageTexture(name, kind, counts);
    }
};
}
