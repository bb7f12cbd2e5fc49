/*
 * Gathers changes to an entity's look part by part and puts them on its actors in one go. The
 * update methods record a request and raise m_bAppearanceChanged; applyAppearance hands the
 * requests to the third-person and first-person actors, clears them and then tells the scripts.
 * Applying to one actor only reads the requests, so both actors get the same ones.
 */
#include "client/entity/EntityClient.h"

#include "client/entity/EntityRender.h"
#include "client/skin/SkinSetting.h"
#include "engine/actor/ActorObject.h"
#include "engine/script/LuaEngine.h"
#include "engine/util/StringUtil.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
constexpr const char* ClientEvent = "client_event";
constexpr const char* SkinChanged = "onSkinChanged";

const ZEPH::String MergeFacePrefix = "merge_face";
const ZEPH::String CustomSuits = "custom_suits";
const ZEPH::String CustomFace = "custom_face";
}

void EntityClient::markAppearanceChanged() { m_bAppearanceChanged = true; }

void EntityClient::updateAttachModel(const ZEPH::String& part, const ZEPH::String& model)
{
    // The model "0" means none. It is stored as an empty name, which applyAppearanceToActor takes
    // as an order to unload the part.
    const ZEPH::String stored = model == "0" ? ZEPH::String() : model;
    // Written to both maps because applyAppearance clears m_wantedSkins but leaves m_attachModels.
    m_attachModels.insert_or_assign(part, stored);
    m_wantedSkins.insert_or_assign(part, stored);
    markAppearanceChanged();
}

void EntityClient::updateModelScale(const ZEPH::String& part, const ZEPH::Vector3& scale)
{
    // The last request for a part wins; earlier ones are overwritten, not added up.
    m_bodyPartScales.insert_or_assign(part, scale);
    markAppearanceChanged();
}

void EntityClient::updateModelOffset(const ZEPH::String& part, const ZEPH::Vector3& offset)
{
    m_bodyPartOffsets.insert_or_assign(part, offset);
    markAppearanceChanged();
}

void EntityClient::updateBodyPartsColor(const ZEPH::String& part, const ZEPH::Color& colour)
{
    m_bodyPartColors.insert_or_assign(part, colour);
    markAppearanceChanged();
}

void EntityClient::updateBodyPartsBloom(const ZEPH::String& part, bool on)
{
    m_bodyPartBloom.insert_or_assign(part, on);
    markAppearanceChanged();
}

ZEPH::Vector3 EntityClient::getModelOffset(const ZEPH::String& part) const
{
    EntityRender* render = EntityRender::current();
    // A prepared actor answers for itself, so a request still waiting is not looked at. Otherwise
    // the waiting offset counts, or zero if there is none.
    if (m_actor != nullptr && render != nullptr && m_actor->IsActorPrepared())
        return render->actorSource().bodyPartOffset(*m_actor, part);
    const auto found = m_bodyPartOffsets.find(part);
    return found != m_bodyPartOffsets.end() ? found->second : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

void EntityClient::applyAppearance()
{
    // The first-person actor only where the main player has made one: applying never makes it.
    EntityRender* render = EntityRender::current();
    if (const EntityClientHolder* holder = render != nullptr ? render->findHolder(*this) : nullptr)
    {
        applyAppearanceToActor(holder->actor);
        applyAppearanceToActor(holder->firstPersonActor);
    }
    // Cleared only after both actors had their turn, but also when an actor was missing or
    // unprepared, so apply once the actors are prepared.
    m_wantedSkins.clear();
    m_bodyPartColors.clear();
    m_bodyPartBloom.clear();
    m_bodyPartScales.clear();
    m_bodyPartOffsets.clear();
    // Lowered before the scripts run, so a change made inside their handler raises it again and is
    // not lost.
    m_bAppearanceChanged = false;
    World* world = getWorld();
    if (LUA_REGISTER::LuaEngine* scripts = world != nullptr ? world->getScriptEngine() : nullptr)
        scripts->callFunction(ClientEvent, SkinChanged);
}

void EntityClient::applyAppearanceToActor(ZEPH::ActorObject* actor)
{
    EntityRender* render = EntityRender::current();
    if (actor == nullptr || render == nullptr || !actor->IsActorPrepared())
        return;
    EntityActorSource& source = render->actorSource();
    bool mergeFace = false;
    for (const auto& [part, skin] : m_wantedSkins)
    {
        if (skin.empty())
        {
            source.unloadBodyPart(*actor, part);
            continue;
        }
        // Reached only for a part with a skin, so unloading a merge_face part does not bring in
        // the defaults below.
        if (part.compare(0, MergeFacePrefix.size(), MergeFacePrefix) == 0)
            mergeFace = true;
        if (part == CustomSuits)
        {
            // A suit lists its pieces with dashes: "a-b" attaches a and then b, both under the
            // same part.
            for (const ZEPH::String& piece : ZEPH::StringUtil::Split(skin, "-"))
                source.attachSlave(*actor, part, piece);
        }
        else
            source.attachSlave(*actor, part, skin);
    }
    if (mergeFace)
    {
        // What a merged face wears where the request names nothing of its own.
        for (const auto& [part, skin] : SkinSetting::getDefaultFaceSkin())
            if (m_wantedSkins.count(part) == 0)
                source.attachSlave(*actor, part, skin);
        // Comes after the loop, so a custom face attached there does not stay on beside the merged
        // one.
        source.unloadBodyPart(*actor, CustomFace);
    }
    // Colour, bloom, scale and offset follow the attaching, so that they meet the parts just put
    // on.
    for (const auto& [part, colour] : m_bodyPartColors)
        actor->SetBodyPartColor(part, colour);
    for (const auto& [part, on] : m_bodyPartBloom)
        actor->SetBodyPartBloom(part, on);
    for (const auto& [part, scale] : m_bodyPartScales)
        source.scaleBodyPart(*actor, part, scale);
    for (const auto& [part, offset] : m_bodyPartOffsets)
        source.offsetBodyPart(*actor, part, offset);
    if (!m_wantedSkins.empty())
        source.refreshAlpha(*actor);
}
}
