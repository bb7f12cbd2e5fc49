// The editor side of a camera animation: the point markers, the path line and the property
// interface. Markers and the line exist only while the root's editor switch is on.
#include "engine/cameraanim/CameraAnimation.h"

#include "engine/helpergeometry/QueryObject.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/math/Color.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kCameraMarkerMask = 0x10000;
constexpr std::int32_t kQueryTriangleList = 3;
constexpr float kDegreesPerRadian = 57.29577f;
constexpr float kRadiansPerDegree = 0.01745329f;

// Keys in the order the editor lists them, with their type codes.
struct CameraAnimationProperty
{
    // Compared by exact, case-sensitive text, so the spelling here is the one the editor has to
    // send.
    const char* key;
    std::int32_t type;
    // True for a key that belongs to one point. Reading or writing it needs a marker of this
    // animation; the other keys work with a null marker.
    bool point;
};
// A key added here also needs its own branch in getPropertyValue and setPropertyValue: their
// closing else handles whatever is left as ca_isdark, so a key without a branch would read and
// write that flag.
constexpr CameraAnimationProperty kCameraAnimationProperties[] = {
    {"obj_name", CameraAnimation::PropertyText, false},
    {"obj_position", CameraAnimation::PropertyVector, true},
    {"obj_oritation", CameraAnimation::PropertyQuaternion, true},
    {"obj_pitch", CameraAnimation::PropertyNumber, true},
    {"obj_yaw", CameraAnimation::PropertyNumber, true},
    {"obj_roll", CameraAnimation::PropertyNumber, true},
    {"ca_time", CameraAnimation::PropertyNumber, true},
    {"ca_staytime", CameraAnimation::PropertyNumber, true},
    {"ca_timescale", CameraAnimation::PropertyNumber, true},
    {"ca_pauseskill", CameraAnimation::PropertyBool, true},
    {"ca_darkness", CameraAnimation::PropertyNumber, false},
    {"ca_darktime", CameraAnimation::PropertyNumber, false},
    {"ca_lightness", CameraAnimation::PropertyNumber, false},
    {"ca_lighttime", CameraAnimation::PropertyNumber, false},
    {"ca_isfocus", CameraAnimation::PropertyBool, false},
    {"ca_isresetfirst", CameraAnimation::PropertyBool, false},
    {"ca_playfadetime", CameraAnimation::PropertyNumber, false},
    {"ca_stopfadetime", CameraAnimation::PropertyNumber, false},
    {"ca_isstay", CameraAnimation::PropertyBool, false},
    {"ca_isdark", CameraAnimation::PropertyBool, false},
};

// Linear search of the table; null for an unknown key, which the property methods turn into a
// false result.
const CameraAnimationProperty* findCameraAnimationProperty(const String& key)
{
    for (const CameraAnimationProperty& property : kCameraAnimationProperties)
        if (key == property.key)
            return &property;
    return nullptr;
}

// Counts a missing Root as editor off, so the spline can still be rebuilt without one.
bool cameraEditorOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isEditor();
}

// Null while there is no scene manager. Callers then create nothing, or on destruction just drop
// their node pointer.
SceneNode* cameraSceneRoot()
{
    SceneManager* scene = SceneManager::Instance();
    return scene != nullptr ? scene->getRootSceneNode() : nullptr;
}

