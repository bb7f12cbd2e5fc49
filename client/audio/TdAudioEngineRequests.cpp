/*
 * Requests are checked on the calling thread, packed by value into a job and handed to post, so a
 * job never refers to a caller's data. A job looks its sound id up through channelOf or
 * channelInfoOf when it runs, not when it is posted: a pause posted right after a play finds the
 * channel that the earlier job started, and does nothing once the channel is gone. Plays that wait
 * for a file sit in m_pendingPlays under m_pendingLock until onDownloaded starts them or stopSound
 * removes them. Query answers are read in a job and then carried to the main thread.
 */
#include "client/audio/MainThreadCalls.h"
#include "client/audio/TdAudioEngine.h"
#include "engine/config/GlobalProperty.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "logic/taskqueue/TaskQueue.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace QUADRON
{
// Settles whether the play starts now or waits for its file. Refusals come before any id is
// allocated, so a refused play takes none. A file that is present, or whose download is not taken
// on, goes straight to startPlay, and the start itself finds out whether the file can be opened.
template <typename Path>
std::uint32_t TdAudioEngine::playSound(const Path& pathAsked, bool loop, bool is3D, const ZEPH::Vector3& position,
                                       bool checkDownload, std::uint32_t soundId, std::int32_t group)
{
    // The text serves everything but the existence question, which gets pathAsked itself, so that
    // an AcceptedScriptPath keeps its type there.
    const ZEPH::String& path = pathAsked;
    if (!m_bHasSystem || path.empty())
        return 0;
    // With GroupCount at 2, groups 0 and 1 pass, while -1 and 2 are logged and answered with 0.
    if (group < 0 || group >= GroupCount)
    {
        ZEPH_LOG_ERROR("TdAudioEngine playSound refused group %d, filePath:%s", group, path.c_str());
        return 0;
    }
    ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    // The order matters: download comes last, so it is asked only for a file that was looked for
    // and not found.
    if (checkDownload && files != nullptr && !files->isResourceExist(pathAsked, true) && download(path))
    {
        ZEPH_LOG_DEBUG("TdAudioEngine playSound but sound is isDownloading, filePath:%s", path.c_str());
        const std::uint32_t pendingId = allocateChannelId();
        if (pendingId == 0)
            return 0;
        // The lock is taken only after the id is allocated, so m_pendingLock is not held during
        // the allocation.
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pendingPlays[pendingId] = PendingPlay{path, loop, is3D, position, pendingId, group, false};
        return pendingId;
    }
    return startPlay(path, loop, is3D, position, soundId, group, false);
}

// A new play arrives with id 0 and gets one here; a play that waited for its file brings the id
// its caller already holds. Returns 0, with nothing posted, when no id is free.
std::uint32_t TdAudioEngine::startPlay(const ZEPH::String& path, bool loop, bool is3D, const ZEPH::Vector3& position,
                                       std::uint32_t soundId, std::int32_t group, bool finishEvent)
{
    if (soundId == 0)
        soundId = allocateChannelId();
    if (soundId == 0)
        return 0;
    ZEPH::GlobalProperty* properties = ZEPH::GlobalProperty::Instance();
    if (properties != nullptr && properties->hasProperty("DebugSound") && properties->getBoolProperty("DebugSound"))
        ZEPH_LOG_DEBUG("TdAudioEngine playSound nSoundId:%d filePath:%s isLoop:%d is3D:%d", soundId, path.c_str(),
                       loop ? 1 : 0, is3D ? 1 : 0);
    // The path and position are copied into the job, because the references may be dead by the
    // time it runs. finishEvent travels along so that a registration made during the wait reaches
    // the start.
    post([this, path, loop, is3D, position, soundId, group, finishEvent]
         { playSoundImpl(path, loop, is3D, position, soundId, group, finishEvent); });
    return soundId;
}

std::uint32_t TdAudioEngine::play2dSound(const ZEPH::String& path, bool loop, std::int32_t group)
{
    return playSound(path, loop, false, ZEPH::Vector3(), true, 0, group);
}

std::uint32_t TdAudioEngine::play3dSound(const ZEPH::String& path, const ZEPH::Vector3& position, bool loop,
                                         std::int32_t group)
{
    return playSound(path, loop, true, position, true, 0, group);
}

std::uint32_t TdAudioEngine::play2dSound(const ZEPH::AcceptedScriptPath& path, bool loop, std::int32_t group)
{
    return playSound(path, loop, false, ZEPH::Vector3(), true, 0, group);
}

std::uint32_t TdAudioEngine::play3dSound(const ZEPH::AcceptedScriptPath& path, const ZEPH::Vector3& position, bool loop,
                                         std::int32_t group)
{
    return playSound(path, loop, true, position, true, 0, group);
}

// The call does not say which file arrived, so every waiting play is checked again. Two plays
// waiting for the same file both start here, and plays whose files are still missing stay for a
// later call. A failed download leaves all of them waiting.
void TdAudioEngine::onDownloaded(bool success)
{
    ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    if (!success || files == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_pendingLock);
    for (auto entry = m_pendingPlays.begin(); entry != m_pendingPlays.end();)
    {
        const PendingPlay& play = entry->second;
        if (!files->isFileExist(play.path))
        {
            ++entry;
            continue;
        }
        // Passing the play's own id keeps the one its caller was given and skips the allocation.
        // startPlay copies what it needs into its job, so the entry can be erased right after;
        // erase returns the next entry, which keeps the loop valid.
        startPlay(files->getFullPath(play.path), play.loop, play.is3D, play.position, play.soundId, play.group,
                  play.finishEvent);
        entry = m_pendingPlays.erase(entry);
    }
}

bool TdAudioEngine::stopSound(std::uint32_t soundId)
{
    // A deferred play is cancelled here on the main thread, where onDownloaded starts it: were
    // the cancel left to the job, a file arriving before the job runs would start the play.
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        cancelled = m_pendingPlays.erase(soundId) != 0;
    }
    // The id is given up in the job rather than at once, so requests posted earlier for it run
    // while it is still taken and cannot hit a newer play with the same number.
    return post(
        [this, soundId, cancelled]
        {
            if (const Platform::AudioChannel channel = channelOf(soundId))
                releaseChannel(channel);
            // A cancelled deferred play gives its id up: it will never have a channel to free it.
            if (cancelled)
                releaseSoundId(soundId);
        });
}

