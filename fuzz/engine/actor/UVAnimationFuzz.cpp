// A UV animation file as a game package delivers it, read by name through the file resource
// manager and played: whatever it holds, the frames keep their order and an update lands on
// one of them.
#include "engine/actor/UVAnimation.h"
#include "fuzz/support/FuzzResourceFolder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzResourceFolder::get();
    FuzzInputFolder::get().write("fuzz.uva", data, size);
    ZEPH::UVAnimation animation("fuzz.uva");
    if (!animation.importFromJson("fuzz.uva"))
        return 0;
    for (std::uint32_t elapsed : {0u, 1u, 1000u, 0xFFFFFFFFu, 7u})
    {
        animation.update(elapsed);
        const std::int32_t frame = animation.getCurrentFrame();
        if (frame < 0 || (!animation.getFrames().empty() && std::size_t(frame) >= animation.getFrames().size()))
            __builtin_trap();
    }
    if (animation.getCurrentTexture() != nullptr)
        __builtin_trap();
    return 0;
}
