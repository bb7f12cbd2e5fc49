/*
 * Holds the light state of the scene, the actors and the UI actors, and the ways it changes:
 * direct setters, key frames over the day and a timed blend between two fixed looks. Virtual
 * lights are records kept by id; slots name the open ids, and the active lights are copies of
 * those records, so a changed record shows after a slot refresh. Scene-wide colour setters also
 * write the actor set, so actor values must be set after them to last. Records and open ids made
 * by a script carry a memory charge, by which they are found and removed with its Lua state.
 */
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace ZEPH
{
namespace
{
// At or below this length a direction is stored undivided, so a zero vector stays zero and no
// division by zero happens.
constexpr float kShortestLightDirection = 1e-8f;
// The least quadratic attenuation that a radius can give.
constexpr float kQuadraticFloor = 0.000007f;
// Pi / 180.
constexpr float kDegreesToRadians = 0.01745329f;
// The length of a switch blend in frames, as updateLightLerp() counts them.
constexpr std::uint32_t kLerpFrames = 200;

// Scales the direction to unit length and sets the fourth component to 1: (3, 4, 0) has length 5
// and is stored as (0.6, 0.8, 0, 1).
void storeLightDirection(float x, float y, float z, float direction[4])
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length > kShortestLightDirection)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    direction[0] = x;
    direction[1] = y;
    direction[2] = z;
    direction[3] = 1.0f;
}

// (d, 1) and its mirror about the vertical axis: 2 (d . up) up - d.
void storeDirectionAndMirror(float x, float y, float z, float direction[4], float mirror[4])
{
    storeLightDirection(x, y, z, direction);
    // The mirror is taken from the normalised result, not from the arguments: (0.6, 0.8, 0) gives
    // (-0.6, 0.8, 0). Height is kept, and x and z turn round.
    mirror[0] = -direction[0];
    mirror[1] = direction[1];
    mirror[2] = -direction[2];
    mirror[3] = 1.0f;
}

void copyLightColor(float to[4], const float from[4]) { std::memcpy(to, from, 4 * sizeof(float)); }

// Key frames carry three components, so alpha is set to 1 here; the offset goes to the colour
// alone.
void setLightRgb(float to[4], const float rgb[3], float offset)
{
    to[0] = rgb[0] + offset;
    to[1] = rgb[1] + offset;
    to[2] = rgb[2] + offset;
    to[3] = 1.0f;
}

// Actors are drawn with 0.2 more brightness than the colour given: 0.5 becomes 0.7. The sum is not
// clamped, so 1.0 becomes 1.2, and alpha is passed on as it is.
void brightenedByActorOffset(float to[4], const float from[4])
{
    to[0] = from[0] + 0.2f;
    to[1] = from[1] + 0.2f;
    to[2] = from[2] + 0.2f;
    to[3] = from[3];
}

void storePosition(float to[4], const Vector3& position)
{
    to[0] = position.x;
    to[1] = position.y;
    to[2] = position.z;
    to[3] = 1.0f;
}

// Picks the linear attenuation for a radius from a table of steps; a larger radius gets a smaller
// factor. The bounds are exclusive: 50 is not above 50 and falls to the 32 step, giving 0.09,
// while 7 and less give 0.7.
float linearOfRadius(float r)
{
    struct Step
    {
        float above;
        float linear;
    };
    // The steps must stay in descending order, because the first bound below the radius wins.
    static constexpr Step kSteps[] = {{200.0f, 0.014f}, {160.0f, 0.022f}, {100.0f, 0.027f}, {65.0f, 0.045f},
                                      {50.0f, 0.07f},   {32.0f, 0.09f},   {20.0f, 0.14f},   {13.0f, 0.22f},
                                      {7.0f, 0.35f}};
    for (const Step& step : kSteps)
    {
        if (r > step.above)
            return step.linear;
    }
    return 0.7f;
}

// Derives the attenuation so that the light fades to 1/51 of its unit colour at the radius:
// constant + linear * r + quadratic * r * r equals 51 times the brightest channel there. The
// colour is read at this moment, so it must be set before the radius; a later colour leaves these
// factors as they are.
void attenuateByRadius(SceneManager::PointLight& light, float radius)
{
    light.radius = radius;
    light.constant = 1.0f;
    light.linear = linearOfRadius(radius);
    const float brightest = std::max({light.color[0], light.color[1], light.color[2]});
    // With brightest 0.45 and radius 5, linear is 0.7 and this is (22.95 - 1 - 3.5) / 25 = 0.738.
    const float quadratic = (51.0f * brightest - 1.0f - radius * light.linear) / (radius * radius);
    // A dark colour makes the solution negative: black at radius 5 gives -4.5 / 25 = -0.18. The
    // floor keeps the falloff positive.
    light.quadratic = quadratic > kQuadraticFloor ? quadratic : kQuadraticFloor;
}

// The angle is the full opening of the cone, and the two limits are cosines of half angles, so the
// inner limit is the larger number.
void setConeAngle(SceneManager::SpotLight& light, float degrees)
{
    light.angle = degrees;
    // The inner cone is nine tenths of the outer: 30 degrees give 27, hence cos 13.5 = 0.972 and
    // cos 15 = 0.966. At zero or a negative angle both cones use the angle itself.
    const float inner = 0.9f * degrees > 0.0f ? 0.9f * degrees : degrees;
    light.cutOff = std::cos(inner / 2.0f * kDegreesToRadians);
    light.outerCutOff = std::cos(degrees / 2.0f * kDegreesToRadians);
}

