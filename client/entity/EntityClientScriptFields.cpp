/*
 * Keeps the state that decides how a client entity looks and sounds: head texts, guide target,
 * action mappings and time scales, passengers and attached parts. Most setters only write members
 * for other code to pick up. Where an actor or the render globals are needed, a null check comes
 * first, and the method then does nothing or returns an empty result. The mapping and time scale
 * tables ask a bound object before they take an entry, and setterTextBytes adds up what the texts
 * and tables hold.
 */
#include "client/entity/EntityClient.h"

#include "client/blockrender/RenderGlobalInterface.h"
#include "client/entity/EntityClientHost.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/actor/ActorObject.h"
#include "engine/util/StringUtil.h"
#include "logic/instance/InstanceTextsCharge.h"
#include "logic/world/BasePart.h"
#include "logic/world/ObjectConfigs.h"
#include "platform/time/WallClock.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
// The notification that tells a part it is carried by an entity.
constexpr std::int32_t AttachedToEntity = 7;

// Taking the text by value gives LowerCase, which works in place, a copy to change, so the member
// passed in keeps its case.
ZEPH::String lowerCase(ZEPH::String text)
{
    ZEPH::StringUtil::LowerCase(text);
    return text;
}
}

std::size_t EntityClient::setterTextBytes() const
{
    // The base class counts its own texts first; a new text member of this class has to be added
    // to the list below to be counted.
    std::size_t bytes = Entity::setterTextBytes();
    for (const ZEPH::String* text : {&m_upperAction, &m_baseAction, &m_alwaysAction, &m_prevBaseAction, &m_prevUpperAction,
                                     &m_editorHideHp, &m_actorName, &m_firstPersonActorName, &m_nameText, &m_nameFont,
                                     &m_handItemBoneName, &m_firstPersonHandItemBoneName})
        bytes += text->size();
    bytes += m_childActors.bytes() + m_actions.bytes() + m_actionMapping.bytes() + m_ignoreCheckSelfBaseActions.bytes() +
             m_actionTimeScales.bytes() + m_wantedSkins.bytes() + m_attachModels.bytes() + m_bodyPartColors.bytes() +
             m_bodyPartBloom.bytes() + m_bodyPartScales.bytes() + m_bodyPartOffsets.bytes() + heldEntryBytes(m_blocks) +
             heldEntryBytes(m_passengers);
    // The child actors' kept bytes are counted only while the entity has an actor of its own.
    if (m_actor != nullptr)
        bytes += m_actor->ScriptKeptBytes() + childActorsKeptBytes();
    // These are charged per element at a fixed size, on top of the text bytes above; three name
    // infos add three times the size of one.
    return bytes + m_childActors.size() * ChildActorBytes + m_nameInfos.size() * sizeof(CharacterInfoList::value_type) +
           m_messageInfos.size() * sizeof(MessageCharacterList::value_type);
}

void EntityClient::setShowName(const ZEPH::String& text, const ZEPH::String& font, float offset)
{
    // The offset is kept because layOutPendingHeadText passes it again when a text still pending
    // is laid out on a later tick.
    m_nameOffset = offset;
    HeadTextRenderer::renderHeadText(text, m_nameText, m_nameFont, m_nameInfos, font, offset);
}

// The defaults show the message for 5000 ms, which is five seconds, with 16 characters to a line.
void EntityClient::showHeadMessage(const ZEPH::String& text) { showHeadMessage1(text, 5000, 16, "HT24", 0.5f); }

void EntityClient::showHeadMessage1(const ZEPH::String& text, std::int32_t durationMs, std::int32_t charactersPerLine,
                                    const ZEPH::String& font, float height)
{
    // A line length of 0 or less keeps the message on one line.
    buildMessageCharacters(text, m_messageInfos, static_cast<std::uint32_t>(std::max(charactersPerLine, 0)), font);
    m_headMessageScale = height;
    m_headMessageDurationMs = durationMs;
    m_headMessageDone = false;
    // The start is taken in the units of headMessageNow while the duration stays in milliseconds,
    // so the two must be converted before they are compared.
    m_headMessageTime = headMessageNow();
}

