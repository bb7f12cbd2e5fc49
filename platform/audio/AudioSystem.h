#pragma once

#include "platform/audio/AudioSlotTable.h"
#include "platform/audio/AudioTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace Platform
{
struct AudioSoundData;
class AudioDecoder;

// The client's audio library over OpenAL Soft and libsndfile: sounds decoded from memory,
// channels that play them in two channel groups' volume and mute, 3-D placement with four
// roll-off curves, and end callbacks delivered inside update.
//
// Each channel streams from its own decoder cursor into a few queued OpenAL buffers, refilled
// in update (where loops, loop points and position changes are handled); 3-D channels are mixed
// down to mono. A channel's gain is group volume × channel volume × (muted ? 0 : 1). When the
// device has no source left a channel plays silently as a virtual channel: its cursor follows
// the mixing clock and it ends and calls back like the others.
//
// Thread use: every call takes the system's lock; isPlaying, getVolume and getMemoryStats read
// the layer's own records and make no OpenAL call, so they may come from any thread while one
// thread makes the others. Callbacks run without the lock held and may call back in.
class AudioSystem
{
public:
    // Reported by getVersion.
    static constexpr std::uint32_t Version = 0x00011009;
    static constexpr int StreamBufferCount = 4;
    static constexpr int StreamBufferFrames = 2048;
    // The loopback device's output: stereo float frames at this rate.
    static constexpr int LoopbackSampleRate = 48000;

    enum class Device
    {
        // The system's default output (ALSOFT_DRIVERS chooses OpenAL Soft's back end).
        Default,
        // Renders into memory through renderLoopback: tests judge the samples.
        Loopback,
    };

    // (channel, control type, callback type): the channel ended or was stopped. The result is
    // ignored.
    using ChannelCallback = std::function<int(AudioChannel channel, int controlType, int callbackType)>;

    // Null when the device cannot be opened.
    static std::unique_ptr<AudioSystem> create(Device device);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    int getVersion(std::uint32_t& version) const;
    // Asks the device for maxChannels sources; flags as AudioInit.
    int init(int maxChannels, std::uint32_t flags);
    int set3DSettings(float dopplerScale, float distanceFactor, float rollOffScale);
    int createChannelGroup(const char* name, AudioGroup& group);
    // The bytes are copied; AudioErrFormat when they do not decode.
    int createSound(const void* data, std::size_t size, std::uint32_t mode, AudioSound& sound);
    int playSound(AudioSound sound, AudioGroup group, bool paused, AudioChannel& channel);
    int set3DListenerAttributes(int listener, const AudioVector* position, const AudioVector* velocity,
                                const AudioVector* forward, const AudioVector* up);
    int update();
    // Stops every channel without callbacks and lets the device go; later calls answer
    // AudioErrNotReady.
    int close();
    // Bytes held by sounds and queued buffers now, and the most held at once.
    int getMemoryStats(int& current, int& maximum, bool blocking) const;

    int soundSetMode(AudioSound sound, std::uint32_t mode);
    int soundSet3DMinMaxDistance(AudioSound sound, float minDistance, float maxDistance);
    // Stops the channels that still play it.
    int soundRelease(AudioSound sound);

    int groupSetVolume(AudioGroup group, float volume);
    int groupGetVolume(AudioGroup group, float& volume) const;
    int groupSetMute(AudioGroup group, bool mute);
    int groupGetMute(AudioGroup group, bool& mute) const;
    int groupRelease(AudioGroup group);

    int channelSetUserData(AudioChannel channel, void* userData);
    int channelGetUserData(AudioChannel channel, void*& userData) const;
    int channelSetCallback(AudioChannel channel, ChannelCallback callback);
    int channelSetMode(AudioChannel channel, std::uint32_t mode);
    int channelGetMode(AudioChannel channel, std::uint32_t& mode) const;
    int channelSet3DAttributes(AudioChannel channel, const AudioVector* position, const AudioVector* velocity);
    int channelSet3DMinMaxDistance(AudioChannel channel, float minDistance, float maxDistance);
    int channelGet3DMinMaxDistance(AudioChannel channel, float& minDistance, float& maxDistance) const;
    int channelSetPaused(AudioChannel channel, bool paused);
    int channelSetVolume(AudioChannel channel, float volume);
    int channelGetVolume(AudioChannel channel, float& volume) const;
    int channelSetMute(AudioChannel channel, bool mute);
    int channelGetMute(AudioChannel channel, bool& mute) const;
    // True while playing or paused; false once ended or stopped.
    int channelIsPlaying(AudioChannel channel, bool& playing) const;
    int channelStop(AudioChannel channel);
    int channelGetFrequency(AudioChannel channel, float& frequency) const;
    int channelSetFrequency(AudioChannel channel, float frequency);
    int channelSetPosition(AudioChannel channel, std::uint32_t position, int timeUnit);
    int channelGetLoopPoints(AudioChannel channel, std::uint32_t& start, int startUnit, std::uint32_t& end,
                             int endUnit) const;
    int channelSetLoopPoints(AudioChannel channel, std::uint32_t start, int startUnit, std::uint32_t end,
                             int endUnit);
    // Whether the channel has a device source (false: a virtual channel).
    int channelIsAudible(AudioChannel channel, bool& audible) const;

    // Loopback device only: mixes frames stereo float frames into out (2 × frames floats),
    // topping the channels' buffers up as it goes. False for another device.
    bool renderLoopback(float* out, int frames);

private:
    struct SoundRecord;
    struct GroupRecord;
    struct ChannelRecord;

    AudioSystem(Device device, ALCdevice* handle);

    void makeCurrent() const;
    void applySourceSettings(ChannelRecord& channel);
    void applyGain(ChannelRecord& channel);
    float targetGain(const ChannelRecord& channel) const;
    // Takes processed buffers back and queues decoded ones; restarts a source starved by a late
    // update.
    void refill(ChannelRecord& channel);
    // The channel's next stream buffer of frames, samples pointed at them (the sound's own bytes
    // or the decode scratch), wrapping at a loop's end.
    std::int64_t decodeNext(ChannelRecord& channel, const void*& samples);
    void restartStream(ChannelRecord& channel, std::int64_t frame);
    void advanceVirtual(ChannelRecord& channel, double seconds);
    void releaseVoice(ChannelRecord& channel);
    double mixClockSeconds() const;
    void countMemory(std::int64_t delta);

    mutable std::mutex m_lock;
    Device m_device;
    ALCdevice* m_pDevice = nullptr;
    ALCcontext* m_pContext = nullptr;
    bool m_bClosed = false;
    int m_nMaxChannels = 0;
    int m_nOutputRate = 0;
    std::uint32_t m_nInitFlags = 0;
    AudioSlotTable<AudioSound, SoundRecord> m_sounds;
    AudioSlotTable<AudioGroup, GroupRecord> m_groups;
    AudioSlotTable<AudioChannel, ChannelRecord> m_channels;
    std::vector<unsigned> m_freeSources;
    int m_nSourcesMade = 0;
    bool m_bSourcesExhausted = false;
    AudioVector m_listenerPosition;
    AudioVector m_listenerForward{0.0f, 0.0f, -1.0f};
    AudioVector m_listenerUp{0.0f, 1.0f, 0.0f};
    std::int64_t m_nRenderedFrames = 0;
    double m_fLastUpdateClock = 0.0;
    std::int64_t m_nMemoryCurrent = 0;
    std::int64_t m_nMemoryPeak = 0;
    std::vector<float> m_decodeScratch;
};
}
