/*
 * Plays sound files through the audio library and keeps the records that tie a sound id to its
 * channel. A periodic task on the queue drives the library, whose end callback leads through
 * onChannelEnd and releaseChannel to releaseSoundId; the ended sound itself waits in
 * m_soundsToRelease until update releases it. The channel map and the ids in use have a lock each,
 * while m_finishEventIds and m_soundsToRelease are used without one and rely on one thread at a
 * time. Shutdown must stop the sounds before it closes the library.
 */
#include "client/audio/TdAudioEngine.h"

#include "client/audio/MainThreadCalls.h"
#include "client/script/ClientScriptTarget.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/script/LuaEngine.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"
#include "logic/taskqueue/TaskQueue.h"

#include <atomic>

namespace QUADRON
{
namespace
{
constexpr int AudioEngineChannelCount = 1024;
constexpr std::size_t AudioEnginePeriodicTasks = 4;
// A looping MP3 is trimmed by this much at both ends of its loop: the decoder's padding
// would otherwise click at the wrap.
constexpr std::uint32_t Mp3LoopTrimMilliseconds = 50;
constexpr std::uint32_t Mp3LoopMinimumMilliseconds = 100;
}

TdAudioEngine::TdAudioEngine(Platform::AudioSystem::Device device)
{
    // The library is started before the queue exists, so no task can run against a half-built
    // system.
    loadSystem(device);
    m_pTaskQueue = std::make_unique<TaskQueue>(AudioEnginePeriodicTasks);
    m_pTaskQueue->addPeriodicTask([this] { update(); });
}

TdAudioEngine::~TdAudioEngine()
{
    // The close is posted only behind an accepted stop, so it cannot run first. If both are
    // accepted, the queue does all the work; if only the stop is, the library is closed below; if
    // neither is, both run below, after flushAndStop.
    const bool stopPosted = post([this] { stopAllSoundsNow(); });
    const bool closePosted = stopPosted && post([this] { closeSystem(); });
    m_pTaskQueue->flushAndStop();
    m_pTaskQueue.reset();
    // A queue that refused them leaves the library to this thread, now the only one.
    if (!stopPosted)
        stopAllSoundsNow();
    if (!closePosted)
        closeSystem();
}

void TdAudioEngine::loadSystem(Platform::AudioSystem::Device device)
{
    m_pSystem = Platform::AudioSystem::create(device);
    if (m_pSystem)
    {
        std::uint32_t version = 0;
        m_pSystem->getVersion(version);
        // A mismatch is only logged; the start goes on with the library found.
        if (version != Platform::AudioSystem::Version)
            ZEPH_LOG_WARNING("FMOD lib version %08x doesn't match header version %08x", version,
                             Platform::AudioSystem::Version);
        if (m_pSystem->init(AudioEngineChannelCount, Platform::AudioInit::RightHanded3D) != Platform::AudioOk)
        {
            ZEPH_LOG_ERROR("TdAudioEngine could not start the audio device");
            // A null m_pSystem is how a failed start is kept: update, getSound and closeSystem
            // test for it, and m_groups stays empty.
            m_pSystem.reset();
        }
    }
    if (m_pSystem)
    {
        m_pSystem->set3DSettings(1.0f, 1.0f, 1.0f);
        // groupAt uses the group number as the index into this list, so the order of GroupNames
        // gives the numbers their meaning.
        m_groups.resize(GroupCount);
        for (int index = 0; index < GroupCount; ++index)
            m_pSystem->createChannelGroup(GroupNames[index], m_groups[index]);
    }
    m_bHasSystem = m_pSystem != nullptr;
    m_bAudioUpdateEnabled = isAudioUpdateSwitchOn();
}

bool TdAudioEngine::isAudioUpdateSwitchOn() const
{
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (root == nullptr)
        return true;
    // Scripts set the switch on the main thread; the task thread only looks at it.
    return std::atomic_ref<bool>(root->getRenderSettings().switches().enableAudioUpdate).load(std::memory_order_relaxed);
}

bool TdAudioEngine::post(Job job)
{
    // False means that the job was not taken; the destructor relies on this to do the work itself.
    return m_pTaskQueue != nullptr && m_pTaskQueue->post(std::move(job));
}

void TdAudioEngine::update()
{
    if (!m_pSystem)
        return;
    const bool switchOn = isAudioUpdateSwitchOn();
    // The groups are muted or unmuted only when the switch changes, not on each run.
    if (m_bAudioUpdateEnabled != switchOn)
    {
        m_bAudioUpdateEnabled = switchOn;
        for (const Platform::AudioGroup& group : m_groups)
            m_pSystem->groupSetMute(group, !switchOn);
    }
    if (m_bAudioUpdateEnabled)
        m_pSystem->update();
    // Goes on while the switch is off. It comes after the library's update, so a sound whose end
    // callback runs within that update is released in the same pass, but outside the callback.
    for (const Platform::AudioSound& sound : m_soundsToRelease)
        m_pSystem->soundRelease(sound);
    m_soundsToRelease.clear();
}

std::uint32_t TdAudioEngine::allocateChannelId()
{
    // 0 stands for no sound, so the count goes from 0xFFFFFFFF to 1.
    const auto next = [](std::uint32_t id) { return id == 0xFFFFFFFFu ? 1u : id + 1; };
    const std::uint32_t last = m_nLastSoundId;
    // With 5 given last, the search tries 6, then 7 if 6 is still in use, and so on. It stops on
    // coming round to the last id, or to its first candidate when the last id is 0, which next
    // never yields.
    const std::uint32_t first = next(last);
    std::uint32_t candidate = first;
    do
    {
        {
            // Test and insert share one hold of the lock, so two callers cannot take the same id.
            // It is let go between candidates, so ids can be given back during a long search.
            std::lock_guard<std::mutex> guard(m_idLock);
            if (m_idsInUse.count(candidate) == 0)
            {
                m_idsInUse.insert(candidate);
                m_nLastSoundId = candidate;
                return candidate;
            }
        }
        candidate = next(candidate);
    } while (candidate != last && candidate != first);
    ZEPH_LOG_ERROR("Channel ID exhausted");
    return 0;
}

Platform::AudioSound TdAudioEngine::getSound(const ZEPH::String& path, bool& reported)
{
    // Tells the caller whether the failure has been logged: it stays false for no system, an empty
    // path or a file that does not open, and becomes true for an empty file or one the library
    // refuses.
    reported = false;
    ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (!m_pSystem || path.empty() || files == nullptr)
        return {};
    std::unique_ptr<ZEPH::DataStream> stream = files->openResource(path);
    if (!stream)
        return {};
    const ZEPH::String bytes = stream->readAllAsString();
    if (bytes.empty())
    {
        ZEPH_LOG_ERROR("Audio file '%s' is empty.", path.c_str());
        reported = true;
        return {};
    }
    Platform::AudioSound sound;
    const int result = m_pSystem->createSound(bytes.data(), bytes.size(), Platform::AudioMode::OpenMemory, sound);
    if (result != Platform::AudioOk)
    {
        ZEPH_LOG_ERROR("Audio file '%s' create error.code = %d", path.c_str(), result);
        reported = true;
        return {};
    }
    m_pSystem->soundSet3DMinMaxDistance(sound, 0.5f, 1000.0f);
    return sound;
}

std::uint32_t TdAudioEngine::playSoundImpl(const ZEPH::String& path, bool loop, bool is3D,
                                           const ZEPH::Vector3& position, std::uint32_t soundId, std::int32_t group,
                                           bool finishEvent)
{
    bool reported = false;
    const Platform::AudioSound sound = getSound(path, reported);
    if (!sound)
    {
        // A file that is there but does not decode has said so already.
        if (!reported)
            ZEPH_LOG_WARNING(" play sound error! sound not found! %s", path.c_str());
        // The id was taken before this call, so a failing exit must give it back or it would stay
        // in use.
        releaseSoundId(soundId);
        return 0;
    }
    const std::uint32_t mode = (is3D ? Platform::AudioMode::ThreeD : Platform::AudioMode::TwoD) |
                               (loop ? Platform::AudioMode::LoopNormal : 0);
    m_pSystem->soundSetMode(sound, mode);
    Platform::AudioChannel channel;
    // Started paused, so that the record, the 3-D position and the end callback are in place
    // before anything is heard; channelSetPaused below lets it run.
    if (m_pSystem->playSound(sound, groupAt(group), true, channel) != Platform::AudioOk)
    {
        releaseSoundId(soundId);
        m_pSystem->soundRelease(sound);
        ZEPH_LOG_WARNING(" play sound error! play not ok! %s", path.c_str());
        return 0;
    }
    {
        std::lock_guard<std::mutex> guard(m_channelLock);
        m_channels[soundId] = channel;
    }
    // The channel's user data owns this record. Whichever of releaseChannel and stopAllSoundsNow
    // clears the user data also deletes it.
    auto* info = new ChannelInfo{channel, sound, soundId, 0.0f, false};
    m_pSystem->channelGetFrequency(channel, info->baseFrequency);
    m_pSystem->channelSetUserData(channel, info);
    if (is3D)
    {
        const Platform::AudioVector at{position.x, position.y, position.z};
        const Platform::AudioVector still{};
        m_pSystem->channelSet3DAttributes(channel, &at, &still);
        // This range, 1 to 100, takes the place for this channel of the 0.5 to 1000 that getSound
        // set on the sound.
        m_pSystem->channelSet3DMinMaxDistance(channel, 1.0f, 100.0f);
    }
    m_pSystem->channelSetMode(channel, mode);
    m_pSystem->channelSetCallback(channel, [this](Platform::AudioChannel ended, int controlType, int callbackType)
                                  { return onChannelEnd(ended, controlType, callbackType); });
    m_pSystem->channelSetPaused(channel, false);
    m_nPlayingCount.fetch_add(1, std::memory_order_relaxed);
    if (finishEvent)
        m_finishEventIds.insert(soundId);

    ZEPH::String extension = ZEPH::PathUtil::GetFileExt(path, true);
    ZEPH::StringUtil::LowerCase(extension);
    if (loop && extension == ".mp3")
    {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        m_pSystem->channelGetLoopPoints(channel, start, Platform::AudioTimeUnitMilliseconds, end,
                                        Platform::AudioTimeUnitMilliseconds);
        // A loop from 0 to 2000 ms becomes 50 to 1950. At a length of 100 or less the trim would
        // leave nothing between the points, so such a loop stays whole; 101 leaves 1 ms.
        if (end > start && end - start > Mp3LoopMinimumMilliseconds)
            m_pSystem->channelSetLoopPoints(channel, start + Mp3LoopTrimMilliseconds,
                                            Platform::AudioTimeUnitMilliseconds, end - Mp3LoopTrimMilliseconds,
                                            Platform::AudioTimeUnitMilliseconds);
    }
    return soundId;
}

Platform::AudioGroup TdAudioEngine::groupAt(std::int32_t group) const
{
    // A number outside the list gives an empty handle, as does every number when the library did
    // not start.
    if (group < 0 || static_cast<std::size_t>(group) >= m_groups.size())
        return {};
    return m_groups[static_cast<std::size_t>(group)];
}

int TdAudioEngine::onChannelEnd(Platform::AudioChannel channel, int controlType, int callbackType)
{
    // Other kinds of callback must not release the channel.
    if (controlType != Platform::AudioControlChannel || callbackType != Platform::AudioCallbackEnd)
        return 0;
    void* userData = nullptr;
    m_pSystem->channelGetUserData(channel, userData);
    auto* info = static_cast<ChannelInfo*>(userData);
    // Without a live record the sound was already given up, as in stopAllSoundsNow, so it is
    // neither reported nor counted down again.
    if (info != nullptr && !info->released)
    {
        // Must come before releaseChannel, which leads to the id being erased from
        // m_finishEventIds. A sound stopped through releaseChannel is reported too, since its end
        // comes through here with the record still set.
        if (m_finishEventIds.count(info->soundId) != 0)
            postFinishEvent(info->soundId);
        std::int32_t playing = m_nPlayingCount.load(std::memory_order_relaxed);
        // Stops at 0, so the count cannot go negative; a failed exchange reloads the current count
        // into playing and tries again.
        while (playing > 0 && !m_nPlayingCount.compare_exchange_weak(playing, playing - 1)) {}
    }
    releaseChannel(channel);
    return 0;
}

void TdAudioEngine::releaseChannel(Platform::AudioChannel channel)
{
    void* userData = nullptr;
    m_pSystem->channelGetUserData(channel, userData);
    auto* info = static_cast<ChannelInfo*>(userData);
    if (info == nullptr || info->released)
        return;
    bool playing = false;
    m_pSystem->channelIsPlaying(channel, playing);
    if (playing)
    {
        // The end callback brings the channel back here once it has stopped.
        m_pSystem->channelStop(channel);
        // The callback's pass deletes info, so nothing here may use it after the stop.
        return;
    }
    info->released = true;
    // Cleared before the delete, so that a later callback or lookup finds null and not a freed
    // record.
    m_pSystem->channelSetUserData(channel, nullptr);
    releaseSoundId(info->soundId);
    m_soundsToRelease.insert(info->sound);
    delete info;
}

void TdAudioEngine::releaseSoundId(std::uint32_t soundId)
{
    {
        // The map entry goes before the id is freed. In the other order the id could be handed out
        // again, and this erase would then remove the new sound's channel.
        std::lock_guard<std::mutex> guard(m_channelLock);
        m_channels.erase(soundId);
    }
    m_finishEventIds.erase(soundId);
    std::lock_guard<std::mutex> guard(m_idLock);
    m_idsInUse.erase(soundId);
}

void TdAudioEngine::stopAllSoundsNow()
{
    if (!m_pSystem)
        return;
    // Held over the whole walk. An end callback raised by channelStop must not reach
    // releaseSoundId, which would lock this mutex a second time and erase from the map being
    // walked; clearing the user data before the stop turns it back.
    std::lock_guard<std::mutex> guard(m_channelLock);
    for (const auto& [soundId, channel] : m_channels)
    {
        void* userData = nullptr;
        m_pSystem->channelGetUserData(channel, userData);
        auto* info = static_cast<ChannelInfo*>(userData);
        if (info == nullptr)
            continue;
        if (info->released)
        {
            ZEPH_LOG_ERROR("Impossible to run this code!!!");
            continue;
        }
        info->released = true;
        m_pSystem->channelSetUserData(channel, nullptr);
        m_pSystem->channelStop(channel);
        m_pSystem->soundRelease(info->sound);
        delete info;
    }
    // The end callbacks find no record now: the ids are given up here.
    {
        // The id lock is taken inside the channel lock; code that needs both at once must keep
        // this order.
        std::lock_guard<std::mutex> ids(m_idLock);
        for (const auto& [soundId, channel] : m_channels)
        {
            m_finishEventIds.erase(soundId);
            m_idsInUse.erase(soundId);
        }
    }
    m_channels.clear();
    // Set outright, as callbacks that find no record do not count down.
    m_nPlayingCount.store(0, std::memory_order_relaxed);
}

void TdAudioEngine::closeSystem()
{
    {
        // Waiting plays are dropped even when the library never started.
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pendingPlays.clear();
    }
    if (!m_pSystem)
        return;
    // Groups and leftover sounds were made by the system, so they are released before it is
    // closed.
    for (const Platform::AudioGroup& group : m_groups)
        m_pSystem->groupRelease(group);
    m_groups.clear();
    for (const Platform::AudioSound& sound : m_soundsToRelease)
        m_pSystem->soundRelease(sound);
    m_soundsToRelease.clear();
    m_pSystem->close();
    m_pSystem.reset();
}

void TdAudioEngine::postFinishEvent(std::uint32_t soundId)
{
    // The end callback may run off the main thread, so the script call is handed over. The
    // callable holds only the id and looks up the script engine when it runs, so it does not need
    // this object to be alive. Without an installed queue the event is dropped.
    GameClient::MainThreadCalls::runOnMainThread(
        [soundId]
        {
            LUA_REGISTER::LuaEngine* engine = GameClient::ClientScriptTarget::current().eventEngine();
            if (engine != nullptr)
                engine->callFunction("audio_engine_event", ZEPH::String("sound_finish_callback"),
                                     static_cast<std::int64_t>(soundId));
        });
}

Platform::AudioChannel TdAudioEngine::channelOf(std::uint32_t soundId)
{
    // The handle is copied out and the lock let go before the caller turns to the library, so an
    // end callback raised there can take the lock.
    std::lock_guard<std::mutex> guard(m_channelLock);
    const auto found = m_channels.find(soundId);
    return found != m_channels.end() ? found->second : Platform::AudioChannel{};
}

TdAudioEngine::ChannelInfo* TdAudioEngine::channelInfoOf(std::uint32_t soundId)
{
    // The answer is null for an id without a channel. The record still belongs to the channel and
    // is deleted when that is released, so the pointer must not be kept.
    const Platform::AudioChannel channel = channelOf(soundId);
    if (!channel || !m_pSystem)
        return nullptr;
    void* userData = nullptr;
    if (m_pSystem->channelGetUserData(channel, userData) != Platform::AudioOk)
        return nullptr;
    return static_cast<ChannelInfo*>(userData);
}
}