// Counts in steps of 100 nanoseconds: one millisecond is 1,000,000 ns, or 10,000 steps, so a
// message of 5000 ms lasts 50,000,000 steps.
std::int64_t EntityClient::headMessageNow() { return Platform::WallClock::nowNanoseconds() / 100; }

// Unlike the head text's pictures, a missing guide texture is registered under its own name, not
// replaced by "debug.png".
ZEPH::Texture* EntityClient::findGuideTexture(const ZEPH::String& name)
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    // Without an atlas register the result is null, and the guide setters store that null as their
    // texture.
    return atlases != nullptr ? atlases->findOrAddSingleFileTexture(name) : nullptr;
}

void EntityClient::setGuideTargetAt(const ZEPH::Vector3& position, const ZEPH::String& texture, float speed)
{
    m_guideTargetPos = position;
    m_guideSpeed = speed;
    m_guideTexture = findGuideTexture(texture);
}

void EntityClient::setGuideTargetEntity(EntityClient* target, const ZEPH::String& texture, float speed)
{
    setGuideTarget(target);
    m_guideSpeed = speed;
    m_guideTexture = findGuideTexture(texture);
}

void EntityClient::delGuideTarget()
{
    // A target can be a place or an entity, so both forms are cleared; speed and texture keep
    // their last values.
    m_guideTargetPos = ZEPH::Vector3::INVALID;
    m_guideTargetId = 0;
}

void EntityClient::setGuidePosition(const ZEPH::Vector3& position) { setGuideTargetAt(position, "guide_arrow.png", 1.0f); }

void EntityClient::setActorCustomColor(const ZEPH::Color& colour)
{
    // A colour with all four components at zero counts as not set and is ignored. Black with an
    // alpha of 1 still passes, because one component differs from zero.
    const bool anySet = colour.r != 0.0f || colour.g != 0.0f || colour.b != 0.0f || colour.a != 0.0f;
    if (m_actor != nullptr && anySet)
        m_actor->SetActorCustomColor(colour);
}

bool EntityClient::isActorPrepared() const { return m_actor != nullptr && m_actor->IsActorPrepared(); }

std::int32_t EntityClient::getUpperActionTicks(const ZEPH::String& action) const
{
    // Only whole ticks count: with a tick of 50 ms, an action of 1020 ms gives 20. Without an
    // actor the answer is 0.
    return m_actor != nullptr ? actionLengthMs(action) / EntityClientHost::current().tickLengthMs() : 0;
}

ZEPH::String EntityClient::getBaseActionLowerCase() const { return lowerCase(m_baseAction); }
ZEPH::String EntityClient::getUpperActionLowerCase() const { return lowerCase(m_upperAction); }
ZEPH::String EntityClient::getPrevBaseActionLowerCase() const { return lowerCase(m_prevBaseAction); }
ZEPH::String EntityClient::getPrevUpperActionLowerCase() const { return lowerCase(m_prevUpperAction); }

void EntityClient::setActionMapping1(const ZEPH::String& action, const ZEPH::String& mapped, bool flag)
{
    // When the bound refuses the entry the table stays as it was; an admitted one replaces an
    // earlier mapping of the same action.
    if (m_actionMappingBound.admits(m_actionMapping, action, getObjID(), "mapping", mapped))
        m_actionMapping.insert_or_assign(action, std::make_pair(mapped, flag));
}

ZEPH::String EntityClient::getActionMapping(const ZEPH::String& action) const
{
    const auto found = m_actionMapping.find(action);
    // An unmapped action answers with its own name, so callers need no check. Mappings are not
    // chained: with a to b and b to c, asking for a gives b.
    return found != m_actionMapping.end() ? found->second.first : action;
}

void EntityClient::removeActionMapping(const ZEPH::String& action) { m_actionMapping.erase(action); }

ZEPH::String EntityClient::getActionChannel(const ZEPH::String& action) const
{
    return m_actor != nullptr ? m_actor->GetActionChannel(action) : ZEPH::String();
}

void EntityClient::destroyBlockStart(const BlockPos& position, std::int32_t duration)
{
    if (RenderGlobalInterface* global = EntityClientHost::current().renderGlobal())
        global->destroyBlockPartially(getObjID(), position, duration);
}