// What the two record setters of a virtual light share: position, colour and attenuation as
// given, over the defaults of a new record (intensity 1, radius 5).
void placeVirtualLight(SceneManager::PointLight& light, const Vector3& position, const float color[4],
                       float constant, float linear, float quadratic)
{
    // Radius and intensity are not written, and the factors are not checked against the radius.
    copyLightColor(light.color, color);
    storePosition(light.position, position);
    light.constant = constant;
    light.linear = linear;
    light.quadratic = quadratic;
}

// A node of a tree or a hash table before its value: its links (a tree's three and its colour, or
// a hash table's next link and its share of the buckets).
constexpr std::size_t NodeLinkBytes = 4 * sizeof(void*);
// What a script's new record holds: its node in the id's map and the kept charge's node.
template <typename Light>
constexpr std::size_t ScriptRecordBytes = NodeLinkBytes + sizeof(std::pair<const std::int32_t, Light>) +
                                          NodeLinkBytes +
                                          sizeof(std::pair<const std::int32_t, LUA_REGISTER::NativeCharge>);
// What a script's newly open id holds: its node in the set and the kept charge's node.
constexpr std::size_t ScriptOpenIdBytes = NodeLinkBytes + sizeof(std::int32_t) + NodeLinkBytes +
                                          sizeof(std::pair<const std::int32_t, LUA_REGISTER::NativeCharge>);

// The entries of charges that count on L's state go, each after erase was told its id.
template <typename Charges, typename Erase>
void eraseChargedOf(lua_State* L, Charges& charges, const Erase& erase)
{
    for (auto entry = charges.begin(); entry != charges.end();)
    {
        if (entry->second.isOf(L))
        {
            // The id lives in the entry, so it is handed to erase before the entry goes;
            // charges.erase then gives the next entry to look at.
            erase(entry->first);
            entry = charges.erase(entry);
        }
        else
            ++entry;
    }
}

template <typename Light>
Light newLightRecord()
{
    Light light;
    // Default fields with an opaque colour; the light forms used by initDefaultLights() and the
    // id-only setter start here.
    light.color[3] = 1.0f;
    return light;
}

// The hour of a world time, 24000 ticks a day, with the sign of the time.
float hourOfWorldTime(std::int64_t worldTime) { return static_cast<float>(worldTime % 24000) * 0.001f; }

// The current and previous key frames of an hour and the blend between them; the current is
// the last one started, or the last of the day before every start.
template <typename KeyFrame>
void pickKeyFrames(const std::vector<KeyFrame>& frames, float hour, std::size_t& previous, std::size_t& current,
                   float& t)
{
    // Frames must be non-empty, or this index wraps, and sorted by start hour, or the last match
    // below is not the latest start. An hour before every start keeps the last frame, which began
    // the day before.
    current = frames.size() - 1;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        if (frames[i].startHour <= hour)
            current = i;
    }
    // The first frame of the day blends from the last one, so the list is a ring.
    previous = current == 0 ? frames.size() - 1 : current - 1;
    const KeyFrame& frame = frames[current];
    // A frame that starts at 18 and lasts 2 hours is at 0.5 at hour 19. One that starts at 23 and
    // lasts 4 is at (1 + 24 - 23) / 4 = 0.5 at hour 1 of the next day.
    t = hour >= frame.startHour ? (hour - frame.startHour) / frame.duration
                                : (hour + 24.0f - frame.startHour) / frame.duration;
    // Once the duration has passed, t stays at 1 and the current frame holds until the next one
    // starts.
    t = std::clamp(t, 0.0f, 1.0f);
}

// t = 0 gives from and t = 1 gives to.
void blendRgb(const float from[3], const float to[3], float t, float out[3])
{
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = from[i] + t * (to[i] - from[i]);
}

// Writes the four colours alone; the caller fills the other fields of out beforehand.
void blendActorColours(const SceneManager::ActorLightKeyFrame& from, const SceneManager::ActorLightKeyFrame& to,
                       float t, SceneManager::ActorLightKeyFrame& out)
{
    blendRgb(from.mainLightColor, to.mainLightColor, t, out.mainLightColor);
    blendRgb(from.subLightColor, to.subLightColor, t, out.subLightColor);
    blendRgb(from.ambientColor, to.ambientColor, t, out.ambientColor);
    blendRgb(from.brightness, to.brightness, t, out.brightness);
}

void logMissingLight() { ZEPH_LOG_ERROR("invalid unordered_map<K, T> key"); }
}

// The sub light has its direction from here: it mirrors the main one and has to move with it.
void SceneManager::setMainLightDir(float x, float y, float z)
{
    storeDirectionAndMirror(x, y, z, m_lights.mainLightDir, m_lights.subLightDir);
}

// Writes the scene and the actor colour together. A separate actor colour must be set after this
// call, or it is overwritten; the specular, sub light and ambient setters work the same way.
void SceneManager::setMainLightColor(const float color[4])
{
    copyLightColor(m_lights.mainLightColor, color);
    copyLightColor(m_lights.actorMainLightColor, color);
}

void SceneManager::setMainLightSpecular(const float color[4])
{
    copyLightColor(m_lights.mainLightSpecular, color);
    copyLightColor(m_lights.actorMainLightSpecular, color);
}

void SceneManager::setSubLightColor(const float color[4])
{
    copyLightColor(m_lights.subLightColor, color);
    copyLightColor(m_lights.actorSubLightColor, color);
}

void SceneManager::setAmbientColor(const float color[4])
{
    copyLightColor(m_lights.ambientColor, color);
    copyLightColor(m_lights.actorAmbientColor, color);
}

