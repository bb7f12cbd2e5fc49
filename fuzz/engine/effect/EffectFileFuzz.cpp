// Whole effect files as downloads bring them: read into a template, an instance copied from it
// and played for a few updates. Damaged files must end as empty effects, never in a crash or a
// leak; a file that reads must write back to bytes that read and write again to the same bytes.
#include "engine/effect/EffectSystem.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
void importBytes(ZEPH::EffectSystem& effect, std::string bytes)
{
    ZEPH::MemoryDataStream stream(bytes.data(), bytes.size());
    effect.importData(stream);
}

std::string exportBytes(const ZEPH::EffectSystem& effect, std::uint32_t version, std::size_t room)
{
    std::string out(room, '\0');
    ZEPH::MemoryDataStream stream(out.data(), out.size());
    effect.exportData(stream, version);
    out.resize(stream.tell());
    return out;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::EffectSystem effectTemplate("fuzz.effect", false, false);
    importBytes(effectTemplate, std::string(reinterpret_cast<const char*>(data), size));

    ZEPH::EffectSystem instance("fuzz", false, false);
    instance.copyFrom(effectTemplate);
    instance.setTemplateName(effectTemplate.getTemplateName());
    instance.prepare(true);
    instance.start();
    for (int step = 0; step < 6; ++step)
        instance.frameMove(33);
    instance.advanceTime(250);
    instance.getEffectTimeLength();
    instance.stop(true);
    instance.update(16);
    instance.unprepare();

    if (size < 8)
        return 0;
    std::uint32_t version = 0;
    std::memcpy(&version, data, 4);
    if (version < 0x10000 || version > 0x1000A)
        return 0;
    // Texts only shrink on the first write.
    const std::string first = exportBytes(effectTemplate, version, size + 512);
    ZEPH::EffectSystem again("fuzz.effect", false, false);
    importBytes(again, first);
    if (exportBytes(again, version, first.size() + 512) != first)
        __builtin_trap();
    return 0;
}
