// Key-frame block of an effect file (primitives as in EffectDataReader.cpp), field by field:
//   Vector3     position
//   float32     self-rotation, degrees
//   float32     scale
//   Quaternion  orientation
//   Colour      colour
//   int32       begin time, ms (only the layer's first key frame's value is used)
//   int32       duration, ms; 0 or less: the key frame never ends
//   uint32      interpolation mode: 0 Controller, 1 Spline, 2 Slerp
//   uint8       turn along the spline path
//   uint32      spline point count P (written as the low 16 bits of the count)
//   P x Vector3 spline points
//   uint32      controller count C
//   C records   uint32 controller type code, then the controller's own block
// A particle controller set is stored in the same block.
#include "engine/effect/EffectKeyFrame.h"

#include "engine/effect/EffectController.h"
#include "engine/effect/EffectDataReader.h"
#include "engine/effect/EffectDataWriter.h"
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/effect/EffectTime.h"
#include "engine/math/SimpleSpline.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Names and types only: getPropertyValue and setPropertyValue find the members by their own name
// tests, so a new row needs a branch in both. Begin time, orientation, the path-turning switch and
// the spline have no property here.
const EffectPropertyInfo kKeyFrameProperties[] = {
    {"keyframe_position", EPT_VECTOR3},  {"keyframe_yaw", EPT_FLOAT},          {"keyframe_pitch", EPT_FLOAT},
    {"keyframe_roll", EPT_FLOAT},        {"keyframe_selfrotate", EPT_FLOAT},   {"keyframe_scale", EPT_FLOAT},
    {"keyframe_color", EPT_COLOUR},      {"keyframe_affecttime", EPT_INT},     {"keyframe_slerpmode", EPT_INTERPOLATION_MODE},
};

// Any number other than the spline and slerp modes, not just IM_CONTROLLER, gives "Controller".
String interpolationModeText(std::int32_t mode)
{
    switch (mode)
    {
    case EffectKeyFrame::IM_SPLINE: return "Spline";
    case EffectKeyFrame::IM_SLERP: return "Slerp";
    default: return "Controller";
    }
}

// The match is exact and case-sensitive. Any other text selects the controller mode, so the caller
// has no failure to report.
std::int32_t interpolationModeOf(const String& text)
{
    if (text == "Spline")
        return EffectKeyFrame::IM_SPLINE;
    if (text == "Slerp")
        return EffectKeyFrame::IM_SLERP;
    return EffectKeyFrame::IM_CONTROLLER;
}

// At t = 0 this is exactly from. From 2 to 4 at t = 0.25 it gives 2 + 2 * 0.25 = 2.5.
float lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// Strictly less: equal orders answer false both ways, which the standard sorting functions require
// and which lets addController keep insertion order among equals.
bool controllerRunsBefore(const EffectController* a, const EffectController* b)
{
    return a->getControllerOrder() < b->getControllerOrder();
}

// Spline direction: normalised unless too short to say.
Vector3 pathDirection(const Vector3& d)
{
    // Works on a copy because normalise changes the vector in place.
    Vector3 direction = d;
    direction.normalise();
    return direction;
}
}

EffectKeyFrame::EffectKeyFrame() = default;

void EffectKeyFrame::takeCopiesOfControllersAndSpline(const EffectKeyFrame& source)
{
    // The clones are freed by hand should one fail: no destructor runs for a key frame whose
    // construction throws.
    try
    {
        source.copyControllersAndSplineTo(this);
    }
    catch (...)
    {
        // m_controllers holds raw pointers, so its own cleanup would free the list but not the
        // clones. Each clone joins the list as it is made, which lets this call reach those built
        // before the failure.
        destroyControllers();
        throw;
    }
}

void EffectKeyFrame::getPropertyList(StringVector& names) const
{
    appendPropertyNames(kKeyFrameProperties, names);
}

bool EffectKeyFrame::getPropertyType(const String& name, int& type) const
{
    return findPropertyType(kKeyFrameProperties, name, type);
}