// The scene gets the colour as given, the actors the same colour raised by 0.2.
void SceneManager::setBrightness(const float color[4])
{
    copyLightColor(m_lights.brightness, color);
    brightenedByActorOffset(m_lights.actorBrightness, color);
}

// Leaves the scene's colour alone and holds until the next scene-wide setter or key frame writes
// the actor set.
void SceneManager::setActorMainLightColor(const float color[4]) { copyLightColor(m_lights.actorMainLightColor, color); }

void SceneManager::setActorMainLightSpecular(const float color[4])
{
    copyLightColor(m_lights.actorMainLightSpecular, color);
}

void SceneManager::setActorSubLightColor(const float color[4]) { copyLightColor(m_lights.actorSubLightColor, color); }

void SceneManager::setActorAmbientColor(const float color[4]) { copyLightColor(m_lights.actorAmbientColor, color); }

// The offset is added here as well, so callers pass the plain brightness and not one already
// raised.
void SceneManager::setActorBrightness(const float color[4]) { brightenedByActorOffset(m_lights.actorBrightness, color); }

// The UI actors have a light set of their own, which the scene setters and key frames do not
// touch; its sub light mirrors the main one too.
void SceneManager::setUiActorMainLightDir(float x, float y, float z)
{
    storeDirectionAndMirror(x, y, z, m_lights.uiActorMainLightDir, m_lights.uiActorSubLightDir);
}

void SceneManager::setUiActorMainLightColor(const float color[4])
{
    copyLightColor(m_lights.uiActorMainLightColor, color);
}

void SceneManager::setUiActorSubLightColor(float r, float g, float b)
{
    const float color[4] = {r, g, b, 1.0f};
    copyLightColor(m_lights.uiActorSubLightColor, color);
}

void SceneManager::setUiActorAmbientColor(const float color[4]) { copyLightColor(m_lights.uiActorAmbientColor, color); }

// Stored as given, without the 0.2 that the actor set receives.
void SceneManager::setUiActorBrightness(const float color[4]) { copyLightColor(m_lights.uiActorBrightness, color); }

// One colour for both ambient parts; use the two setters that follow to make sky and equator
// differ.
void SceneManager::setAmbientLightColor(const float color[4])
{
    copyLightColor(m_lights.ambientSkyColor, color);
    copyLightColor(m_lights.ambientEquatorColor, color);
}

void SceneManager::setAmbientSkyColor(const float color[4]) { copyLightColor(m_lights.ambientSkyColor, color); }

void SceneManager::setAmbientEquatorColor(const float color[4])
{
    copyLightColor(m_lights.ambientEquatorColor, color);
}

// Normalised like the main light's direction, but with no mirrored partner to update.
void SceneManager::setDirLightDir(float x, float y, float z) { storeLightDirection(x, y, z, m_lights.dirLightDir); }

void SceneManager::setDirLightColor(const float color[4]) { copyLightColor(m_lights.dirLightColor, color); }

// Virtual lights.

SceneManager::PointLight* SceneManager::pointLightOfSlot(std::int32_t index)
{
    // An index outside the slots is refused silently, while a valid slot whose id has no record is
    // logged below.
    if (index < 0 || index >= PointLightSlotCount)
        return nullptr;
    // A slot holds an id, so the light is found in two steps: slot to id, then id to record. The
    // result is the record itself, not the active copy.
    const auto found = m_virtualPointLights.find(m_lights.openPointLightIds[index]);
    if (found == m_virtualPointLights.end())
    {
        logMissingLight();
        return nullptr;
    }
    return &found->second;
}

SceneManager::SpotLight* SceneManager::spotLightOfSlot(std::int32_t index)
{
    // There is a single spot light slot, so 0 is the one valid index.
    if (index != 0)
        return nullptr;
    const auto found = m_virtualSpotLights.find(m_lights.openSpotLightId);
    if (found == m_virtualSpotLights.end())
    {
        logMissingLight();
        return nullptr;
    }
    return &found->second;
}

const SceneManager::PointLight* SceneManager::getPointLight(std::int32_t index) const
{
    // The cast lets the const getter share the lookup, which changes no light.
    return const_cast<SceneManager*>(this)->pointLightOfSlot(index);
}

const SceneManager::SpotLight* SceneManager::getSpotLight(std::int32_t index) const
{
    return const_cast<SceneManager*>(this)->spotLightOfSlot(index);
}

// The slot setters for point lights pass through here. The change is made to the stored record and
// then copied to the active lights, so that other slots open on the same id show it too. False
// means that nothing was changed.
bool SceneManager::changePointSlot(std::int32_t index, const std::function<void(PointLight&)>& change)
{
    PointLight* light = pointLightOfSlot(index);
    if (light == nullptr)
        return false;
    change(*light);
    refreshPointSlots();
    return true;
}

bool SceneManager::changeSpotSlot(std::int32_t index, const std::function<void(SpotLight&)>& change)
{
    SpotLight* light = spotLightOfSlot(index);
    if (light == nullptr)
        return false;
    change(*light);
    refreshSpotSlot();
    return true;
}

// The single area light is kept directly in the light state, with no id or record, so a change
// needs no refresh.
bool SceneManager::changeAreaLight(std::int32_t index, const std::function<void(AreaLight&)>& change)
{
    if (index != 0)
        return false;
    change(m_lights.areaLight);
    return true;
}

