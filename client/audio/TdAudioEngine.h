#pragma once

#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/resource/AcceptedScriptPath.h"
#include "engine/resource/ResourceDownload.h"
#include "engine/util/Singleton.h"
#include "platform/audio/AudioSystem.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

class TaskQueue;

namespace QUADRON
{
// The client's audio engine: plays the game's sounds in two groups, "BGM" (0) and "EFFECT"
// (1), each play known by a sound id (never 0; 0 means no sound). Every request returns at
// once on the main thread; the work runs on the engine's task thread "TaskQueueThread", which
// also updates the audio library about every 5 ms. Only isPlaying, getSoundsVolume and
// getMemorySize read the library from the calling thread. A play whose file is missing asks
// for its download and starts when the download brings it. Answers that scripts wait for, and
// the script event "audio_engine_event"("sound_finish_callback", id), reach the main thread
// through its call queue.
class TdAudioEngine : public ZEPH::Singleton<TdAudioEngine>, public ZEPH::ResourceDownload
{
public:
    static constexpr int GroupCount = 2;
    static constexpr const char* GroupNames[GroupCount] = {"BGM", "EFFECT"};

    // A play waiting for its file's download.
    struct PendingPlay
    {
        ZEPH::String path;
        bool loop = false;
        bool is3D = false;
        ZEPH::Vector3 position;
        std::uint32_t soundId = 0;
        std::int32_t group = 0;
        // registerSoundFinishEvent came while the play waited.
        bool finishEvent = false;
    };

    // Attached to every started channel as its user data.
    struct ChannelInfo
    {
        Platform::AudioChannel channel;
        Platform::AudioSound sound;
        std::uint32_t soundId = 0;
        float baseFrequency = 0.0f;
        bool released = false;
    };

    using FloatAnswer = std::function<void(float)>;
    using BoolAnswer = std::function<void(bool)>;

    // Sets the library up on this thread, then starts the task thread. Without a device the
    // engine keeps no system and every play answers 0.
    explicit TdAudioEngine(Platform::AudioSystem::Device device = Platform::AudioSystem::Device::Default);
    // Stops every sound without finish events and closes the library on the task thread.
    ~TdAudioEngine() override;
    TdAudioEngine(const TdAudioEngine&) = delete;
    TdAudioEngine& operator=(const TdAudioEngine&) = delete;

    // Plays. The id is answered before the start, which may still fail on the task thread. A path
    // a script named that passed the rule of scripts' paths is not held to it again.
    std::uint32_t play2dSound(const ZEPH::String& path, bool loop, std::int32_t group);
    std::uint32_t play2dSound(const ZEPH::AcceptedScriptPath& path, bool loop, std::int32_t group);
    std::uint32_t play3dSound(const ZEPH::String& path, const ZEPH::Vector3& position, bool loop, std::int32_t group);
    std::uint32_t play3dSound(const ZEPH::AcceptedScriptPath& path, const ZEPH::Vector3& position, bool loop,
                              std::int32_t group);
    // Starts every deferred play whose file has arrived.
    void onDownloaded(bool success) override;

    // Controls: posted; false when the queue refused the job. An id without a channel is left
    // alone.
    bool stopSound(std::uint32_t soundId);
    bool pauseSound(std::uint32_t soundId);
    bool resumeSound(std::uint32_t soundId);
    bool setSoundsVolume(std::uint32_t soundId, float volume);
    bool setSoundSpeed(std::uint32_t soundId, float speed);
    bool setPosition(std::uint32_t soundId, std::int32_t seconds);
    bool set3DMinMaxDistance(std::uint32_t soundId, float first, float second);
    bool set3DRollOffMode(std::uint32_t soundId, std::int32_t mode);
    // False, and nothing posted, when the id is not in use.
    bool setSound3DPosition(std::uint32_t soundId, const ZEPH::Vector3& position);
    bool registerSoundFinishEvent(std::uint32_t soundId);
    bool allMute(bool mute);
    bool mute(std::int32_t group, bool mute);
    bool setGlobalVolume(float volume);
    bool setBgmVolume(float volume);
    bool setEffectVolume(float volume);
    bool setListenerAttributes(const ZEPH::Vector3& position, const ZEPH::Vector3& forward);
    bool stopAllSounds();

