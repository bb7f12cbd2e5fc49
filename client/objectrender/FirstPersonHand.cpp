/*
 * Places and colours what the first-person player sees in the hand, and what any entity holds,
 * then passes the result on to be drawn. updateSwingTimer must run first in a frame: it writes the
 * time and length in HandHolder that swingProgress turns into a fraction d. From d, the entity's
 * actions and the held model's kind, a chain of matrix steps or a keyframe track gives the pose.
 * The bare hand goes to a HandBody made on first use, held items go through draw to the model's
 * own render. Tracks are kept by name between frames, while the entity's state lives in the
 * holder.
 */
#include "client/objectrender/FirstPersonHand.h"

#include "client/objectrender/MatItem.h"
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/ObjectModel.h"
#include "engine/actor/ActorObject.h"
#include "engine/log/Log.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
// Defined in FirstPersonHandBody.cpp, which keeps the engine's mesh, texture and node headers out
// of this file.
std::unique_ptr<HandBody> makeEngineHandBody();

namespace
{
constexpr float Deg = FirstPersonHand::RadiansPerDegree;
constexpr std::int32_t FirstPersonView = ModelManager::FirstPersonView;
constexpr std::int32_t ThirdPersonView = 3;
// The held model kinds.
constexpr std::int32_t BlockModelKind = 0;
constexpr std::int32_t PictureModelKind = 1;
constexpr std::int32_t MeshModelKind = 2;

// Each step below replaces M by X x M: the last step written is the first applied to the model.
// T(x, y, z): row 3 gains x, y and z times rows 0, 1 and 2.
void translate(ZEPH::Matrix4& m, float x, float y, float z)
{
    // The offset passes through the axes already in M, so earlier turns and scales act on it:
    // after scale(m, 0.4f) a step of 1 along x moves the model by 0.4.
    for (int c = 0; c < 4; ++c)
        m.m[12 + c] += x * m.m[c] + y * m.m[4 + c] + z * m.m[8 + c];
}

void translate(ZEPH::Matrix4& m, const ZEPH::Vector3& t) { translate(m, t.x, t.y, t.z); }

void scale(ZEPH::Matrix4& m, float k)
{
    // Only the three axis rows are scaled. The translation row stays, so the model shrinks or
    // grows about the point reached so far, and later translate steps are scaled with it.
    for (int i = 0; i < 12; ++i)
        m.m[i] *= k;
}

// Straight onto the translation, not through the chain.
void addTranslation(ZEPH::Matrix4& m, float x, float y, float z)
{
    // Turns and scales already in M leave these amounts unchanged: after a scale of 1.8, adding
    // 0.1 still moves the model by 0.1.
    m.m[12] += x;
    m.m[13] += y;
    m.m[14] += z;
}

void yawPitchRoll(ZEPH::Matrix4& m, float yaw, float pitch, float roll)
{
    ZEPH::Matrix4 r;
    r.makeRotationYawPitchRoll(yaw, pitch, roll);
    m.preMultiply(r);
}

float sinDeg(float degrees) { return std::sin(degrees * Deg); }

// The scalar part comes first. The axis must have length 1, or the result is not a unit
// quaternion.
ZEPH::Quaternion aboutAxis(float degrees, float x, float y, float z)
{
    const float half = degrees * Deg * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), x * s, y * s, z * s};
}

// The second order of the track's angles: (qX(r1) qY(r2)) qZ(r0).
ZEPH::Quaternion newRotation(const ZEPH::Vector3& r)
{
    return (aboutAxis(r.y, 1.0f, 0.0f, 0.0f) * aboutAxis(r.z, 0.0f, 1.0f, 0.0f)) * aboutAxis(r.x, 0.0f, 0.0f, 1.0f);
}

ZEPH::Quaternion oldRotation(const ZEPH::Vector3& r)
{
    return aboutAxis(r.y, 0.0f, 1.0f, 0.0f) * aboutAxis(r.x, 1.0f, 0.0f, 0.0f) * aboutAxis(r.z, 0.0f, 0.0f, 1.0f);
}

