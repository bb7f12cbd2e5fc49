/*
 * Plays a sound node's audio and, in an editor, shows the node as an icon and gives it a collider.
 * Notifications drive it: entering the scene turns the tick on, and each tick moves the playing
 * sound to the node and carries out one pending command. The playing sound id links node and
 * engine, with 0 meaning no sound, so it has to be cleared whenever the sound ends. Leaving the
 * scene undoes what entering set up, and the destructor repeats that clean-up for a node that
 * never got to leave.
 */
#include "client/nodes/AudioNodeClient.h"

#include "client/audio/TdAudioEngine.h"
#include "client/nodes/NodeIcon.h"
#include "client/scene/SceneClient.h"
#include "client/scene/TwinSceneMembership.h"
#include "client/twin/TwinType.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/scene/Camera.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionFilter.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/World.h"

#include <btBulletCollisionCommon.h>

namespace QUADRON
{
namespace
{
// Editor types with this bit show sound nodes as icons.
constexpr std::int32_t IconEditorBit = 2;
// The group the sounds of the world play in.
constexpr std::int32_t EffectGroup = 1;
constexpr std::int32_t LogicTickGroup = 0;
constexpr std::int32_t EditorColliderGroup = 1;
// The material kind of an icon selected in the editor.
constexpr std::int32_t SelectedIconKind = 4;

// Null outside a scene, which lets the collider methods pass over their physics step.
PhysicsWorld* physicsOf(const Instance& node)
{
    Scene* scene = node.isInScene() ? node.getScene() : nullptr;
    return scene != nullptr ? scene->getPhysicsWorld() : nullptr;
}

std::shared_ptr<btCollisionShape> boxOf(const ZEPH::Vector3& halfExtents)
{
    return std::make_shared<btBoxShape>(toBullet(halfExtents));
}
}

QUADRON_DEFINE_TWIN_TYPE(AudioNodeClient, AudioNode, "AudioNodeClient")

AudioNodeClient::AudioNodeClient()
{
    const World* world = World::get();
    // Read once, at construction: a node made before the world exists, or before its editor type
    // is set, stays without an icon and may start by itself.
    m_bEditorIcon = world != nullptr && world->checkEditor(IconEditorBit);
}

AudioNodeClient::~AudioNodeClient()
{
    NodeIcon::destroy(m_pIcon);
    // Normally gone since the node left its scene; a node destroyed in place must not leave a
    // sound playing or a collider in the world behind it.
    if (getPlayingSoundId() != 0)
    {
        if (TdAudioEngine* engine = TdAudioEngine::Instance())
            engine->stopSound(getPlayingSoundId());
    }
    removeEditorCollider();
}

void AudioNodeClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    // Set before registering, so a nested call returns at once instead of registering twice.
    s_registered = true;
    ClientTwin::registerTwin<AudioNodeClient, AudioNode>(&AudioNode::registerClass, "AudioNodeClient", "AudioNode",
                                                         true, {});
}

const ZEPH::StringName& AudioNodeClient::getClassName() const { return staticTypeName(); }

std::uint32_t AudioNodeClient::rollOffModeOf(std::int32_t attenuationType)
{
    // The sign is tested before the cast, since -1 as std::size_t would be a huge index. Type 1
    // gives the second entry, while -1 and 4 both give the last one.
    if (attenuationType < 0 || static_cast<std::size_t>(attenuationType) >= RollOffModes.size())
        return RollOffModes[3];
    return RollOffModes[static_cast<std::size_t>(attenuationType)];
}

void AudioNodeClient::notification(std::int32_t code, bool reversed)
{
    // The tick comes every logic tick to every sound node and no base class handles it: it goes
    // straight to the tick, off the base classes' chain and the profiler's scopes.
    if (code == TickCode) [[likely]]
    {
        tick();
        return;
    }
    ClientTwin::notifyInOrder<AudioNode>(*this, code, reversed, &AudioNodeClient::handleNotification);
}

void AudioNodeClient::handleNotification(std::int32_t code)
{
    ZEPH_PROFILE_NAMED("QUADRON::AudioNodeClient::handleNotification");
    switch (code)
    {
    case 1:
        enableTick(LogicTickGroup);
        TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::PlainCodes);
        // Does nothing outside an editor scene. It asks the scene, whereas the icon depends on the
        // world's editor type, so a node can have one without the other.
        createEditorCollider();
        // Starts at once rather than through a command, so the sound does not wait for the next
        // tick.
        if (getAutoState() && !m_bEditorIcon)
            playAudio();
        break;
    case 2:
        disableTick(LogicTickGroup);
        if (getPlayingSoundId() != 0)
        {
            if (TdAudioEngine* engine = TdAudioEngine::Instance())
                engine->stopSound(getPlayingSoundId());
            // Cleared even without an engine, so that neither the destructor nor a later entry
            // takes the old id for a live sound.
            setPlayingSoundId(0);
        }
        TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::PlainCodes);
        removeEditorCollider();
        break;
    case 3: moved(); break;
    case 23:
        if (m_bInClientScene)
            moved();
        break;
    case DrawIconCode: drawIcon(ZEPH::Camera::getActiveCamera()); break;
    default: break;
    }
}

void AudioNodeClient::moved()
{
    // Reached from codes 3 and 23 alike; follow is given 3 for both, so either counts as a move.
    markAncestorsBoundsDirty();
    updateEditorCollider();
    TwinSceneMembership::follow(*this, *this, m_bInClientScene, 3, TwinSceneMembership::PlainCodes);
}