bool SceneManager::setPointLightPos(std::int32_t index, const Vector3& position)
{
    return changePointSlot(index, [&](PointLight& light) { storePosition(light.position, position); });
}

bool SceneManager::setPointLightColor(std::int32_t index, const float color[4])
{
    return changePointSlot(index, [&](PointLight& light) { copyLightColor(light.color, color); });
}

bool SceneManager::setPointLightIntensity(std::int32_t index, float intensity)
{
    return changePointSlot(index, [&](PointLight& light) { light.intensity = intensity; });
}

// Replaces constant, linear and quadratic as well, computed from the record's present colour. Set
// the colour first, and set single factors by hand afterwards.
bool SceneManager::setPointLightRadius(std::int32_t index, float radius)
{
    return changePointSlot(index, [&](PointLight& light) { attenuateByRadius(light, radius); });
}

// Overrides one factor and leaves the radius and the other two; the next radius change replaces
// it.
bool SceneManager::setPointLightConstant(std::int32_t index, float value)
{
    return changePointSlot(index, [&](PointLight& light) { light.constant = value; });
}

bool SceneManager::setPointLightLinear(std::int32_t index, float value)
{
    return changePointSlot(index, [&](PointLight& light) { light.linear = value; });
}

bool SceneManager::setPointLightQuadratic(std::int32_t index, float value)
{
    return changePointSlot(index, [&](PointLight& light) { light.quadratic = value; });
}

bool SceneManager::setSpotLightPos(std::int32_t index, const Vector3& position)
{
    return changeSpotSlot(index, [&](SpotLight& light) { storePosition(light.position, position); });
}

// Normalises the direction, as opposed to setVirtualSpotLight(), which stores it as given.
bool SceneManager::setSpotLightDir(std::int32_t index, const Vector3& direction)
{
    return changeSpotSlot(index, [&](SpotLight& light) {
        storeLightDirection(direction.x, direction.y, direction.z, light.direction);
    });
}

bool SceneManager::setSpotLightColor(std::int32_t index, const float color[4])
{
    return changeSpotSlot(index, [&](SpotLight& light) { copyLightColor(light.color, color); });
}

bool SceneManager::setSpotLightIntensity(std::int32_t index, float intensity)
{
    return changeSpotSlot(index, [&](SpotLight& light) { light.intensity = intensity; });
}

bool SceneManager::setSpotLightRadius(std::int32_t index, float radius)
{
    return changeSpotSlot(index, [&](SpotLight& light) { attenuateByRadius(light, radius); });
}

// Sets both cone limits from one angle in degrees and replaces limits that were set singly.
bool SceneManager::setSpotLightAngle(std::int32_t index, float degrees)
{
    return changeSpotSlot(index, [&](SpotLight& light) { setConeAngle(light, degrees); });
}

bool SceneManager::setSpotLightConstant(std::int32_t index, float value)
{
    return changeSpotSlot(index, [&](SpotLight& light) { light.constant = value; });
}

bool SceneManager::setSpotLightLinear(std::int32_t index, float value)
{
    return changeSpotSlot(index, [&](SpotLight& light) { light.linear = value; });
}

bool SceneManager::setSpotLightQuadratic(std::int32_t index, float value)
{
    return changeSpotSlot(index, [&](SpotLight& light) { light.quadratic = value; });
}

// Takes a cosine as setConeAngle() stores it, not an angle; the stored angle does not follow.
bool SceneManager::setSpotLightCutOff(std::int32_t index, float value)
{
    return changeSpotSlot(index, [&](SpotLight& light) { light.cutOff = value; });
}

bool SceneManager::setSpotLightOuterCutOff(std::int32_t index, float value)
{
    return changeSpotSlot(index, [&](SpotLight& light) { light.outerCutOff = value; });
}

// Answers with a copy, and with a default light for an id that has no record. The slot refresh
// relies on this for unused slots, so nothing is logged here.
SceneManager::PointLight SceneManager::getVirtualPointLight(std::int32_t id) const
{
    const auto found = m_virtualPointLights.find(id);
    return found != m_virtualPointLights.end() ? found->second : PointLight();
}

SceneManager::SpotLight SceneManager::getVirtualSpotLight(std::int32_t id) const
{
    const auto found = m_virtualSpotLights.find(id);
    return found != m_virtualSpotLights.end() ? found->second : SpotLight();
}

std::vector<std::int32_t> SceneManager::getVirtualPointLightIDList() const
{
    std::vector<std::int32_t> ids;
    for (const auto& entry : m_virtualPointLights)
        ids.push_back(entry.first);
    return ids;
}

std::vector<std::int32_t> SceneManager::getVirtualSpotLightIDList() const
{
    std::vector<std::int32_t> ids;
    for (const auto& entry : m_virtualSpotLights)
        ids.push_back(entry.first);
    return ids;
}

// Starts the record afresh, dropping what an earlier one of that id held. Negative ids are
// ignored. An open slot keeps its old copy until the next refresh.
void SceneManager::setVirtualPointLight(std::int32_t id)
{
    if (id >= 0)
        m_virtualPointLights[id] = newLightRecord<PointLight>();
}

void SceneManager::setVirtualPointLight(std::int32_t id, const Vector3& position, const float* /*firstColor*/,
                                        const float color[4], const float* /*thirdColor*/, float constant,
                                        float linear, float quadratic)
{
    if (id < 0)
        return;
    // Built from a default light, so replacing a record also resets its intensity and radius.
    PointLight light;
    placeVirtualLight(light, position, color, constant, linear, quadratic);
    m_virtualPointLights[id] = light;
}