// A sphere of radius 0.1 (10 latitude rings of 10 points) and a pointer towards -z.
void buildCameraMarker(QueryObject& object)
{
    object.begin(kQueryTriangleList, 1.0f);
    object.colour(Color(0.0f, 1.0f, 0.0f, 1.0f));
    constexpr int rings = 10;
    constexpr int columns = 10;
    for (int ring = 0; ring < rings; ++ring)
    {
        // Ten rings 20 degrees apart run from -90 (ring 0) to +90 (ring 9), so the first and last
        // ring shrink to the poles and need no caps.
        const float latitude = (-90.0f + 20.0f * float(ring)) * kRadiansPerDegree;
        for (int column = 0; column < columns; ++column)
        {
            const float longitude = 36.0f * float(column) * kRadiansPerDegree;
            object.position(0.1f * std::cos(latitude) * std::cos(longitude), 0.1f * std::sin(latitude),
                            0.1f * std::cos(latitude) * std::sin(longitude));
        }
    }
    // Joins each ring to the next with two triangles per column. The modulo closes the seam: for
    // ring 0, column 9 it gives a = 9, b = 0, c = 19, d = 10. The last ring has none above it,
    // hence ring + 1 < rings.
    for (int ring = 0; ring + 1 < rings; ++ring)
        for (int column = 0; column < columns; ++column)
        {
            const auto a = std::uint16_t(ring * columns + column);
            const auto b = std::uint16_t(ring * columns + (column + 1) % columns);
            const auto c = std::uint16_t(a + columns);
            const auto d = std::uint16_t(b + columns);
            for (std::uint16_t index : {a, c, b, b, c, d})
                object.index(index);
        }
    // The sphere takes vertices 0 to 99, so the pointer starts at index 100. Changing rings or
    // columns moves this start with them.
    const std::uint16_t first = std::uint16_t(rings * columns);
    // Two triangles crossed at right angles, one flat in y and one flat in x, both with their tip
    // at z = -0.4, so the direction shows from above as well as from the side.
    const Vector3 pointer[6] = {{0.1f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.4f},
                                {0.0f, 0.1f, 0.0f}, {0.0f, -0.1f, 0.0f}, {0.0f, 0.0f, -0.4f}};
    for (std::uint16_t i = 0; i < 6; ++i)
    {
        object.position(pointer[i]);
        object.index(std::uint16_t(first + i));
    }
    object.end();
}

// One count shared by the markers of all animations and not lowered when a marker goes, so two
// animations of the same name still get different object names.
std::uint32_t& cameraMarkerCounter()
{
    static std::uint32_t counter = 0;
    return counter;
}
}

// Expects a unit quaternion. Yaw turns about y, pitch about x and roll about z; yaw and roll come
// out between -180 and 180 degrees, pitch between -90 and 90.
Vector3 CameraAnimation::toAngles(const Quaternion& q)
{
    const float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine slightly past 1, where asin gives NaN; such values are pinned to
    // 90 or -90 degrees.
    const float pitch = sinPitch >= 1.0f ? 90.0f : sinPitch <= -1.0f ? -90.0f : std::asin(sinPitch) * kDegreesPerRadian;
    const float yaw = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    return {pitch, yaw * kDegreesPerRadian, roll * kDegreesPerRadian};
}

Quaternion CameraAnimation::fromAngles(const Vector3& degrees)
{
    // The inverse of toAngles: yaw, then pitch, then roll.
    const float hp = degrees.x * kRadiansPerDegree * 0.5f;
    // A quaternion holds the sine and cosine of half the rotation angle, hence the factor 0.5 on
    // each angle.
    const float hy = degrees.y * kRadiansPerDegree * 0.5f;
    const float hr = degrees.z * kRadiansPerDegree * 0.5f;
    const float cp = std::cos(hp), sp = std::sin(hp);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cr = std::cos(hr), sr = std::sin(hr);
    // The product yaw * pitch * roll multiplied out, in the order w, x, y, z. For degrees (0, 90,
    // 0) only cy and sy matter: w = y = 0.7071, and toAngles gets yaw back as atan2(1, 0) = 90.
    // Changing the order here means changing toAngles too.
    return {cy * cp * cr + sy * sp * sr, cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
            cy * cp * sr - sy * sp * cr};
}

// Appends to m_markers, whose entries are paired with m_points by index alone, so markers have to
// be created in the order of their points. Without a query object manager or a scene root it adds
// no entry.
void CameraAnimation::createMarker(const PointInfo& point)
{
    QueryObjectManager* objects = QueryObjectManager::instance();
    SceneNode* root = cameraSceneRoot();
    if (objects == nullptr || root == nullptr)
        return;
    Marker marker;
    marker.node = root->createChild();
    marker.node->setLocalPosition(point.position);
    marker.node->setLocalOrientation(point.orientation);
    const String name = m_strName + "_" + StringUtil::ToStringUInt(++cameraMarkerCounter()) + "_PointQuery";
    marker.object = objects->createQueryObject(name);
    marker.object->setDepthCheck(true);
    marker.object->setDepthWrite(true);
    marker.object->setMask(kCameraMarkerMask);
    buildCameraMarker(*marker.object);
    marker.object->attachSceneNode(marker.node);
    m_markers.push_back(marker);
}