// The swing that both the hand and the held item start from.
void swingOffset(ZEPH::Matrix4& m, float d)
{
    // d runs from 0 to 1. All three sines are 0 at both ends, so the swing leaves the rest
    // position and returns to it. The root moves the sideways peak forward: at d = 0.25 root is
    // 0.5, which gives x = -0.4, y = 0 and z about -0.14.
    const float root = std::sqrt(d);
    addTranslation(m, sinDeg(root * 180.0f) * -0.4f, sinDeg(root * 360.0f) * 0.2f, sinDeg(d * 180.0f) * -0.2f);
    translate(m, 0.56f, -0.52f, -0.72f);
}

// The record's offset, scale and rotations (radians), in that order.
void recordSteps(ZEPH::Matrix4& m, const MatItem& r)
{
    translate(m, r.offset);
    scale(m, r.scale);
    m.rotateX(r.rotationX);
    m.rotateY(r.rotationY);
    m.rotateZ(r.rotationZ);
}

void firstPersonMeshSteps(ZEPH::Matrix4& m, const MatItem& r)
{
    // These fixed steps come before the record's, so the record's offset is measured in the mesh's
    // turned axes and in units 1.8 times as large.
    translate(m, -1.1f, 0.7f, 0.2f);
    scale(m, 1.8f);
    m.rotateX(-90.0f * Deg);
    m.rotateZ(50.0f * Deg);
    recordSteps(m, r);
}

const MatItem* recordOf(std::int32_t modelId, std::int32_t view)
{
    const ModelManager* models = ModelManager::Instance();
    return models != nullptr ? models->getMatItem(modelId, view) : nullptr;
}

// The record, or the kind's defaults where none is kept.
MatItem recordOr(const MatItem* record, const ZEPH::Vector3& offset, float scaleValue)
{
    // A record is taken whole and never mixed with the defaults. The defaults fill in offset and
    // scale only, so callers whose kind also has default rotations test the record pointer again.
    if (record != nullptr)
        return *record;
    MatItem defaults;
    defaults.offset = offset;
    defaults.scale = scaleValue;
    return defaults;
}

float alphaOf(const ZEPH::ActorObject* actor) { return actor != nullptr ? actor->m_fAlpha : 1.0f; }

// What a missing reader or a name the file lacks leaves: no keys, zeros.
class EmptyTrack final : public HandAnimationTrack
{
public:
    float getDuration() const override { return 0.0f; }
    bool isNewRotate() const override { return false; }
    HandAnimationKey sample(float /*time*/) const override { return {}; }
};

void placeBlock(ZEPH::Matrix4& m, float /*swingLength*/, float /*swingTime*/, float /*partialTick*/)
{
    translate(m, -0.5f, 0.2f, 0.0f);
}

void drink(ZEPH::Matrix4& m, float swingLength, float swingTime, float partialTick)
{
    // Keeps the division below away from a length of 0, and also turns back a negative length or
    // NaN.
    if (!(swingLength > 0.0f))
        return;
    const float u = swingTime - partialTick + 1.0f;
    const float t = u / swingLength;
    // The high power keeps s close to 1 for most of the range and drops it steeply as t nears 1: t
    // = 0.8 gives about 0.998, t = 0.9 about 0.94 and t = 1 gives 0. All the offsets and angles
    // below grow with s.
    const float s = 1.0f - std::pow(t, 27.0f);
    // A bob of at most 0.1, added straight to the height. The absolute cosine repeats each time u
    // changes by 4: it is 0.1 at u = 4, 0 at u = 2 and 0.1 again at u = 0.
    if (t < 0.8f)
        m.m[13] += 0.1f * std::fabs(std::cos(u * 180.0f / 4.0f * Deg));
    translate(m, 0.6f * s, -0.5f * s, 0.0f);
    m.rotateY(90.0f * s * Deg);
    m.rotateX(10.0f * s * Deg);
    m.rotateZ(30.0f * s * Deg);
}
}

FirstPersonHand::FirstPersonHand(BodyMaker bodyMaker) : m_bodyMaker(std::move(bodyMaker))
{
    // The keys are compared with the upper action's exact name. While one of these actions is
    // current, renderItem holds the common swing at 0 and lets the entry move the item.
    m_actions.emplace("placeBlock", placeBlock);
    m_actions.emplace("drink", drink);
}