void SceneManager::setVirtualSpotLight(std::int32_t id, const Vector3& position, const Vector3& direction,
                                       float cutOff, float outerCutOff, const float* /*firstColor*/,
                                       const float color[4], const float* /*thirdColor*/, float constant,
                                       float linear, float quadratic)
{
    if (id < 0)
        return;
    // The point form's fields, then what only a spot light has: its direction and cone.
    SpotLight light;
    placeVirtualLight(light, position, color, constant, linear, quadratic);
    // The direction is taken over unscaled, so the caller decides its length.
    light.direction[0] = direction.x;
    light.direction[1] = direction.y;
    light.direction[2] = direction.z;
    light.direction[3] = 1.0f;
    light.cutOff = cutOff;
    light.outerCutOff = outerCutOff;
    m_virtualSpotLights[id] = light;
}

// Replaces the whole record, including intensity and radius, which the form with separate values
// leaves at their defaults.
void SceneManager::setVirtualPointLightInfo(std::int32_t id, const PointLight& light)
{
    if (id >= 0)
        m_virtualPointLights[id] = light;
}

void SceneManager::setVirtualSpotLightInfo(std::int32_t id, const SpotLight& light)
{
    if (id >= 0)
        m_virtualSpotLights[id] = light;
}

void SceneManager::setVirtualPointLight(std::int32_t id, const Vector3& position, const Color& /*firstColor*/,
                                        const Color& color, const Color& /*thirdColor*/, float constant,
                                        float linear, float quadratic, LUA_REGISTER::NativeCharge charge)
{
    // The count before and after the call tells a new record from a replaced one.
    const std::size_t before = m_virtualPointLights.size();
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    setVirtualPointLight(id, position, nullptr, rgba, nullptr, constant, linear, quadratic);
    // The setter ignores a negative id, the count then stays the same, and no charge is kept for
    // it.
    keepLightChargeOfNew(m_scriptPointLightCharges, id, before, m_virtualPointLights.size(), std::move(charge));
}

void SceneManager::setVirtualSpotLight(std::int32_t id, const Vector3& position, const Vector3& direction,
                                       float cutOff, float outerCutOff, const Color& /*firstColor*/,
                                       const Color& color, const Color& /*thirdColor*/, float constant,
                                       float linear, float quadratic, LUA_REGISTER::NativeCharge charge)
{
    const std::size_t before = m_virtualSpotLights.size();
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    setVirtualSpotLight(id, position, direction, cutOff, outerCutOff, nullptr, rgba, nullptr, constant, linear,
                        quadratic);
    keepLightChargeOfNew(m_scriptSpotLightCharges, id, before, m_virtualSpotLights.size(), std::move(charge));
}

void SceneManager::keepLightChargeOfNew(ScriptCharges& charges, std::int32_t id, std::size_t countBefore,
                                        std::size_t countAfter, LUA_REGISTER::NativeCharge charge)
{
    // A replaced record adds no memory, so its charge is not kept and ends with this call.
    if (countAfter > countBefore)
        charges.emplace(id, std::move(charge));
}

// The bytes that setting this id would add: zero for a refused id or one that has a record. Ask
// before setting, because afterwards the record exists and the answer is 0.
std::size_t SceneManager::scriptPointLightBytes(std::int32_t id) const
{
    return id < 0 || m_virtualPointLights.count(id) != 0 ? 0 : ScriptRecordBytes<PointLight>;
}

std::size_t SceneManager::scriptSpotLightBytes(std::int32_t id) const
{
    return id < 0 || m_virtualSpotLights.count(id) != 0 ? 0 : ScriptRecordBytes<SpotLight>;
}

void SceneManager::setOpenVirtualPointLightIds(const std::vector<std::int32_t>& ids)
{
    // Ids beyond the slot count are dropped, and slots left over are closed with NoLightId.
    for (std::int32_t i = 0; i < PointLightSlotCount; ++i)
        m_lights.openPointLightIds[i] = i < static_cast<std::int32_t>(ids.size()) ? ids[i] : NoLightId;
    refreshPointSlots();
}

void SceneManager::setOpenVirtualSpotLightIds(const std::vector<std::int32_t>& ids)
{
    // With one slot, the first id counts and the rest are ignored.
    m_lights.openSpotLightId = ids.empty() ? NoLightId : ids.front();
    refreshSpotSlot();
}

void SceneManager::pushVirtualPointLightId(std::int32_t id)
{
    std::int32_t* slots = m_lights.openPointLightIds;
    // Moves the ids down one place, which drops the oldest: with three slots, 4, 5, 6 and a pushed
    // 7 become 5, 6, 7. Copying forwards is correct here because the destination starts before the
    // source.
    std::copy(slots + 1, slots + PointLightSlotCount, slots);
    slots[PointLightSlotCount - 1] = id;
    refreshPointSlots();
}

// Carries record changes made by id, which do not refresh by themselves, over to the active
// lights.
void SceneManager::refreshVirtualLights()
{
    refreshPointSlots();
    refreshSpotSlot();
}

// Replaces the id in slot 0 and leaves the others in place, where pushVirtualPointLightId() would
// shift them.
void SceneManager::setFirstVirtualPointLightId(std::int32_t id)
{
    m_lights.openPointLightIds[0] = id;
    refreshPointSlots();
}

// Copies the records into the active lights anew. A slot whose id has no record gets a default
// light rather than its former content.
void SceneManager::refreshPointSlots()
{
    for (std::int32_t i = 0; i < PointLightSlotCount; ++i)
        m_lights.activePointLights[i] = getVirtualPointLight(m_lights.openPointLightIds[i]);
}