// An unknown name returns false and leaves value untouched.
bool EffectKeyFrame::getPropertyValue(const String& name, String& value) const
{
    if (name == "keyframe_position")
        value = StringUtil::ToStringVec3(m_vPosition);
    else if (name == "keyframe_yaw")
        value = StringUtil::ToStringFloat(m_fYaw);
    else if (name == "keyframe_pitch")
        value = StringUtil::ToStringFloat(m_fPitch);
    else if (name == "keyframe_roll")
        value = StringUtil::ToStringFloat(m_fRoll);
    else if (name == "keyframe_selfrotate")
        value = StringUtil::ToStringFloat(m_fSelfRotation);
    else if (name == "keyframe_scale")
        value = StringUtil::ToStringFloat(m_fScale);
    else if (name == "keyframe_color")
        value = StringUtil::ToStringVec4(m_colour);
    else if (name == "keyframe_affecttime")
        value = StringUtil::ToStringInt(m_nDuration);
    else if (name == "keyframe_slerpmode")
        value = interpolationModeText(m_nMode);
    else
        return false;
    return true;
}

// Only stores the value; the layer sees it when a begin or update call next reads it. True means
// that the name was known.
bool EffectKeyFrame::setPropertyValue(const String& name, const String& value)
{
    if (name == "keyframe_position")
        m_vPosition = StringUtil::ParseVec3(value);
    else if (name == "keyframe_yaw")
        m_fYaw = StringUtil::ParseFloat(value);
    else if (name == "keyframe_pitch")
        m_fPitch = StringUtil::ParseFloat(value);
    else if (name == "keyframe_roll")
        m_fRoll = StringUtil::ParseFloat(value);
    else if (name == "keyframe_selfrotate")
        m_fSelfRotation = StringUtil::ParseFloat(value);
    else if (name == "keyframe_scale")
        m_fScale = StringUtil::ParseFloat(value);
    else if (name == "keyframe_color")
        m_colour = StringUtil::ParseColor(value);
    else if (name == "keyframe_affecttime")
        m_nDuration = StringUtil::ParseInt(value);
    else if (name == "keyframe_slerpmode")
        m_nMode = interpolationModeOf(value);
    else
        return false;
    return true;
}

// The reads must stay in the order of exportData's writes: nothing in the block marks where a
// field starts.
void EffectKeyFrame::importData(DataStream& stream, std::uint32_t version)
{
    EffectDataReader reader(stream);
    m_vPosition = reader.readVector3();
    m_fSelfRotation = reader.readFloat();
    m_fScale = reader.readFloat();
    m_qOrientation = reader.readQuaternion();
    m_colour = reader.readColour();
    m_nBeginTime = reader.readInt32();
    m_nDuration = reader.readInt32();
    m_nMode = static_cast<std::int32_t>(reader.readUInt32());
    m_bTurnAlongPath = reader.readBool();

    // The whole list first and the tangents once: a long list costs linear time.
    const std::uint32_t pointCount = reader.readUInt32();
    // Grows as points arrive instead of reserving pointCount, so a count larger than the data ends
    // in the reader's exception and not in one huge allocation.
    std::vector<Vector3, SA<Vector3>> points;
    for (std::uint32_t i = 0; i < pointCount; ++i)
        points.push_back(reader.readVector3());
    // With no points no spline object is made; a null m_pSpline is what beginFirst and
    // followSpline test for.
    if (pointCount != 0)
        setSplinePoints(points.data(), points.size());

    // Each controller is owned as soon as it exists, so a cut-short record leaks nothing; the
    // list is put in order once at the end (stable: what addController one by one gives).
    const std::uint32_t controllerCount = reader.readUInt32();
    const std::size_t firstNew = m_controllers.size();
    for (std::uint32_t i = 0; i < controllerCount; ++i)
    {
        EffectController* controller = EffectSystemManager::createController(reader.readUInt32());
        m_controllers.push_back(controller);
        // The controller reads on from the same stream, right after its type code. It must consume
        // exactly what its exportData wrote, or the next type code is read from the wrong place.
        controller->importData(stream, version);
    }
    if (firstNew == 0)
        std::stable_sort(m_controllers.begin(), m_controllers.end(), controllerRunsBefore);
    else
        std::inplace_merge(m_controllers.begin(), m_controllers.begin() + std::ptrdiff_t(firstNew),
                           m_controllers.end(), controllerRunsBefore);
}

