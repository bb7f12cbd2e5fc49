/*
 * Draws an immediate-mode ImGui window that edits the engine's live lighting, shadow, bloom, fog
 * and bake values. While a tree node is open, its draw method reads a value from the scene
 * manager, the root or the game settings, passes it through a widget and mostly writes the result
 * straight back, touched or not; light directions are written only once they differ. The engine
 * therefore holds the state, and the window itself keeps little more than combo positions, the fog
 * kind and a few flags. Slot lights in the Lighting node are driven by tables of setters, while
 * the Virtual Lighting node edits whole records by id and then tells the scene which ids are open.
 * Saving and loading go through a file dialog whose answer is handed to LightParamsFile.
 */
#include "client/app/LightingWindow.h"

#include "client/app/LightParamsFile.h"
#include "client/debug/DebugDraw.h"
#include "client/entity/EntityClient.h"
#include "client/world/Quadron.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/util/StringUtil.h"
#include "logic/world/GameSettings.h"
#include "platform/window/Desktop.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace QUADRON
{
namespace
{
using ZEPH::Vector3;

// 180 divided by pi; the next constant is its inverse, cut off slightly below the exact value,
// which directionOfAngles relies on at a pitch of 90.
constexpr float DegreesPerRadian = 57.29577f;
constexpr float RadiansPerDegree = 0.01745329f;
// Half of pi in radians, the upper end of the cut-off sliders.
constexpr float QuarterTurn = 1.5707961f;
constexpr const char* ColourPickerHelp = "Click on the color square to open a color picker.\n"
                                         "Click and hold to use drag and drop.\n"
                                         "Right-click on the color square to show options.\n"
                                         "CTRL+click on individual component to input value.\n";

// ImGui derives a widget's identity from its label, and text from "##" on is part of the identity
// but not displayed. "PointLight 3 " + "Pos" + "##1" shows as "PointLight 3 Pos" yet stays
// distinct from the same label tagged "##0".
std::string labelOf(const std::string& name, const char* word, const std::string& tag = std::string())
{
    return name + word + tag;
}

// The integer switches show as boxes and are written back as 0 or 1.
std::int32_t checkboxOfInteger(const char* label, std::int32_t value)
{
    // Any non-zero value shows as ticked and comes back as 1, so a stored 2 becomes 1 as soon as
    // the box is drawn, even without a click.
    bool on = value != 0;
    ImGui::Checkbox(label, &on);
    return on ? 1 : 0;
}

// The parameter is a copy that ImGui edits in place; the caller stores the result, which equals
// the input when nothing was clicked.
bool checkboxOf(const char* label, bool value)
{
    ImGui::Checkbox(label, &value);
    return value;
}

// The range bounds dragging only: a value already outside it is returned unchanged until the user
// edits it, and a number typed with CTRL+click may also lie outside.
float sliderOf(const std::string& label, float value, float minimum, float maximum, const char* format = "%.3f")
{
    ImGui::SliderFloat(label.c_str(), &value, minimum, maximum, format);
    return value;
}

std::int32_t sliderOfInteger(const char* label, std::int32_t value, std::int32_t minimum, std::int32_t maximum)
{
    // ImGui edits a plain int through a pointer, hence the local copy.
    int shown = value;
    ImGui::SliderInt(label, &shown, minimum, maximum, "%d");
    return shown;
}

// Treats the value as an index into the items. The count must be at least 1, or the clamp below
// has no valid range.
std::int32_t comboOf(const char* label, std::int32_t value, const char* const* items, int count)
{
    // An index outside the list is pulled to the nearest end, and the caller stores that: with 4
    // items, a stored 7 shows and returns item 3.
    int shown = std::clamp(value, 0, count - 1);
    ImGui::Combo(label, &shown, items, count);
    return shown;
}

// A colour editor of three components over an RGBA colour: the alpha stays.
void editColour3(const std::string& label, const float* from, float* to)
{
    // All four floats are copied first because ColorEdit3 writes only the first three; the source
    // alpha thus reaches the target. Both arrays must hold four floats.
    std::copy(from, from + 4, to);
    ImGui::ColorEdit3(label.c_str(), to);
}

Vector3 vectorOf(const float* v) { return Vector3(v[0], v[1], v[2]); }

// Without a game or a player the answer is the origin, so a "dir" button then places its light at
// (0, 5, 0).
Vector3 playerPosition(Quadron* quadron)
{
    if (quadron == nullptr || quadron->player == nullptr)
        return Vector3(0.0f, 0.0f, 0.0f);
    return quadron->player->getPosition();
}

void movePlayerTo(Quadron* quadron, const float* position)
{
    if (quadron != nullptr && quadron->player != nullptr)
        quadron->player->setPosition(vectorOf(position));
}

std::uint32_t colourChannelByte(float channel)
{
    // Adding 0.5 rounds to nearest, since the cast drops the fraction: 0.5 gives 128 and 1.0 gives
    // 255.5, cut to 255. Clamping first keeps the result within one byte, so the shifts in
    // packedRgba cannot overlap.
    return static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Red goes to the highest byte and alpha to the lowest: (1, 0.5, 0, 1) packs to 0xFF8000FF.
std::uint32_t packedRgba(const float* c)
{
    return colourChannelByte(c[0]) << 24 | colourChannelByte(c[1]) << 16 | colourChannelByte(c[2]) << 8 |
           colourChannelByte(c[3]);
}

void drawLightBox(const float* position, const float* colour)
{
    DebugDraw* draw = DebugDraw::Instance();
    if (draw == nullptr)
        return;
    const Vector3 centre = vectorOf(position);
    // Half the edge length, so the marker is a cube of 0.5 units centred on the light.
    const Vector3 half(0.25f, 0.25f, 0.25f);
    draw->drawBox(ZEPH::Box(centre - half, centre + half), packedRgba(colour));
}

// ---- The point, spot and area rows of the Lighting node ----

using SlotFloatSetter = void (*)(ZEPH::SceneManager& scene, std::int32_t index, float value);
using SlotVectorSetter = bool (ZEPH::SceneManager::*)(std::int32_t index, const Vector3& value);
using SlotColourSetter = bool (ZEPH::SceneManager::*)(std::int32_t index, const float color[4]);

// Turns a member setter into a plain function of the SlotFloatSetter type and drops its bool
// result. That lets one table column hold both scene manager setters and the direct writes of
// writeAreaField.
template <bool (ZEPH::SceneManager::*Setter)(std::int32_t, float)>
void callSlotSetter(ZEPH::SceneManager& scene, std::int32_t index, float value)
{
    (scene.*Setter)(index, value);
}

// The area light's terms that the scene manager has no setter for are written directly.
template <typename Owner, float Owner::*Field>
void writeAreaField(ZEPH::SceneManager& scene, std::int32_t, float value)
{
    // There is one area light, so the index is ignored. Owner names the base class that declares
    // the field, because a pointer to an inherited member has the type of that base.
    scene.lights().areaLight.*Field = value;
}

// What one kind of slot light reads and which setters it calls. Direction, angle and cut-off
// setters are null for point lights, the size only the area light has.
struct SlotLightKind
{
    // A printf format that takes the slot index. Its trailing space separates the number from the
    // word that labelOf appends.
    const char* nameFormat;
    const char* buttonFormat;
    // False (with nothing read) when the slot names no stored light.
    bool (*read)(const ZEPH::SceneManager& scene, std::int32_t index, ZEPH::SceneState::AreaLight& light);
    // Must be set for every kind: drawSlotLight calls it without a null check, as it does the
    // colour, intensity, radius and three attenuation setters.
    SlotVectorSetter position;
    SlotVectorSetter direction;
    SlotColourSetter colour;
    SlotFloatSetter intensity;
    SlotFloatSetter radius;
    SlotFloatSetter angle;
    // Upper end of the angle slider; unused when the angle setter is null.
    float maxAngle;
    SlotFloatSetter constant;
    SlotFloatSetter linear;
    SlotFloatSetter quadratic;
    // This pointer decides for both cut-off sliders, so a kind that sets it must set outerCutOff
    // as well.
    SlotFloatSetter cutOff;
    SlotFloatSetter outerCutOff;
    bool hasSize;
    bool hasMoveButton;
};

bool readPointSlot(const ZEPH::SceneManager& scene, std::int32_t index, ZEPH::SceneState::AreaLight& light)
{
    // Goes from slot to id to record. The index must lie within the open point light ids, as no
    // bounds check is made here.
    const auto& list = scene.getVirtualPointLightList();
    const auto found = list.find(scene.lights().openPointLightIds[index]);
    if (found == list.end())
        return false;
    // Assigning through the base reference copies only the point light part; the spot and area
    // members of the caller's object keep what they held.
    static_cast<ZEPH::SceneState::PointLight&>(light) = found->second;
    return true;
}

// The scene keeps a single open spot light id, so the slot index is not used.
bool readSpotSlot(const ZEPH::SceneManager& scene, std::int32_t, ZEPH::SceneState::AreaLight& light)
{
    const auto& list = scene.getVirtualSpotLightList();
    const auto found = list.find(scene.lights().openSpotLightId);
    if (found == list.end())
        return false;
    static_cast<ZEPH::SceneState::SpotLight&>(light) = found->second;
    return true;
}

bool readAreaLight(const ZEPH::SceneManager& scene, std::int32_t, ZEPH::SceneState::AreaLight& light)
{
    // The area light lives in the light block itself and not in a list, so this read cannot fail.
    light = scene.lights().areaLight;
    return true;
}

// The initialisers are positional and must follow the member order of SlotLightKind. The null
// entries hide the direction, angle and cut-off controls.
const SlotLightKind PointSlotKind = {
    "PointLight %d ", "dir%d", &readPointSlot, &ZEPH::SceneManager::setPointLightPos, nullptr,
    &ZEPH::SceneManager::setPointLightColor, &callSlotSetter<&ZEPH::SceneManager::setPointLightIntensity>,
    &callSlotSetter<&ZEPH::SceneManager::setPointLightRadius>, nullptr, 0.0f,
    &callSlotSetter<&ZEPH::SceneManager::setPointLightConstant>, &callSlotSetter<&ZEPH::SceneManager::setPointLightLinear>,
    &callSlotSetter<&ZEPH::SceneManager::setPointLightQuadratic>, nullptr, nullptr, false, true};

const SlotLightKind SpotSlotKind = {
    "SpotLight %d ", "spot%d", &readSpotSlot, &ZEPH::SceneManager::setSpotLightPos, &ZEPH::SceneManager::setSpotLightDir,
    &ZEPH::SceneManager::setSpotLightColor, &callSlotSetter<&ZEPH::SceneManager::setSpotLightIntensity>,
    &callSlotSetter<&ZEPH::SceneManager::setSpotLightRadius>, &callSlotSetter<&ZEPH::SceneManager::setSpotLightAngle>, 179.0f,
    &callSlotSetter<&ZEPH::SceneManager::setSpotLightConstant>, &callSlotSetter<&ZEPH::SceneManager::setSpotLightLinear>,
    &callSlotSetter<&ZEPH::SceneManager::setSpotLightQuadratic>, &callSlotSetter<&ZEPH::SceneManager::setSpotLightCutOff>,
    &callSlotSetter<&ZEPH::SceneManager::setSpotLightOuterCutOff>, false, false};

// The attenuation and cut-off entries write fields of the light block directly, while the others
// go through scene manager setters.
const SlotLightKind AreaLightKind = {
    "AreaLight %d ", "area%d", &readAreaLight, &ZEPH::SceneManager::setAreaLightPosition,
    &ZEPH::SceneManager::setAreaLightDirection, &ZEPH::SceneManager::setAreaLightColor,
    &callSlotSetter<&ZEPH::SceneManager::setAreaLightIntensity>, &callSlotSetter<&ZEPH::SceneManager::setAreaLightRadius>,
    &callSlotSetter<&ZEPH::SceneManager::setAreaLightAngle>, 180.0f,
    &writeAreaField<ZEPH::SceneState::PointLight, &ZEPH::SceneState::PointLight::constant>,
    &writeAreaField<ZEPH::SceneState::PointLight, &ZEPH::SceneState::PointLight::linear>,
    &writeAreaField<ZEPH::SceneState::PointLight, &ZEPH::SceneState::PointLight::quadratic>,
    &writeAreaField<ZEPH::SceneState::SpotLight, &ZEPH::SceneState::SpotLight::cutOff>,
    &writeAreaField<ZEPH::SceneState::SpotLight, &ZEPH::SceneState::SpotLight::outerCutOff>, true, false};

// A slider over one value of the light as it is now (a setter before it may have changed it:
// the radius and angle setters derive the attenuation and the cut-offs), passed to its setter.
void slotSlider(ZEPH::SceneManager& scene, const SlotLightKind& kind, std::int32_t index, const std::string& label,
                float ZEPH::SceneState::AreaLight::*field, float minimum, float maximum, SlotFloatSetter setter)
{
    // Reads the light again for this one slider. The read's result is not checked, because
    // drawSlotLight has already returned if the slot has no light.
    ZEPH::SceneState::AreaLight light;
    kind.read(scene, index, light);
    // The setter runs on each draw with the value shown, whether or not the slider moved.
    setter(scene, index, sliderOf(label, light.*field, minimum, maximum));
}

// Draws one slot's controls in the order of the setter calls. Setters write to the engine and not
// to the local copy, so the light is read again before later values are shown.
void drawSlotLight(ZEPH::SceneManager& scene, const SlotLightKind& kind, std::int32_t index, Quadron* quadron)
{
    const std::string name = ZEPH::StringUtil::Format(kind.nameFormat, index).c_str();
    ZEPH::SceneState::AreaLight light;
    if (!kind.read(scene, index, light))
    {
        // A slot that names no stored light has nothing to show or change.
        ImGui::TextDisabled("%s(no light)", name.c_str());
        return;
    }
    // Moves the player to the light's stored position; the "dir" button further down does the
    // reverse and brings the light to the player.
    if (kind.hasMoveButton && ImGui::Button(ZEPH::StringUtil::Format("move%d", index).c_str()))
        movePlayerTo(quadron, light.position);
    // Edits a copy, so the new position reaches the scene through the setter alone.
    float position[3] = {light.position[0], light.position[1], light.position[2]};
    ImGui::DragFloat3(labelOf(name, "Pos").c_str(), position, 1.0f, 0.0f, 200.0f, "%.1f");
    ImGui::SameLine();
    Vector3 placed = vectorOf(position);
    // A click replaces whatever was dragged in the same frame. The light lands 5 units above the
    // player, so a player at (10, 0, 3) gives (10, 5, 3).
    if (ImGui::Button(ZEPH::StringUtil::Format(kind.buttonFormat, index).c_str()))
        placed = playerPosition(quadron) + Vector3(0.0f, 5.0f, 0.0f);
    (scene.*kind.position)(index, placed);

    // Point lights have no direction setter. For the others the setter is called only on a real
    // change, so an untouched direction is not rewritten from its rounded angles.
    if (kind.direction != nullptr)
    {
        Vector3 direction;
        if (LightingWindow::editLightDirection(name.c_str(), vectorOf(light.direction), direction))
            (scene.*kind.direction)(index, direction);
    }
    // Read again after the position and direction setters, so the colour and its alpha come from
    // the current record.
    kind.read(scene, index, light);
    float colour[4];
    editColour3(labelOf(name, "Color"), light.color, colour);
    (scene.*kind.colour)(index, colour);

    using Area = ZEPH::SceneState::AreaLight;
    slotSlider(scene, kind, index, labelOf(name, "Intensity"), &Area::intensity, 0.0f, 10.0f, kind.intensity);
    slotSlider(scene, kind, index, labelOf(name, "Radius"), &Area::radius, -0.0f, 32.0f, kind.radius);
    if (kind.angle != nullptr)
        slotSlider(scene, kind, index, labelOf(name, "Angle"), &Area::angle, 0.0f, kind.maxAngle, kind.angle);
    slotSlider(scene, kind, index, labelOf(name, "Constant"), &Area::constant, -5.0f, 5.0f, kind.constant);
    slotSlider(scene, kind, index, labelOf(name, "Linear"), &Area::linear, 0.0f, 1.0f, kind.linear);
    slotSlider(scene, kind, index, labelOf(name, "Quadratic"), &Area::quadratic, 0.0f, 1.0f, kind.quadratic);
    if (kind.cutOff != nullptr)
    {
        slotSlider(scene, kind, index, labelOf(name, "CutOff"), &Area::cutOff, 0.0f, QuarterTurn, kind.cutOff);
        slotSlider(scene, kind, index, labelOf(name, "OuterCutOff"), &Area::outerCutOff, 0.0f, QuarterTurn,
                   kind.outerCutOff);
    }
    if (kind.hasSize)
    {
        // The sliders above worked on their own copies, so this one is refreshed before the size
        // is taken from it.
        kind.read(scene, index, light);
        float size[2] = {light.size[0], light.size[1]};
        ImGui::SliderFloat2(labelOf(name, "size").c_str(), size, 0.0f, 10.0f, "%.3f");
        scene.setAreaLightSize(index, size[0], size[1]);
    }
}

// ---- The Virtual Lighting node ----

std::vector<std::int32_t> sortedIds(std::vector<std::int32_t> ids)
{
    // Combo slots are positions in this ascending order and not ids, so each user of a slot must
    // look it up in a list sorted the same way.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The slot's combo over every id's text; answers the slot's new position.
std::int32_t idCombo(const std::string& label, const std::vector<std::int32_t>& ids, std::int32_t slot)
{
    // The slot must already be a valid position; callers check it against the list size before
    // coming here.
    const std::string preview = std::to_string(ids[static_cast<std::size_t>(slot)]);
    if (ImGui::BeginCombo(label.c_str(), preview.c_str()))
    {
        for (std::size_t n = 0; n < ids.size(); ++n)
        {
            const bool current = static_cast<std::int32_t>(n) == slot;
            if (ImGui::Selectable(std::to_string(ids[n]).c_str(), current))
                slot = static_cast<std::int32_t>(n);
            // Gives the current entry the keyboard focus and scrolls to it when the list opens.
            if (current)
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return slot;
}

// The controls a virtual point and spot record share: position with its "dir" button, then the
// direction for spot lights, the colour and the attenuation terms.
void editVirtualRecord(ZEPH::SceneState::PointLight& light, const std::string& name, const std::string& tag,
                       const std::string& dirButton, Quadron* quadron, ZEPH::SceneState::SpotLight* spot)
{
    // Edits the caller's record in place; nothing reaches the scene until the caller stores the
    // record.
    ImGui::DragFloat3(labelOf(name, "Pos", tag).c_str(), light.position, 1.0f, 0.0f, 200.0f, "%.1f");
    ImGui::SameLine();
    if (ImGui::Button(dirButton.c_str()))
    {
        const Vector3 above = playerPosition(quadron) + Vector3(0.0f, 5.0f, 0.0f);
        light.position[0] = above.x;
        light.position[1] = above.y;
        light.position[2] = above.z;
        light.position[3] = 1.0f;
    }
    // For a spot light the caller passes the same object twice, as the base reference and as this
    // pointer, so writes through either change one record. Null means a point light.
    if (spot != nullptr)
    {
        Vector3 direction;
        if (LightingWindow::editLightDirection(name.c_str(), vectorOf(light.direction), direction))
        {
            light.direction[0] = direction.x;
            light.direction[1] = direction.y;
            light.direction[2] = direction.z;
            light.direction[3] = 1.0f;
        }
    }
    // Unlike the slot lights' editor, this one lets the alpha be changed too.
    ImGui::ColorEdit4(labelOf(name, "Color", tag).c_str(), light.color);
    ImGui::SliderFloat(labelOf(name, "Constant", tag).c_str(), &light.constant, -5.0f, 5.0f, "%.3f");
    ImGui::SliderFloat(labelOf(name, "Linear", tag).c_str(), &light.linear, 0.0f, 1.0f, "%.3f");
    ImGui::SliderFloat(labelOf(name, "Quadratic", tag).c_str(), &light.quadratic, 0.0f, 1.0f, "%.3f");
    if (spot != nullptr)
    {
        ImGui::SliderFloat(labelOf(name, "CutOff", tag).c_str(), &spot->cutOff, 0.0f, QuarterTurn, "%.3f");
        ImGui::SliderFloat(labelOf(name, "OuterCutOff", tag).c_str(), &spot->outerCutOff, 0.0f, QuarterTurn, "%.3f");
    }
}

// New records differ from a default-constructed light only in their opaque alpha.
ZEPH::SceneState::PointLight defaultPointRecord()
{
    ZEPH::SceneState::PointLight light;
    light.color[3] = 1.0f;
    return light;
}

ZEPH::SceneState::SpotLight defaultSpotRecord()
{
    ZEPH::SceneState::SpotLight light;
    light.color[3] = 1.0f;
    return light;
}
}

// Yaw runs from 0 to 360 degrees around the vertical axis, with 0 along +x and 90 along -z; pitch
// is the angle above the horizontal. Lengths cancel out, so the input need not be normalised: (0,
// 0, 1) gives yaw -90, wrapped to 270, and pitch 0. A zero vector gives 0 for both.
void LightingWindow::anglesOfDirection(const Vector3& d, float& yaw, float& pitch)
{
    pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * DegreesPerRadian;
    yaw = std::atan2(-d.z, d.x) * DegreesPerRadian;
    // atan2 answers between -180 and 180, while the slider starts at 0, so the negative half is
    // moved up by a full turn.
    if (!(yaw >= 0.0f))
        yaw += 360.0f;
    if (yaw > 360.0f)
        yaw -= 360.0f;
}

// Inverse of anglesOfDirection for unit vectors. Angles outside the slider ranges, such as typed
// ones, are clamped and not wrapped: a yaw of 370 acts as 360.
Vector3 LightingWindow::directionOfAngles(float yaw, float pitch)
{
    const float y = std::clamp(yaw, 0.0f, 360.0f) * RadiansPerDegree;
    const float p = std::clamp(pitch, -90.0f, 90.0f) * RadiansPerDegree;
    // The horizontal part has length 1, so a height of tan(pitch) gives the right slope before
    // normalising: yaw 90 and pitch 45 make (0, 1, -1), then about (0, 0.707, -0.707). At pitch 90
    // the rounded-down constant keeps the angle just under a quarter turn, so the tangent is huge
    // but finite and positive.
    Vector3 direction(std::cos(y), std::tan(p), -std::sin(y));
    direction.normalise();
    return direction;
}

// Shows the direction as two angle sliders. The output is written on every call, and the result
// tells whether it differs from the input.
bool LightingWindow::editLightDirection(const char* label, const Vector3& in, Vector3& out)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    anglesOfDirection(in, yaw, pitch);
    ImGui::SliderFloat((std::string(label) + " Dir").c_str(), &yaw, 0.0f, 360.0f, "%.3f");
    ImGui::SliderFloat((std::string(label) + " Pitch").c_str(), &pitch, -90.0f, 90.0f, "%.3f");
    out = directionOfAngles(yaw, pitch);
    // The tolerance absorbs the rounding of the trip through degrees. An input that is not of unit
    // length counts as changed even if untouched: (2, 0, 0) comes back as (1, 0, 0), a distance of
    // 1.
    return out.distance(in) >= 1e-4f;
}

void LightingWindow::showLightingWindow(Quadron* quadron)
{
    bool open = true;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Applies only while ImGui has no remembered placement for this window, so a place and size
    // chosen by the user are kept.
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 10.0f, viewport->WorkPos.y + 10.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(500.0f, 500.0f), ImGuiCond_FirstUseEver);
    // Begin answers false when the window is collapsed or fully clipped. End must be called even
    // then, or ImGui's window stack is left unbalanced.
    if (!ImGui::Begin("IMGUI_LIGHT", &open, ImGuiWindowFlags_MenuBar))
    {
        ImGui::End();
        m_bPointerOver = false;
        return;
    }
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // A purely geometric test: another window lying over this one does not make it false.
    m_bPointerOver = ImGui::IsMouseHoveringRect(position, ImVec2(position.x + size.x, position.y + size.y));
    // A negative width makes widgets stop that far from the right edge, leaving room for labels:
    // 156 pixels with a 13 pixel font.
    ImGui::PushItemWidth(-12.0f * ImGui::GetFontSize());
    using NodeDraw = void (LightingWindow::*)(Quadron*);
    // The order here is the order on screen. A new node needs only an entry and a draw method with
    // this signature.
    static constexpr std::pair<const char*, NodeDraw> Nodes[] = {
        {"Lighting", &LightingWindow::drawLightingNode},
        {"Shadow", &LightingWindow::drawShadowNode},
        {"Bloom", &LightingWindow::drawBloomNode},
        {"Fog", &LightingWindow::drawFogNode},
        {"Virtual Lighting", &LightingWindow::drawVirtualLightingNode},
        {"Others", &LightingWindow::drawOthersNode},
    };
    for (const auto& [label, draw] : Nodes)
    {
        // TreePop belongs to an open node only. The draw method of a closed node does not run, so
        // its values are neither read nor written back.
        if (ImGui::TreeNode(label))
        {
            (this->*draw)(quadron);
            ImGui::TreePop();
        }
    }
    ImGui::PopItemWidth();
    ImGui::End();
}

void LightingWindow::drawLoadAndSave()
{
    if (ImGui::Button("Load Light"))
        loadLightParams();
    ImGui::SameLine();
    if (ImGui::Button("Save Light"))
        saveLightParams();
}

void LightingWindow::drawLightingNode(Quadron* quadron)
{
    drawLoadAndSave();
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (scene == nullptr || root == nullptr)
        return;
    // A reference to the live block: assignments below take effect at once, and later reads see
    // what earlier setters stored.
    ZEPH::SceneState::LightBlock& lights = scene->lights();
    lights.globalRoughness = sliderOf("Roughness", lights.globalRoughness, 0.0f, 1.0f);
    lights.globalMetalness = sliderOf("Metalness", lights.globalMetalness, 0.0f, 1.0f);
    lights.blinn = checkboxOfInteger("Blinn-Phong", lights.blinn);
    ImGui::SameLine();
    scene->setSwitch(ZEPH::SceneManager::SwitchLerp, checkboxOf("Lerp", scene->getSwitch(ZEPH::SceneManager::SwitchLerp)));
    ImGui::SameLine();
    root->setDeferredRendering(checkboxOf("Defer", root->getRenderSettings().getDeferredRendering()));
    ImGui::SameLine();
    lights.hdr = checkboxOfInteger("HDR", lights.hdr);
    ImGui::SameLine();
    lights.reinhard = checkboxOfInteger("Reinhard", lights.reinhard);
    lights.exposure = sliderOf("Exposure", lights.exposure, 0.001f, 10.0f);
    // The lower end is 1 / 2.2, the inverse of the upper end.
    lights.gamma = sliderOf("Gamma", lights.gamma, 0.4545454f, 2.2f);
    ZEPH::SceneState::SceneSettings& settings = scene->sceneSettings();
    settings.ssaoIntensity = sliderOf("SSAO Intensity", settings.ssaoIntensity, 0.0f, 1.0f);
    // One slider drives two engine values. It shows the light intensity, and the ambient strength
    // is made to follow it.
    const float ambient = sliderOf("Ambient Intensity", lights.ambientLightIntensity, 0.05f, 10.0f);
    scene->setAmbientStrength(ambient);
    scene->setAmbientLightIntensity(ambient);
    float colour[4];
    editColour3("Ambient Sky Light ", lights.ambientSkyColor, colour);
    scene->setAmbientSkyColor(colour);
    // The equator colour also serves as the general ambient colour. Both setters must run before
    // the shared buffer is filled for the next editor.
    editColour3("Ambient Equator Light ", lights.ambientEquatorColor, colour);
    scene->setAmbientEquatorColor(colour);
    scene->setAmbientColor(colour);
    Vector3 direction;
    // The directional light and the main light are kept on the same direction, and below on the
    // same colour; changing one without the other would let them drift apart.
    if (editLightDirection("DirLight", vectorOf(lights.dirLightDir), direction))
    {
        scene->setDirLightDir(direction.x, direction.y, direction.z);
        scene->setMainLightDir(direction.x, direction.y, direction.z);
    }
    editColour3("DirLight Color", lights.dirLightColor, colour);
    scene->setDirLightColor(colour);
    scene->setMainLightColor(colour);
    scene->setDirLightIntensity(sliderOf("DirLight Intensity", lights.dirLightIntensity, 0.0f, 10.0f));
    ImGui::SameLine();
    // Attaches a help mark to the end of the slider's row; the hover test below refers to this
    // text because it is the last item drawn.
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered())
    {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
        ImGui::TextUnformatted(ColourPickerHelp);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }

    for (std::int32_t i = 0; i < ZEPH::SceneManager::PointLightSlotCount; ++i)
        drawSlotLight(*scene, PointSlotKind, i, quadron);
    // There is one spot and one area slot, so the index is always 0.
    drawSlotLight(*scene, SpotSlotKind, 0, quadron);
    drawSlotLight(*scene, AreaLightKind, 0, quadron);

    // The scene manager has no setter for it: the edited copy goes with the frame.
    float subLightDir[3] = {lights.subLightDir[0], lights.subLightDir[1], lights.subLightDir[2]};
    ImGui::SliderFloat3("Sub Light Dir", subLightDir, 0.0f, 1.0f, "%.3f");
    editColour3("Sub Light Color", lights.subLightColor, colour);
    scene->setSubLightColor(colour);
}

void LightingWindow::drawShadowNode(Quadron*)
{
    static constexpr const char* ShadowTypes[] = {"shadow", "show PCF gaussian", "show PCF poisson",
                                                  "show CSM average"};
    static constexpr const char* OpenMasks[] = {"none", "block", "mesh", "all"};
    static constexpr const char* TextureSizes[] = {"2048", "1024", "512", "256"};
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (scene == nullptr || root == nullptr)
        return;
    ZEPH::ShadowSettings& shadow = root->getRenderSettings().shadow();
    shadow.setRealtimeShadowCullFront(checkboxOf("Cull Front", shadow.getRealtimeShadowCullFront()));
    shadow.setShadowType(comboOf("Shadow Type", shadow.getShadowType(), ShadowTypes, 4));
    shadow.setRealtimeShadowOpenMask(comboOf("Shadow Open Mask", shadow.getRealtimeShadowOpenMask(), OpenMasks, 4));
    // The stored level is the position in the size list: 0 stands for 2048 and 3 for 256.
    shadow.setRealtimeShadowTexSizeLevel(
        comboOf("Texture Size Level", shadow.getRealtimeShadowTexSizeLevel(), TextureSizes, 4));
    // These two values are floats and not switches, so they are typed in. A step of 0 leaves out
    // the plus and minus buttons.
    float receive = shadow.getEnableRealtimeShadow();
    ImGui::InputFloat("Receive Shadow", &receive, 0.0f, 0.0f, "%.6f");
    shadow.setEnableRealtimeShadow(receive);
    float actorReceive = shadow.getEnableActorReceiveShadow();
    ImGui::InputFloat("Receive Actor Shadow", &actorReceive, 0.0f, 0.0f, "%.6f");
    shadow.setEnableActorReceiveShadow(actorReceive);
    shadow.setRealtimeShadowIntensityLevel(
        sliderOf("Shadow Intensity", shadow.getRealtimeShadowIntensityLevel(), 0.0f, 10.0f, "%.6f"));
    scene->setEntityShadowDistance(sliderOf("Distance", scene->getEntityShadowDistance(), 0.0f, 128.0f, "%.1f"));
    // Looked up on each draw because the camera may be absent; both uses below check for null.
    ZEPH::Camera* depthCamera = LightParamsFile::depthMapCamera();
    // Without the depth-map camera there is nothing to show for it.
    if (depthCamera != nullptr)
        depthCamera->setOrthographicSize(
            sliderOf("Camera Orthographic Size", depthCamera->getOrthographicSize(), 0.0f, 1024.0f));
    // The highest level ranges from 0 up and the lowest from 0 down, so dragging cannot make the
    // two cross.
    shadow.setRealtimeShadowCamHighestLevel(
        sliderOfInteger("Depth Camera Highest Level", shadow.getRealtimeShadowCamHighestLevel(), 0, 512));
    shadow.setRealtimeShadowCamLowestLevel(
        sliderOfInteger("Depth Camera Lowest Level", shadow.getRealtimeShadowCamLowestLevel(), -512, 0));
    if (depthCamera != nullptr)
    {
        // The box reflects which camera is active now. While it is unticked, the main camera is
        // made active on each draw, so another active camera does not stay active while this node
        // is open.
        const bool active = checkboxOf("Active Depth Map Camera", ZEPH::Camera::getActiveCamera() == depthCamera);
        ZEPH::Camera* chosen = active ? depthCamera : ZEPH::CameraManager::Instance()->getMainCamera();
        if (chosen != nullptr)
            chosen->setActive();
    }
}

void LightingWindow::drawBloomNode(Quadron*)
{
    static constexpr const char* BlurTypes[] = {"Gaussian Blur", "Dual Kawase Blur"};
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (scene == nullptr || root == nullptr)
        return;
    // These switches are plain fields written in place; there is no apply step after the edits.
    ZEPH::RenderSwitches& bloom = root->getRenderSettings().switches();
    ZEPH::SceneState::SceneSettings& settings = scene->sceneSettings();
    bloom.enableBloom = checkboxOf("Enable bloom", bloom.enableBloom);
    bloom.enableFullscreenBloom = checkboxOf("Full Screen Bloom", bloom.enableFullscreenBloom);
    settings.useBloomToIgnoreMainLight = checkboxOf("Ignore Main Light", settings.useBloomToIgnoreMainLight);
    settings.bloomIsAttenuation = checkboxOf("Bloom Is Attenuation", settings.bloomIsAttenuation);
    bloom.bloomBlurType = comboOf("Blur Type", bloom.bloomBlurType, BlurTypes, 2);
    bloom.bloomThreshold = sliderOf("Bloom Threshold", bloom.bloomThreshold, 0.0f, 1.0f);
    bloom.bloomSaturation = sliderOf("Bloom Saturation", bloom.bloomSaturation, 0.0f, 1.0f);
    bloom.bloomIntensity = sliderOf("Bloom Intensity", bloom.bloomIntensity, 0.0f, 10.0f);
    bloom.bloomBlurDeviation = sliderOf("Bloom Gaussian Deviation", bloom.bloomBlurDeviation, 0.0f, 10.0f);
    bloom.bloomBlurMultiplier = sliderOf("Bloom Gaussian Multiplier", bloom.bloomBlurMultiplier, 0.0f, 10.0f);
    // Clamped while still 64 bits wide, so the narrowing below cannot wrap a large value into the
    // valid range.
    const std::int64_t sampler = std::clamp<std::int64_t>(bloom.bloomBlurSampler, 0, 7);
    bloom.bloomBlurSampler = sliderOfInteger("Bloom Gaussian Sampler", static_cast<std::int32_t>(sampler), 0, 7);
    // Points at the live array, so the two assignments below change the engine's values directly.
    std::int32_t* kawase = bloom.bloomDualKawaseBlurParam;
    kawase[0] = sliderOfInteger("Bloom Dual Kawase Iterations", kawase[0], 1, 6);
    kawase[1] = sliderOfInteger("Bloom  Dual Kawase Offset", kawase[1], 0, 10);
}

void LightingWindow::drawFogNode(Quadron* quadron)
{
    static constexpr const char* FogKinds[] = {"old fog", "new fog"};
    GameSettings* settings = quadron != nullptr ? quadron->gameSettings : nullptr;
    if (settings == nullptr)
        return;
    // The kind is taken from the settings once. After that the window's own copy is shown and
    // written back at the end of this method, so it wins over a fogType set elsewhere while the
    // node is open.
    if (!m_bFogKindRead)
    {
        m_nFogKind = settings->fogType;
        m_bFogKindRead = true;
    }
    // The setting is stored as "hide" but shown as "enable", so it is inverted on the way in and
    // again on the way out.
    settings->hideFog = !checkboxOf("Enable fog", !settings->hideFog);
    m_nFogKind = comboOf("Shadow Type", m_nFogKind, FogKinds, 2);
    float colour[4] = {settings->fogColor.x, settings->fogColor.y, settings->fogColor.z, 1.0f};
    ImGui::ColorEdit3("Fog Color", colour);
    settings->fogStart = sliderOf("old start/new near", settings->fogStart, 0.0f, 32.0f);
    settings->fogEnd = sliderOf("old end/new far", settings->fogEnd, 1.0f, 256.0f);
    settings->fogDensity = sliderOf("density", settings->fogDensity, 0.0f, 1.0f);
    settings->fogMinColor = sliderOf("new min color", settings->fogMinColor, 0.0f, 1.0f);
    settings->fogColor = vectorOf(colour);
    settings->fogType = m_nFogKind;
}

// Fills the gaps in the virtual light lists with default records, so the combos offer point ids 0
// to 500 and spot ids 0 to 300. Ids that already have a record are left alone, which keeps loaded
// or edited lights.
void LightingWindow::resetVirtualLights()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return;
    const ZEPH::SceneState::PointLight point = defaultPointRecord();
    const auto& points = scene->getVirtualPointLightList();
    for (std::int32_t id = 0; id <= 500; ++id)
        if (points.count(id) == 0)
            scene->setVirtualPointLightInfo(id, point);
    // Slots hold positions in the sorted id list. With no ids below 0, position and id agree at
    // the low end, so slot 2 starts on light 2.
    for (std::int32_t s = 0; s < PointSlotCount; ++s)
        m_pointSlots[s] = s;
    const ZEPH::SceneState::SpotLight spot = defaultSpotRecord();
    const auto& spots = scene->getVirtualSpotLightList();
    for (std::int32_t id = 0; id <= 300; ++id)
        if (spots.count(id) == 0)
            scene->setVirtualSpotLightInfo(id, spot);
    m_nSpotSlot = 0;
    // Set only after a full pass: without a scene manager the method returns early and the next
    // draw tries again.
    m_bVirtualLightsReset = true;
}

void LightingWindow::drawVirtualLightingNode(Quadron* quadron)
{
    // Asked for on each draw of this node, even when there is no scene manager.
    Quadron::requestLightLabels();
    drawLoadAndSave();
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (scene == nullptr)
        return;
    if (!m_bVirtualLightsReset)
        resetVirtualLights();

    // A sorted copy, so positions stay steady while the loop below writes records.
    const std::vector<std::int32_t> pointIds = sortedIds(scene->getVirtualPointLightIDList());
    std::vector<std::int32_t> openPointIds;
    for (std::int32_t s = 0; s < PointSlotCount; ++s)
    {
        // A slot beyond the list of ids shows nothing.
        if (m_pointSlots[s] < 0 || static_cast<std::size_t>(m_pointSlots[s]) >= pointIds.size())
            continue;
        // The id is fixed before the combo runs. On the frame in which another light is picked,
        // the controls still show and store the old one, while the newly picked id already goes to
        // the open list; its controls appear on the next draw.
        const std::int32_t id = pointIds[static_cast<std::size_t>(m_pointSlots[s])];
        ZEPH::SceneState::PointLight light = scene->getVirtualPointLight(id);
        if (ImGui::Button(ZEPH::StringUtil::Format("move_%d", s).c_str()))
            movePlayerTo(quadron, light.position);
        ImGui::SameLine();
        m_pointSlots[s] = idCombo(ZEPH::StringUtil::Format("VirtualPointLight##combo%d", s).c_str(), pointIds,
                                  m_pointSlots[s]);
        const std::string name = ZEPH::StringUtil::Format("PointLight %d ", id).c_str();
        // Two slots may show the same light and would then have identical labels; the slot number
        // in the hidden tag keeps their widgets apart.
        const std::string tag = ZEPH::StringUtil::Format("##%d", s).c_str();
        editVirtualRecord(light, name, tag, ZEPH::StringUtil::Format("dir%d##virtual%d", id, s).c_str(), quadron,
                          nullptr);
        // Stores the edited copy back under the id it was read from. Without this call the edits
        // would be lost with the local.
        scene->setVirtualPointLightInfo(id, light);
        drawLightBox(light.position, light.color);
        openPointIds.push_back(pointIds[static_cast<std::size_t>(m_pointSlots[s])]);
    }
    // Skipped slots add nothing, so the list can be shorter than the number of slots, and two
    // slots on one light put its id in twice.
    scene->setOpenVirtualPointLightIds(openPointIds);

    const std::vector<std::int32_t> spotIds = sortedIds(scene->getVirtualSpotLightIDList());
    // Returning here leaves the scene's open spot light as it was.
    if (m_nSpotSlot < 0 || static_cast<std::size_t>(m_nSpotSlot) >= spotIds.size())
        return;
    const std::int32_t id = spotIds[static_cast<std::size_t>(m_nSpotSlot)];
    ZEPH::SceneState::SpotLight light = scene->getVirtualSpotLight(id);
    if (ImGui::Button("move spot0"))
        movePlayerTo(quadron, light.position);
    ImGui::SameLine();
    m_nSpotSlot = idCombo("VirtualSpotLight##combo0", spotIds, m_nSpotSlot);
    const std::string name = ZEPH::StringUtil::Format("SpotLight %d ", id).c_str();
    editVirtualRecord(light, name, "##0", ZEPH::StringUtil::Format("dir spot%d##virtual0", id).c_str(), quadron,
                      &light);
    scene->setVirtualSpotLightInfo(id, light);
    drawLightBox(light.position, light.color);
    scene->setOpenVirtualSpotLightIds({spotIds[static_cast<std::size_t>(m_nSpotSlot)]});
}

void LightingWindow::drawOthersNode(Quadron*)
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    ZEPH::Root* root = ZEPH::Root::Instance();
    if (scene == nullptr || root == nullptr)
        return;
    ZEPH::SceneState::SceneSettings& settings = scene->sceneSettings();
    // The two bake switches go through scene manager setters, while the settings beside them are
    // written directly.
    scene->setEnableLightBake(checkboxOf("Enable Bake", settings.enableLightBake));
    settings.enableLightMap = checkboxOf("Enable Light map", settings.enableLightMap);
    scene->setEnableBakeLight(checkboxOf("Enable Bake Light", settings.enableBakeLight));
    settings.enableBakeDirLightShadow = checkboxOf("Enable Bake Shadow", settings.enableBakeDirLightShadow);
    settings.bakeShadowIntensity = sliderOf("Bake Shadow Intensity", settings.bakeShadowIntensity, 0.0f, 5.0f);
    settings.lightMapIntensity = sliderOf("Point Light Map Intensity", settings.lightMapIntensity, 0.0f, 5.0f);
    ZEPH::RenderSettings& render = root->getRenderSettings();
    render.setEnableScreenSpaceCull(checkboxOf("Screen cull", render.getEnableScreenSpaceCull()));
    // The root takes these from the quality level and offers no setter: the edits are shown only.
    sliderOf("Screen cull start distance", render.getScreenSpaceCullStartDis(), 8.0f, 128.0f);
    sliderOf("Screen cull ratio", render.getScreenSpaceCullRatioSQ(), 100.0f, 2500.0f);
    // A reference, so the slider's result below goes straight into the render settings.
    float& partDistance = render.world().partModelViewDistance;
    const float unlimited = std::numeric_limits<float>::max();
    // The largest float stands for "no limit" and is matched within 0.01 percent. It would not fit
    // the slider, so it is shown as the slider's end, 2500, and that number is what gets stored.
    const bool isUnlimited = std::fabs(partDistance - unlimited) <= unlimited * 1e-4f;
    partDistance = sliderOf("Part view distance", isUnlimited ? 2500.0f : partDistance, 10.0f, 2500.0f);
    render.world().enableLazyUpdate = checkboxOf("Lazy Update", render.world().enableLazyUpdate);
    float colour[4];
    // The source must point to four floats, since editColour3 carries the alpha over as well.
    editColour3("Sky Color", scene->getSkyColor(), colour);
    scene->setSkyColor(colour);
    scene->setSkyBrightness(sliderOf("Sky Brightness", scene->getSkyBrightness(), 0.0f, 10.0f));
}