// Releases node and object through their managers; if a manager is already gone, the pointer is
// only dropped. The entry stays in m_markers with both pointers null, so later markers keep their
// index, and loops over the markers have to test for null.
void CameraAnimation::destroyMarker(Marker& marker)
{
    if (marker.node != nullptr)
        if (SceneNode* root = cameraSceneRoot())
            root->destroyChild(marker.node);
    if (marker.object != nullptr)
        if (QueryObjectManager* objects = QueryObjectManager::instance())
            objects->destroyQueryObject(marker.object);
    marker = Marker();
}

void CameraAnimation::showMarkers(bool visible)
{
    for (Marker& marker : m_markers)
        if (marker.object != nullptr)
            marker.object->setVisible(visible);
}

// Makes only the record that permits a line. The line itself appears at the next rebuild, and
// without this record rebuildPathLine does nothing.
void CameraAnimation::createPathVisual()
{
    if (!cameraEditorOn())
        return;
    m_pPathVisual = std::make_unique<PathVisual>();
    m_pPathVisual->name = m_strName;
}

// Brings the spline, markers and line back in step with m_points; needed after a point's position
// or orientation changes. Outside the editor only the spline is refreshed.
void CameraAnimation::rebuild()
{
    if (m_pSpline)
    {
        m_pSpline->clear();
        std::vector<Vector3> positions;
        for (const PointInfo& point : m_points)
            positions.push_back(point.position);
        m_pSpline->addPoints(positions);
    }
    if (!cameraEditorOn())
        return;
    // Both sizes bound the loop because there can be fewer markers than points, or none.
    for (std::size_t i = 0; i < m_markers.size() && i < m_points.size(); ++i)
        if (m_markers[i].node != nullptr)
        {
            m_markers[i].node->setLocalPosition(m_points[i].position);
            m_markers[i].node->setLocalOrientation(m_points[i].orientation);
        }
    // Has to come after the spline is refilled, since the line is sampled from it.
    rebuildPathLine();
}

// Removes the drawn line but keeps the record, so rebuildPathLine can fill it again. Nulling both
// pointers makes a second call harmless.
void CameraAnimation::destroyPathLine()
{
    if (!m_pPathVisual)
        return;
    if (m_pPathVisual->node != nullptr)
        if (SceneNode* root = cameraSceneRoot())
            root->destroyChild(m_pPathVisual->node);
    if (m_pPathVisual->object != nullptr)
        if (QueryObjectManager* objects = QueryObjectManager::instance())
            objects->destroyQueryObject(m_pPathVisual->object);
    m_pPathVisual->node = nullptr;
    m_pPathVisual->object = nullptr;
}