// Writes the settings only. Elapsed time, the layer, the next key frame and the last path point
// belong to a running play and are left out.
void EffectKeyFrame::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectDataWriter writer(stream);
    writer.writeVector3(m_vPosition);
    writer.writeFloat(m_fSelfRotation);
    writer.writeFloat(m_fScale);
    writer.writeQuaternion(m_qOrientation);
    writer.writeColour(m_colour);
    writer.writeInt32(m_nBeginTime);
    writer.writeInt32(m_nDuration);
    writer.writeUInt32(static_cast<std::uint32_t>(m_nMode));
    writer.writeBool(m_bTurnAlongPath);
    // The narrowed count is both written and used as the loop's bound, so the number of points in
    // the block agrees with its count. A spline of 65539 points, for example, writes 3 and then
    // three points.
    const std::uint16_t pointCount = m_pSpline ? static_cast<std::uint16_t>(m_pSpline->getPointCount()) : 0;
    writer.writeUInt32(pointCount);
    for (std::uint16_t i = 0; i < pointCount; ++i)
        writer.writeVector3(m_pSpline->getPoint(i));
    writer.writeUInt32(static_cast<std::uint32_t>(m_controllers.size()));
    for (const EffectController* controller : m_controllers)
    {
        // This code is what importData passes to createController to build the matching class.
        writer.writeUInt32(static_cast<std::uint32_t>(controller->getControllerType()));
        controller->exportData(stream, version);
    }
}

// The new controller walks forward from the end past strictly larger orders and stops at the first
// equal or smaller one. Adding order 8 to 5, 12, 12 gives 5, 8, 12, 12; adding another 12 leaves
// it last. The list must already be in order for this to work.
void EffectKeyFrame::addController(EffectController* controller)
{
    m_controllers.push_back(controller);
    for (std::size_t i = m_controllers.size() - 1; i > 0 && controllerRunsBefore(m_controllers[i], m_controllers[i - 1]); --i)
        std::swap(m_controllers[i], m_controllers[i - 1]);
}

// Controllers go back through EffectSystemManager, so one given to addController must be of a kind
// that destroyElement can free. Clearing the list afterwards makes a second call do nothing.
void EffectKeyFrame::destroyControllers()
{
    for (EffectController* controller : m_controllers)
        EffectSystemManager::destroyElement(controller);
    m_controllers.clear();
}

// Replaces the whole spline: a pointer obtained earlier from getSpline is no longer valid.
void EffectKeyFrame::setSplinePoints(const Vector3* points, std::size_t count)
{
    m_pSpline = std::make_unique<SimpleSpline>();
    m_pSpline->addPoints(std::span<const Vector3>(points, count));
}

// target must be a different key frame. Its controllers are destroyed first, so copying onto
// itself would leave nothing to clone.
void EffectKeyFrame::copyControllersAndSplineTo(EffectKeyFrame* target) const
{
    target->destroyControllers();
    for (const EffectController* controller : m_controllers)
        target->addController(EffectSystemManager::cloneController(controller));
    target->m_pSpline.reset();
    if (m_pSpline)
    {
        // A spline of its own, so later changes to either key frame's points do not reach the
        // other.
        target->m_pSpline = std::make_unique<SimpleSpline>(*m_pSpline);
    }
}

// Copies settings, not play state: the target keeps its layer, elapsed time and next key frame.
// The copy constructor lists the same members, so a new setting has to be added in both places.
void EffectKeyFrame::copyTo(EffectKeyFrame* target) const
{
    target->m_vPosition = m_vPosition;
    target->m_fSelfRotation = m_fSelfRotation;
    target->m_fScale = m_fScale;
    target->m_qOrientation = m_qOrientation;
    target->m_colour = m_colour;
    target->m_nBeginTime = m_nBeginTime;
    target->m_nDuration = m_nDuration;
    target->m_nMode = m_nMode;
    target->m_bTurnAlongPath = m_bTurnAlongPath;
    target->m_fPitch = m_fPitch;
    target->m_fYaw = m_fYaw;
    target->m_fRoll = m_fRoll;
    copyControllersAndSplineTo(target);
}

