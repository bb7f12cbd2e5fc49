/*
 * Draws an entity for one frame: renderEntity applies the hide switches, refreshes the held model,
 * then goes one of three ways, to the third-person actor, the first-person actor or the bare hand.
 * Both actor paths play the entity's actions and hang the held item on a bone's socket; the
 * third-person one also turns the head and stacks health bar, name, windows and message above it.
 * Holder and entity carry the state between frames, such as the held model and the health text.
 * Action events wait until the draw is over.
 */
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/HeadHpRenderer.h"
#include "client/objectrender/HeadTextRenderer.h"
#include "client/objectrender/ModelManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/Bone.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/SceneNode.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float HeadRadiansPerDegree = 0.01745329f;

bool hiddenByState(const EntityClient& entity)
{
    return entity.m_actorHide || entity.m_nActorState == 1 || entity.m_nActorState == 2;
}

// The previous angle plus the difference wrapped into [-180, 180), at the partial tick.
float interpolateAngle(float previous, float current, float partialTick)
{
    // From 350 to 10: -340 + 180 = -160, lifted to 200, less 180 is 20, so half a tick gives 360.
    // fmod keeps the sign of its dividend, hence the lift; the result itself is not wrapped.
    float difference = std::fmod(current - previous + 180.0f, 360.0f);
    if (difference < 0.0f)
        difference += 360.0f;
    return previous + (difference - 180.0f) * partialTick;
}

ZEPH::Quaternion aboutAxis(float degrees, const ZEPH::Vector3& axis)
{
    // A rotation quaternion holds the half angle, w first; the axis must have unit length or the
    // result is no pure rotation.
    const float half = degrees * HeadRadiansPerDegree * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), axis.x * s, axis.y * s, axis.z * s};
}

// What the hand code reads and writes of the holder and its entity, for one call.
HandHolder handHolderOf(EntityClientHolder& holder)
{
    EntityClient& entity = *holder.entity;
    HandHolder hand = HandHolder::over(holder.swingTime, holder.swingLength, entity.m_upperAction, entity.m_baseAction,
                                       entity.m_prevUpperAction, entity.m_upperActionDirty);
    hand.upperActionSpeed = entity.m_upperActionSpeed;
    hand.dead = entity.m_deadTick > 0;
    hand.heldModel = holder.heldModel.get();
    hand.heldModelId = holder.heldModelId;
    hand.thirdPersonActor = holder.actor;
    hand.currentActor = entity.m_actor;
    hand.holdStrength = entity.m_holdModelARGBStrength;
    hand.hideHolder = entity.config->hideHolder;
    hand.fishingHookPos = entity.m_fishingHookPos;
    hand.handItemRenderOffset = entity.m_handItemRenderOffset;
    hand.actorBrightness = FirstPersonHand::sceneActorBrightness();
    hand.addLine = &EntityClient::addLineSegment;
    return hand;
}

// The world matrix of the actor's socket; false when the actor has no bone of that name.
bool socketMatrix(ZEPH::ActorObject& actor, const ZEPH::String& socket, ZEPH::Matrix4& world)
{
    const ZEPH::Skeleton* skeleton = actor.GetSkeleton();
    // Ruled out before the socket's node is asked for, as its result is used unchecked; on false,
    // world is left as it was.
    if (socket.empty() || skeleton == nullptr || skeleton->getBone(socket) == nullptr)
        return false;
    world = actor.GetSocketSceneNode(socket)->getWorldMatrix();
    return true;
}

// The natural colour of a dying or hurt entity, else its own.
ZEPH::Color naturalColourOf(const EntityClient& entity)
{
    // Death is tested first, so an entity killed by a blow shows the death colour even while its
    // hurt flash runs.
    if (entity.isDead())
        return entity.config->dieInColor;
    const World* world = entity.getWorld();
    if (world != nullptr && world->getTickCount() < entity.m_flashEndTick)
        return entity.config->hurtInColor;
    return entity.m_naturalColor;
}
}

