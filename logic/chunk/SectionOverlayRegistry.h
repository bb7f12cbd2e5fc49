#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace QUADRON
{
// Block ids changed in a section since its last commit, by block index.
using SectionOverlay = std::unordered_map<std::uint16_t, std::uint16_t>;

struct SectionKey
{
    std::int32_t chunkX = 0;
    std::int32_t sectionIndex = 0; // 0..15 from the bottom
    std::int32_t chunkZ = 0;
};

// What a section needs of the map's block-change registry, which keeps the overlays of every
// edited section so that edits survive the chunk object being dropped and made again.
class SectionOverlayRegistry
{
public:
    virtual ~SectionOverlayRegistry() = default;

    virtual std::shared_ptr<SectionOverlay> getSectionOverlay(const SectionKey& key) = 0;
    // Registers a new empty overlay under the key and returns it.
    virtual std::shared_ptr<SectionOverlay> createSectionOverlay(const SectionKey& key) = 0;
    virtual void releaseSectionOverlay(const SectionKey& key) = 0;
};
}