// The leading :: selects the global placement form whatever operator new the base class declares.
// The memory stays the caller's, so the copy is ended by a destructor call and not by delete.
EffectKeyFrame* EffectKeyFrame::copyAt(void* place) const
{
    return ::new (place) EffectKeyFrame(*this);
}

void EffectKeyFrame::copyPlainAt(const KeyFrameList& source, EffectKeyFrame* places, EffectLayer* layer,
                                 KeyFrameList& list)
{
    // Calls the constructor directly instead of the virtual copyAt, and steps by the size of
    // EffectKeyFrame. An object of a derived class in source would lose its derived part.
    for (const EffectKeyFrame* keyFrame : source)
    {
        EffectKeyFrame* copy = ::new (places++) EffectKeyFrame(*keyFrame);
        // The copy constructor leaves the layer null, and the begin and update calls use it
        // without a test.
        copy->m_pLayer = layer;
        list.push_back(copy);
    }
}

// Needs setLayer to have been called. The layer gets its values before the controllers are reset,
// so that they start from this key frame's state.
void EffectKeyFrame::beginFirst(EffectKeyFrame* next)
{
    EffectLayer& layer = *m_pLayer;
    m_nElapsed = 0;
    layer.m_vPosition = m_vPosition;
    layer.m_qOrientation = m_qOrientation;
    layer.m_colour = m_colour;
    layer.m_fScale = m_fScale;
    layer.m_fSelfRotation = m_fSelfRotation;
    layer.save();
    // The saved direction turned by the key frame's orientation; a spline replaces it below.
    layer.m_vDirection = m_qOrientation * layer.m_vSavedDirection;
    layer.m_nAge = 0;
    if (m_nMode == IM_SPLINE && m_pSpline)
    {
        // There is no earlier position to measure a heading from, so it is taken from the start of
        // the path to a point at parameter 0.01. The saved direction is set too, because save()
        // has already run.
        m_vLastPathPoint = m_pSpline->getPoint(0);
        const Vector3 direction = pathDirection(m_pSpline->interpolate(0.01f) - m_vLastPathPoint);
        layer.m_vDirection = direction;
        layer.m_vSavedDirection = direction;
    }
    for (EffectController* controller : m_controllers)
        controller->reset(&layer, &layer);
    m_pNext = next;
}

// Only the controller mode takes over the layer's state here. Spline and slerp key frames keep
// their own values, which update works from.
void EffectKeyFrame::begin(EffectKeyFrame* next, const KeyFrameList& list, std::uint32_t index)
{
    EffectLayer& layer = *m_pLayer;
    m_nElapsed = 0;
    // Comes before the values are taken below, so anything this call changes in the layer is part
    // of the new start state.
    layer.onKeyFrameBegin(next, list, index);
    if (m_nMode == IM_CONTROLLER)
    {
        // This key frame continues where the previous one left the layer.
        layer.save();
        // From here these members hold the layer's state at the start of this stretch and no
        // longer the values loaded or set before.
        m_vPosition = layer.m_vPosition;
        m_qOrientation = layer.m_qOrientation;
        m_colour = layer.m_colour;
        m_fScale = layer.m_fScale;
        m_fSelfRotation = layer.m_fSelfRotation;
        for (EffectController* controller : m_controllers)
            controller->reset(&layer, &layer);
    }
    m_pNext = next;
}