    // Queries answered on the main thread through the callback.
    bool getBgmVolume(FloatAnswer answer);
    bool getEffectVolume(FloatAnswer answer);
    bool getGlobalVolume(FloatAnswer answer);
    bool getMute(std::int32_t group, BoolAnswer answer);

    // Synchronous queries.
    bool isPlaying(std::uint32_t soundId);
    float getSoundsVolume(std::uint32_t soundId);
    std::int32_t getMemorySize();
    std::int32_t getPlaySoundNum() const { return m_nPlayingCount.load(std::memory_order_relaxed); }

    // The next free sound id, or 0 when every id is in use.
    std::uint32_t allocateChannelId();

    // Runs the job on the task thread after every request posted before it; false, the job
    // dropped, when the queue refused it. For callers that must know where the thread is (a
    // benchmark keeps it waiting while it times the main thread on the same core).
    bool runOnTaskThread(std::function<void()> job) { return post(std::move(job)); }

    bool hasSystem() const { return m_bHasSystem; }
    // The library, for rendering the loopback device; null without a system.
    Platform::AudioSystem* getAudioSystem() const { return m_pSystem.get(); }

    // The id's channel in the library; an empty handle when it has none.
    Platform::AudioChannel channelOf(std::uint32_t soundId);

protected:
    // Where allocateChannelId goes on from.
    void setLastSoundId(std::uint32_t soundId) { m_nLastSoundId = soundId; }

private:
    using Job = std::function<void()>;

    void loadSystem(Platform::AudioSystem::Device device);
    void update();
    bool post(Job job);
    bool isAudioUpdateSwitchOn() const;

    // The plays above; Path is a String or an AcceptedScriptPath, for the existence question.
    template <typename Path>
    std::uint32_t playSound(const Path& path, bool loop, bool is3D, const ZEPH::Vector3& position, bool checkDownload,
                            std::uint32_t soundId, std::int32_t group);
    // Allocates an id when given 0, then posts the start.
    std::uint32_t startPlay(const ZEPH::String& path, bool loop, bool is3D, const ZEPH::Vector3& position,
                            std::uint32_t soundId, std::int32_t group, bool finishEvent);
    // Null when the file cannot be opened or decoded; reported tells whether that was logged.
    Platform::AudioSound getSound(const ZEPH::String& path, bool& reported);
    std::uint32_t playSoundImpl(const ZEPH::String& path, bool loop, bool is3D, const ZEPH::Vector3& position,
                                std::uint32_t soundId, std::int32_t group, bool finishEvent);
    int onChannelEnd(Platform::AudioChannel channel, int controlType, int callbackType);
    void releaseChannel(Platform::AudioChannel channel);
    void releaseSoundId(std::uint32_t soundId);
    void stopAllSoundsNow();
    void closeSystem();
    void postFinishEvent(std::uint32_t soundId);
    // The id's channel record, for a job; null when it has none.
    ChannelInfo* channelInfoOf(std::uint32_t soundId);
    Platform::AudioGroup groupAt(std::int32_t group) const;
    bool answerFloat(FloatAnswer answer, std::function<float()> read);

    std::unique_ptr<Platform::AudioSystem> m_pSystem;
    bool m_bHasSystem = false;
    std::uint32_t m_nLastSoundId = 0;
    std::vector<Platform::AudioGroup> m_groups;
    std::map<std::uint32_t, PendingPlay> m_pendingPlays;
    std::map<std::uint32_t, Platform::AudioChannel> m_channels;
    std::set<Platform::AudioSound> m_soundsToRelease;
    bool m_bAudioUpdateEnabled = true;
    std::set<std::uint32_t> m_finishEventIds;
    std::unique_ptr<TaskQueue> m_pTaskQueue;
    std::mutex m_channelLock;
    std::mutex m_pendingLock;
    std::mutex m_idLock;
    // Asked on every position post and never walked in order.
    std::unordered_set<std::uint32_t> m_idsInUse;
    std::int32_t m_nMemoryCurrent = 0;
    std::int32_t m_nMemoryPeak = 0;
    std::atomic<std::int32_t> m_nPlayingCount{0};
};
}
