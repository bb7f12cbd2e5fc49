#include "logic/nodes/AudioNode.h"

namespace QUADRON
{
AudioNode::AudioNode() { setFollowNewParent(true); }

QUADRON_DEFINE_INSTANCE_TYPE(AudioNode, MovableNode, "AudioNode")

SweepResult AudioNode::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) { return SweepResult::unobstructed(); }

void AudioNode::setTimePosition(std::int32_t seconds)
{
    m_nTimePosition = seconds;
    m_nCommand = SeekCommand;
}
}
