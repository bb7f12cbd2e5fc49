#pragma once

#include "engine/memory/String.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/BodilessNode.h"

#include <cstdint>

namespace QUADRON
{
// A positional sound placed in a scene: its file, loop and auto-play switches, volume, speed,
// distance band and roll-off. Scripts leave one pending command that the client class carries
// out and clears on its next tick; the last command set wins.
class AudioNode : public BodilessNode
{
public:
    enum Command : std::int32_t
    {
        NoCommand = 0,
        PlayCommand = 1,
        PauseCommand = 2,
        ContinueCommand = 3,
        StopCommand = 4,
        SeekCommand = 5
    };

    // Keeps its world transform when moved to another parent.
    AudioNode();

    // Declares the class "AudioNode" (after MovableNode), its properties and its script class
    // once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    void playAudio() { m_nCommand = PlayCommand; }
    void pauseAudio() { m_nCommand = PauseCommand; }
    void continueAudio() { m_nCommand = ContinueCommand; }
    void stopAudio() { m_nCommand = StopCommand; }
    std::int32_t getCommand() const { return m_nCommand; }
    // The client, once it has carried the command out.
    void resetCommand() { m_nCommand = NoCommand; }

    void setAudioFilePath(const ZEPH::String& path) { m_strAudioFilePath = path; }
    void setLoopState(bool loop) { m_bLoopState = loop; }
    void setAutoState(bool autoPlay) { m_bAutoState = autoPlay; }
    void setMultiPly(float value) { m_fMultiPly = value; }
    void setLosslessDistance(float value) { m_fLosslessDistance = value; }
    void setMaxDistance(float value) { m_fMaxDistance = value; }
    void setAttenuationType(std::int32_t type) { m_nAttenuationType = type; }
    void setVolume(float value) { m_fVolume = value; }
    // Also asks the client to move the play position there.
    void setTimePosition(std::int32_t seconds);

    const ZEPH::String& getAudioFilePath() const { return m_strAudioFilePath; }
    // The audio path, which scripts set.
    std::size_t setterTextBytes() const override { return m_strAudioFilePath.size(); }
    bool getLoopState() const { return m_bLoopState; }
    bool getAutoState() const { return m_bAutoState; }
    float getMultiPly() const { return m_fMultiPly; }
    float getLosslessDistance() const { return m_fLosslessDistance; }
    float getMaxDistance() const { return m_fMaxDistance; }
    std::int32_t getAttenuationType() const { return m_nAttenuationType; }
    float getVolume() const { return m_fVolume; }
    std::int32_t getTimePosition() const { return m_nTimePosition; }
    // The sound the client plays for the node; 0 for none.
    std::uint32_t getPlayingSoundId() const { return m_nPlayingSoundId; }

protected:
    void setPlayingSoundId(std::uint32_t soundId) { m_nPlayingSoundId = soundId; }

private:
    bool m_bLoopState = false;
    bool m_bAutoState = true;
    float m_fMultiPly = 1.0f;
    float m_fLosslessDistance = 10.0f;
    float m_fMaxDistance = 10.0f;
    std::int32_t m_nAttenuationType = 0;
    float m_fVolume = 1.0f;
    std::int32_t m_nTimePosition = 0;
    ZEPH::String m_strAudioFilePath;
    std::int32_t m_nCommand = NoCommand;
    // Beside the command: the client's tick reads both, one line of the node.
    std::uint32_t m_nPlayingSoundId = 0;
};
}