float EntityRender::headTurnDegrees(float bodyYaw, float headYaw, float limit)
{
    // Body 10 and head 350 give -340, brought round to 20, which a limit of 15 cuts to 15. fmod
    // stays within 360 either way, so one correction is enough. The limit must not be negative, as
    // std::clamp needs its low bound no higher than the high one.
    float difference = std::fmod(bodyYaw - headYaw, 360.0f);
    if (difference >= 180.0f)
        difference -= 360.0f;
    if (difference < -180.0f)
        difference += 360.0f;
    return std::clamp(difference, -limit, limit);
}

EntityClientHolder* EntityRender::findMainPlayerHolder() const
{
    for (const auto& [entity, holder] : m_holders)
        if (entity->isMainPlayer())
            return holder.get();
    return nullptr;
}

void EntityRender::renderEntity(EntityClient& entity, float frameSeconds, float partialTick, bool firstPerson)
{
    // Outlasts the hold in updateActorActions, so script handlers run only after this draw has
    // finished with the entity and its holder.
    const ActionEventHold hold(*this);
    EntityClientHolder* holder = findHolder(entity);
    if (holder == nullptr || holder->actor == nullptr)
        return;
    const EntityClientHost& host = EntityClientHost::current();
    const bool hideSwitch = entity.isMainPlayer() ? host.isHideSelf() : host.isHideOtherPlayers();
    // With isHidePlayerOnly on, the switches touch players alone; with it off, isHideOtherPlayers
    // hides every entity but the main player.
    if ((!host.isHidePlayerOnly() || entity.isPlayer()) && hideSwitch)
    {
        holder->actor->m_bHidden = true;
        return;
    }
    // Fetched anew only when the id changes. The new id is kept even when no model comes back, so
    // a missing model is not asked for every frame.
    if (entity.m_holdModelId != holder->heldModelId)
    {
        holder->heldModelId = entity.m_holdModelId;
        const ModelManager* models = ModelManager::Instance();
        const auto owner = static_cast<std::uint64_t>(entity.getObjID());
        holder->heldModel = models != nullptr ? models->getModelAt(entity.m_holdModelId, owner) : nullptr;
    }
    const bool editorHidesSelf = host.isEditorRunning() && host.isHideMainPlayerInEditor() && entity.isMainPlayer();
    if (!firstPerson)
    {
        if (editorHidesSelf)
        {
            holder->actor->m_bHidden = true;
            return;
        }
        holder->actor->m_bHidden = hiddenByState(entity);
        updateThirdPerson(*holder, partialTick);
        return;
    }
    // In first person, what is drawn belongs to the main player, even when the entity passed in is
    // another one.
    EntityClientHolder* player = entity.isMainPlayer() ? holder : findMainPlayerHolder();
    if (host.isFirstPersonActorEnabled())
    {
        if (player == nullptr || player->firstPersonActor == nullptr)
            return;
        player->firstPersonActor->m_bHidden = hiddenByState(entity);
        updateFirstPersonActor(*player, partialTick);
        return;
    }
    // The first-person hand alone.
    holder->actor->m_bHidden = true;
    if (player == nullptr || player->entity == nullptr)
        return;
    HandHolder hand = handHolderOf(*player);
    FirstPersonHand::updateSwingTimer(hand, frameSeconds);
    m_hand->renderFirstPersonHand(hand, partialTick);
}

void EntityRender::colourActor(const EntityClient& entity, ZEPH::ActorObject& actor) const
{
    actor.SetNaturalColor(naturalColourOf(entity), true);
    actor.SetBrightness(entity.m_brightness);
    actor.SetLightFactor(lightFactorOf(actor));
}

ZEPH::Color EntityRender::lightFactorOf(const ZEPH::ActorObject& actor)
{
    return actor.m_bUseSceneLight ? EntityClientHost::current().actorBrightness() : ZEPH::Color(0.8f, 0.8f, 0.8f, 1.0f);
}