FirstPersonHand::~FirstPersonHand() = default;

// One source shared by all hands, returned by reference so that start-up code can assign it. Until
// then it is empty, and drawFishingLine draws no line.
FirstPersonHand::MeshBoxSource& FirstPersonHand::meshBoxSource()
{
    static MeshBoxSource source;
    return source;
}

ZEPH::Color FirstPersonHand::sceneActorBrightness()
{
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    const float* b = scene->lights().actorBrightness;
    return {b[0], b[1], b[2], b[3]};
}

void FirstPersonHand::updateSwingTimer(HandHolder& holder, float frameSeconds)
{
    const ZEPH::String& action = *holder.upperAction;
    float& time = *holder.swingTime;
    float& length = *holder.swingLength;
    // The dirty flag restarts the swing even when the same action is set again. Both the flag and
    // the previous name are written at the end, after this comparison has used them.
    if (action != *holder.prevUpperAction || *holder.upperActionDirty)
    {
        // The skill's length is read only when a swing starts: the same action keeps its length.
        const float seconds = action == "idle" || holder.thirdPersonActor == nullptr
                                  ? 0.0f
                                  : static_cast<float>(holder.thirdPersonActor->GetSkillTimeLength(action)) * 0.001f;
        // The skill length arrives in milliseconds: 400 becomes 0.4 in both fields, so the
        // progress begins at 0. For "idle", or without an actor, both become 0, which means no
        // swing.
        time = seconds;
        length = seconds;
    }
    else if (time > 0.0f)
    {
        // With a length of 0.4, a frame of 0.1 s at speed 2 leaves 0.2, which is half the swing. A
        // step can carry the time below 0. The length then stays, and swingProgress answers 1
        // until the next restart.
        time -= frameSeconds * holder.upperActionSpeed;
        if (time == 0.0f)
            length = 0.0f;
    }
    *holder.prevUpperAction = action;
    *holder.upperActionDirty = false;
}

float FirstPersonHand::swingProgress(const HandHolder& holder)
{
    const float length = *holder.swingLength;
    // A length of 0 marks "no swing" and must be caught before the division below.
    if (length == 0.0f)
        return 0.0f;
    const ModelManager* models = ModelManager::Instance();
    if (models != nullptr && !models->getSwing(holder.heldModelId))
        return 0.0f;
    // The time counts down while the progress counts up: 0.125 left of 0.5 gives f = 0.25 and a
    // progress of 0.75. At 0 or below the answer is 1, where the sines of the swing are back at
    // rest.
    const float f = *holder.swingTime / length;
    // A swing that grows (a negative action speed from a script) stays at its start.
    return f > 0.0f ? std::max(1.0f - f, 0.0f) : 1.0f;
}

std::uint32_t FirstPersonHand::heldColour(const HandHolder& holder, float actorAlpha, bool& notWhite)
{
    const ZEPH::Color& c = holder.holdStrength;
    // Judged from the hold colour alone, before brightness is applied, so a white item in dim
    // light still counts as white.
    notWhite = c.getAsARGB() != 0xFFFFFFFFu;
    // The hold colour's alpha and the actor's alpha count only while the holder is hidden: 1.0
    // times an actor alpha of 0.4 gives 0.4. Otherwise the item starts from 1 and only the
    // brightness alpha scales it.
    const float alpha = holder.hideHolder ? c.a * actorAlpha : 1.0f;
    const ZEPH::Color& b = holder.actorBrightness;
    return ZEPH::Color(c.r * b.r, c.g * b.g, c.b * b.b, alpha * b.a).getAsARGB();
}