bool TdAudioEngine::pauseSound(std::uint32_t soundId)
{
    return post([this, soundId] {
        if (const Platform::AudioChannel channel = channelOf(soundId))
            m_pSystem->channelSetPaused(channel, true);
    });
}

bool TdAudioEngine::resumeSound(std::uint32_t soundId)
{
    return post([this, soundId] {
        if (const Platform::AudioChannel channel = channelOf(soundId))
            m_pSystem->channelSetPaused(channel, false);
    });
}

bool TdAudioEngine::setSoundsVolume(std::uint32_t soundId, float volume)
{
    return post([this, soundId, volume] {
        if (const Platform::AudioChannel channel = channelOf(soundId))
            m_pSystem->channelSetVolume(channel, volume);
    });
}

// The speed is a factor on the frequency recorded for the channel, not on its current one, so
// calls do not compound: with a base of 44100, speed 2 gives 88200, and a later 0.5 gives 22050.
bool TdAudioEngine::setSoundSpeed(std::uint32_t soundId, float speed)
{
    return post([this, soundId, speed] {
        if (const ChannelInfo* info = channelInfoOf(soundId))
            m_pSystem->channelSetFrequency(info->channel, info->baseFrequency * speed);
    });
}

bool TdAudioEngine::setPosition(std::uint32_t soundId, std::int32_t seconds)
{
    // Before the start is the start; past what 32-bit milliseconds hold is the end, where the
    // channel stops any position beyond its sound, rather than a wrapped place inside it.
    constexpr std::int64_t kLatestMilliseconds = std::numeric_limits<std::uint32_t>::max();
    // The product is made in 64 bits, since a 32-bit one would overflow beyond about 2147483
    // seconds. Thus 90 becomes 90000, -5 becomes 0, and 5000000 seconds, or 5000000000
    // milliseconds, is held at 4294967295.
    const auto milliseconds = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(std::int64_t(seconds) * 1000, 0, kLatestMilliseconds));
    return post([this, soundId, milliseconds] {
        if (const Platform::AudioChannel channel = channelOf(soundId))
            m_pSystem->channelSetPosition(channel, milliseconds, Platform::AudioTimeUnitMilliseconds);
    });
}

