// Effect data from files: a uint32 version, then one layer's blocks (common block, material,
// key frames with their paths and controllers). Cut-short or damaged data must end in what the
// effect file's reader catches (the data end, damaged data, the engine exception), never in a
// crash or a leak; whatever reads whole must write back to bytes that read and write again to
// the same bytes.
#include "engine/effect/EffectLayer.h"
#include "engine/exception/Exception.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

namespace
{
class FuzzedLayer : public ZEPH::EffectLayer
{
public:
    void _updateRenderQueue() override {}
    void mergeBoundingBox(ZEPH::Box&) override {}
};

// The layer written back, or empty when the data did not read whole.
std::string readAndWriteLayer(const void* data, std::size_t size, std::uint32_t version)
{
    std::string bytes(static_cast<const char*>(data), size);
    ZEPH::MemoryDataStream in(bytes.data(), bytes.size());
    FuzzedLayer layer;
    try
    {
        layer.importData(in, version);
    }
    // As EffectSystem::importData catches them: EffectDataEnd, EffectDataDamaged and the file's
    // own refusals are standard exceptions.
    catch (const std::exception&)
    {
        return {};
    }
    catch (const ZEPH::Exception&)
    {
        return {};
    }
    // Texts and point lists only shrink on the first write.
    std::string out(size + 512, '\0');
    ZEPH::MemoryDataStream stream(out.data(), out.size());
    layer.exportData(stream, version);
    out.resize(stream.tell());

    // Playing changes later key frames (they continue where the layer was), so it comes after.
    layer.restart();
    for (int step = 0; step < 8; ++step)
        layer.update(16);
    layer.getTimeLength();
    layer.getTransform();
    return out;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    std::uint32_t version = 0;
    std::memcpy(&version, data, 4);
    const std::string first = readAndWriteLayer(data + 4, size - 4, version);
    if (first.empty())
        return 0;
    if (readAndWriteLayer(first.data(), first.size(), version) != first)
        __builtin_trap();
    return 0;
}
