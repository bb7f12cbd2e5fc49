// A sound file from a game package, decoded from memory as the client audio engine does it:
// created, played in 2-D and 3-D and mixed for a few buffers on the loopback device.
#include "platform/audio/AudioSystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
Platform::AudioSystem* fuzzAudioSystem()
{
    static std::unique_ptr<Platform::AudioSystem> system = [] {
        auto made = Platform::AudioSystem::create(Platform::AudioSystem::Device::Loopback);
        if (made && made->init(8, Platform::AudioInit::RightHanded3D) != Platform::AudioOk)
            made.reset();
        return made;
    }();
    return system.get();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Platform::AudioSystem* system = fuzzAudioSystem();
    if (system == nullptr)
        return 0;
    Platform::AudioSound sound;
    if (system->createSound(data, size, Platform::AudioMode::OpenMemory, sound) != Platform::AudioOk)
        return 0;
    std::vector<float> out(2 * 2048);
    for (const std::uint32_t mode : {Platform::AudioMode::TwoD | Platform::AudioMode::LoopNormal,
                                     Platform::AudioMode::ThreeD | Platform::AudioMode::RollOffLinearSquare})
    {
        system->soundSetMode(sound, mode);
        Platform::AudioChannel channel;
        if (system->playSound(sound, {}, false, channel) != Platform::AudioOk)
            continue;
        system->channelSetPosition(channel, 10, Platform::AudioTimeUnitMilliseconds);
        for (int pass = 0; pass < 3; ++pass)
        {
            system->update();
            system->renderLoopback(out.data(), 2048);
        }
        system->channelStop(channel);
        system->update();
    }
    system->soundRelease(sound);
    return 0;
}
