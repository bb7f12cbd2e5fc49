/*
 * Makes the sound node known to the class database and to Lua. A guarded registration passes on a
 * callback that opens the script class, and after it each property is bound to a setter, a getter
 * and a default. The script methods only leave a pending command on the node, while its settings
 * are reached through the bound properties.
 */
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/instance/InstanceClassRegistration.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/nodes/AudioNode.h"

namespace QUADRON
{
namespace
{
void openAudioNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(AudioNode), "AudioNode");
    // Kept in a local because parent() below is given its c_str(), which must stay valid through
    // the call.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<AudioNode>("AudioNode", L)
        .parent<MovableNode>(parent.c_str())
        .method("pauseAudio", &AudioNode::pauseAudio)
        .method("continueAudio", &AudioNode::continueAudio)
        .method("stopAudio", &AudioNode::stopAudio)
        .method("playAudio", &AudioNode::playAudio);
}
}

void AudioNode::registerClass()
{
    // A refused registration ends here, so the properties below are not bound a second time.
    if (!INSTANCE_BINDER::registerInstanceClassOnce<AudioNode, MovableNode>("AudioNode", true,
                                                                           &openAudioNodeScriptClass))
        return;
    const ZEPH::String& className = staticTypeName().str();
    using INSTANCE_BINDER::bindProperty;
    // The defaults repeat the member initialisers of AudioNode, so change both together. std::any
    // keeps the exact type: 1.0 in place of 1.0f would hold a double.
    bindProperty<AudioNode>(className, "audioFilePath", &AudioNode::setAudioFilePath, &AudioNode::getAudioFilePath,
                            std::any(ZEPH::String()));
    bindProperty<AudioNode>(className, "loopState", &AudioNode::setLoopState, &AudioNode::getLoopState,
                            std::any(false));
    bindProperty<AudioNode>(className, "autoState", &AudioNode::setAutoState, &AudioNode::getAutoState,
                            std::any(true));
    bindProperty<AudioNode>(className, "multiPly", &AudioNode::setMultiPly, &AudioNode::getMultiPly, std::any(1.0f));
    bindProperty<AudioNode>(className, "losslessDistance", &AudioNode::setLosslessDistance,
                            &AudioNode::getLosslessDistance, std::any(10.0f));
    bindProperty<AudioNode>(className, "maxDistance", &AudioNode::setMaxDistance, &AudioNode::getMaxDistance,
                            std::any(10.0f));
    bindProperty<AudioNode>(className, "attenuationType", &AudioNode::setAttenuationType,
                            &AudioNode::getAttenuationType, std::any(std::int32_t(0)));
    bindProperty<AudioNode>(className, "volume", &AudioNode::setVolume, &AudioNode::getVolume, std::any(1.0f));
    // Writing this property also replaces the pending command: playAudio leaves 1, and a
    // timePosition of 30 set before the client's tick turns it into 5.
    bindProperty<AudioNode>(className, "timePosition", &AudioNode::setTimePosition, &AudioNode::getTimePosition,
                            std::any(std::int32_t(0)));
}
}
