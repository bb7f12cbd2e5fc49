/*
 * Reads and edits effect records by running a visitor on the record that a lookup finds. Effects
 * on a body part go through ModifyEffect, whose visitor gets the template record and a pointer to
 * the live one, null when there is none; setters store the template value first, then bring the
 * live node or copy into line. Effects of a skill go through ModifySkEffect, which addresses them
 * by index in the skill's list and touches the record alone. A failed lookup comes back as false
 * from the setters and as "{}" from the property getters.
 */
#include "client/actoredit/ActorEditable.h"
#include "client/actoredit/ActorEditableJson.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/effect/EffectSystem.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/scene/SceneNode.h"

// The properties of effects, those a body part wears and those a skill plays: the template
// record always, and for a body part the live effect too when it is loaded.
namespace Editor
{
namespace
{
using namespace ZEPH;
using namespace json;
using Effect = ActorTemplateData::ActorEffect;
using Live = ActorObject::Equip_Effect;

// The members both kinds of effect begin with.
void writePlacement(JsonWriter& writer, const Effect& effect, float lengthMs)
{
    // The length is not a field of the record, so the caller works it out and passes it in. Keys
    // appear in the order of these calls.
    writeNumber(writer, "length", lengthMs);
    writeText(writer, "bind_part", effect.SocketName);
    writeArray(writer, "position", {effect.Position.x, effect.Position.y, effect.Position.z});
    writeArray(writer, "rotation", {effect.Pitch, effect.Yaw, effect.Roll});
    writeNumber(writer, "scale", effect.Scale);
}

// Applies the whole stored placement to a node, for nodes that are newly created and have none of
// it yet. One scale value serves all three axes.
void placeNode(SceneNode& node, const Effect& effect)
{
    node.setLocalOrientation(ActorEditable::EulerToQuaternion(effect.Pitch, effect.Yaw, effect.Roll));
    node.setLocalPosition(effect.Position);
    node.setLocalScaling(Vector3(effect.Scale, effect.Scale, effect.Scale));
}
}

// Gives the length in milliseconds, so 1.5 seconds returns 1500. The result is 0 when there is no
// manager, the name is empty or refused, or the effect can't be parsed.
float ActorEditable::GetEffectLength(const String& fileName)
{
    EffectSystemManager* effects = EffectSystemManager::Instance();
    // The order matters: an empty name returns before acceptsScriptFile is asked about it.
    if (effects == nullptr || fileName.empty() || !acceptsScriptFile(fileName, "GetEffectLength"))
        return 0.0f;
    const EffectSystem* effect = effects->getEffectTemplate(fileName);
    // Parsing is tried only when the template lookup gives nothing, so a read of the properties
    // can cause a parse.
    if (effect == nullptr)
        effect = effects->parseEffectTemplate(fileName);
    if (effect == nullptr)
        return 0.0f;
    const float seconds = effect->getEffectTimeLength();
    // Any negative length becomes exactly -1, not a scaled value: -0.5 seconds gives -1, not -500.
    // Callers can tell it from the 0 of a failed lookup.
    return seconds < 0.0f ? -1.0f : seconds * 1000.0f;
}

String ActorEditable::GetEffectProperties(std::uint32_t bodyPartId, std::uint32_t effectId)
{
    return readProperties([&](JsonWriter& writer) {
        // The live pointer is ignored: the values reported are those of the template record,
        // whether or not the effect is loaded.
        return ModifyEffect(bodyPartId, effectId, [this, &writer](Live*, Effect& effect) {
            writePlacement(writer, effect, GetEffectLength(effect.FileName));
            writeNumber(writer, "time_scale", effect.TimeScale);
            writeNumber(writer, "alpha", effect.Alpha);
        });
    });
}

bool ActorEditable::SetEffectVisible(std::uint32_t bodyPartId, std::uint32_t effectId, bool on)
{
    // Visibility has no field in the template record, so without a live effect nothing changes,
    // though the lookup's result is still returned.
    return ModifyEffect(bodyPartId, effectId, [on](Live* record, Effect&) {
        if (record != nullptr)
            record->node->setVisible(on);
    });
}

bool ActorEditable::SetEffectBindPart(std::uint32_t bodyPartId, std::uint32_t effectId, const String& socket)
{
    return ModifyEffect(bodyPartId, effectId, [this, &socket](Live* record, Effect& effect) {
        effect.SocketName = socket;
        if (record == nullptr)
            return;
        // The node goes: the gizmo and its target leave it first.
        forgetMeshNode(record->node);
        // The old node must be destroyed through the socket node that owns it, so this comes
        // before socketNode is overwritten below.
        if (record->socketNode != nullptr)
            record->socketNode->destroyChild(record->node);
        record->socketNode = mActor->GetSocketSceneNode(socket);
        record->node = record->socketNode->createChild();
        record->effect->setParentSceneNode(record->node);
        // The new child node starts without the effect's placement; without this call the effect
        // would lose its position, rotation and scale on changing sockets.
        placeNode(*record->node, effect);
        attachGizmoTo(record->node);
    });
}

bool ActorEditable::SetEffectPosition(std::uint32_t bodyPartId, std::uint32_t effectId, float x, float y, float z)
{
    return ModifyEffect(bodyPartId, effectId, [this, x, y, z](Live* record, Effect& effect) {
        effect.Position = Vector3(x, y, z);
        if (record == nullptr)
            return;
        record->node->setLocalPosition(effect.Position);
        attachGizmoTo(record->node);
    });
}

bool ActorEditable::SetEffectRotation(std::uint32_t bodyPartId, std::uint32_t effectId, float pitch, float yaw,
                                      float roll)
{
    // Uses the same conversion as placeNode, so a rotation set here looks the same after the node
    // is rebuilt for another socket.
    const Quaternion orientation = EulerToQuaternion(pitch, yaw, roll);
    return ModifyEffect(bodyPartId, effectId, [&](Live* record, Effect& effect) {
        effect.Pitch = pitch;
        effect.Yaw = yaw;
        effect.Roll = roll;
        if (record != nullptr)
            record->node->setLocalOrientation(orientation);
    });
}

bool ActorEditable::SetEffectScale(std::uint32_t bodyPartId, std::uint32_t effectId, float scale)
{
    return ModifyEffect(bodyPartId, effectId, [this, scale](Live* record, Effect& effect) {
        effect.Scale = scale;
        if (record == nullptr)
            return;
        record->node->setLocalScaling(Vector3(scale, scale, scale));
        attachGizmoTo(record->node);
    });
}

// The live record's copies are taken at load; from here on both are written.
bool ActorEditable::SetEffectTimeScale(std::uint32_t bodyPartId, std::uint32_t effectId, float scale)
{
    return ModifyEffect(bodyPartId, effectId, [scale](Live* record, Effect& effect) {
        effect.TimeScale = scale;
        if (record != nullptr)
            record->timeScale = scale;
    });
}

bool ActorEditable::SetEffectAlpha(std::uint32_t bodyPartId, std::uint32_t effectId, float alpha)
{
    return ModifyEffect(bodyPartId, effectId, [alpha](Live* record, Effect& effect) {
        effect.Alpha = alpha;
        if (record != nullptr)
            record->alpha = alpha;
    });
}

// Runs the visitor on one effect of a skill, or returns false without running it when the skill is
// unknown, the index is out of range or the slot is empty. With three effects, 0 to 2 pass while
// -1 and 3 fail.
bool ActorEditable::ModifySkEffect(const String& skill, std::int32_t index, const SkEffectVisit& visit)
{
    ActorTemplateData::Skill* found = FindSkill(skill);
    if (found == nullptr || index < 0 || static_cast<std::size_t>(index) >= found->Effects.size() ||
        !found->Effects[static_cast<std::size_t>(index)])
        return false;
    // The record isn't used after the visitor returns, so a visitor may replace or erase it, as
    // ChangeSkEffect and RemoveSkEffect do.
    visit(*found->Effects[static_cast<std::size_t>(index)]);
    return true;
}

// Returns the index of the appended effect, or -1 if the skill is unknown or the file is refused:
// a list of two gives 2.
std::int32_t ActorEditable::AddSkEffect(const String& skill, const String& fileName)
{
    ActorTemplateData::Skill* found = FindSkill(skill);
    if (found == nullptr || !acceptsScriptFile(fileName, "AddSkEffect"))
        return -1;
    found->Effects.push_back(NewEffectRecord(fileName));
    return static_cast<std::int32_t>(found->Effects.size() - 1);
}

// Only the loop count survives: the new record has a new id and every other value a new
// effect has.
bool ActorEditable::ChangeSkEffect(const String& skill, std::int32_t index, const String& fileName)
{
    if (!acceptsScriptFile(fileName, "ChangeSkEffect"))
        return false;
    // May be null here. It is dereferenced only inside the visitor, which runs only if
    // ModifySkEffect's own lookup of the same skill succeeds.
    ActorTemplateData::Skill* found = FindSkill(skill);
    return ModifySkEffect(skill, index, [&](Effect& old) {
        std::unique_ptr<Effect> effect = NewEffectRecord(fileName);
        // Must be read before the assignment below, which replaces the record that old refers to.
        effect->Times = old.Times;
        releaseSkillRecords();
        found->Effects[static_cast<std::size_t>(index)] = std::move(effect);
    });
}

bool ActorEditable::RemoveSkEffect(const String& skill, std::int32_t index)
{
    ActorTemplateData::Skill* found = FindSkill(skill);
    return ModifySkEffect(skill, index, [&](Effect&) {
        releaseSkillRecords();
        // Later effects move down one place: after removing index 1 of four, the former 2 and 3
        // are 1 and 2, so indices a caller kept must be adjusted.
        found->Effects.erase(found->Effects.begin() + index);
    });
}

String ActorEditable::GetSkEffectProperties(const String& skill, std::int32_t index)
{
    return readProperties([&](JsonWriter& writer) {
        return ModifySkEffect(skill, index, [this, &writer](Effect& effect) {
            writePlacement(writer, effect, GetEffectLength(effect.FileName));
            // In seconds, unlike "length" in the same object: a begin time set as 1500 reads about
            // 1.5, while a length of 1.5 seconds reads 1500.
            writeNumber(writer, "begin_time", effect.BeginTime);
            writeNumber(writer, "time_scale", effect.TimeScale);
            writeInteger(writer, "loop", effect.Times);
            writeNumber(writer, "alpha", effect.Alpha);
            writeNumber(writer, "cycle_time", effect.CycleTime);
            writeFlag(writer, "follow_actor", effect.FollowActor);
            writeFlag(writer, "persist", effect.Persist);
            writeFlag(writer, "slowdown_Valuable", effect.isSlowdownValuable);
        });
    });
}

// T is deduced from both the member pointer and the value, so the two types must match exactly; an
// integer passed for a float field doesn't compile.
template <typename T>
bool ActorEditable::setSkEffectField(const String& skill, std::int32_t index, T Effect::*field, T value)
{
    return ModifySkEffect(skill, index, [field, &value](Effect& effect) { effect.*field = value; });
}

// The setters, one line each over the field they store; none checks its value.
using I = std::int32_t;
bool ActorEditable::SetSkEffectBindPart(const String& skill, I index, const String& socket)
{
    return setSkEffectField(skill, index, &Effect::SocketName, socket);
}
bool ActorEditable::SetSkEffectPosition(const String& skill, I index, float x, float y, float z)
{
    return setSkEffectField(skill, index, &Effect::Position, Vector3(x, y, z));
}
bool ActorEditable::SetSkEffectRotation(const String& skill, I index, float pitch, float yaw, float roll)
{
    // Three fields change together, so this visits the record directly instead of using the
    // one-field helper.
    return ModifySkEffect(skill, index, [=](Effect& effect) {
        effect.Pitch = pitch;
        effect.Yaw = yaw;
        effect.Roll = roll;
    });
}
bool ActorEditable::SetSkEffectScale(const String& skill, I index, float scale)
{
    return setSkEffectField(skill, index, &Effect::Scale, scale);
}
// The unsigned milliseconds times the float 0.001: 1500 reads back as 1.5000001192092896.
bool ActorEditable::SetSkEffectBeginTime(const String& skill, I index, I ms)
{
    // A negative count wraps to a huge one instead of being refused: -1 is stored as about
    // 4294967.5 seconds.
    return setSkEffectField(skill, index, &Effect::BeginTime, static_cast<float>(static_cast<std::uint32_t>(ms)) * 0.001f);
}
bool ActorEditable::SetSkEffectTimeScale(const String& skill, I index, float scale)
{
    // A NaN or infinity is stored as given and then appears as null in the property read-out.
    return setSkEffectField(skill, index, &Effect::TimeScale, scale);
}
bool ActorEditable::SetSkEffectLoop(const String& skill, I index, I loops)
{
    // This is the one value that ChangeSkEffect carries over to the replacement record.
    return setSkEffectField(skill, index, &Effect::Times, loops);
}
bool ActorEditable::SetSkEffectAlpha(const String& skill, I index, float alpha)
{
    return setSkEffectField(skill, index, &Effect::Alpha, alpha);
}
bool ActorEditable::SetSkEffectCycleTime(const String& skill, I index, float cycle)
{
    // Stored without the 0.001 factor used for the begin time, so 1500 stays 1500.
    return setSkEffectField(skill, index, &Effect::CycleTime, cycle);
}
bool ActorEditable::SetSkEffectFollowActor(const String& skill, I index, bool on)
{
    return setSkEffectField(skill, index, &Effect::FollowActor, on);
}
bool ActorEditable::SetSkEffectPersist(const String& skill, I index, bool on)
{
    return setSkEffectField(skill, index, &Effect::Persist, on);
}
bool ActorEditable::SetSkEffectSlowdownValuable(const String& skill, I index, bool on)
{
    return setSkEffectField(skill, index, &Effect::isSlowdownValuable, on);
}
}