const char* FirstPersonHand::animationName(bool holdsItem, const ZEPH::String& upperAction,
                                           const ZEPH::String& baseAction)
{
    if (holdsItem)
    {
        static const std::pair<const char*, const char*> itemAnimations[] = {{"pistol_shoot", "PistolShoot"},
                                                                             {"pistol_reload", "PistolReload"},
                                                                             {"aim2", "PullBow"},
                                                                             {"eat", "Eat"},
                                                                             {"throw2", "Throw"}};
        // An action outside this table gives the empty name. track then returns null, and
        // renderItem falls back to the computed swing.
        for (const auto& [action, animation] : itemAnimations)
            if (upperAction == action)
                return animation;
        return "";
    }
    // The one bare-hand action without a track, so renderEmptyHand computes its pose from the
    // swing progress.
    if (upperAction == "attack7")
        return "";
    return baseAction == "walk" ? "Walk" : "EmptyHand";
}

const FirstPersonHand::ActionTransform* FirstPersonHand::findAction(const ZEPH::String& action) const
{
    const auto found = m_actions.find(action);
    // An entry holding an empty function counts as no entry, so callers may invoke the result
    // without testing it again.
    return found != m_actions.end() && found->second ? &found->second : nullptr;
}

const HandAnimationTrack* FirstPersonHand::track(const ZEPH::String& name)
{
    // Null is returned for the empty name only, and callers read it as "compute the pose from the
    // swing". Every other name yields a track.
    if (name.empty())
        return nullptr;
    auto found = m_tracks.find(name);
    if (found == m_tracks.end())
    {
        std::unique_ptr<HandAnimationTrack> made;
        if (const HandAnimationTrack::Maker& maker = HandAnimationTrack::maker())
            made = maker(AnimationFileName, name);
        else
            ZEPH_LOG_ERROR("No reader of %s for the hand animation [%s].", AnimationFileName, name.c_str());
        if (made == nullptr)
            made = std::make_unique<EmptyTrack>();
        found = m_tracks.emplace(name, std::move(made)).first;
    }
    return found->second.get();
}

void FirstPersonHand::renderFirstPersonHand(HandHolder& holder, float partialTick)
{
    if (holder.dead)
        return;
    const float d = swingProgress(holder);
    if (holder.heldModel != nullptr)
        renderItem(holder, d, partialTick);
    else
        renderEmptyHand(holder, d);
}

void FirstPersonHand::renderEmptyHand(HandHolder& holder, float d)
{
    // A maker that returns null leaves m_body empty and is asked again at the next draw.
    if (m_body == nullptr)
        m_body = m_bodyMaker ? m_bodyMaker() : makeEngineHandBody();
    // While the body is still loading the hand is left out of this frame. Nothing below may run
    // before prepare has answered true, because the engine body then has no node or entity yet.
    if (m_body == nullptr || !m_body->prepare())
        return;
    const HandAnimationTrack* animation = track(animationName(false, *holder.upperAction, *holder.baseAction));
    if (animation == nullptr)
    {
        ZEPH::Matrix4 m;
        swingOffset(m, d);
        m.rotateY(-50.0f * Deg);
        translate(m, 0.4f, -0.1f, 0.2f);
        scale(m, 1.5f);
        m.rotateX(-10.0f * Deg);
        m.rotateZ(50.0f * Deg);
        m_body->setWorldMatrix(m);
    }
    else
    {
        // The swing progress is stretched over the track: d = 0.5 on a track lasting 0.8 samples
        // it at 0.4.
        const HandAnimationKey key = animation->sample(d * animation->getDuration());
        m_body->setLocal(key.translate, animation->isNewRotate() ? newRotation(key.rotate) : oldRotation(key.rotate));
    }
    // Without an actor the body keeps the colour it was last given.
    if (holder.thirdPersonActor != nullptr)
        m_body->setColour(holder.thirdPersonActor->m_color);
    m_body->submit();
}