// The two distances may come in either order: 50 and 10 reach the library as minimum 10 and
// maximum 50.
bool TdAudioEngine::set3DMinMaxDistance(std::uint32_t soundId, float first, float second)
{
    return post([this, soundId, first, second] {
        if (const Platform::AudioChannel channel = channelOf(soundId))
            m_pSystem->channelSet3DMinMaxDistance(channel, std::min(first, second), std::max(first, second));
    });
}

// Reads the channel's mode, replaces the bits under RollOffMask and writes the whole back. If the
// mode cannot be read nothing is written, as the bits to keep would be unknown.
bool TdAudioEngine::set3DRollOffMode(std::uint32_t soundId, std::int32_t mode)
{
    return post([this, soundId, mode] {
        const Platform::AudioChannel channel = channelOf(soundId);
        std::uint32_t current = 0;
        if (!channel || m_pSystem->channelGetMode(channel, current) != Platform::AudioOk)
            return;
        // A script's number reaches the roll-off bits only, not the play's loop and 3D ones.
        const std::uint32_t rollOff = static_cast<std::uint32_t>(mode) & Platform::AudioMode::RollOffMask;
        m_pSystem->channelSetMode(channel, (current & ~Platform::AudioMode::RollOffMask) | rollOff);
    });
}

// The check under m_idLock spares the queue a job for ids no longer in use. The lock is released
// before posting, and the sound may end in between, so the job still looks for the channel.
bool TdAudioEngine::setSound3DPosition(std::uint32_t soundId, const ZEPH::Vector3& position)
{
    {
        std::lock_guard<std::mutex> guard(m_idLock);
        if (m_idsInUse.count(soundId) == 0)
            return false;
    }
    post([this, soundId, position] {
        if (const Platform::AudioChannel channel = channelOf(soundId))
        {
            const Platform::AudioVector at{position.x, position.y, position.z};
            const Platform::AudioVector still{};
            m_pSystem->channelSet3DAttributes(channel, &at, &still);
        }
    });
    return true;
}

bool TdAudioEngine::registerSoundFinishEvent(std::uint32_t soundId)
{
    {
        // A play still waiting for its file keeps the registration until it starts.
        std::lock_guard<std::mutex> guard(m_pendingLock);
        if (const auto pending = m_pendingPlays.find(soundId); pending != m_pendingPlays.end())
        {
            pending->second.finishEvent = true;
            return true;
        }
    }
    // This job runs behind the play's own start, so a sound just requested already has its channel
    // if the start succeeded. An id without a channel is not recorded.
    return post([this, soundId] {
        if (channelOf(soundId))
            m_finishEventIds.insert(soundId);
    });
}

bool TdAudioEngine::allMute(bool muted)
{
    return post([this, muted] {
        for (const Platform::AudioGroup& group : m_groups)
            m_pSystem->groupSetMute(group, muted);
    });
}

bool TdAudioEngine::mute(std::int32_t group, bool muted)
{
    return post([this, group, muted] {
        if (const Platform::AudioGroup handle = groupAt(group))
            m_pSystem->groupSetMute(handle, muted);
    });
}

// Writes the same volume to each group, replacing what they had: after setBgmVolume(0.2),
// setGlobalVolume(1.0) leaves the BGM group at 1.0.
bool TdAudioEngine::setGlobalVolume(float volume)
{
    return post([this, volume] {
        for (const Platform::AudioGroup& group : m_groups)
            m_pSystem->groupSetVolume(group, volume);
    });
}

bool TdAudioEngine::setBgmVolume(float volume)
{
    return post([this, volume] {
        if (const Platform::AudioGroup group = groupAt(0))
            m_pSystem->groupSetVolume(group, volume);
    });
}

bool TdAudioEngine::setEffectVolume(float volume)
{
    return post([this, volume] {
        if (const Platform::AudioGroup group = groupAt(1))
            m_pSystem->groupSetVolume(group, volume);
    });
}

