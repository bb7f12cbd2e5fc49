/*
 * Plays named effects on an actor's sockets and keeps a record of each. AddPluginEffect starts an
 * effect, or queues the call while the actor is not prepared or the file is still downloading;
 * DelPluginEffect marks it as stopping or moves it to the removed ones. The running and the
 * removed records lie in two maps, which are changed through keepPluginEffect, erasePluginEffect
 * and takePluginEffects so that m_nScriptRecordBytes follows what they hold. The records carry
 * plain pointers to their effect and node, which destroyPluginEffect frees.
 */
#include "engine/actor/ActorDelayedProcess.h"
#include "engine/actor/ActorEffectCameraSlot.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorSceneNodes.h"
#include "engine/actor/ActorThreadEvent.h"
#include "engine/actor/ActorEffectSystems.h"
#include "engine/effect/EffectSystem.h"
#include "engine/resource/ResourceDownloadManager.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// The parent of effects that stay where they started: the manager's root of all actor nodes.
SceneNode* worldEffectParent(SceneNode* actorNode)
{
    if (ActorManager* manager = ActorManager::Instance())
        return manager->getActorRootNode();
    return actorNode->getParent() != nullptr ? actorNode->getParent() : actorNode;
}

// The effect's whole play in milliseconds; -1 for ever or not known. The record's time scale
// plays it faster or slower but is not in this total, which counts in the effect's own time.
float pluginEffectTotalTime(const EffectSystem* effect, std::int32_t loops)
{
    if (effect == nullptr)
        return 0.0f;
    // An effect of 1.5 seconds gives 4500 with 3 loops and -1 with 0 loops.
    const float length = effect->getEffectTimeLength() * 1000.0f;
    return loops >= 1 && length >= 0.0f ? static_cast<float>(loops) * length : -1.0f;
}

// A node on the scale and place of the template's root bone, under the given parent.
SceneNode* makeRootBoneSocket(SceneNode* parent, const ActorTemplateData* data)
{
    SceneNode* node = parent->createChild();
    const Vector3 scale = data != nullptr ? data->Originalscale : Vector3(1.0f, 1.0f, 1.0f);
    // The scale is the reciprocal of the template's: an Originalscale of 2 gives 0.5. No component
    // of it may be 0.
    node->setLocalScaling(Vector3(1.0f, 1.0f, 1.0f) / scale);
    node->setLocalPosition(data != nullptr ? data->RootBonePosition : Vector3(0.0f, 0.0f, 0.0f));
    node->update(false);
    return node;
}
}

// Two names stand for nodes made on first use and kept until releasePluginEffects; other names are
// looked up as ordinary sockets.
SceneNode* ActorObject::pluginSocketNode(const String& socket)
{
    if (socket == "buff_effect")
    {
        if (m_pBuffEffectNode == nullptr)
            m_pBuffEffectNode = makeRootBoneSocket(m_pSceneNode, m_pTemplateData);
        return m_pBuffEffectNode;
    }
    if (socket == "aoe_effect")
    {
        if (m_pAoeEffectNode == nullptr)
            m_pAoeEffectNode = makeRootBoneSocket(worldEffectParent(m_pSceneNode), m_pTemplateData);
        // This node hangs outside the actor and does not move with it, so each request puts it
        // where the actor is now. The actor's node is updated first to make its world position
        // current.
        m_pSceneNode->update(false);
        m_pAoeEffectNode->setWorldPosition(m_pSceneNode->getWorldPosition());
        m_pAoeEffectNode->update(false);
        return m_pAoeEffectNode;
    }
    return GetSocketSceneNode(socket);
}