void FirstPersonHand::renderItem(HandHolder& holder, float d, float partialTick)
{
    // An action with its own transform replaces the common swing. With d at 0, the steps below and
    // any keyframe track hold their starting pose.
    const ActionTransform* action = findAction(*holder.upperAction);
    if (action != nullptr)
        d = 0.0f;
    const HandAnimationTrack* animation = track(animationName(true, *holder.upperAction, *holder.baseAction));
    const std::int32_t kind = holder.heldModel->getRenderType();
    const MatItem* record = recordOf(holder.heldModelId, FirstPersonView);
    ZEPH::Matrix4 m;
    if (animation == nullptr)
    {
        swingOffset(m, d);
        m.rotateY(45.0f * Deg);
        const float root = std::sqrt(d);
        // The squared d makes the yaw peak late, near d = 0.71, while the root makes pitch and
        // roll peak at d = 0.25. There the angles are about -4, -80 and -20 degrees.
        yawPitchRoll(m, sinDeg(d * d * 180.0f) * -20.0f * Deg, sinDeg(root * 180.0f) * -80.0f * Deg,
                     sinDeg(root * 180.0f) * -20.0f * Deg);
        // Everything after this is in units of 0.4, including the offsets: the picture default of
        // 0.63 moves the item by about 0.25.
        scale(m, 0.4f);
        if (kind == MeshModelKind)
            firstPersonMeshSteps(m, recordOr(record, {0.0f, 0.0f, 0.0f}, 1.0f));
        else if (kind == BlockModelKind)
            recordSteps(m, recordOr(record, {0.0f, -0.5f, 0.0f}, 1.0f));
        else if (kind == PictureModelKind)
        {
            const MatItem r = recordOr(record, {-0.2f, -0.1f, 0.63f}, 1.5f);
            translate(m, r.offset);
            scale(m, r.scale);
            // A record's rotation is used even when it is 0. The fixed angles apply only when
            // there is no record at all.
            m.rotateX(record != nullptr ? r.rotationX : 180.0f * Deg);
            m.rotateY(record != nullptr ? r.rotationY : -54.0f * Deg);
            m.rotateZ(record != nullptr ? r.rotationZ : 216.0f * Deg);
        }
    }
    else
    {
        // With a keyframe track only the mesh kind uses its record. The other kinds are placed by
        // the key alone.
        if (kind == MeshModelKind)
            firstPersonMeshSteps(m, recordOr(record, {0.0f, 0.0f, 0.0f}, 1.0f));
        const HandAnimationKey key = animation->sample(d * animation->getDuration());
        // Added directly, so the 1.8 scale of the mesh steps does not stretch the key's
        // translation. The key's rotation follows as the last step and thus turns the model first,
        // about its own origin.
        addTranslation(m, key.translate.x, key.translate.y, key.translate.z);
        if (animation->isNewRotate())
        {
            ZEPH::Matrix4 r;
            r.fromQuaternion(newRotation(key.rotate));
            m.preMultiply(r);
        }
        else
            yawPitchRoll(m, key.rotate.x * Deg, key.rotate.y * Deg, key.rotate.z * Deg);
    }
    // Runs only while swing time is left. Being the last step, its turns act on the model before
    // all the others.
    if (action != nullptr && *holder.swingTime > 0.0f)
        (*action)(m, *holder.swingLength, *holder.swingTime, partialTick);
    draw(holder, m, alphaOf(holder.thirdPersonActor), true);
}

void FirstPersonHand::renderHeldItem(HandHolder& holder, const ZEPH::Matrix4& socket, float /*partialTick*/)
{
    if (holder.heldModel == nullptr)
        return;
    const MatItem* record = recordOf(holder.heldModelId, ThirdPersonView);
    ZEPH::Matrix4 m = socket;
    switch (holder.heldModel->getRenderType())
    {
    case MeshModelKind:
        // The line starts from the bare socket, so the record's offset, scale and rotations do not
        // move its upper end.
        drawFishingLine(holder, socket);
        recordSteps(m, recordOr(record, {0.0f, 0.0f, 0.0f}, 1.0f));
        break;
    case BlockModelKind:
    {
        const MatItem r = recordOr(record, {0.0f, 0.0f, 0.0f}, 1.0f);
        translate(m, 0.27f, -0.2f, 0.15f);
        m.rotateX(-20.0f * Deg);
        m.rotateX(r.rotationX);
        m.rotateY(45.0f * Deg);
        m.rotateY(r.rotationY);
        m.rotateZ(r.rotationZ);
        // The offset comes after the scale and shrinks with it: with a record scale of 1, an
        // offset of 1 moves the block by 0.375. The picture kind below takes its offset first, at
        // full size.
        scale(m, 0.375f * r.scale);
        translate(m, r.offset);
        break;
    }
    case PictureModelKind:
    {
        const MatItem r = recordOr(record, {-0.17f, 0.0f, 0.1f}, 0.5625f);
        translate(m, r.offset);
        scale(m, r.scale);
        m.rotateX(record != nullptr ? r.rotationX : 90.0f * Deg);
        m.rotateY(record != nullptr ? r.rotationY : 180.0f * Deg);
        m.rotateZ(record != nullptr ? r.rotationZ : 45.0f * Deg);
        break;
    }
    default:
        break;
    }
    // Applied to each kind, including those without a case above, and subject to the turns and
    // scales already in m.
    translate(m, holder.handItemRenderOffset);
    draw(holder, m, alphaOf(holder.currentActor), false);
}

