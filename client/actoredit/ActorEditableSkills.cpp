/*
 * Edits a template's skill table and the animation records inside each skill, and drives playback
 * on mActor. Skills sit in two maps, Skills and OwnSkills, which share the same objects and are
 * changed together. Removals first call releaseSkillRecords, which stops and sets up again the
 * skill system of each actor of the template, and erase only then. Pausing, resuming, stopping and
 * reading the position work only on the actor's current skill, while playing and seeking start the
 * named one. Reading and setting an animation's fields share one lookup, ModifySkAnimation, which
 * passes the record to a visitor.
 */
#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/ActorEditableJson.h"

#include "engine/actor/SkillPlayInfo.h"
#include "engine/actor/SkillSystem.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/log/Log.h"

// The template's skills and their animations, and their playback on the shown actor. Template
// edits reach the actor the next time a skill is played.
namespace Editor
{
namespace
{
using namespace ZEPH;
using namespace json;
using AnimationInfo = ActorTemplateData::AnimationInfo;

// One hour, 60 * 60 * 1000 ms. SetSkillPosition still accepts this value and refuses 3600001.
constexpr std::int32_t kLongestSeekMs = 3600000;

// PlaySkill and SetSkillPosition both build their request here, so a seek starts a skill just as
// playing does, children included.
SkillPlayInfo playRequest(const String& name, float speed)
{
    SkillPlayInfo info;
    info.SkillName = name;
    info.PlayOnChildren = true;
    info.Speed = speed;
    return info;
}

// The animation manager's resource of that name; one it had to make is loaded here and stays
// with the manager (its reference is kept), or is released again when it does not load. With
// prepareCounts false only the load decides.
Animation* usableAnimation(const String& name, bool prepareCounts)
{
    AnimManager* animations = AnimManager::Instance();
    if (animations == nullptr)
        return nullptr;
    // A resource the manager already has is returned as it stands: it is neither prepared nor
    // loaded here, and prepareCounts plays no part.
    if (Resource* resource = animations->getByName(name))
        return static_cast<Animation*>(resource);
    Resource* resource = animations->createOrRetrieveEx(name, Resource::Automatic).first;
    if (resource == nullptr)
        return nullptr;
    // Prepare runs in both modes. When it fails and counts, the || below stops before the load is
    // tried; otherwise its result is ignored.
    const bool prepared = resource->prepare();
    if ((prepareCounts && !prepared) || !resource->load())
    {
        animations->releaseResource(resource, false);
        return nullptr;
    }
    return static_cast<Animation*>(resource);
}
}

void ActorEditable::releaseSkillRecords()
{
    forEachActorOfTemplate([](ActorObject& actor) {
        // Playback stops before the records are reset. Callers erase from the template only after
        // this returns, so its entries still exist while the actors let go of them.
        actor.StopSkill(false, 1);
        SkillSystem& skills = actor.GetSkillSystem();
        skills.Reset();
        skills.Init(actor.GetTemplateData(), &actor);
    });
}

bool ActorEditable::AddSkill(const String& name)
{
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (data == nullptr)
        return false;
    auto skill = std::make_shared<ActorTemplateData::Skill>();
    // emplace never overwrites, so a taken name returns false with both maps unchanged. Otherwise
    // both maps get the same shared object, and a change made through one is seen through the
    // other.
    if (!data->Skills.emplace(name, skill).second)
        return false;
    data->OwnSkills[name] = skill;
    return true;
}

bool ActorEditable::RemoveSkill(const String& name)
{
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    if (data == nullptr)
        return false;
    const auto found = data->Skills.find(name);
    // An unknown name returns before the actors are touched, so a failed removal interrupts no
    // playback.
    if (found == data->Skills.end())
        return false;
    releaseSkillRecords();
    data->Skills.erase(found);
    data->OwnSkills.erase(name);
    return true;
}

bool ActorEditable::SetSkillName(const String& oldName, const String& newName)
{
    // One call covers three edits: ("a", "") removes a, ("", "b") adds b and ("a", "b") renames a
    // to b. When both are empty this test comes first, so it counts as a removal.
    if (newName.empty())
        return RemoveSkill(oldName);
    if (oldName.empty())
        return AddSkill(newName);
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    // A taken new name is refused, and so is renaming a skill to the name it already has.
    if (data == nullptr || data->Skills.count(newName) != 0)
        return false;
    const auto found = data->Skills.find(oldName);
    if (found == data->Skills.end())
        return false;
    // A reference of its own keeps the skill alive while its map entries are erased and made again
    // under the new name.
    const std::shared_ptr<ActorTemplateData::Skill> skill = found->second;
    data->Skills.erase(found);
    data->Skills.emplace(newName, skill);
    data->OwnSkills.erase(oldName);
    // After a rename the skill is in OwnSkills whether or not the old name was.
    data->OwnSkills[newName] = skill;
    return true;
}

bool ActorEditable::isCurrentSkill(const String& name) const
{
    // False without an actor, so callers that get true may use mActor without a test of their own.
    return mActor != nullptr && mActor->GetSkillSystem().GetSkillName() == name;
}

std::int32_t ActorEditable::PlaySkill(const String& name, float speed)
{
    // -3 is this method's own answer for a missing actor; otherwise the result is what the actor's
    // PlaySkill returns.
    if (mActor == nullptr)
        return -3;
    // An earlier pause or seek may have left the actor paused, and a seek to 0 hides the elements.
    // Both are undone here, or the skill would start held or unseen.
    mActor->m_bPaused = false;
    mActor->GetSkillSystem().SetElementsVisible(true);
    return mActor->PlaySkill(playRequest(name, speed));
}

bool ActorEditable::PauseSkill(const String& name) { return holdSkill(name, true); }

bool ActorEditable::ResumeSkill(const String& name) { return holdSkill(name, false); }

bool ActorEditable::holdSkill(const String& name, bool paused)
{
    // The pause flag belongs to the whole actor, so holding a skill that is not the current one
    // would stop another.
    if (!isCurrentSkill(name))
        return false;
    mActor->m_bPaused = paused;
    mActor->GetSkillSystem().SetElementsVisible(true);
    return true;
}

bool ActorEditable::IsSkillPaused(const String& name) { return isCurrentSkill(name) && mActor->m_bPaused; }

bool ActorEditable::StopSkill(const String& name)
{
    if (!isCurrentSkill(name))
        return false;
    mActor->StopSkill(true, 1);
    return true;
}

std::uint32_t ActorEditable::GetSkillPosition(const String& name)
{
    // 0 means either that the skill is not current or that it is at its start.
    return isCurrentSkill(name) ? static_cast<std::uint32_t>(mActor->GetSkillSystem().GetElapsed()) : 0;
}

bool ActorEditable::SetSkillPosition(const String& name, std::int32_t time)
{
    if (mActor == nullptr)
        return false;
    // A negative time is no moment of the skill (as unsigned milliseconds it was a seek of some
    // fifty days), nor is one past an hour: the seek is one update by the whole time, and the
    // effects count their milliseconds in 32 bits.
    if (time < 0 || time > kLongestSeekMs)
    {
        ZEPH_LOG_ERROR("ActorEditable::SetSkillPosition: %s refused the time %d ms", name.c_str(), time);
        return false;
    }
    // Each accepted seek starts the skill over, so one update reaches the moment even when it lies
    // before the present one: for 2500 the skill restarts and is then updated by 2500 ms. Refused
    // times have returned by now and leave the playback as it was.
    mActor->StopSkill(true, 1);
    mActor->PlaySkill(playRequest(name, 1.0f));
    SkillSystem& skills = mActor->GetSkillSystem();
    skills.SetElementsVisible(time != 0);
    const AnimState* state = skills.GetCurrentAnimState();
    if (state == nullptr)
        return false;
    if (state->getTimePosition() == static_cast<std::uint32_t>(time))
        return true;
    mActor->BeginFrame();
    // A pause left by an earlier call is lifted for the updates and set again at the end, which
    // holds the actor at the reached moment.
    mActor->m_bPaused = false;
    mActor->Update(static_cast<std::uint32_t>(time));
    // Two short steps with the elements reversed bring them to the reached moment's look.
    skills.SetTimeScale(-1.0f);
    for (int step = 0; step < 2; ++step)
    {
        mActor->BeginFrame();
        mActor->updateCameraDistance();
        mActor->Update(10);
        mActor->Render();
    }
    // Put back so that the elements run forward again once the skill is resumed.
    skills.SetTimeScale(1.0f);
    mActor->m_bPaused = true;
    return true;
}

void ActorEditable::PlaySkAnimation(const String& name, std::int32_t loops)
{
    // The skill system loads an animation it does not know yet from its file.
    if (mActor != nullptr && acceptsScriptFile(name, "PlaySkAnimation"))
        mActor->GetSkillSystem().PlayAnimation(name, loops);
}

std::uint32_t ActorEditable::GetSkAnimationPosition(const String& name)
{
    if (mActor == nullptr)
        return 0;
    // The first state with a matching animation wins. As with GetSkillPosition, 0 can also mean
    // that nothing by that name is playing.
    for (const AnimState* state : mActor->GetSkillSystem().GetAnimStates())
        if (state != nullptr && state->getAnimation() != nullptr && state->getAnimation()->getName() == name)
            return state->getTimePosition();
    return 0;
}

bool ActorEditable::ModifySkAnimation(const String& skill, const String& animation, const SkAnimationVisit& visit)
{
    ActorTemplateData::Skill* found = FindSkill(skill);
    if (found == nullptr)
        return false;
    const auto record = found->Animations.find(animation);
    if (record == found->Animations.end())
        return false;
    // Runs only for a record that exists. The visitor gets a reference into the map, which must
    // not be kept, since removing the animation destroys the record.
    visit(record->second);
    return true;
}

bool ActorEditable::AddSkAnimation(const String& skill, const String& animation)
{
    ActorTemplateData::Skill* found = FindSkill(skill);
    // These tests come before the load, so no file is read for an unknown skill, a name already
    // there or a refused file name.
    if (found == nullptr || found->Animations.count(animation) != 0 || !acceptsScriptFile(animation, "AddSkAnimation"))
        return false;
    const Animation* resource = usableAnimation(animation, true);
    if (resource == nullptr)
        return false;
    AnimationInfo record;
    record.Name = animation;
    // The length comes from the resource; the fields not set here keep their defaults.
    record.Length = static_cast<std::int32_t>(resource->getLength());
    found->Animations.emplace(animation, std::move(record));
    return true;
}

bool ActorEditable::ChangeSkAnimation(const String& skill, const String& newName, const String& oldName)
{
    // Empty names mean the same as in SetSkillName, but the arguments are the other way round:
    // here the new name comes before the old one.
    if (newName.empty())
        return RemoveSkAnimation(skill, oldName);
    if (oldName.empty())
        return AddSkAnimation(skill, newName);
    ActorTemplateData::Skill* found = FindSkill(skill);
    if (found == nullptr || found->Animations.count(newName) != 0 || !acceptsScriptFile(newName, "ChangeSkAnimation"))
        return false;
    auto old = found->Animations.find(oldName);
    if (old == found->Animations.end())
        return false;
    const Animation* resource = usableAnimation(newName, false);
    if (resource == nullptr)
        return false;
    // extract takes the record out without copying it and lets its key be changed, so begin time,
    // channel and the other settings survive and only name and length are replaced. It comes after
    // the last check, so a failed change leaves the old record in place.
    auto node = found->Animations.extract(old);
    node.key() = newName;
    node.mapped().Name = newName;
    node.mapped().Length = static_cast<std::int32_t>(resource->getLength());
    found->Animations.insert(std::move(node));
    return true;
}

bool ActorEditable::RemoveSkAnimation(const String& skill, const String& animation)
{
    ActorTemplateData::Skill* found = FindSkill(skill);
    if (found == nullptr || found->Animations.count(animation) == 0)
        return false;
    releaseSkillRecords();
    found->Animations.erase(animation);
    return true;
}

std::uint32_t ActorEditable::GetSkAnimationLength(const String& animation)
{
    // Asks only for what the manager already has and loads nothing, so 0 is also the answer for a
    // name it does not know.
    AnimManager* animations = AnimManager::Instance();
    const Resource* resource = animations != nullptr ? animations->getByName(animation) : nullptr;
    return resource != nullptr ? static_cast<const Animation*>(resource)->getLength() : 0;
}

String ActorEditable::GetSkAnimationList()
{
    ActorTemplateData* data = mActor != nullptr ? mActor->GetTemplateData() : nullptr;
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writeKey(writer, "animations");
    writer.StartArray();
    if (data != nullptr)
    {
        // The list the next prepare of an actor of this template loads.
        data->Anims.clear();
        // Names are not made unique: an animation used by two skills appears twice, both in Anims
        // and in the JSON. Without an actor the array is empty.
        for (const auto& [name, skill] : data->Skills)
            if (skill)
                for (const auto& [key, record] : skill->Animations)
                {
                    data->Anims.push_back(record.Name);
                    writeString(writer, record.Name);
                }
    }
    writer.EndArray();
    writer.EndObject();
    return String(buffer.GetString(), buffer.GetSize());
}

String ActorEditable::GetSkAnimationProperties(const String& skill, const String& animation)
{
    return readProperties([&](JsonWriter& writer) {
        return ModifySkAnimation(skill, animation, [&writer](AnimationInfo& record) {
            // Lengths and times are kept in milliseconds and written as seconds, so 1500 becomes
            // 1.5; the time scale and the loop count go out as they are.
            writeSeconds(writer, "length", record.Length);
            writeSeconds(writer, "begin_time", record.BeginTime);
            writeNumber(writer, "time_scale", record.TimeScale);
            writeInteger(writer, "loop", record.Times);
            writeText(writer, "channel", record.Channel);
            writeSeconds(writer, "fade_time", record.FadeTime);
        });
    });
}

// T is deduced from the member pointer and from the value, so the two types must match exactly. An
// unknown skill or animation gives false and stores nothing.
template <typename T>
bool ActorEditable::setSkAnimationField(const String& skill, const String& animation, T AnimationInfo::*field, T value)
{
    return ModifySkAnimation(skill, animation, [field, &value](AnimationInfo& record) { record.*field = value; });
}

// Millisecond fields keep the integer's 32 bits: -1 reads back as 4294967.295 seconds.
bool ActorEditable::SetSkAnimationBeginTime(const String& skill, const String& animation, std::int32_t ms)
{
    return setSkAnimationField(skill, animation, &AnimationInfo::BeginTime, ms);
}

bool ActorEditable::SetSkAnimationChannel(const String& skill, const String& animation, const String& channel)
{
    return setSkAnimationField(skill, animation, &AnimationInfo::Channel, channel);
}

bool ActorEditable::SetSkAnimationFadeTime(const String& skill, const String& animation, std::int32_t ms)
{
    return setSkAnimationField(skill, animation, &AnimationInfo::FadeTime, ms);
}

bool ActorEditable::SetSkAnimationLoop(const String& skill, const String& animation, std::int32_t loops)
{
    return setSkAnimationField(skill, animation, &AnimationInfo::Times, loops);
}

bool ActorEditable::SetSkAnimationTimeScale(const String& skill, const String& animation, float scale)
{
    return setSkAnimationField(skill, animation, &AnimationInfo::TimeScale, scale);
}
}