void EntityRender::updateThirdPerson(EntityClientHolder& holder, float partialTick)
{
    EntityClient& entity = *holder.entity;
    ZEPH::ActorObject& actor = *holder.actor;
    actor.m_bVisibleThisFrame = true;
    const EntityClientHost& host = EntityClientHost::current();
    // An entity out of sight hides its actor: it would otherwise go on drawing as last shown.
    if (hiddenByState(entity) || !entity.isVisible() || (host.isEditorRunning() && !entity.m_bEditorVisible))
    {
        actor.m_bHidden = true;
        return;
    }
    actor.m_bHidden = false;
    // In this mode only what floats above the head is drawn: the actor gets no colour, action,
    // head turn or held item here.
    if (entity.m_renderMode == 1)
    {
        renderHeadInfo(holder);
        return;
    }
    if (actor.m_bMergeMember)
        return;
    colourActor(entity, actor);
    updateActorActions(holder);
    const EntityConfig& config = *entity.config;
    // All four conditions must allow it, or the blender is handed an identity rotation in place of
    // a turn.
    if (config.canTurnHead && !entity.isCameraMode() && host.isHeadFollowAllowed() && entity.m_headFollow != 0)
        turnHead(holder, actor, partialTick);
    else if (ZEPH::AnimBlender* blender = actor.GetAnimBlender())
        blender->SetBoneRotationOverride(-1, ZEPH::Quaternion::IDENTITY);
    ZEPH::Matrix4 socket;
    if (holder.heldModel != nullptr && socketMatrix(actor, entity.m_handItemBoneName, socket))
    {
        HandHolder hand = handHolderOf(holder);
        m_hand->renderHeldItem(hand, socket, partialTick);
    }
    renderHeadInfo(holder);
}

void EntityRender::updateFirstPersonActor(EntityClientHolder& holder, float partialTick)
{
    ZEPH::ActorObject* actor = holder.firstPersonActor;
    if (actor == nullptr || !actor->IsPrepared())
        return;
    EntityClient& entity = *holder.entity;
    actor->m_bVisibleThisFrame = true;
    // Plays on entity.m_actor, so the actions reach this actor only while it is the entity's
    // current one.
    updateActorActions(holder);
    const ZEPH::String& bone = entity.m_firstPersonHandItemBoneName.empty() ? entity.config->firstPRVHandBoneName
                                                                             : entity.m_firstPersonHandItemBoneName;
    ZEPH::Matrix4 socket;
    if (holder.heldModel != nullptr && socketMatrix(*actor, bone, socket))
    {
        HandHolder hand = handHolderOf(holder);
        m_hand->renderFirstPersonHeldItem(hand, socket, partialTick);
    }
    // Any held id other than 0 hides this actor, even when no model was found for it; the item
    // itself was drawn above.
    actor->m_bHidden = hiddenByState(entity) || !entity.isVisible() || holder.heldModelId != 0;
    if (!actor->m_bHidden)
        colourActor(entity, *actor);
}