std::int32_t EffectKeyFrame::update(std::int32_t delta)
{
    EffectLayer& layer = *m_pLayer;
    m_nElapsed = addEffectTime(m_nElapsed, delta);
    std::int32_t leftover = 0;
    // Time past the end is handed back so that the caller can spend it elsewhere. At 2020 ms of a
    // 2000 ms duration, 20 is left over and the elapsed time is held at 2000. Landing exactly on
    // 2000 answers 0, the same as while running.
    if (m_nDuration > 0 && m_nElapsed > m_nDuration)
    {
        leftover = m_nElapsed - m_nDuration;
        m_nElapsed = m_nDuration;
    }
    // Goes back to the saved state before anything is applied, because controllers are given the
    // total elapsed time and not delta. EffectForce::push, for one, adds the whole displacement
    // since its begin, which would pile up frame after frame without this.
    layer.restore();

    switch (m_nMode)
    {
    case IM_CONTROLLER:
    {
        // A linked layer takes its placement from the parent, so the movers are not run.
        const bool linked = layer.getParentLayer() != nullptr;
        for (EffectController* controller : m_controllers)
        {
            if (!linked || !controller->affectsPosition())
                controller->controlLayer(m_nElapsed, &layer);
        }
        // Follows the controllers, so the parent's placement has the last word over anything they
        // did to it.
        if (linked)
            layer.copyParentTransform();
        break;
    }
    case IM_SPLINE:
        // Runs before the path is followed, so position and direction end up as the spline gives
        // them.
        controlLayerWithoutMoving(m_nElapsed);
        followSpline();
        break;
    case IM_SLERP:
        // Where there is a next key frame, the interpolation then overwrites position,
        // self-rotation, colour, scale and orientation, including what a controller has just set
        // in them.
        controlLayerWithoutMoving(m_nElapsed);
        interpolateTowardNext();
        break;
    default: break;
    }
    return leftover;
}

// For the modes that place the layer themselves: a mover's shift would be overwritten or would
// compete with the path.
void EffectKeyFrame::controlLayerWithoutMoving(std::int32_t elapsed)
{
    for (EffectController* controller : m_controllers)
    {
        if (!controller->affectsPosition())
            controller->controlLayer(elapsed, m_pLayer);
    }
}

// Stays within 0 to 1: update holds the elapsed time at the duration, and a negative time is
// raised to 0. 500 ms of 2000 gives 0.25. The early return also avoids dividing by zero.
float EffectKeyFrame::progress() const
{
    if (m_nDuration <= 0)
        return 0.0f;
    return std::max(0.0f, static_cast<float>(m_nElapsed) / static_cast<float>(m_nDuration));
}

void EffectKeyFrame::followSpline()
{
    if (!m_pSpline)
        return;
    EffectLayer& layer = *m_pLayer;
    const Vector3 point = m_pSpline->interpolate(progress());
    layer.m_vPosition = point;
    // The heading is the step since the previous update, so the last point must be replaced only
    // after this.
    const Vector3 direction = pathDirection(point - m_vLastPathPoint);
    layer.m_vDirection = direction;
    m_vLastPathPoint = point;
    if (m_bTurnAlongPath)
    {
        // Yaw onto the path's heading first, then pitch within that heading.
        const Quaternion yaw = Quaternion::fromToRotation(Vector3::UNIT_Z, Vector3(direction.x, 0.0f, direction.z));
        // The direction as seen after the yaw. For a path along +X, yaw turns Z onto X and local
        // is Z again, so no pitch is added. In the product below the pitch acts first and the yaw
        // then carries it onto the path.
        const Vector3 local = yaw.inverse() * direction;
        layer.m_qOrientation = yaw * Quaternion::fromToRotation(Vector3::UNIT_Z, local);
    }
}

// Without a next key frame the layer stays as restore and the controllers left it.
void EffectKeyFrame::interpolateTowardNext()
{
    if (m_pNext == nullptr)
        return;
    EffectLayer& layer = *m_pLayer;
    const EffectKeyFrame& next = *m_pNext;
    const float t = progress();
    // Starts from this key frame's own values and not the layer's current ones, so the result
    // depends on t alone and frames do not add up. From x = 0 to x = 10, t = 0.25 gives 2.5.
    layer.m_vPosition = m_vPosition + (next.m_vPosition - m_vPosition) * t;
    layer.m_fSelfRotation = lerp(m_fSelfRotation, next.m_fSelfRotation, t);
    layer.m_colour = Color(lerp(m_colour.r, next.m_colour.r, t), lerp(m_colour.g, next.m_colour.g, t),
                           lerp(m_colour.b, next.m_colour.b, t), lerp(m_colour.a, next.m_colour.a, t));
    layer.m_fScale = lerp(m_fScale, next.m_fScale, t);
    layer.m_qOrientation = Quaternion::Slerp(m_qOrientation, next.m_qOrientation, t, false);
}
}