bool TdAudioEngine::setListenerAttributes(const ZEPH::Vector3& position, const ZEPH::Vector3& forward)
{
    return post([this, position, forward] {
        // No channel or group lookup stands before the library call here, so the job tests for the
        // system itself.
        if (!m_pSystem)
            return;
        const Platform::AudioVector at{position.x, position.y, position.z};
        const Platform::AudioVector still{};
        const Platform::AudioVector facing{forward.x, forward.y, forward.z};
        // The up direction is fixed to the y axis; callers can turn the listener only through
        // forward.
        const Platform::AudioVector up{0.0f, 1.0f, 0.0f};
        m_pSystem->set3DListenerAttributes(0, &at, &still, &facing, &up);
    });
}

bool TdAudioEngine::stopAllSounds()
{
    return post([this] { stopAllSoundsNow(); });
}

// Runs read on the task thread and carries only its value to the main thread. When post refuses
// the job, the result is false and the answer is not called. The job is mutable because it moves
// the answer out of its own capture.
bool TdAudioEngine::answerFloat(FloatAnswer answer, std::function<float()> read)
{
    // The answer is a script function: it travels into the main-thread call, so that it is
    // called and dropped on the main thread.
    return post([answer = std::move(answer), read = std::move(read)]() mutable {
        const float value = read();
        GameClient::MainThreadCalls::runOnMainThread([answer = std::move(answer), value] {
            if (answer)
                answer(value);
        });
    });
}

bool TdAudioEngine::getBgmVolume(FloatAnswer answer)
{
    return answerFloat(std::move(answer), [this] {
        float volume = 0.0f;
        if (const Platform::AudioGroup group = groupAt(0); !group || m_pSystem->groupGetVolume(group, volume) != Platform::AudioOk)
            return 0.0f;
        return volume;
    });
}

bool TdAudioEngine::getEffectVolume(FloatAnswer answer)
{
    return answerFloat(std::move(answer), [this] {
        float volume = 0.0f;
        if (const Platform::AudioGroup group = groupAt(1); !group || m_pSystem->groupGetVolume(group, volume) != Platform::AudioOk)
            return 0.0f;
        return volume;
    });
}

// There is no separate global volume to read: the effect group's stands for it. After
// setGlobalVolume(0.5), setBgmVolume(0.2) leaves the answer at 0.5, while setEffectVolume(0.2)
// changes it to 0.2. With fewer than two groups it is 1.
bool TdAudioEngine::getGlobalVolume(FloatAnswer answer)
{
    return answerFloat(std::move(answer), [this] {
        float volume = 1.0f;
        if (m_groups.size() >= 2)
            m_pSystem->groupGetVolume(m_groups[1], volume);
        return volume;
    });
}

// A group number without a handle is answered with false rather than left unanswered.
bool TdAudioEngine::getMute(std::int32_t group, BoolAnswer answer)
{
    return post([this, group, answer = std::move(answer)]() mutable {
        bool muted = false;
        if (const Platform::AudioGroup handle = groupAt(group))
            m_pSystem->groupGetMute(handle, muted);
        GameClient::MainThreadCalls::runOnMainThread([answer = std::move(answer), muted] {
            if (answer)
                answer(muted);
        });
    });
}

// False for a play that has no channel yet, whether it waits for its file or its start is still
// queued, so false does not prove that the sound has ended.
bool TdAudioEngine::isPlaying(std::uint32_t soundId)
{
    const Platform::AudioChannel channel = channelOf(soundId);
    bool playing = false;
    if (channel && m_pSystem)
        m_pSystem->channelIsPlaying(channel, playing);
    return playing;
}

float TdAudioEngine::getSoundsVolume(std::uint32_t soundId)
{
    const Platform::AudioChannel channel = channelOf(soundId);
    float volume = 0.0f;
    // Set back to 0 on failure, so that nothing the library may have left in the variable is
    // returned.
    if (channel && m_pSystem && m_pSystem->channelGetVolume(channel, volume) != Platform::AudioOk)
        volume = 0.0f;
    return volume;
}

// The totals go into members, so without a system the last value read is returned, or 0 if there
// was none.
std::int32_t TdAudioEngine::getMemorySize()
{
    if (m_pSystem)
        m_pSystem->getMemoryStats(m_nMemoryCurrent, m_nMemoryPeak, true);
    return m_nMemoryCurrent;
}
}