void EntityRender::renderHeadInfo(EntityClientHolder& holder)
{
    EntityClient& entity = *holder.entity;
    const ZEPH::ActorObject& actor = *holder.actor;
    if (!entity.isVisible())
        return;
    const EntityConfig& config = *entity.config;
    const float actorScale = entity.getScale().y;
    // Bar and text follow only half of the actor's scaling: scale 3 gives 2, scale 0.5 gives 0.75.
    const float k = (actorScale - 1.0f) * 0.5f + 1.0f;
    ZEPH::Vector3 head =
        actor.getPosition() + actor.getOrientation() * ZEPH::Vector3(0.0f, entity.prop.textHeight * actorScale, 0.0f);
    const float maxHp = entity.prop.maxHp;
    const bool damaged = entity.curHp != maxHp;
    const std::int32_t colour = entity.getShowHpColor();
    // A bar hidden by hideHp still appears on a damaged entity when hideHpFullState is above 0.
    const bool barShown = entity.prop.hideHp <= 0 || (entity.prop.hideHpFullState > 0 && damaged);
    // The maximum must be above zero, as the bar's fill is divided by it.
    if (barShown && colour != 0 && maxHp > 0.0f)
    {
        if (entity.curHp != entity.m_hpTextHp || maxHp != entity.m_hpTextMaxHp)
        {
            HeadHpRenderer::buildHpText(entity.curHp, maxHp, entity.m_showHpMode,
                                        static_cast<std::uint32_t>(entity.m_showHpTextColor), entity.m_hpInfos);
            entity.m_hpTextHp = entity.curHp;
            entity.m_hpTextMaxHp = maxHp;
        }
        HeadHpRenderer::addHeadHp(entity.curHp / maxHp, static_cast<std::uint32_t>(colour), head,
                                  k * config.hpBarWidth, k * config.hpBarHeight, entity.m_hpInfos,
                                  config.headContentLimitMinSize);
        // Lifts what follows clear of the bar: height 0.2 at k = 2 adds 0.5. Without a bar the
        // name takes its place.
        head.y += (config.hpBarHeight + 0.05f) * k;
    }
    if (!EntityClientHost::current().isHideName() && !(entity.prop.hideHpFullState > 0 && !damaged) &&
        !entity.m_nameInfos.empty())
        HeadTextRenderer::drawHeadText(entity.m_nameInfos, head, config.headContentLimitMinSize,
                                       config.headTextScale * k);
    head.y += config.headUIHeight;
    renderHeadWindow(holder, head, config.lockHeadElementDirection);
    updateHeadWorldWindow(holder, head);
    // Must stay below the window calls, which are due whether or not a message is showing.
    if (entity.m_headMessageDone)
        return;
    // 10000 units make a millisecond, so 25,000,000 units are 2500 ms. Once that reaches the
    // duration, the done flag spares later frames this check.
    const std::int64_t passedMs = (EntityClient::headMessageNow() - entity.m_headMessageTime) / 10000;
    if (passedMs < entity.m_headMessageDurationMs)
        renderMessageCharacters(entity.m_messageInfos, head + ZEPH::Vector3(0.0f, entity.m_headMessageScale, 0.0f),
                                config.headMessageScale, config.lockHeadElementDirection);
    else
        entity.m_headMessageDone = true;
}

void EntityRender::turnHead(EntityClientHolder& holder, ZEPH::ActorObject& actor, float partialTick)
{
    const EntityClient& entity = *holder.entity;
    const ZEPH::Skeleton* skeleton = actor.GetSkeleton();
    ZEPH::AnimBlender* blender = actor.GetAnimBlender();
    if (!actor.IsPrepared() || skeleton == nullptr || blender == nullptr)
        return;
    const ZEPH::Bone* bone = skeleton->getBone(entity.config->headBoneName);
    if (bone == nullptr)
        return;
    // Both yaws are interpolated before they are compared, so the head turns smoothly between
    // ticks.
    const float bodyYaw = interpolateAngle(entity.m_prevBodyYaw, entity.m_bodyYaw, partialTick);
    const float headYaw = interpolateAngle(entity.m_prevHeadYaw, entity.m_headYaw, partialTick);
    const float yaw = headTurnDegrees(bodyYaw, headYaw, entity.config->headTurnMaxAngle);
    // The order matters, as quaternion products do not commute. Yaw has been limited to
    // headTurnMaxAngle; pitch is taken as it comes.
    const ZEPH::Quaternion turn = aboutAxis(yaw, ZEPH::Vector3(0.0f, 1.0f, 0.0f)) *
                                  aboutAxis(entity.getRenderPitch(partialTick), ZEPH::Vector3(1.0f, 0.0f, 0.0f));
    blender->SetBoneRotationOverride(bone->getId(), turn);
}

// For a turn outside the draw: it uses the host's partial tick and skips the head-follow
// conditions tested in updateThirdPerson.
void EntityRender::turnHead(EntityClient& entity)
{
    EntityClientHolder* holder = findHolder(entity);
    if (holder != nullptr && entity.m_actor != nullptr)
        turnHead(*holder, *entity.m_actor, EntityClientHost::current().partialTick());
}

void EntityRender::resetHead(EntityClient& entity)
{
    ZEPH::ActorObject* actor = entity.m_actor;
    if (actor == nullptr || actor->GetSkeleton() == nullptr || actor->GetAnimBlender() == nullptr)
        return;
    if (const ZEPH::Bone* bone = actor->GetSkeleton()->getBone("b_head"))
        actor->GetAnimBlender()->SetBoneRotationOverride(bone->getId(), ZEPH::Quaternion::IDENTITY);
}
}
