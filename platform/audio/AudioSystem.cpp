/*
 * Plays in-memory sounds through OpenAL by streaming: a channel's decoder fills a few buffers
 * queued on its source, and update() refills them, sends changed gains and retires finished
 * channels. Sounds, groups and channels live in slot tables behind one mutex, which the helpers at
 * the end expect to be held, with the context current. A channel that gets no source is virtual:
 * it stays silent while its position advances by the clock. init() must succeed before sounds are
 * created or played, update() must keep being called, and close() is final.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioRollOff.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <string>

namespace Platform
{
// These are starting values: playSound() copies them into the channel, so later changes to the
// sound do not reach channels already made from it.
struct AudioSystem::SoundRecord
{
    // Shared with the channels, so the bytes outlive soundRelease() until the last holder lets go.
    std::shared_ptr<const AudioSoundData> data;
    std::uint32_t mode = 0;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
};

// Volume and mute are factors that targetGain() multiplies in. The group keeps no list of its
// channels; they are found by walking the channel table and comparing group handles.
struct AudioSystem::GroupRecord
{
    std::string name;
    float volume = 1.0f;
    bool mute = false;
};

// One playing instance of a sound. With a source it has a decoder and StreamBufferCount OpenAL
// buffers, split between freeBuffers and queue. With source 0 it has none of them: it is virtual,
// or its voice was released.
struct AudioSystem::ChannelRecord
{
    // update() treats Ended (played out) and Stopped (by channelStop() or soundRelease()) alike:
    // it releases the voice, reports the end and removes the record. Neither goes back to Active.
    enum class State
    {
        Active,
        Ended,
        Stopped,
    };

    // startFrame is where in the sound the buffer's first frame lies. Added to the source's sample
    // offset, it gives the frame being heard.
    struct QueuedBuffer
    {
        ALuint buffer;
        std::int64_t startFrame;
    };

    AudioSound sound;
    std::shared_ptr<const AudioSoundData> data;
    std::unique_ptr<AudioDecoder> decoder;
    AudioGroup group;
    void* userData = nullptr;
    ChannelCallback callback;
    std::uint32_t mode = 0;
    State state = State::Active;
    bool paused = false;
    // Set when the channel is first unpaused and not cleared afterwards; until then it neither
    // plays nor ends.
    bool started = false;
    bool muted = false;
    // The decoder has no more frames to give. The channel goes on sounding until queue is empty;
    // restartStream() clears the flag.
    bool decoderDone = false;
    float volume = 1.0f;
    // The sound's own sample rate, against which frequency gives the pitch: a 44100 Hz sound set
    // to 22050 plays at 0.5, half as fast and an octave lower.
    float baseFrequency = 0.0f;
    float frequency = 0.0f;
    AudioVector position;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    // In frames, with the end exclusive and loopStart < loopEnd: playSound() begins with the whole
    // sound and channelSetLoopPoints() refuses an empty range.
    std::int64_t loopStart = 0;
    std::int64_t loopEnd = 0;
    ALuint source = 0;
    std::vector<ALuint> freeBuffers;
    // In the order queued on the source, so the front is the buffer that OpenAL gives back first.
    std::deque<QueuedBuffer> queue;
    // Position in frames of a channel without a source, fractional so that short updates do not
    // lose time to rounding.
    double virtualCursor = 0.0;
    // The gain last sent to the source. -1 lies outside the range targetGain() returns, so the
    // first applyGain() sends its value even to a reused source that still has an old gain.
    float appliedGain = -1.0f;

    bool is3D() const { return (mode & AudioMode::ThreeD) != 0; }
    bool loops() const { return (mode & AudioMode::LoopNormal) != 0; }
    float pitch() const { return baseFrequency > 0.0f ? frequency / baseFrequency : 1.0f; }
};

namespace
{
// The layer never asks OpenAL for more gain than this; volumes above 1 amplify up to it.
constexpr float MaxAudioSourceGain = 16.0f;

// Worked out in double, so the product cannot overflow an integer, and rounded to nearest with
// halves away from zero: 10 ms at 22050 Hz is 220.5 frames, giving 221.
std::int64_t audioMillisecondsToFrames(std::uint32_t milliseconds, int rate)
{
    return std::llround(static_cast<double>(milliseconds) * rate / 1000.0);
}

// Rounding makes the way back inexact: 44120 frames at 44100 Hz read as 1000 ms, which converts to
// 44100 frames. rate must not be 0.
std::uint32_t audioFramesToMilliseconds(std::int64_t frames, int rate)
{
    return static_cast<std::uint32_t>(std::llround(static_cast<double>(frames) * 1000.0 / rate));
}
}

// Opens the device; the context comes with init(). Null when the loopback extension is missing or
// the device does not open. The object made owns the device and closes it in its destructor.
std::unique_ptr<AudioSystem> AudioSystem::create(Device device)
{
    ALCdevice* handle = nullptr;
    if (device == Device::Loopback)
    {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_FALSE)
            return nullptr;
        handle = alcLoopbackOpenDeviceSOFT(nullptr);
    }
    else
    {
        handle = alcOpenDevice(nullptr);
    }
    if (handle == nullptr)
        return nullptr;
    return std::unique_ptr<AudioSystem>(new AudioSystem(device, handle));
}

AudioSystem::AudioSystem(Device device, ALCdevice* handle) : m_device(device), m_pDevice(handle)
{
}

AudioSystem::~AudioSystem()
{
    // The context has to go first: OpenAL does not close a device that still has one.
    close();
    if (m_pDevice != nullptr)
        alcCloseDevice(m_pDevice);
}

// OpenAL's current context is shared by the whole process, so another AudioSystem may have put its
// own in place since the last call. Methods call this before their OpenAL calls, with m_lock held.
void AudioSystem::makeCurrent() const
{
    if (m_pContext != nullptr && alcGetCurrentContext() != m_pContext)
        alcMakeContextCurrent(m_pContext);
}

int AudioSystem::getVersion(std::uint32_t& version) const
{
    version = Version;
    return AudioOk;
}

// A second call on a running system gives AudioErrInvalidParam; a closed system or a channel limit
// below 1 gives AudioErrNotReady. After a failed context creation it can be called again.
int AudioSystem::init(int maxChannels, std::uint32_t flags)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pContext != nullptr || m_bClosed || m_pDevice == nullptr || maxChannels <= 0)
        return m_pContext != nullptr ? AudioErrInvalidParam : AudioErrNotReady;
    // Pairs of key and value, closed by the 0 pushed below. The source count is a request;
    // playSound() finds out how many can really be made.
    std::vector<ALCint> attributes = {ALC_MONO_SOURCES, maxChannels, ALC_STEREO_SOURCES, 0, ALC_HRTF_SOFT, ALC_FALSE};
    if (m_device == Device::Loopback)
    {
        // This has to match what renderLoopback() hands out: stereo frames of two floats, at a
        // rate known beforehand.
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, LoopbackSampleRate,
                                             ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);
    m_pContext = alcCreateContext(m_pDevice, attributes.data());
    if (m_pContext == nullptr)
        return AudioErrDevice;
    alcMakeContextCurrent(m_pContext);
    // The rate the device really runs at, which may differ from the one asked for.
    // mixClockSeconds() divides by it, hence the fallback for a value that is not positive.
    alcGetIntegerv(m_pDevice, ALC_FREQUENCY, 1, &m_nOutputRate);
    if (m_nOutputRate <= 0)
        m_nOutputRate = LoopbackSampleRate;
    // Lets each source follow its own AL_DISTANCE_MODEL, as applySourceSettings() sets it;
    // otherwise the context-wide model below holds for all of them.
    if (alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE)
        alEnable(AL_SOURCE_DISTANCE_MODEL);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m_nMaxChannels = maxChannels;
    m_nInitFlags = flags;
    // Starts the first interval here; measured from 0, the first update() could push virtual
    // channels far ahead.
    m_fLastUpdateClock = mixClockSeconds();
    return AudioOk;
}

int AudioSystem::set3DSettings(float dopplerScale, float distanceFactor, float rollOffScale)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pContext == nullptr)
        return AudioErrNotReady;
    // Positions are taken in the caller's units as they are: only a factor of 1 is supported.
    if (distanceFactor != 1.0f || rollOffScale != 1.0f || dopplerScale < 0.0f)
        return AudioErrInvalidParam;
    makeCurrent();
    alDopplerFactor(dopplerScale);
    return AudioOk;
}

int AudioSystem::createChannelGroup(const char* name, AudioGroup& group)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pContext == nullptr)
        return AudioErrNotReady;
    auto record = std::make_unique<GroupRecord>();
    record->name = name != nullptr ? name : "";
    group = m_groups.add(std::move(record));
    return AudioOk;
}

int AudioSystem::createSound(const void* data, std::size_t size, std::uint32_t mode, AudioSound& sound)
{
    // Cleared first, so the caller holds an empty handle on every error return.
    sound = {};
    if (data == nullptr || size == 0)
        return AudioErrInvalidParam;
    // Decoding the header happens outside the lock: a long parse must not hold up the queries.
    std::shared_ptr<const AudioSoundData> decoded = AudioSoundData::decodeHeader(data, size);
    if (!decoded)
        return AudioErrFormat;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pContext == nullptr)
        return AudioErrNotReady;
    auto record = std::make_unique<SoundRecord>();
    record->data = decoded;
    // The OpenMemory bit is dropped here, so channels do not inherit it from the stored mode.
    record->mode = mode & ~AudioMode::OpenMemory;
    countMemory(static_cast<std::int64_t>(decoded->bytes.size()));
    sound = m_sounds.add(std::move(record));
    return AudioOk;
}

// Returns AudioOk even when no source can be had: the channel is then virtual and stays so for its
// whole life.
int AudioSystem::playSound(AudioSound sound, AudioGroup group, bool paused, AudioChannel& channel)
{
    channel = {};
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pContext == nullptr)
        return AudioErrNotReady;
    SoundRecord* soundRecord = m_sounds.find(sound);
    // An empty group handle means no group; any other must name a live one.
    if (soundRecord == nullptr || (group && m_groups.find(group) == nullptr))
        return AudioErrInvalidHandle;
    makeCurrent();
    auto record = std::make_unique<ChannelRecord>();
    record->sound = sound;
    record->data = soundRecord->data;
    record->group = group;
    record->mode = soundRecord->mode;
    record->paused = paused;
    record->baseFrequency = static_cast<float>(soundRecord->data->sampleRate);
    record->frequency = record->baseFrequency;
    record->minDistance = soundRecord->minDistance;
    record->maxDistance = soundRecord->maxDistance;
    record->loopEnd = soundRecord->data->frames;

    // Sources given back by releaseVoice() are taken first, and new ones are made only up to the
    // limit given to init().
    if (!m_freeSources.empty())
    {
        record->source = m_freeSources.back();
        m_freeSources.pop_back();
    }
    else if (!m_bSourcesExhausted && m_nSourcesMade < m_nMaxChannels)
    {
        // Clears any earlier error, so that the check below speaks for alGenSources() alone.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR && source != 0)
        {
            record->source = source;
            ++m_nSourcesMade;
        }
        else
        {
            // One refusal ends the attempts for good: later channels take a freed source or go
            // virtual.
            m_bSourcesExhausted = true;
        }
    }
    if (record->source != 0)
    {
        // 3D channels are mixed to mono because OpenAL does not position stereo buffers.
        record->decoder = std::make_unique<AudioDecoder>(record->data, record->is3D() ? 1 : 2);
        if (!record->decoder->isOpen())
        {
            // The record is dropped before it reaches the table, so releaseVoice() will not return
            // this source; it has to be handed back here.
            m_freeSources.push_back(record->source);
            return AudioErrFormat;
        }
        record->freeBuffers.resize(StreamBufferCount);
        alGenBuffers(StreamBufferCount, record->freeBuffers.data());
        // Counted at the stereo size even for a mono channel, so that releaseVoice() can take off
        // the same figure.
        countMemory(static_cast<std::int64_t>(StreamBufferCount) * StreamBufferFrames * 2 * sizeof(float));
        applySourceSettings(*record);
        // started is still false, so this queues buffers without starting the source. The gain is
        // sent next and playback begins after it; the first samples would otherwise sound at the
        // gain of the source's previous channel. Paused channels are filled too and can start at
        // once.
        refill(*record);
    }
    applyGain(*record);
    if (!paused && record->source != 0 && !record->queue.empty())
        alSourcePlay(record->source);
    record->started = !paused;
    channel = m_channels.add(std::move(record));
    return AudioOk;
}

int AudioSystem::set3DListenerAttributes(int listener, const AudioVector* position, const AudioVector* velocity,
                                         const AudioVector* forward, const AudioVector* up)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pContext == nullptr)
        return AudioErrNotReady;
    if (listener != 0)
        return AudioErrInvalidParam;
    makeCurrent();
    // OpenAL is right-handed; left-handed callers have their z turned around.
    const float zSign = (m_nInitFlags & AudioInit::RightHanded3D) != 0 ? 1.0f : -1.0f;
    if (position != nullptr)
    {
        // Kept in the caller's axes, like the channel positions, so targetGain() can subtract the
        // two without turning z. Channels with a computed roll-off follow the move at the next
        // update().
        m_listenerPosition = *position;
        alListener3f(AL_POSITION, position->x, position->y, position->z * zSign);
    }
    if (velocity != nullptr)
        alListener3f(AL_VELOCITY, velocity->x, velocity->y, velocity->z * zSign);
    if (forward != nullptr)
        m_listenerForward = *forward;
    if (up != nullptr)
        m_listenerUp = *up;
    // OpenAL takes both vectors in one call, so the remembered one stands in when the caller
    // passes only the other.
    const ALfloat orientation[6] = {m_listenerForward.x, m_listenerForward.y, m_listenerForward.z * zSign,
                                    m_listenerUp.x,      m_listenerUp.y,      m_listenerUp.z * zSign};
    alListenerfv(AL_ORIENTATION, orientation);
    return AudioOk;
}

// Clock for the virtual channels, in seconds. On a loopback device it moves with the frames
// rendered, not with real time: 24000 frames at 48000 Hz are 0.5 s however quickly they were made.
// Otherwise the device's own clock is used where it is offered, and the steady clock where it is
// not.
double AudioSystem::mixClockSeconds() const
{
    if (m_device == Device::Loopback)
        return m_nOutputRate > 0 ? static_cast<double>(m_nRenderedFrames) / m_nOutputRate : 0.0;
    if (alcIsExtensionPresent(m_pDevice, "ALC_SOFT_device_clock") == ALC_TRUE)
    {
        ALCint64SOFT nanoseconds = 0;
        alcGetInteger64vSOFT(m_pDevice, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
        return static_cast<double>(nanoseconds) / 1e9;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

// Works in three steps: refill, advance and collect finished channels under the lock; run their
// callbacks without it; take the lock again and remove the records. The handles therefore still
// work inside the callbacks, for instance to fetch the user data.
int AudioSystem::update()
{
    std::vector<std::pair<AudioChannel, ChannelCallback>> finished;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_pContext == nullptr)
            return AudioErrNotReady;
        makeCurrent();
        const double now = mixClockSeconds();
        // Clamped so that a clock stepping back cannot move virtual channels backwards.
        const double elapsed = std::max(0.0, now - m_fLastUpdateClock);
        m_fLastUpdateClock = now;
        m_channels.forEach(
            [&](AudioChannel handle, ChannelRecord& channel)
            {
                if (channel.state == ChannelRecord::State::Active)
                {
                    if (channel.source != 0)
                    {
                        refill(channel);
                        applyGain(channel);
                        // refill() has just unqueued what was played, so an empty queue after the
                        // decoder's end means the last buffer has been heard. A paused channel
                        // does not end.
                        if (channel.started && !channel.paused && channel.decoderDone && channel.queue.empty())
                            channel.state = ChannelRecord::State::Ended;
                    }
                    else
                    {
                        advanceVirtual(channel, elapsed);
                    }
                }
                // Tested anew rather than as an else: the channel may have ended a few lines
                // above, while others arrive already Stopped by channelStop() or soundRelease().
                if (channel.state != ChannelRecord::State::Active)
                {
                    releaseVoice(channel);
                    // Removal waits until after the callbacks; here the callback is copied so that
                    // it can run without touching the record.
                    finished.emplace_back(handle, channel.callback);
                }
            });
    }
    for (auto& [handle, callback] : finished)
    {
        // The mutex is not recursive, so a callback that calls back into this object would
        // deadlock if the lock were still held.
        if (callback)
            callback(handle, AudioControlChannel, AudioCallbackEnd);
    }
    if (!finished.empty())
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // remove() ignores handles that are already gone, as when a callback has closed the
        // system.
        for (const auto& entry : finished)
            m_channels.remove(entry.first);
    }
    return AudioOk;
}

// A second call finds no context and returns AudioOk. Channels still playing are dropped without
// their end callbacks, and m_bClosed makes a later init() fail.
int AudioSystem::close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_pContext == nullptr)
    {
        m_bClosed = true;
        return AudioOk;
    }
    makeCurrent();
    // Hands the channels' sources to m_freeSources, so the single delete below covers them
    // together with the idle ones. It must come before clear(), which would lose their ids.
    m_channels.forEach([&](AudioChannel, ChannelRecord& channel) { releaseVoice(channel); });
    m_channels.clear();
    m_sounds.clear();
    m_groups.clear();
    if (!m_freeSources.empty())
        alDeleteSources(static_cast<ALsizei>(m_freeSources.size()), m_freeSources.data());
    m_freeSources.clear();
    // A context has to stop being current before it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_pContext);
    m_pContext = nullptr;
    m_bClosed = true;
    m_nMemoryCurrent = 0;
    return AudioOk;
}

int AudioSystem::getMemoryStats(int& current, int& maximum, bool) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The totals are 64-bit and are capped here: 3 GB reads as 2147483647 instead of wrapping to a
    // negative number.
    current = static_cast<int>(std::min<std::int64_t>(m_nMemoryCurrent, INT32_MAX));
    maximum = static_cast<int>(std::min<std::int64_t>(m_nMemoryPeak, INT32_MAX));
    return AudioOk;
}

// Called with m_lock held, with a negative delta on release. What is counted are the sounds'
// encoded bytes and the channels' stream buffers. The peak does not come down, not even in
// close().
void AudioSystem::countMemory(std::int64_t delta)
{
    m_nMemoryCurrent += delta;
    m_nMemoryPeak = std::max(m_nMemoryPeak, m_nMemoryCurrent);
}

// Takes effect for channels played from now on; those already made keep their own copy of the
// mode.
int AudioSystem::soundSetMode(AudioSound sound, std::uint32_t mode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    SoundRecord* record = m_sounds.find(sound);
    if (record == nullptr)
        return AudioErrInvalidHandle;
    record->mode = mode;
    return AudioOk;
}

int AudioSystem::soundSet3DMinMaxDistance(AudioSound sound, float minDistance, float maxDistance)
{
    std::lock_guard<std::mutex> guard(m_lock);
    SoundRecord* record = m_sounds.find(sound);
    if (record == nullptr)
        return AudioErrInvalidHandle;
    // Written as negated comparisons so that NaN is refused as well.
    if (!(minDistance > 0.0f) || !(maxDistance >= minDistance))
        return AudioErrInvalidParam;
    record->minDistance = minDistance;
    record->maxDistance = maxDistance;
    return AudioOk;
}

// Channels playing the sound fall silent at once, but their records stay until the next update(),
// which runs their end callbacks and removes them.
int AudioSystem::soundRelease(AudioSound sound)
{
    std::lock_guard<std::mutex> guard(m_lock);
    SoundRecord* record = m_sounds.find(sound);
    if (record == nullptr)
        return AudioErrInvalidHandle;
    makeCurrent();
    m_channels.forEach(
        [&](AudioChannel, ChannelRecord& channel)
        {
            if (channel.sound == sound && channel.state == ChannelRecord::State::Active)
            {
                channel.state = ChannelRecord::State::Stopped;
                releaseVoice(channel);
            }
        });
    // Must precede remove(), which destroys the record being read here.
    countMemory(-static_cast<std::int64_t>(record->data->bytes.size()));
    m_sounds.remove(sound);
    return AudioOk;
}

int AudioSystem::groupSetVolume(AudioGroup group, float volume)
{
    std::lock_guard<std::mutex> guard(m_lock);
    GroupRecord* record = m_groups.find(group);
    if (record == nullptr)
        return AudioErrInvalidHandle;
    record->volume = volume;
    makeCurrent();
    // Sent at once instead of at the next update(). applyGain() passes over channels that have no
    // source.
    m_channels.forEach([&](AudioChannel, ChannelRecord& channel) { if (channel.group == group) applyGain(channel); });
    return AudioOk;
}

int AudioSystem::groupGetVolume(AudioGroup group, float& volume) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const GroupRecord* record = m_groups.find(group);
    if (record == nullptr)
        return AudioErrInvalidHandle;
    volume = record->volume;
    return AudioOk;
}

int AudioSystem::groupSetMute(AudioGroup group, bool mute)
{
    std::lock_guard<std::mutex> guard(m_lock);
    GroupRecord* record = m_groups.find(group);
    if (record == nullptr)
        return AudioErrInvalidHandle;
    record->mute = mute;
    makeCurrent();
    m_channels.forEach([&](AudioChannel, ChannelRecord& channel) { if (channel.group == group) applyGain(channel); });
    return AudioOk;
}

int AudioSystem::groupGetMute(AudioGroup group, bool& mute) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const GroupRecord* record = m_groups.find(group);
    if (record == nullptr)
        return AudioErrInvalidHandle;
    mute = record->mute;
    return AudioOk;
}

int AudioSystem::groupRelease(AudioGroup group)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_groups.find(group) == nullptr)
        return AudioErrInvalidHandle;
    // Its channels go on playing at the master level, as if they had been played outside it.
    makeCurrent();
    m_channels.forEach(
        [&](AudioChannel, ChannelRecord& channel)
        {
            if (channel.group == group)
            {
                // Cleared before applyGain(): the group is still in the table, and its volume and
                // mute would otherwise go on counting.
                channel.group = {};
                applyGain(channel);
            }
        });
    m_groups.remove(group);
    return AudioOk;
}

// Declares record in the calling method's own scope, which is why the lines are not wrapped in a
// block, and returns early on a stale handle. Use it after taking m_lock, in a method that returns
// a result code; the pointer must not be kept beyond the lock.
#define PELORIN_AUDIO_CHANNEL(record, handle)                                                                      \
    ChannelRecord* record = m_channels.find(handle);                                                               \
    if (record == nullptr)                                                                                         \
        return AudioErrInvalidHandle;

int AudioSystem::channelSetUserData(AudioChannel channel, void* userData)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    record->userData = userData;
    return AudioOk;
}

int AudioSystem::channelGetUserData(AudioChannel channel, void*& userData) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    userData = record->userData;
    return AudioOk;
}

int AudioSystem::channelSetCallback(AudioChannel channel, ChannelCallback callback)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    record->callback = std::move(callback);
    return AudioOk;
}

// On a stopped or ended channel this does nothing and still returns AudioOk. A change of 3D or
// looping restarts the stream; other changes, such as another roll-off, only update the source and
// leave the queued audio alone.
int AudioSystem::channelSetMode(AudioChannel channel, std::uint32_t mode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (record->state != ChannelRecord::State::Active)
        return AudioOk;
    makeCurrent();
    const bool was3D = record->is3D();
    const bool looped = record->loops();
    record->mode = mode;
    if (record->source != 0 && (was3D != record->is3D() || looped != record->loops()))
    {
        // What is queued was mixed and looped for the old mode: decode again from where the
        // channel is heard.
        std::int64_t frame = record->decoder->position();
        if (!record->queue.empty())
        {
            ALint offset = 0;
            // OpenAL counts this offset from the start of the first queued buffer: with that
            // buffer starting at frame 8192 and an offset of 1000, frame 9192 is being heard. The
            // decoder itself is further on, by what is queued.
            alGetSourcei(record->source, AL_SAMPLE_OFFSET, &offset);
            frame = record->queue.front().startFrame + offset;
        }
        // The channel count of a decoder is fixed when it is made, so going between mono and
        // stereo takes a new one. It starts at frame 0 until restartStream() seeks.
        record->decoder = std::make_unique<AudioDecoder>(record->data, record->is3D() ? 1 : 2);
        applySourceSettings(*record);
        restartStream(*record, frame);
    }
    else
    {
        applySourceSettings(*record);
    }
    applyGain(*record);
    return AudioOk;
}

int AudioSystem::channelGetMode(AudioChannel channel, std::uint32_t& mode) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    mode = record->mode;
    return AudioOk;
}

// A null position leaves the old one. The gain is worked out again as well, since a computed
// roll-off depends on the distance.
int AudioSystem::channelSet3DAttributes(AudioChannel channel, const AudioVector* position, const AudioVector*)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (position != nullptr)
        record->position = *position;
    makeCurrent();
    applySourceSettings(*record);
    applyGain(*record);
    return AudioOk;
}

int AudioSystem::channelSet3DMinMaxDistance(AudioChannel channel, float minDistance, float maxDistance)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (!(minDistance > 0.0f) || !(maxDistance >= minDistance))
        return AudioErrInvalidParam;
    record->minDistance = minDistance;
    record->maxDistance = maxDistance;
    makeCurrent();
    applySourceSettings(*record);
    applyGain(*record);
    return AudioOk;
}

int AudioSystem::channelGet3DMinMaxDistance(AudioChannel channel, float& minDistance, float& maxDistance) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    minDistance = record->minDistance;
    maxDistance = record->maxDistance;
    return AudioOk;
}

// A virtual channel just changes its flags, which advanceVirtual() reads. A paused source keeps
// its place and its queue, so playing it again resumes where it was.
int AudioSystem::channelSetPaused(AudioChannel channel, bool paused)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (record->state != ChannelRecord::State::Active || record->paused == paused)
        return AudioOk;
    makeCurrent();
    record->paused = paused;
    if (paused)
    {
        if (record->source != 0)
            alSourcePause(record->source);
        return AudioOk;
    }
    // Marks a channel that was created paused as started; without it refill() would not restart
    // its source and update() would not see it end.
    record->started = true;
    if (record->source != 0 && !record->queue.empty())
        alSourcePlay(record->source);
    return AudioOk;
}

// The value is stored as given and read back unchanged; targetGain() limits only what reaches
// OpenAL.
int AudioSystem::channelSetVolume(AudioChannel channel, float volume)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    record->volume = volume;
    makeCurrent();
    applyGain(*record);
    return AudioOk;
}

int AudioSystem::channelGetVolume(AudioChannel channel, float& volume) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    volume = record->volume;
    return AudioOk;
}

int AudioSystem::channelSetMute(AudioChannel channel, bool mute)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    record->muted = mute;
    makeCurrent();
    applyGain(*record);
    return AudioOk;
}

int AudioSystem::channelGetMute(AudioChannel channel, bool& mute) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    mute = record->muted;
    return AudioOk;
}

int AudioSystem::channelIsPlaying(AudioChannel channel, bool& playing) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Set before the lookup, so a stale handle leaves the caller with false as well as the error.
    playing = false;
    PELORIN_AUDIO_CHANNEL(record, channel)
    playing = record->state == ChannelRecord::State::Active;
    return AudioOk;
}

// Frees the source at once for the next playSound(), but leaves the record for update() to report
// and remove. Stopping again before then changes nothing.
int AudioSystem::channelStop(AudioChannel channel)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (record->state != ChannelRecord::State::Active)
        return AudioOk;
    makeCurrent();
    record->state = ChannelRecord::State::Stopped;
    releaseVoice(*record);
    return AudioOk;
}

int AudioSystem::channelGetFrequency(AudioChannel channel, float& frequency) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    frequency = record->frequency;
    return AudioOk;
}

// Changes the playback speed through the pitch, without decoding anything again. Zero, negative,
// infinite and NaN values are refused, as they give no usable pitch.
int AudioSystem::channelSetFrequency(AudioChannel channel, float frequency)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (!(frequency > 0.0f) || !std::isfinite(frequency))
        return AudioErrInvalidParam;
    record->frequency = frequency;
    makeCurrent();
    applySourceSettings(*record);
    return AudioOk;
}

int AudioSystem::channelSetPosition(AudioChannel channel, std::uint32_t position, int timeUnit)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (timeUnit != AudioTimeUnitMilliseconds)
        return AudioErrInvalidParam;
    if (record->state != ChannelRecord::State::Active)
        return AudioOk;
    // Cut to the sound's length: 1500 ms at 44100 Hz is frame 66150, or the end of a shorter
    // sound. From the end, a channel that does not loop finishes and a looping one goes to its
    // loop start.
    const std::int64_t frame =
        std::min(audioMillisecondsToFrames(position, record->data->sampleRate), record->data->frames);
    if (record->source == 0)
    {
        record->virtualCursor = static_cast<double>(frame);
        return AudioOk;
    }
    makeCurrent();
    restartStream(*record, frame);
    return AudioOk;
}

// Gives whole milliseconds rounded from the stored frames, so setting the values read here may
// move the points slightly.
int AudioSystem::channelGetLoopPoints(AudioChannel channel, std::uint32_t& start, int startUnit, std::uint32_t& end,
                                      int endUnit) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (startUnit != AudioTimeUnitMilliseconds || endUnit != AudioTimeUnitMilliseconds)
        return AudioErrInvalidParam;
    start = audioFramesToMilliseconds(record->loopStart, record->data->sampleRate);
    end = audioFramesToMilliseconds(record->loopEnd, record->data->sampleRate);
    return AudioOk;
}

int AudioSystem::channelSetLoopPoints(AudioChannel channel, std::uint32_t start, int startUnit, std::uint32_t end,
                                      int endUnit)
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    if (startUnit != AudioTimeUnitMilliseconds || endUnit != AudioTimeUnitMilliseconds)
        return AudioErrInvalidParam;
    const std::int64_t startFrame = audioMillisecondsToFrames(start, record->data->sampleRate);
    // An end beyond the sound is cut to its length, and then a start at or after it is refused.
    // This keeps the loop length above 0 for decodeNext() and advanceVirtual().
    const std::int64_t endFrame = std::min(audioMillisecondsToFrames(end, record->data->sampleRate), record->data->frames);
    if (startFrame >= endFrame)
        return AudioErrInvalidParam;
    // Buffers already queued keep the old loop; the new points count from the next decode on.
    record->loopStart = startFrame;
    record->loopEnd = endFrame;
    return AudioOk;
}

// Tells whether the channel holds a source, not whether it can be heard: a muted one still counts,
// a virtual or stopped one does not.
int AudioSystem::channelIsAudible(AudioChannel channel, bool& audible) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    PELORIN_AUDIO_CHANNEL(record, channel)
    audible = record->source != 0;
    return AudioOk;
}

#undef PELORIN_AUDIO_CHANNEL

// Mixes frames into out, which must have room for two floats per frame. Ended channels are not
// retired here; that is left to update().
bool AudioSystem::renderLoopback(float* out, int frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_device != Device::Loopback || m_pContext == nullptr || out == nullptr || frames < 0)
        return false;
    makeCurrent();
    // Half a stream buffer at a time, so every source has at least a buffer queued however fast
    // it plays.
    constexpr int chunkFrames = StreamBufferFrames / 4;
    int done = 0;
    while (done < frames)
    {
        const int chunk = std::min(chunkFrames, frames - done);
        m_channels.forEach(
            [&](AudioChannel, ChannelRecord& channel)
            {
                if (channel.state == ChannelRecord::State::Active && channel.source != 0)
                    refill(channel);
            });
        // Frames are interleaved stereo, so done frames take up done × 2 floats.
        alcRenderSamplesSOFT(m_pDevice, out + static_cast<std::ptrdiff_t>(done) * 2, chunk);
        // Moves the loopback clock, by which the next update() advances virtual channels.
        m_nRenderedFrames += chunk;
        done += chunk;
    }
    return true;
}

// Sends pitch, position and distance settings in full, because a reused source still carries those
// of its previous channel. Gain is left to applyGain(). Does nothing for a channel without a
// source.
void AudioSystem::applySourceSettings(ChannelRecord& channel)
{
    if (channel.source == 0)
        return;
    const ALuint source = channel.source;
    alSourcef(source, AL_PITCH, channel.pitch());
    // OpenAL limits a source's gain to AL_MAX_GAIN, 1 by default, which would cut off volumes
    // above 1.
    alSourcef(source, AL_MAX_GAIN, MaxAudioSourceGain);
    if (!channel.is3D())
    {
        // A source relative to the listener and at its origin stays put however the listener
        // moves, and without a distance model its gain is not attenuated.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcei(source, AL_DISTANCE_MODEL, AL_NONE);
        return;
    }
    const float zSign = (m_nInitFlags & AudioInit::RightHanded3D) != 0 ? 1.0f : -1.0f;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source, AL_POSITION, channel.position.x, channel.position.y, channel.position.z * zSign);
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    alSourcef(source, AL_REFERENCE_DISTANCE, channel.minDistance);
    alSourcef(source, AL_MAX_DISTANCE, channel.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    // Inverse is the default when the mode names no other roll-off. For the computed curves
    // OpenAL's model is turned off, since targetGain() already includes the distance and it would
    // otherwise count twice.
    ALint model = AL_INVERSE_DISTANCE_CLAMPED;
    if (isComputedAudioRollOff(channel.mode))
        model = AL_NONE;
    else if ((channel.mode & AudioMode::RollOffLinear) != 0)
        model = AL_LINEAR_DISTANCE_CLAMPED;
    alSourcei(source, AL_DISTANCE_MODEL, model);
}

// Product of channel volume, group volume and computed roll-off, with a mute on either level
// giving 0. For volume 0.8, group 0.5 and linear-square from 10 to 110 at distance 60, the curve
// gives 0.5² = 0.25 and the result is 0.1. A channel without a live group skips the group factor.
float AudioSystem::targetGain(const ChannelRecord& channel) const
{
    float gain = channel.muted ? 0.0f : channel.volume;
    if (const GroupRecord* group = m_groups.find(channel.group))
        gain *= group->mute ? 0.0f : group->volume;
    if (channel.is3D() && isComputedAudioRollOff(channel.mode))
    {
        const float dx = channel.position.x - m_listenerPosition.x;
        const float dy = channel.position.y - m_listenerPosition.y;
        const float dz = channel.position.z - m_listenerPosition.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        gain *= computedAudioRollOffGain(channel.mode, distance, channel.minDistance, channel.maxDistance);
    }
    return std::clamp(gain, 0.0f, MaxAudioSourceGain);
}

// Runs for playing channels at each update(), so it calls OpenAL only when the value has changed
// since it was last sent.
void AudioSystem::applyGain(ChannelRecord& channel)
{
    if (channel.source == 0)
        return;
    const float gain = targetGain(channel);
    if (gain != channel.appliedGain)
    {
        alSourcef(channel.source, AL_GAIN, gain);
        channel.appliedGain = gain;
    }
}

// Fetches up to one buffer of frames and returns their number, 0 when there is nothing left.
// samples may point into m_decodeScratch, which the channels share, so it has to be used up before
// the next call.
std::int64_t AudioSystem::decodeNext(ChannelRecord& channel, const void*& samples)
{
    AudioDecoder& decoder = *channel.decoder;
    if (!channel.loops())
        return decoder.take(StreamBufferFrames, m_decodeScratch, samples);
    // A loop wraps at its end point; a buffer never spans the wrap, so its first frame says
    // where in the sound it begins.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // With a loop from 2000 to 10000 and the cursor at 9000, at most 1000 frames are taken. At
        // 10000 there is no room left, so the cursor goes to 2000 and the second attempt reads
        // from there. Room is negative when the loop end was moved to before the cursor. Two
        // attempts are the limit, so a loop that yields no frames returns 0 instead of spinning.
        const std::int64_t room = channel.loopEnd - decoder.position();
        if (room > 0)
        {
            const std::int64_t got =
                decoder.take(std::min<std::int64_t>(room, StreamBufferFrames), m_decodeScratch, samples);
            if (got > 0)
                return got;
        }
        if (!decoder.seek(channel.loopStart))
            return 0;
    }
    return 0;
}

// Takes back the buffers that have been played, fills the free ones from the decoder and restarts
// the source if it ran dry. The channel must have a source and a decoder.
void AudioSystem::refill(ChannelRecord& channel)
{
    const ALuint source = channel.source;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !channel.queue.empty())
    {
        ALuint buffer = 0;
        // OpenAL returns buffers in the order they were queued, so the front entry of queue
        // belongs to this one.
        alSourceUnqueueBuffers(source, 1, &buffer);
        channel.queue.pop_front();
        channel.freeBuffers.push_back(buffer);
    }
    const int outputChannels = channel.decoder->outputChannels();
    const ALenum format = outputChannels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    while (!channel.decoderDone && !channel.freeBuffers.empty())
    {
        const void* samples = nullptr;
        const std::int64_t frames = decodeNext(channel, samples);
        if (frames <= 0)
        {
            // Reached at the end of a sound that does not loop or on a decoding error; what is
            // already queued still plays out.
            channel.decoderDone = true;
            break;
        }
        const ALuint buffer = channel.freeBuffers.back();
        channel.freeBuffers.pop_back();
        // OpenAL copies the samples here, so the scratch buffer can serve the next decode straight
        // away.
        alBufferData(buffer, format, samples,
                     static_cast<ALsizei>(frames * outputChannels * static_cast<std::int64_t>(sizeof(float))),
                     channel.data->sampleRate);
        alSourceQueueBuffers(source, 1, &buffer);
        // A loop may have sent the cursor back before the read: the buffer starts where it ends
        // minus its length.
        channel.queue.push_back({buffer, channel.decoder->position() - frames});
    }
    if (channel.started && !channel.paused && !channel.queue.empty())
    {
        // A source that runs out of buffers stops by itself and does not resume when new ones are
        // queued, so it has to be played again.
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(source);
    }
}

// Throws away what is queued and streams anew from frame. If the seek fails, the decoder's cursor
// stays where it was and decoding goes on from there.
void AudioSystem::restartStream(ChannelRecord& channel, std::int64_t frame)
{
    const ALuint source = channel.source;
    alSourceStop(source);
    // Detaches the whole queue in one go, so the buffers can be filled again. It also lets the
    // format change between mono and stereo, which OpenAL does not accept within one queue.
    alSourcei(source, AL_BUFFER, 0);
    for (const ChannelRecord::QueuedBuffer& queued : channel.queue)
        channel.freeBuffers.push_back(queued.buffer);
    channel.queue.clear();
    channel.decoder->seek(frame);
    // Cleared before refill(), which decodes nothing while it is set; a channel that had reached
    // its end can so play again.
    channel.decoderDone = false;
    refill(channel);
}

// Stands in for the decoder and queue of a channel without a source, so that it ends, or loops,
// about when it would have if heard.
void AudioSystem::advanceVirtual(ChannelRecord& channel, double seconds)
{
    if (!channel.started || channel.paused)
        return;
    // Half a second of a 44100 Hz sound at pitch 2 moves the cursor by 44100 frames.
    channel.virtualCursor += seconds * channel.data->sampleRate * channel.pitch();
    if (!channel.loops())
    {
        if (channel.virtualCursor >= static_cast<double>(channel.data->frames))
            channel.state = ChannelRecord::State::Ended;
        return;
    }
    const double loopLength = static_cast<double>(channel.loopEnd - channel.loopStart);
    // The remainder handles an interval longer than the loop: with a loop from 1000 to 5000, a
    // cursor at 9500 becomes 1000 + (8500 mod 4000) = 1500.
    if (channel.virtualCursor >= static_cast<double>(channel.loopEnd))
        channel.virtualCursor = channel.loopStart + std::fmod(channel.virtualCursor - channel.loopStart, loopLength);
}

// Frees the channel's buffers and decoder and returns its source to the pool. Clearing source
// makes a second call do nothing, as when update() reaches a channel that channelStop() has
// already released.
void AudioSystem::releaseVoice(ChannelRecord& channel)
{
    if (channel.source == 0)
        return;
    alSourceStop(channel.source);
    // OpenAL does not delete a buffer that is still attached to a source, so the queue is detached
    // first.
    alSourcei(channel.source, AL_BUFFER, 0);
    // Joins the queued buffers with the free ones, so that one call deletes the channel's full
    // set.
    for (const ChannelRecord::QueuedBuffer& queued : channel.queue)
        channel.freeBuffers.push_back(queued.buffer);
    channel.queue.clear();
    alDeleteBuffers(static_cast<ALsizei>(channel.freeBuffers.size()), channel.freeBuffers.data());
    countMemory(-static_cast<std::int64_t>(StreamBufferCount) * StreamBufferFrames * 2 * sizeof(float));
    channel.freeBuffers.clear();
    // The source is kept for the next playSound(); close() is what deletes it.
    m_freeSources.push_back(channel.source);
    channel.source = 0;
    channel.decoder.reset();
}
}