void CameraAnimation::rebuildPathLine()
{
    if (!m_pPathVisual)
        return;
    // Done before any early return, so a path that has lost its points also loses its old line.
    destroyPathLine();
    std::vector<Vector3>& line = m_pPathVisual->points;
    line.clear();
    if (m_points.size() == 1)
        line.push_back(m_points.front().position);
    else if (m_points.size() >= 2 && m_pSpline)
    {
        // Whole units a segment, summed as a double: a file's point may lie far out or be no
        // number, and such a path takes the most samples.
        double whole = 0.0;
        // Measures the straight distance between neighbouring points, not the curve, and drops the
        // fraction of each segment: lengths 3.7 and 0.9 add up to 3, giving 6 steps and 7 samples.
        for (std::size_t i = 1; i < m_points.size(); ++i)
            whole += std::trunc(static_cast<double>((m_points[i].position - m_points[i - 1].position).length()));
        // One sample every half unit of the path, bounded by what 16-bit indices reach.
        constexpr std::int64_t kMostSteps = 32766;
        // NaN and infinity fail the comparison and take the limit, so neither reaches the integer
        // cast, where the result would be undefined.
        const std::int64_t steps = 2.0 * whole < kMostSteps ? static_cast<std::int64_t>(2.0 * whole) : kMostSteps;
        // Reached when every segment is shorter than one unit. A single sample stands in for the
        // path, and the division by steps below is avoided.
        if (steps == 0)
            line.push_back(m_pSpline->interpolate(0.0f));
        // Includes j == steps, so the last sample falls on parameter 1, the end of the spline.
        for (std::int64_t j = 0; steps != 0 && j <= steps; ++j)
            line.push_back(m_pSpline->interpolate(float(j) / float(steps)));
    }
    QueryObjectManager* objects = QueryObjectManager::instance();
    SceneNode* root = cameraSceneRoot();
    if (objects == nullptr || root == nullptr || line.empty())
        return;
    m_pPathVisual->node = root->createChild();
    m_pPathVisual->object = objects->createQueryObject(m_strName + "query");
    m_pPathVisual->object->begin(QueryObject::LineList, 1.0f);
    m_pPathVisual->object->colour(Color(1.0f, 1.0f, 1.0f, 1.0f));
    for (std::size_t i = 0; i < line.size(); ++i)
        m_pPathVisual->object->position(line[i]);
    // A line list draws separate pairs, so inner samples are indexed twice: 4 samples give 0 1, 1
    // 2, 2 3. A single sample gives no pair.
    for (std::size_t i = 1; i < line.size(); ++i)
    {
        m_pPathVisual->object->index(std::uint16_t(i - 1));
        m_pPathVisual->object->index(std::uint16_t(i));
    }
    m_pPathVisual->object->end();
    m_pPathVisual->object->attachSceneNode(m_pPathVisual->node);
}

// Identifies the marker by its object pointer. A result of 0 or more is a valid index into both
// m_markers and m_points, which the property methods rely on.
std::int32_t CameraAnimation::pointOfMarker(const QueryObject* marker) const
{
    // Without this test a null argument would match an entry cleared by destroyMarker.
    if (marker == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_markers.size() && i < m_points.size(); ++i)
        if (m_markers[i].object == marker)
            return static_cast<std::int32_t>(i);
    return -1;
}

void CameraAnimation::getPropertyList(StringVector& keys) const
{
    // Appends to the list; keys already in it stay.
    for (const CameraAnimationProperty& property : kCameraAnimationProperties)
        keys.push_back(property.key);
}

bool CameraAnimation::getPropertyType(const String& key, std::int32_t& type) const
{
    const CameraAnimationProperty* property = findCameraAnimationProperty(key);
    if (property == nullptr)
        return false;
    type = property->type;
    return true;
}

// Position and angles are read from the marker's node, the other point values from m_points. On
// false the value is left untouched.
bool CameraAnimation::getPropertyValue(const String& key, String& value, const QueryObject* marker) const
{
    const CameraAnimationProperty* property = findCameraAnimationProperty(key);
    if (property == nullptr)
        return false;
    // A match also means the entry's node is set: createMarker fills node and object together and
    // destroyMarker clears both, so the branches below use the node untested.
    const std::int32_t index = pointOfMarker(marker);
    if (property->point && index < 0)
        return false;
    const auto number = [](float v) { return StringUtil::ToStringFloat(v); };
    if (key == "obj_name")
        value = m_strName;
    else if (key == "obj_position")
        value = StringUtil::ToStringVec3(m_markers[std::size_t(index)].node->getLocalPosition());
    else if (key == "obj_oritation")
    {
        // Written w first. This key can only be read; an orientation is changed through pitch, yaw
        // and roll.
        const Quaternion& q = m_markers[std::size_t(index)].node->getLocalOrientation();
        value = number(q.w) + " " + number(q.x) + " " + number(q.y) + " " + number(q.z);
    }
    else if (key == "obj_pitch" || key == "obj_yaw" || key == "obj_roll")
    {
        const Vector3 angles = toAngles(m_markers[std::size_t(index)].node->getLocalOrientation());
        value = number(key == "obj_pitch" ? angles.x : key == "obj_yaw" ? angles.y : angles.z);
    }
    else if (key == "ca_time")
        value = number(m_points[std::size_t(index)].time);
    else if (key == "ca_staytime")
        value = number(m_points[std::size_t(index)].stayTime);
    else if (key == "ca_timescale")
        value = number(m_points[std::size_t(index)].timeScale);
    else if (key == "ca_pauseskill")
        value = StringUtil::ToStringBool(m_points[std::size_t(index)].pause);
    else if (key == "ca_darkness")
        value = number(darkness);
    else if (key == "ca_darktime")
        value = number(darkTime);
    else if (key == "ca_lightness")
        value = number(lightness);
    else if (key == "ca_lighttime")
        value = number(lightTime);
    else if (key == "ca_isfocus")
        value = StringUtil::ToStringBool(focus);
    else if (key == "ca_isresetfirst")
        value = StringUtil::ToStringBool(resetFirst);
    else if (key == "ca_playfadetime")
        value = number(playFadeTime);
    else if (key == "ca_stopfadetime")
        value = number(stopFadeTime);
    else if (key == "ca_isstay")
        value = StringUtil::ToStringBool(isStay);
    else
        value = StringUtil::ToStringBool(isDark != 0);
    return true;
}