void FirstPersonHand::renderFirstPersonHeldItem(HandHolder& holder, const ZEPH::Matrix4& socket,
                                                float /*partialTick*/)
{
    if (holder.heldModel == nullptr)
        return;
    // Takes the first-person record although the item hangs on a socket, and uses the same neutral
    // defaults for each kind.
    const MatItem r = recordOr(recordOf(holder.heldModelId, FirstPersonView), {0.0f, 0.0f, 0.0f}, 1.0f);
    ZEPH::Matrix4 m = socket;
    // Each kind turns by its own fixed angles, the record's angle after each one.
    const auto turns = [&m, &r](float x, float y, float z)
    {
        // Two turns about the same axis in a row simply add up, so the record's angle is a
        // correction to the fixed one.
        m.rotateX(x * Deg);
        m.rotateX(r.rotationX);
        m.rotateY(y * Deg);
        m.rotateY(r.rotationY);
        m.rotateZ(z * Deg);
        m.rotateZ(r.rotationZ);
    };
    switch (holder.heldModel->getRenderType())
    {
    case MeshModelKind:
        drawFishingLine(holder, socket);
        turns(40.0f, -30.0f, 200.0f);
        scale(m, r.scale);
        translate(m, 0.15f, -0.4f, -0.45f);
        translate(m, r.offset);
        break;
    case BlockModelKind:
        turns(-90.0f, -30.0f, -60.0f);
        scale(m, 0.375f * r.scale);
        translate(m, r.offset);
        break;
    case PictureModelKind:
        turns(135.0f, 0.0f, 75.0f);
        // The fixed and the recorded offsets are both scaled: a record scale of 2 gives 1.5, so
        // the 0.1 along x moves the item by 0.15.
        scale(m, 0.75f * r.scale);
        translate(m, 0.1f, -0.3f, -0.1f);
        translate(m, r.offset);
        break;
    default:
        break;
    }
    draw(holder, m, alphaOf(holder.currentActor), false);
}

void FirstPersonHand::drawFishingLine(const HandHolder& holder, const ZEPH::Matrix4& socket) const
{
    const ZEPH::Vector3& hook = holder.fishingHookPos;
    // INVALID is the holder's default and stands for "no hook", so entities that are not fishing
    // stop here.
    if (holder.addLine == nullptr || hook == ZEPH::Vector3::INVALID)
        return;
    ZEPH::Box box;
    const MeshBoxSource& boxes = meshBoxSource();
    if (!boxes || !boxes(*holder.heldModel, box) || !box.isValid)
        return;
    // The middle of the box in x and y at its greatest z: corners (-1, -1, 0) and (1, 1, 4) give
    // (0, 0, 4). The socket then carries this point into the space of the hook.
    const ZEPH::Vector3 top((box.vMin.x + box.vMax.x) * 0.5f, (box.vMin.y + box.vMax.y) * 0.5f, box.vMax.z);
    holder.addLine(socket.transformAffine(top), hook, 0xFFFFFFFFu);
}

void FirstPersonHand::draw(const HandHolder& holder, const ZEPH::Matrix4& m, float actorAlpha, bool firstPerson) const
{
    bool notWhite = false;
    const std::uint32_t colour = heldColour(holder, actorAlpha, notWhite);
    const ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::Camera* camera = scene != nullptr ? scene->getMainCamera() : nullptr;
    holder.heldModel->render(colour, m, camera, firstPerson, notWhite, false);
}
}
