#include "logic/nodes/AudioNode.h"

namespace QUADRON
{
AudioNode::AudioNode() { setFollowNewParent(true); }

const ZEPH::StringName& AudioNode::staticTypeName()
{
    static const ZEPH::StringName s_name("AudioNode");
    return s_name;
}

const Instance::TypeKeys& AudioNode::getTypeKeys()
{
    static const TypeKeys s_keys = derivedTypeKeys(staticTypeName(), MovableNode::getTypeKeys());
    return s_keys;
}

const ZEPH::StringName& AudioNode::getTypeName() const { return staticTypeName(); }

bool AudioNode::isKindOf(const ZEPH::StringName& key) const { return containsTypeKey(getTypeKeys(), key); }

bool AudioNode::isA(const ZEPH::String& className) const
{
    return className == staticTypeName().str() || MovableNode::isA(className);
}

SweepResult AudioNode::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&) { return SweepResult::unobstructed(); }

void AudioNode::setTimePosition(std::int32_t seconds)
{
    m_nTimePosition = seconds;
    m_nCommand = SeekCommand;
}
}
