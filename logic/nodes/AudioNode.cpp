/*
 * Builds the sound node and turns a new time position into a pending seek.
 */
#include "logic/nodes/AudioNode.h"

namespace QUADRON
{
AudioNode::AudioNode() { setFollowNewParent(true); }

QUADRON_DEFINE_INSTANCE_TYPE(AudioNode, MovableNode, "AudioNode")

void AudioNode::setTimePosition(std::int32_t seconds)
{
    m_nTimePosition = seconds;
    m_nCommand = SeekCommand;
}
}