void SceneManager::refreshSpotSlot() { m_lights.activeSpotLight = getVirtualSpotLight(m_lights.openSpotLightId); }

void SceneManager::openVirtualLightIds(std::int32_t set, const std::vector<std::int32_t>& ids)
{
    if (!hasLightIdSet(set))
        return;
    // Adds to what is open already; an id present in the set stays there once.
    m_virtualLightIdSets[set].insert(ids.begin(), ids.end());
}

void SceneManager::openVirtualLightIds(std::int32_t set, const std::vector<std::int32_t>& ids,
                                       LUA_REGISTER::NativeCharge charge)
{
    if (!hasLightIdSet(set))
        return;
    // The script form. An insertion that really adds the id takes one share of the charge; an id
    // already open, or repeated in the list, takes none. This matches the amount that
    // scriptOpenIdBytes() works out beforehand.
    for (std::int32_t id : ids)
        if (m_virtualLightIdSets[set].insert(id).second)
            m_scriptOpenIdCharges[set].emplace(id, charge.split(ScriptOpenIdBytes));
}

std::size_t SceneManager::scriptOpenIdBytes(std::int32_t set, const std::vector<std::int32_t>& ids) const
{
    if (!hasLightIdSet(set))
        return 0;
    // An id given twice is opened once.
    std::vector<std::int32_t> given = ids;
    // std::unique drops equal neighbours alone, so the ids are sorted first. For 5, 3, 5 with 3
    // already open, one id is new and one share is the answer.
    std::sort(given.begin(), given.end());
    given.erase(std::unique(given.begin(), given.end()), given.end());
    const std::set<std::int32_t>& open = m_virtualLightIdSets[set];
    const auto added =
        std::count_if(given.begin(), given.end(), [&open](std::int32_t id) { return open.count(id) == 0; });
    return static_cast<std::size_t>(added) * ScriptOpenIdBytes;
}

void SceneManager::closeVirtualLightIds(std::int32_t set, const std::vector<std::int32_t>& ids)
{
    if (!hasLightIdSet(set))
        return;
    for (std::int32_t id : ids)
    {
        // The id and its charge go together, so that a closed id is no longer counted on a
        // script's state. Erasing an id that is not there does nothing.
        m_virtualLightIdSets[set].erase(id);
        m_scriptOpenIdCharges[set].erase(id);
    }
}

void SceneManager::forgetScriptLightsOf(lua_State* L)
{
    // Goes by the charges, so a record without one, such as the default lights, stays when the
    // script's state goes.
    eraseChargedOf(L, m_scriptPointLightCharges, [this](std::int32_t id) { m_virtualPointLights.erase(id); });
    eraseChargedOf(L, m_scriptSpotLightCharges, [this](std::int32_t id) { m_virtualSpotLights.erase(id); });
    for (std::size_t set = 0; set < m_scriptOpenIdCharges.size(); ++set)
    {
        // The charges and the id sets run in parallel by set number; both are sized in
        // initDefaultLights().
        std::set<std::int32_t>& open = m_virtualLightIdSets[set];
        eraseChargedOf(L, m_scriptOpenIdCharges[set], [&open](std::int32_t id) { open.erase(id); });
    }
    // A slot that showed a removed record shows what its id answers now.
    refreshVirtualLights();
}

// True if at least one set has the id open, whichever it is.
bool SceneManager::containsVirtualLightOpenIds(std::int32_t id) const
{
    return std::any_of(m_virtualLightIdSets.begin(), m_virtualLightIdSets.end(),
                       [id](const std::set<std::int32_t>& ids) { return ids.count(id) != 0; });
}

// A copy, so changing the result does not open or close ids; an unknown set number gives an empty
// one.
std::set<std::int32_t> SceneManager::getVirtualLightIds(std::int32_t set) const
{
    if (!hasLightIdSet(set))
        return {};
    return m_virtualLightIdSets[set];
}

bool SceneManager::setAreaLightPosition(std::int32_t index, const Vector3& position)
{
    return changeAreaLight(index, [&](AreaLight& light) { storePosition(light.position, position); });
}

bool SceneManager::setAreaLightDirection(std::int32_t index, const Vector3& direction)
{
    return changeAreaLight(index, [&](AreaLight& light) {
        storeLightDirection(direction.x, direction.y, direction.z, light.direction);
    });
}

bool SceneManager::setAreaLightColor(std::int32_t index, const float color[4])
{
    return changeAreaLight(index, [&](AreaLight& light) { copyLightColor(light.color, color); });
}

bool SceneManager::setAreaLightIntensity(std::int32_t index, float intensity)
{
    return changeAreaLight(index, [&](AreaLight& light) { light.intensity = intensity; });
}

// Reads the area light's present colour, so the colour comes first here too.
bool SceneManager::setAreaLightRadius(std::int32_t index, float radius)
{
    return changeAreaLight(index, [&](AreaLight& light) { attenuateByRadius(light, radius); });
}

bool SceneManager::setAreaLightAngle(std::int32_t index, float degrees)
{
    return changeAreaLight(index, [&](AreaLight& light) { setConeAngle(light, degrees); });
}

bool SceneManager::setAreaLightSize(std::int32_t index, float width, float height)
{
    return changeAreaLight(index, [&](AreaLight& light) {
        light.size[0] = width;
        light.size[1] = height;
    });
}