bool CameraAnimation::setPropertyValue(const String& key, const String& value, const QueryObject* marker)
{
    const CameraAnimationProperty* property = findCameraAnimationProperty(key);
    if (property == nullptr || key == "obj_oritation")
        return false;
    const std::int32_t index = pointOfMarker(marker);
    if (property->point && index < 0)
        return false;
    // Null when the marker matches no point. Only keys flagged as point keys dereference it, and
    // those have already returned false in that case.
    PointInfo* point = index >= 0 ? &m_points[std::size_t(index)] : nullptr;
    if (key == "obj_name")
        m_strName = value;
    else if (key == "obj_position")
    {
        point->position = StringUtil::ParseVec3(value);
        m_markers[std::size_t(index)].node->setLocalPosition(point->position);
        // The new position has to be in m_points by now, because the spline and the line are
        // rebuilt from there.
        rebuild();
    }
    else if (key == "obj_pitch" || key == "obj_yaw" || key == "obj_roll")
    {
        // Only one angle is given, so the other two are taken from the current orientation: with
        // (10, 20, 0), setting obj_yaw to 45 gives (10, 45, 0).
        Vector3 angles = toAngles(m_markers[std::size_t(index)].node->getLocalOrientation());
        const float angle = StringUtil::ParseFloat(value);
        (key == "obj_pitch" ? angles.x : key == "obj_yaw" ? angles.y : angles.z) = angle;
        point->orientation = fromAngles(angles);
        m_markers[std::size_t(index)].node->setLocalOrientation(point->orientation);
        rebuild();
    }
    else if (key == "ca_time")
        point->time = StringUtil::ParseFloat(value);
    else if (key == "ca_staytime")
        point->stayTime = StringUtil::ParseFloat(value);
    else if (key == "ca_timescale")
        point->timeScale = StringUtil::ParseFloat(value);
    else if (key == "ca_pauseskill")
        point->pause = StringUtil::ParseBool(value);
    else if (key == "ca_darkness")
        darkness = StringUtil::ParseFloat(value);
    else if (key == "ca_darktime")
        darkTime = StringUtil::ParseFloat(value);
    else if (key == "ca_lightness")
        lightness = StringUtil::ParseFloat(value);
    else if (key == "ca_lighttime")
        lightTime = StringUtil::ParseFloat(value);
    else if (key == "ca_isfocus")
        focus = StringUtil::ParseBool(value);
    else if (key == "ca_isresetfirst")
        resetFirst = StringUtil::ParseBool(value);
    else if (key == "ca_playfadetime")
        playFadeTime = StringUtil::ParseFloat(value);
    else if (key == "ca_stopfadetime")
        stopFadeTime = StringUtil::ParseFloat(value);
    else if (key == "ca_isstay")
        isStay = StringUtil::ParseBool(value);
    else
        isDark = StringUtil::ParseBool(value) ? 1 : 0;
    // The timing, pause and light values are stored without a rebuild, since the spline and the
    // line depend on positions alone.
    return true;
}
}
