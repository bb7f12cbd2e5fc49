// The reader of the Skills element of an actor template document: each Skill a named record of
// timed events, all values attributes of the event's element (the format is described in
// ActorTemplateData.h). Times stay seconds, except the Animation's, which become milliseconds.
#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/ActorTemplateValues.h"

#include <new>

namespace ZEPH::ActorTemplateValues
{
namespace
{

// Split at every '-', empty fields skipped; past 300 splits the rest is the last field (as
// StringUtil::Split with those arguments, leading dashes counting as a split), each field read as
// an int. Read in place: the fields are never copied out.
std::vector<std::int32_t> blendBonesOf(const XmlAttribute* a)
{
    // At most 301 bones come out: one for each of the 300 splits and one for the rest.
    constexpr unsigned maxSplits = 300;
    const std::string_view text = viewOf(a);
    std::vector<std::int32_t> bones;
    if (text.empty())
        return bones;
    std::size_t start = 0;
    for (unsigned splits = 0;; ++splits)
    {
        // Once start has run past the text it is npos, and delimiter becomes npos as well. The two
        // are then equal, so no empty field is pushed and the loop ends below. For "3--5-" the
        // fields are 3 and 5, and the last dash leads to this case.
        const std::size_t delimiter = start >= text.size() ? std::string_view::npos : text.find('-', start);
        if (delimiter != start)
        {
            // The rest of the text is one field, either because no dash is left or because the
            // splits are used up.
            if (delimiter == std::string_view::npos || splits == maxSplits)
            {
                bones.push_back(intOf(text.substr(start)));
                return bones;
            }
            bones.push_back(intOf(text.substr(start, delimiter - start)));
        }
        if (delimiter == std::string_view::npos)
            return bones;
        // Skips a whole run of dashes as one split. A dash is a separator even at the front, so
        // "-7" gives 7 and a negative index cannot be written.
        start = text.find_first_not_of('-', delimiter + 1);
    }
}

// Each readEvent overload takes one attribute and offers it to the fields in turn; the || chain
// ends at the first reader that returns true. An attribute that no reader takes is ignored, and
// its field keeps the default of the record.
void readEvent(ActorTemplateRecords::AnimationInfo& r, std::string_view n, const XmlAttribute* a)
{
    // The bone list needs its own parser, so it is handled ahead of the chain and replaces the
    // whole list.
    if (sameName(n, "AnimBlendBones"))
    {
        r.AnimBlendBones = blendBonesOf(a);
        return;
    }
    // Only BeginTime, Length and FadeTime go through the millisecond reader, so 1.5 seconds become
    // 1500. Times, Channel and TimeScale are taken as written.
    readIf(n, "Name", a, r.Name) || readMillisecondsIf(n, "BeginTime", a, r.BeginTime) ||
        readIf(n, "Times", a, r.Times) || readMillisecondsIf(n, "Length", a, r.Length) ||
        readIf(n, "Channel", a, r.Channel) || readMillisecondsIf(n, "FadeTime", a, r.FadeTime) ||
        readIf(n, "TimeScale", a, r.TimeScale);
}

// BeginTime and CycleTime stay in seconds here, unlike the animation's times; code that compares
// the two has to convert.
void readEvent(ActorTemplateRecords::AttackEvent& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "BeginTime", a, r.BeginTime) || readIf(n, "FileName", a, r.FileName) ||
        readIf(n, "Times", a, r.Times) || readIf(n, "CycleTime", a, r.CycleTime) ||
        readIf(n, "IsCallBack", a, r.IsCallBack);
}

void readEvent(ActorTemplateRecords::CameraShake& r, std::string_view n, const XmlAttribute* a)
{
    if (sameName(n, "ShakeType"))
    {
        // Read as a 32-bit value and then narrowed to the 16 bits of the field. It starts at 0, so
        // a value that convert leaves alone gives type 0 and not a random one.
        std::int32_t type = 0;
        convert(a, type);
        r.ShakeType = static_cast<std::int16_t>(type);
        return;
    }
    readIf(n, "ShakeScale", a, r.ShakeScale) || readIf(n, "BeginTime", a, r.BeginTime) ||
        readIf(n, "DurationTime", a, r.DurationTime) || readIf(n, "IsAddToAllActors", a, r.IsAddToAllActors) ||
        readIf(n, "ShakeTimes", a, r.ShakeTimes);
}

// The names begin with a small letter here and with a capital in the attack event. They are keys
// of the document format, so they are not to be evened out for style.
void readEvent(ActorTemplateRecords::ActorScale& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "beginTime", a, r.beginTime) || readIf(n, "durationTime", a, r.durationTime) ||
        readIf(n, "beginScale", a, r.beginScale) || readIf(n, "endScale", a, r.endScale);
}