// Fills the light state with its starting values. Records come before the slot setters, because
// those fail on a slot whose id has no record.
void SceneManager::initDefaultLights()
{
    for (std::int32_t id = 0; id < PointLightSlotCount; ++id)
    {
        // Slot i is opened on id i, so that at the start slot numbers and ids agree.
        setVirtualPointLight(id);
        m_lights.openPointLightIds[id] = id;
    }
    refreshPointSlots();
    m_virtualSpotLights[0] = newLightRecord<SpotLight>();
    m_lights.openSpotLightId = 0;
    refreshSpotSlot();

    const float ambient[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    setAmbientLightColor(ambient);
    const float dirLightDir[4] = {0.16169043f, 0.8084522f, -0.5659165f, 1.0f};
    // The vector already has unit length and is copied directly; the spot light below reuses it.
    copyLightColor(m_lights.dirLightDir, dirLightDir);
    const float dirLightColor[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    setDirLightColor(dirLightColor);

    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float red[4] = {0.45f, 0.0f, 0.0f, 1.0f};
    setPointLightPos(0, Vector3(161.0f, 21.0f, 139.0f));
    // The colour has to precede the radius: red at 0.45 gives a quadratic factor of 0.738 for
    // radius 5, and a black light would give the floor.
    setPointLightColor(0, red);
    setPointLightRadius(0, 5.0f);

    // Shared by the spot light, where it runs through the slot so that the active copy follows,
    // and the area light, which is changed in place.
    const auto coneOf30 = [](SpotLight& light) { setConeAngle(light, 30.0f); };
    setSpotLightPos(0, Vector3(0.0f, 0.0f, 0.0f));
    changeSpotSlot(0, [&](SpotLight& light) { copyLightColor(light.direction, dirLightDir); });
    setSpotLightColor(0, black);
    setSpotLightRadius(0, 5.0f);
    changeSpotSlot(0, coneOf30);

    AreaLight& area = m_lights.areaLight;
    storePosition(area.position, Vector3(0.0f, 0.0f, 0.0f));
    // A plain write of x, y, z and 1 is enough for a direction that has unit length.
    storePosition(area.direction, Vector3(0.0f, -1.0f, 0.0f));
    copyLightColor(area.color, black);
    attenuateByRadius(area, 5.0f);
    coneOf30(area);
    area.size[0] = 1.0f;
    area.size[1] = 1.0f;

    m_lights.globalRoughness = 0.9f;
    m_lights.globalMetalness = 0.0f;
    m_lights.blinn = 1;
    m_lights.hdr = 1;
    m_lights.reinhard = 0;
    m_lights.exposure = 1.0f;
    m_lights.gamma = 1.0f;
    m_lights.ambientStrength = 1.0f;
    // The set calls use one number to index both vectors, so the two must have the same size.
    m_virtualLightIdSets.resize(VirtualLightIdSetCount);
    m_scriptOpenIdCharges.resize(VirtualLightIdSetCount);
}

// Day-time key frames.

void SceneManager::addLight(const LightKeyFrame& light)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::addLight");
    m_lightKeyFrames.push_back(light);
    // pickKeyFrames() needs the frames in order of start hour. The stable sort keeps frames with
    // equal starts in the order they were added, and the one added last becomes the current frame.
    std::stable_sort(m_lightKeyFrames.begin(), m_lightKeyFrames.end(),
                     [](const LightKeyFrame& a, const LightKeyFrame& b) { return a.startHour < b.startHour; });
}

void SceneManager::addActorLight(const ActorLightKeyFrame& light)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::addActorLight");
    m_actorLightKeyFrames.push_back(light);
    // Sorted like the scene frames, and onActorLightUpdate() also relies on the front frame having
    // the earliest start.
    std::stable_sort(
        m_actorLightKeyFrames.begin(), m_actorLightKeyFrames.end(),
        [](const ActorLightKeyFrame& a, const ActorLightKeyFrame& b) { return a.startHour < b.startHour; });
}

// Writes the scene set and the actor set from one frame, so an actor frame has to be applied after
// it to show. Specular colours are not part of a frame and keep their values.
void SceneManager::applySceneLight(const LightKeyFrame& light)
{
    setMainLightDir(light.mainLightDir[0], light.mainLightDir[1], light.mainLightDir[2]);
    setLightRgb(m_lights.mainLightColor, light.mainLightColor, 0.0f);
    setLightRgb(m_lights.actorMainLightColor, light.mainLightColor, 0.0f);
    setLightRgb(m_lights.subLightColor, light.subLightColor, 0.0f);
    setLightRgb(m_lights.actorSubLightColor, light.subLightColor, 0.0f);
    setLightRgb(m_lights.ambientColor, light.ambientColor, 0.0f);
    setLightRgb(m_lights.actorAmbientColor, light.ambientColor, 0.0f);
    setLightRgb(m_lights.brightness, light.brightness, 0.0f);
    // The same 0.2 that the brightness setters add for actors.
    setLightRgb(m_lights.actorBrightness, light.brightness, 0.2f);
}

// Touches the actor set alone; the directions remain those of the scene.
void SceneManager::applyActorLight(const ActorLightKeyFrame& light)
{
    setLightRgb(m_lights.actorMainLightColor, light.mainLightColor, 0.0f);
    setLightRgb(m_lights.actorSubLightColor, light.subLightColor, 0.0f);
    setLightRgb(m_lights.actorAmbientColor, light.ambientColor, 0.0f);
    setLightRgb(m_lights.actorBrightness, light.brightness, 0.2f);
}