bool LightingWindow::saveToChosenName(const std::string& name)
{
    // Tests the whole name for bytes outside ASCII; a single accented letter is enough to refuse
    // it. The cast matters because char may be signed, and such bytes would then compare as
    // negative.
    const bool wide = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (wide)
    {
        static constexpr const char* Text = "No chinese in file name !";
        // The log line is the fallback for when the message box could not be shown.
        if (!Platform::Desktop::showMessageBox("Error", Text, Platform::Desktop::MessageBoxIcon::Warning,
                                               Platform::Desktop::foregroundWindow()))
            ZEPH_LOG_ERROR("Error: %s", Text);
        return false;
    }
    return LightParamsFile::save(name);
}

namespace
{
// Builds the request shared by saving and loading; only a save carries a default extension.
Platform::Desktop::FileDialogRequest lightScriptRequest(Platform::Desktop::FileDialogRequest::Kind kind)
{
    Platform::Desktop::FileDialogRequest request;
    request.kind = kind;
    request.filters = {{"Lua光照脚本", "*.lua"}, {"所有文件", "*.*"}};
    if (kind == Platform::Desktop::FileDialogRequest::Kind::Save)
    {
        request.title = "保存Lua光照脚本";
        request.defaultExtension = "aep";
    }
    else
        request.title = "打开Lua光照脚本";
    return request;
}
}

void LightingWindow::saveLightParams()
{
    // The callback captures nothing and so does not depend on this window when the answer arrives.
    // The lighting is read at that moment and not at the click, and the save's result is dropped
    // because failures are already reported on the way.
    m_dialog.ask(lightScriptRequest(Platform::Desktop::FileDialogRequest::Kind::Save),
                 [](const std::string& name) { saveToChosenName(name); });
}

void LightingWindow::loadLightParams()
{
    // The chosen script changes the engine's state, and open nodes show the new values on their
    // next draw because they read from the engine.
    m_dialog.ask(lightScriptRequest(Platform::Desktop::FileDialogRequest::Kind::Open),
                 [](const std::string& path) { LightParamsFile::load(path); });
}
}