float ActorObject::AddPluginEffect(const PluginEffectArgs& args, std::int32_t elapsedMs)
{
    if (args.effectFile.empty())
        return 0.0f;
    // An actor that is not prepared leaves the call to a delayed process; one that loads
    // synchronously drops it. The 0 returned is then not the play time.
    if (!IsPrepared())
    {
        if (!LoadsSynchronously())
            queueDelayedProcess(new EffectDelayedAddProcess(this, args), false);
        return 0.0f;
    }
    if (const auto stopping = m_removedPluginEffects.find(args.effectFile); stopping != m_removedPluginEffects.end())
    {
        keepPluginEffect(m_pluginEffects, stopping->first, stopping->second);
        erasePluginEffect(m_removedPluginEffects, stopping);
        return 0.0f;
    }
    if (m_pSceneNode == nullptr)
        return 0.0f;
    // A running effect of the same name is not started again. A fading stop is taken back, and the
    // other arguments, such as a new file or position, are ignored.
    if (const auto existing = m_pluginEffects.find(args.name); existing != m_pluginEffects.end())
    {
        existing->second.stopping = false;
        return pluginEffectTotalTime(existing->second.effect, existing->second.loops);
    }
    // A UI actor with m_bHighEffect set gets the effect an actor in the world would get.
    const bool uiEffect = m_bUIActor && !m_bHighEffect;
    EffectSystem* effect = ActorEffectSystems::createEffectSystem(MakeEffectName(), args.effectFile, uiEffect);
    if (effect == nullptr)
    {
        // A file still downloading is the one failure that is tried again, through a queued add;
        // otherwise the call gives up.
        ResourceDownloadManager* downloads = ResourceDownloadManager::instance();
        if (streamThreadRuns() && downloads != nullptr && downloads->isDownloading(args.effectFile))
            ActorThreadEvent::QueueForActor(new EffectDelayedAddProcess(this, args), false);
        return 0.0f;
    }

    Actor_Effect record;
    record.follow = args.follow;
    record.loops = args.loops;
    record.second = args.second;
    record.timeScale = args.timeScale;
    // MovePluginEffects passes the age the effect had reached on the other actor.
    record.elapsed = elapsedMs;
    record.pendingElapsed = elapsedMs;
    record.socket = args.socket;
    record.effectFile = args.effectFile;
    record.position = args.position;
    record.orientation = args.orientation;
    record.scale = args.scale;
    record.effect = effect;
    if (args.follow)
    {
        // The node hangs under the socket, so place and orientation are relative to it and the
        // effect moves along.
        record.socketNode = pluginSocketNode(args.socket);
        record.node = record.socketNode->createChild();
        record.node->setLocalPosition(args.position);
        record.node->setLocalOrientation(args.orientation);
    }
    else
    {
        // It starts at the socket and stays there in the world.
        SceneNode* socket = GetSocketSceneNode(args.socket);
        // Updated first so that the world position read below is current. The socket gives just
        // the place; the orientation passed in is taken as one in the world.
        socket->update(false);
        record.socketNode = worldEffectParent(m_pSceneNode);
        record.node = record.socketNode->createChild();
        record.node->setWorldPosition(socket->getWorldPosition());
        record.node->setWorldOrientation(args.orientation);
    }
    record.node->setLocalScaling(args.scale);
    record.node->update(false);
    // The node is already placed and updated here, so the effect starts from its right position.
    effect->setParentSceneNode(record.node);
    effect->setCurrentCamera(actorEffectCameraSlot(m_bUIActor));
    effect->prepare(true);
    effect->start();
    keepPluginEffect(m_pluginEffects, args.name, record);
    return pluginEffectTotalTime(effect, args.loops);
}

// Estimates what AddPluginEffect would add for this name and file, without adding it. Its branches
// follow that method, so a change there has to be repeated here.
std::size_t ActorObject::PluginEffectAddBytes(const String& name, const String& effectFile) const
{
    if (effectFile.empty())
        return 0;
    if (!IsPrepared())
        return LoadsSynchronously() ? 0 : sizeof(ActorDelayedProcess*) + sizeof(EffectDelayedAddProcess);
    // Which of the two a new name makes is known only once the effect is asked for.
    constexpr std::size_t madeOrQueued =
        std::max(EffectSystem::ScriptChargeBytes + sizeof(Actor_Effect), sizeof(EffectDelayedAddProcess));
    // A name that is already running costs nothing, since the add would keep its record.
    return m_pluginEffects.count(name) != 0 ? 0 : madeOrQueued;
}

void ActorObject::DelPluginEffect(const String& name, bool fadeOut)
{
    if (!IsPrepared())
    {
        if (!LoadsSynchronously())
            queueDelayedProcess(new EffectDelayedDelProcess(fadeOut, name), false);
        return;
    }
    const auto found = m_pluginEffects.find(name);
    if (found == m_pluginEffects.end())
        return;
    // A fading stop just marks the record, which stays in the running map, so an add under the
    // same name can still take it back.
    if (fadeOut)
    {
        found->second.stopping = true;
        return;
    }
    // The record is copied to the removed map before the erase frees it.
    stopPluginEffect(name, found->second);
    erasePluginEffect(m_pluginEffects, found);
}