void SceneManager::onLightUpdate(float /*frameStep*/, std::int64_t worldTime)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::onLightUpdate");
    // Without key frames the lights stay as the setters left them.
    if (m_lightKeyFrames.empty())
        return;
    // A single frame has nothing to blend from and applies at any hour; its start and duration are
    // not used.
    if (m_lightKeyFrames.size() == 1)
    {
        applySceneLight(m_lightKeyFrames.front());
        return;
    }
    std::size_t previous = 0;
    std::size_t current = 0;
    float t = 0.0f;
    // The hour comes from the ticks within the day: 30000 leaves 6000, which is hour 6.
    pickKeyFrames(m_lightKeyFrames, hourOfWorldTime(worldTime), previous, current, t);
    const LightKeyFrame& from = m_lightKeyFrames[previous];
    const LightKeyFrame& to = m_lightKeyFrames[current];
    // Starting from the current frame gives the fields that are not blended its values.
    LightKeyFrame blended = to;
    // The blended direction is shorter than a unit vector between two differing ones: halfway from
    // (1, 0, 0) to (0, 1, 0) is (0.5, 0.5, 0). setMainLightDir() brings it back to length 1.
    blendRgb(from.mainLightDir, to.mainLightDir, t, blended.mainLightDir);
    blendRgb(from.mainLightColor, to.mainLightColor, t, blended.mainLightColor);
    blendRgb(from.subLightColor, to.subLightColor, t, blended.subLightColor);
    blendRgb(from.ambientColor, to.ambientColor, t, blended.ambientColor);
    blendRgb(from.brightness, to.brightness, t, blended.brightness);
    applySceneLight(blended);
}

void SceneManager::onActorLightUpdate(float /*frameStep*/, std::int64_t worldTime)
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::SceneManager::onActorLightUpdate");
    if (m_actorLightKeyFrames.empty())
        return;
    // A lone frame applies at any hour, even before its own start, as this test comes ahead of the
    // one on the hour.
    if (m_actorLightKeyFrames.size() == 1)
    {
        applyActorLight(m_actorLightKeyFrames.front());
        return;
    }
    const float hour = hourOfWorldTime(worldTime);
    // Before the first start of the day the actor set stays as it was.
    if (hour < m_actorLightKeyFrames.front().startHour)
        return;
    std::size_t previous = 0;
    std::size_t current = 0;
    float t = 0.0f;
    // The hour has reached the first start, so the current frame is one of today's, while the
    // previous one may still wrap: with starts at 6 and 18, hour 7 blends from the 18 frame to the
    // 6 frame.
    pickKeyFrames(m_actorLightKeyFrames, hour, previous, current, t);
    ActorLightKeyFrame blended = m_actorLightKeyFrames[current];
    blendActorColours(m_actorLightKeyFrames[previous], m_actorLightKeyFrames[current], t, blended);
    applyActorLight(blended);
}

// Blends between two fixed looks over 200 frames after SwitchLerp changes, forwards when it goes
// on and backwards when it goes off. Expects to be called with a running frame number.
void SceneManager::updateLightLerp(std::uint32_t frame)
{
    const bool lerp = m_switches[SwitchLerp];
    // The first call takes the switch as it stands, so a switch already on at the start sets off
    // no blend.
    if (!m_bLerpSeen)
    {
        m_bLerpSeen = true;
        m_bLerpState = lerp;
    }
    // A change during a blend restarts the count from this frame, in the new direction.
    if (lerp != m_bLerpState)
    {
        m_bLerpState = lerp;
        m_bLerpStarted = true;
        m_bLerpForward = lerp;
        m_nLerpStartFrame = frame;
    }
    if (!m_bLerpStarted)
        return;
    // The 64-bit signed cast keeps the difference out of unsigned 32-bit arithmetic. Fifty frames
    // in, g is 0.25 going forwards and 0.75 going backwards.
    float g = static_cast<float>(static_cast<std::int64_t>(frame) - m_nLerpStartFrame) / kLerpFrames;
    if (!m_bLerpForward)
        g = 1.0f - g;
    // After the last frame g leaves the range and nothing more is written, so other setters take
    // hold again. Both ends are included, so frame 200 still writes the final look.
    if (g < 0.0f || g > 1.0f)
        return;
    float direction[4];
    // Runs from (0.518, 0.556, 0.65) at g = 0 to about (0.832, 0.222, 0.509) at g = 1, normalised
    // on the way.
    storeLightDirection(0.518f + 0.314f * g, 0.556f - 0.334f * g, 0.65f - 0.14099997f * g, direction);
    // Goes through the setter so that the mirrored sub light moves as well; dirLightDir then gets
    // the same vector.
    setMainLightDir(direction[0], direction[1], direction[2]);
    copyLightColor(m_lights.dirLightDir, direction);
    // Exposure falls from 1.6 to 1.0, the value that initDefaultLights() sets.
    m_lights.exposure = 1.6f - 0.6f * g;
    // Ambient goes from about (0.72, 0.58, 0.47) to (0.27, 0.29, 0.51).
    const float ambient[4] = {0.7215686f - 0.45490196f * g, 0.5764706f - 0.28235295f * g,
                              0.4745098f + 0.035294145f * g, 1.0f};
    setAmbientLightColor(ambient);
    // The directional colour goes from about (0.94, 0.93, 0.85) to (0.61, 0.22, 0.16).
    const float dirColor[4] = {0.9372549f - 0.32941175f * g, 0.92941177f - 0.70980394f * g,
                               0.8509804f - 0.69411767f * g, 1.0f};
    setDirLightColor(dirColor);
}
}
