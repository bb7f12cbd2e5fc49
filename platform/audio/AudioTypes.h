#pragma once

#include <cstdint>

namespace Platform
{
// The values the audio layer speaks: mode bits, result codes and handles. The numbers are those
// the client's audio code was written against, so they are fixed.
namespace AudioMode
{
constexpr std::uint32_t LoopOff = 0x00000001;
constexpr std::uint32_t LoopNormal = 0x00000002;
constexpr std::uint32_t TwoD = 0x00000008;
constexpr std::uint32_t ThreeD = 0x00000010;
constexpr std::uint32_t OpenMemory = 0x00000800;
constexpr std::uint32_t RollOffInverse = 0x00100000;
constexpr std::uint32_t RollOffLinear = 0x00200000;
constexpr std::uint32_t RollOffLinearSquare = 0x00400000;
constexpr std::uint32_t RollOffInverseTapered = 0x00800000;
constexpr std::uint32_t RollOffCustom = 0x04000000;
constexpr std::uint32_t RollOffMask = 0x04F00000;
}

namespace AudioInit
{
constexpr std::uint32_t RightHanded3D = 0x00000004;
}

// Time unit of positions and loop points.
constexpr int AudioTimeUnitMilliseconds = 1;

// Control and callback types handed to a channel callback.
constexpr int AudioControlChannel = 0;
constexpr int AudioCallbackEnd = 0;

enum AudioResult : int
{
    AudioOk = 0,
    AudioErrInvalidHandle = 1,
    AudioErrFormat = 2,
    AudioErrNotReady = 3,
    AudioErrInvalidParam = 4,
    AudioErrDevice = 5,
};

struct AudioVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A handle names a slot and the generation it was handed out in: once the object is gone the
// slot's generation moves on and the old handle answers AudioErrInvalidHandle.
template <typename Tag>
struct AudioHandle
{
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const AudioHandle&) const = default;
    bool operator<(const AudioHandle& other) const
    {
        return index != other.index ? index < other.index : generation < other.generation;
    }
};

using AudioSound = AudioHandle<struct AudioSoundTag>;
using AudioChannel = AudioHandle<struct AudioChannelTag>;
using AudioGroup = AudioHandle<struct AudioGroupTag>;
}