void readEvent(ActorTemplateRecords::Sound& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "loop", a, r.loop) || readIf(n, "isAddToAllActors", a, r.isAddToAllActors) ||
        readIf(n, "SoundFileNum", a, r.SoundFileNum) || readIf(n, "BeginTime", a, r.BeginTime) ||
        readIf(n, "Volume", a, r.Volume) || readIf(n, "addToAllActorVolume", a, r.addToAllActorVolume) ||
        readIf(n, "ShowRate", a, r.ShowRate) || readIf(n, "Name", a, r.Name) || readIf(n, "Name2", a, r.Name2);
}

// The colour comes as four separate attributes, so a document may set only some of them and leave
// the others at their defaults.
void readEvent(ActorTemplateRecords::ColorChange& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "BeginTime", a, r.BeginTime) || readIf(n, "SmoothTime", a, r.SmoothTime) ||
        readIf(n, "DurationTime", a, r.DurationTime) || readIf(n, "ResumeTime", a, r.ResumeTime) ||
        readIf(n, "R", a, r.R) || readIf(n, "G", a, r.G) || readIf(n, "B", a, r.B) || readIf(n, "A", a, r.A) ||
        readIf(n, "Cascade", a, r.Cascade);
}

void readEvent(ActorTemplateRecords::SlowDown& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "timeScale", a, r.timeScale) || readIf(n, "beginTime", a, r.beginTime) ||
        readIf(n, "durationTime", a, r.durationTime) || readIf(n, "equalizeTime", a, r.equalizeTime) ||
        readIf(n, "Cascade", a, r.Cascade) || readIf(n, "ShowRate", a, r.ShowRate);
}

void readEvent(ActorTemplateRecords::HitFly& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "beginTime", a, r.beginTime) || readIf(n, "high", a, r.high) ||
        readIf(n, "durationTime", a, r.durationTime);
}

// The key isCallBlack is matched as it is spelt here; the attack event's key is IsCallBack. Both
// belong to the format and must stay different.
void readEvent(ActorTemplateRecords::SkillBreak& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "beginTime", a, r.beginTime) || readIf(n, "isCallBlack", a, r.isCallBlack) ||
        readIf(n, "isFrozen", a, r.isFrozen) || readIf(n, "isHide", a, r.isHide);
}

void readEvent(ActorTemplateRecords::CameraPush& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "beginTime", a, r.beginTime) || readIf(n, "closeTime", a, r.closeTime) ||
        readIf(n, "durationTime", a, r.durationTime) || readIf(n, "farawayTime", a, r.farawayTime) ||
        readIf(n, "scale", a, r.scale) || readIf(n, "isInversion", a, r.isInversion) ||
        readIf(n, "isAddToAllActors", a, r.isAddToAllActors) || readIf(n, "dirWeight", a, r.dirWeight) ||
        readIf(n, "upWeight", a, r.upWeight) || readIf(n, "rightWeight", a, r.rightWeight);
}

// Carries two scales and no times, unlike ActorScale, which has a beginning and a duration of its
// own.
void readEvent(ActorTemplateRecords::ActorScaleChange& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "beginScale", a, r.beginScale) || readIf(n, "endScale", a, r.endScale);
}

void readEvent(ActorTemplateRecords::CameraAnim& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "beginTime", a, r.beginTime) || readIf(n, "animName", a, r.animName) ||
        readIf(n, "isLocked", a, r.isLocked) || readIf(n, "isLoop", a, r.isLoop);
}

void readEvent(ActorTemplateRecords::ChangeDark& r, std::string_view n, const XmlAttribute* a)
{
    readIf(n, "beginTime", a, r.beginTime) || readIf(n, "darkness", a, r.darkness) ||
        readIf(n, "darktime", a, r.darktime) || readIf(n, "duration", a, r.duration) ||
        readIf(n, "lightness", a, r.lightness) || readIf(n, "lighttime", a, r.lighttime);
}

// Picks the readEvent overload by the record's type. Ordinary name lookup in a template sees only
// what is declared above it, so the overload for a new record type has to stand before this point.
template <typename Record>
void readEventInto(Record& record, const XmlNode* element)
{
    forEachAttribute(element, [&](std::string_view name, const XmlAttribute* a) { readEvent(record, name, a); });
}

// A new record with the defaults at the end of the list, then the element's attributes into it;
// true when the element was of that kind.
template <std::size_t N, typename Record>
bool appendIf(std::string_view name, const char (&expected)[N], const XmlNode* element, std::vector<Record>& list)
{
    // A name that does not match leaves the list untouched, so appendIf can be tried for one kind
    // after another.
    if (!sameName(name, expected))
        return false;
    readEventInto(list.emplace_back(), element);
    return true;
}