void EntityClient::destroyBlockStop()
{
    if (RenderGlobalInterface* global = EntityClientHost::current().renderGlobal())
        global->removeDestroyBlockInfo(getObjID());
}

void EntityClient::destroyBlockCast()
{
    if (RenderGlobalInterface* global = EntityClientHost::current().renderGlobal())
        global->playBlockBreakEffect(getObjID());
}

// A name set on the entity wins over the configuration's. EntityRender::createActor makes the same
// choice, so the two must change together.
ZEPH::String EntityClient::getActorName() const { return m_actorName.empty() ? config->actorName : m_actorName; }

ZEPH::String EntityClient::getFirstPRVActorName() const
{
    return m_firstPersonActorName.empty() ? config->firstPRVActorName : m_firstPersonActorName;
}

std::int32_t EntityClient::play3dSound(const ZEPH::String& sound, bool loop)
{
    // The main player's sounds play without a position; those of other entities start at the
    // entity's place, and tick passes later positions on to m_sounds.
    const std::uint32_t id = isMainPlayer() ? m_sounds.play2D(sound, loop) : m_sounds.play(sound, getPosition(), loop);
    return static_cast<std::int32_t>(id);
}

void EntityClient::setPassenger(const std::vector<std::int64_t>& passengers)
{
    // The list replaces the previous passengers, so an empty one removes them all.
    m_passengers.clear();
    for (const std::int64_t passenger : passengers)
    {
        // Each value packs two 32-bit numbers. The unsigned copy keeps the shift free of sign
        // bits: 0x0000000200000005 stores 5 under key 2. A later value with the same key
        // overwrites the earlier one.
        const auto bits = static_cast<std::uint64_t>(passenger);
        m_passengers[static_cast<std::int32_t>(bits >> 32)] = static_cast<std::int32_t>(bits & 0xffffffffu);
    }
}

void EntityClient::setHoldModelARGBStrength(float first, float second, float third, float fourth)
{
    m_holdModelARGBStrength = ZEPH::Color(first, second, third, fourth);
}

std::array<float, 4> EntityClient::getHoldModelARGBStrength() const
{
    // The order matches the setter's arguments, so handing the four values back restores the same
    // colour.
    return {m_holdModelARGBStrength.r, m_holdModelARGBStrength.g, m_holdModelARGBStrength.b,
            m_holdModelARGBStrength.a};
}

void EntityClient::setBaseActionScale(float scale)
{
    baseActionScale = scale;
    // Both action layers are marked dirty, not just the base one whose scale changes.
    m_baseActionDirty = true;
    m_upperActionDirty = true;
}

float* EntityClient::actionTimeScaleEntry(const ZEPH::String& action, float scale)
{
    // When the bound refuses the action the result is null: the setter then drops its value and
    // the getter answers 0. The pointer leads into the table, so use it at once and do not keep it
    // past a removal.
    if (!m_actionTimeScalesBound.admits(m_actionTimeScales, action, getObjID(), "time scale"))
        return nullptr;
    return &m_actionTimeScales.numberAt(action, scale);
}

void EntityClient::setActionTimeScale(const ZEPH::String& action, float scale)
{
    if (float* entry = actionTimeScaleEntry(action, scale))
        *entry = scale;
}

float EntityClient::getActionTimeScale(const ZEPH::String& action)
{
    // Reading asks the bound just as writing does, which is why this getter is not const;
    // isActionInTimeScaleMap is the plain lookup.
    const float* entry = actionTimeScaleEntry(action, 0.0f);
    return entry != nullptr ? *entry : 0.0f;
}

void EntityClient::removeActionTimeScale(const ZEPH::String& action) { m_actionTimeScales.erase(action); }

bool EntityClient::isActionInTimeScaleMap(const ZEPH::String& action) const
{
    return m_actionTimeScales.find(action) != m_actionTimeScales.end();
}

void EntityClient::addAttachPart(BasePart* part, const ZEPH::Quaternion& rotation)
{
    if (part == nullptr)
        return;
    part->notification(AttachedToEntity, false);
    // Keyed by runtime ID, so attaching the same part again only replaces its rotation.
    m_attachedParts[part->getRuntimeID()] = rotation;
}
}