void ActorObject::MovePluginEffects(ActorObject* other)
{
    if (other == nullptr || !IsPrepared() || !other->IsPrepared())
        return;
    // The map is emptied first, so adding effects cannot disturb this loop, even if the other
    // actor is this one.
    const PluginEffectMap moved = takePluginEffects(m_pluginEffects);
    for (const auto& [name, record] : moved)
    {
        PluginEffectArgs args;
        args.name = name;
        args.socket = record.socket;
        args.effectFile = record.effectFile;
        args.timeScale = record.timeScale;
        args.second = record.second;
        args.loops = record.loops;
        args.position = record.position;
        args.orientation = record.orientation;
        args.scale = record.scale;
        args.follow = record.follow;
        // The arguments are rebuilt from the record, so the other actor makes its own effect
        // system; the old one goes to the removed ones here.
        other->AddPluginEffect(args, record.elapsed);
        stopPluginEffect(name, record);
    }
}

// An earlier record stopping under the name would be lost to the map: its effect goes now.
void ActorObject::stopPluginEffect(const String& name, const Actor_Effect& record)
{
    const auto earlier = m_removedPluginEffects.find(name);
    // A record that already holds this same effect is left alone, because destroying it would
    // leave the new record with a dead pointer.
    if (earlier != m_removedPluginEffects.end() && earlier->second.effect != record.effect)
        destroyPluginEffect(earlier->second);
    keepPluginEffect(m_removedPluginEffects, name, record);
}

namespace
{
// A name of 4, a socket of 6 and a file of 20 characters add 30 to the fixed part. The charge is
// worked out anew on removal, so these strings must not change while a record is in a map.
std::size_t pluginEffectBytes(const String& name, const ActorObject::Actor_Effect& record)
{
    return EffectSystem::ScriptChargeBytes + sizeof(record) + name.size() + record.socket.size() +
           record.effectFile.size();
}
}

void ActorObject::keepPluginEffect(PluginEffectMap& effects, const String& name, const Actor_Effect& record)
{
    auto [entry, added] = effects.try_emplace(name);
    // The charge of the record being replaced comes off first, so one name is counted once. Its
    // effect and node are not freed here; the caller has to see to them.
    if (!added)
        m_nScriptRecordBytes -= pluginEffectBytes(entry->first, entry->second);
    entry->second = record;
    m_nScriptRecordBytes += pluginEffectBytes(entry->first, entry->second);
}

ActorObject::PluginEffectMap::iterator ActorObject::erasePluginEffect(PluginEffectMap& effects,
                                                                      PluginEffectMap::iterator entry)
{
    // The charge is read from the entry, so it must come off before the erase.
    m_nScriptRecordBytes -= pluginEffectBytes(entry->first, entry->second);
    return effects.erase(entry);
}

ActorObject::PluginEffectMap ActorObject::takePluginEffects(PluginEffectMap& effects)
{
    // The caller receives the records uncharged and is then responsible for their effects and
    // nodes.
    PluginEffectMap taken;
    taken.swap(effects);
    for (const auto& [name, record] : taken)
        m_nScriptRecordBytes -= pluginEffectBytes(name, record);
    return taken;
}

void ActorObject::destroyPluginEffect(Actor_Effect& record)
{
    if (record.effect != nullptr)
    {
        record.effect->unprepare();
        ActorEffectSystems::destroyEffectSystem(record.effect);
        record.effect = nullptr;
    }
    // The effect was hung on this node, so the node goes after it.
    destroyActorSceneNode(record.node);
}

void ActorObject::releasePluginEffects()
{
    for (PluginEffectMap* effects : {&m_pluginEffects, &m_removedPluginEffects})
        for (auto& [name, record] : takePluginEffects(*effects))
            destroyPluginEffect(record);
    // The shared nodes go last, as the nodes of records may be their children.
    destroyActorSceneNode(m_pBuffEffectNode);
    destroyActorSceneNode(m_pAoeEffectNode);
}
}