// Sorts one child element of a skill into the member for its kind. Elements of the same kind keep
// the order of the document; the order between different kinds is not recorded.
void readSkillEvent(ActorTemplateRecords::Skill& skill, const XmlNode* element)
{
    const std::string_view name = nameOf(element);
    if (sameName(name, "Animation"))
    {
        // Read into a local record first, because the map key is the Name that is found among the
        // attributes.
        ActorTemplateRecords::AnimationInfo animation;
        readEventInto(animation, element);
        // The key is copied before the record is moved from, so using Name in the same call is
        // sound. When two animations share a name the first stays and the second is dropped.
        skill.Animations.try_emplace(animation.Name, std::move(animation));
    }
    else if (sameName(name, "Effect"))
    {
        // An element that ParseEffect turns down gives a null pointer and adds nothing, so the
        // list holds no null entries.
        if (std::unique_ptr<ActorTemplateRecords::ActorEffect> effect = ActorTemplateData::ParseEffect(element))
            skill.Effects.push_back(std::move(effect));
    }
    else if (sameName(name, "ActorScaleChange"))
    {
        // A skill has one scale change and the last element wins. It is built anew each time, so
        // no attribute of an earlier element is carried over.
        auto change = std::make_unique<ActorTemplateRecords::ActorScaleChange>();
        readEventInto(*change, element);
        skill.ScaleChange = std::move(change);
    }
    else
    {
        // The chain ends at the first kind that matches; an element of an unknown kind falls
        // through all of them and is ignored. A new event kind needs a line here and its own
        // readEvent.
        appendIf(name, "AttackEvent", element, skill.AttackEvents) ||
            appendIf(name, "CameraShake", element, skill.CameraShakes) ||
            appendIf(name, "ActorScale", element, skill.ActorScales) ||
            appendIf(name, "Sound", element, skill.Sounds) ||
            appendIf(name, "ColorChange", element, skill.ColorChanges) ||
            appendIf(name, "SlowDown", element, skill.SlowDowns) || appendIf(name, "HitFly", element, skill.HitFlys) ||
            appendIf(name, "SkillBreak", element, skill.SkillBreaks) ||
            appendIf(name, "CameraPush", element, skill.CameraPushes) ||
            appendIf(name, "CameraAnim", element, skill.CameraAnims) ||
            appendIf(name, "ChangeDark", element, skill.ChangeDarks);
    }
}

void readSkill(const XmlNode* element, ActorTemplateRecords::SkillMap& target)
{
    auto skill = std::make_shared<ActorTemplateRecords::Skill>();
    // Stays empty when the element has no Name attribute, and such a skill is dropped like one
    // whose Name is empty.
    String name;
    for (const XmlAttribute* a = element->first_attribute(); a != nullptr; a = a->next_attribute())
    {
        const std::string_view attribute = nameOf(a);
        if (sameName(attribute, "Name"))
        {
            convert(a, name);
            // An empty name ends the attributes; the skill is dropped below.
            if (name.empty())
                break;
        }
        else if (sameName(attribute, "TextMode"))
        {
            // Goes through a 32-bit value because the field is a single byte; only the low eight
            // bits are kept, so 257 would become 1.
            std::int32_t mode = 0;
            convert(a, mode);
            skill->TextMode = static_cast<std::uint8_t>(mode);
        }
        else
        {
            readIf(attribute, "EnableWound", a, skill->EnableWound) ||
                readIf(attribute, "UserDefineTime", a, skill->UserDefineTime);
        }
    }
    // The first skill of a name wins; a later one is dropped unread.
    if (name.empty() || !target.try_emplace(name, skill).second)
        return;
    // The map already shares ownership of this record, so the events read now appear in the stored
    // skill. Reading them after the insert saves the work for a skill whose name is taken.
    for (const XmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child))
        readSkillEvent(*skill, child);
}
}
}

// The value helpers are brought in per body: a using-directive at namespace scope would reach
// the other sources of the unity batch.
namespace ZEPH
{
// Returns false only when memory runs out; other exceptions pass through. Skills stored before the
// failure stay in the target, so a false result does not mean that nothing was added.
bool ActorTemplateData::ParseSkills(const XmlNode* element, Extension* extension)
{
    using namespace ActorTemplateValues;
    try
    {
        // An extension receives the skills in its own map, otherwise they go to the template's.
        // The rule that the first name wins holds within one map, so both may have a skill of the
        // same name.
        SkillMap& target = extension != nullptr ? extension->Skills : OwnSkills;
        for (const XmlNode* child = firstChildElement(element); child != nullptr; child = nextSiblingElement(child))
        {
            if (sameName(nameOf(child), "Skill"))
                readSkill(child, target);
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
}