void AudioNodeClient::tick()
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    // A pending command is not reset here, so it waits until there is an engine to carry it out.
    if (engine == nullptr)
        return;
    // An id the engine no longer knows is a sound that ended: the commands below then find none.
    // The engine never hands out id 0, so a node without a sound asks nothing.
    std::uint32_t channel = getPlayingSoundId();
    // The position update doubles as the test for life. It runs before the command is read, so
    // pause, continue and seek do not reach a sound that has ended, while play still starts a new
    // one.
    if (channel != 0 && !engine->setSound3DPosition(channel, getPosition()))
    {
        channel = 0;
        setPlayingSoundId(0);
    }
    const std::int32_t command = getCommand();
    // Most ticks carry no command.
    if (command == NoCommand) [[likely]]
        return;
    switch (command)
    {
    // Reads the stored id itself, so a sound still playing is stopped and begun again.
    case PlayCommand: playAudio(); break;
    case PauseCommand:
        if (channel != 0)
            engine->pauseSound(channel);
        break;
    case ContinueCommand:
        if (channel != 0)
            engine->resumeSound(channel);
        break;
    case StopCommand:
        if (channel != 0)
            engine->stopSound(channel);
        setPlayingSoundId(0);
        break;
    case SeekCommand:
        if (channel != 0)
            engine->setPosition(channel, getTimePosition());
        break;
    default: return;
    }
    // Without the reset the same command would run again on the next tick, and a play command
    // would restart the sound each time.
    resetCommand();
}

void AudioNodeClient::playAudio()
{
    TdAudioEngine* engine = TdAudioEngine::Instance();
    if (engine == nullptr)
        return;
    // The old sound has to stop before its id is overwritten below; afterwards the node could no
    // longer reach it.
    if (getPlayingSoundId() != 0 && engine->isPlaying(getPlayingSoundId()))
        engine->stopSound(getPlayingSoundId());
    const std::uint32_t channel = engine->play3dSound(getAudioFilePath(), getPosition(), getLoopState(), EffectGroup);
    setPlayingSoundId(channel);
    // These settings belong to the channel and not to the file, so they follow the start and are
    // given again for each new sound. The last one moves playback to the node's time position.
    engine->set3DMinMaxDistance(channel, getLosslessDistance(), getMaxDistance());
    engine->set3DRollOffMode(channel, static_cast<std::int32_t>(rollOffModeOf(getAttenuationType())));
    engine->setSoundsVolume(channel, getVolume());
    engine->setSoundSpeed(channel, getMultiPly());
    engine->setPosition(channel, getTimePosition());
}

void AudioNodeClient::createEditorCollider()
{
    Scene* scene = isInScene() ? getScene() : nullptr;
    PhysicsWorld* physics = scene != nullptr && scene->isEditor() ? scene->getPhysicsWorld() : nullptr;
    if (physics == nullptr)
        return;
    // Drops a collider left from an earlier entry, so the node has at most one in the physics
    // world.
    removeEditorCollider();
    m_pCollider = std::make_shared<InstanceCollider>(this, boxOf(getSize()));
    // Bullet still finds the object in queries and reports its contacts, but nothing is pushed
    // away by it.
    m_pCollider->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet keeps a bare pointer; m_pCollider owns the object and must outlive its stay in the
    // world.
    physics->addObject(m_pCollider.get(), EditorColliderGroup, CollisionFilter::maskOfGroup(EditorColliderGroup));
    // Gives the collider its place and its final shape, which replaces the one it was created
    // with.
    updateEditorCollider();
}

void AudioNodeClient::updateEditorCollider()
{
    PhysicsWorld* physics = physicsOf(*this);
    if (m_pCollider == nullptr || physics == nullptr)
        return;
    // The rotation is the identity, so the box stays aligned to the world's axes however the node
    // is turned.
    m_pCollider->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(getPosition())));
    // Bullet boxes take half extents: a size of (4, 2, 2) becomes (2, 1, 1). A new shape is made
    // on each move, so a changed size is picked up here as well.
    m_pCollider->setSharedShape(boxOf(getSize() * 0.5f));
    // The broadphase works on the stored bounds, so without this queries would look for the box at
    // its old place.
    physics->updateSingleAabb(m_pCollider.get());
}

void AudioNodeClient::removeEditorCollider()
{
    if (m_pCollider == nullptr)
        return;
    // A removal put off while the world is walked keeps the collider alive until it runs.
    if (PhysicsWorld* physics = physicsOf(*this))
        physics->removeObject(m_pCollider.get(), m_pCollider);
    m_pCollider.reset();
}

void AudioNodeClient::render(ZEPH::Camera* camera, float /*partialTick*/) { drawIcon(camera); }

void AudioNodeClient::drawIcon(const ZEPH::Camera* camera)
{
    if (!m_bEditorIcon || camera == nullptr)
        return;
    const bool selected = getIsSelectInEditor();
    // The material kind is fixed when the icon is created, so a change of selection needs a new
    // one. If creation yields null, the next draw tries again.
    if (m_pIcon == nullptr || selected != m_bIconSelected)
    {
        m_bIconSelected = selected;
        NodeIcon::destroy(m_pIcon);
        m_pIcon = NodeIcon::create(NodeIcon::loadTexture(m_strIconName), selected ? SelectedIconKind : 0);
    }
    if (m_pIcon != nullptr)
        NodeIcon::draw(*m_pIcon, getWorldAABB(false), *camera);
}
}
