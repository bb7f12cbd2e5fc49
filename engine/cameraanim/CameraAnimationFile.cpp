// The two file forms of a camera animation.
//
// XML: the first top-level element holds one child element per point (any element name), with
// the attributes "pos" (x y z), "que" and "relateq" (w x y z), "len", "time", "staytime",
// "timescale" (numbers) and "pause" (boolean). "len", "time", "staytime", "timescale" and
// "pause" carry over from the previous point when missing; the first point starts from 0,
// except a time scale of 1. The next sibling element holds the settings, one child element
// each, named for the setting, its value in the element's first attribute: "focus",
// "resetfirst", "isdark" (booleans), "darktime", "darkness", "lighttime", "lightness"
// (numbers); "playfadetime", "stopfadetime" and "isstay" are accepted and ignored.
//
// Binary ("camAnim"), little-endian, floats IEEE single:
//   u32        point count n
//   n points of 57 bytes each:
//     f32 x 3  position
//     f32 x 4  orientation w, x, y, z
//     f32 x 4  relative orientation w, x, y, z
//     f32      length
//     f32      time (seconds)
//     f32      stay time (seconds)
//     u8       pause, non-zero true (the time scale of every point is 1)
//   settings, 27 bytes:
//     u8       focus
//     u8       resetfirst
//     f32      darktime
//     f32      darkness
//     f32      playfadetime
//     f32      stopfadetime
//     u8       isstay
//     f32      lighttime
//     f32      lightness
//
// In either form a time (point time, stay time, fades) that is no finite number is read as 0,
// and such a time scale as 1, with an error logged: it would hold the camera for ever.
#include "engine/cameraanim/CameraAnimation.h"

#include "engine/log/Log.h"
#include "engine/stream/DataStream.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
constexpr std::uint64_t kCameraPointBytes = 57;
constexpr std::uint64_t kCameraSettingsBytes = 27;

// Reads little-endian fields from a block already known to be long enough.
class CameraAnimationBytes
{
public:
    explicit CameraAnimationBytes(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

    std::uint8_t u8() { return m_bytes[m_nAt++]; }
    std::uint32_t u32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(m_bytes[m_nAt++]) << (8 * i);
        return value;
    }
    float f32()
    {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    Vector3 vec3()
    {
        const float x = f32();
        const float y = f32();
        return {x, y, f32()};
    }
    Quaternion quat()
    {
        const float w = f32();
        const float x = f32();
        const float y = f32();
        return {w, x, y, f32()};
    }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_nAt = 0;
};

const char* cameraAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    return element.Attribute(name);
}

void keepFinite(float& value, float fallback, const String& animation, const char* field)
{
    if (std::isfinite(value))
        return;
    ZEPH_LOG_ERROR("camera animation %s: %s %f is no finite number, read as %g", animation.c_str(), field,
                   static_cast<double>(value), static_cast<double>(fallback));
    value = fallback;
}

void keepFiniteTimes(CameraAnimation::PointInfo& point, const String& animation)
{
    keepFinite(point.time, 0.0f, animation, "time");
    keepFinite(point.stayTime, 0.0f, animation, "stay time");
    keepFinite(point.timeScale, 1.0f, animation, "time scale");
}
}

void CameraAnimation::importData(const tinyxml2::XMLElement* root)
{
    if (root == nullptr)
    {
        ZEPH_LOG_ERROR("the camAnim file content is valid.It does not contain point root node!");
        return;
    }
    PointInfo carried;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        PointInfo point = carried;
        point.position = Vector3(0.0f, 0.0f, 0.0f);
        point.orientation = point.relativeOrientation = Quaternion::IDENTITY;
        if (const char* text = cameraAttribute(*element, "pos"))
            point.position = StringUtil::ParseVec3(text);
        if (const char* text = cameraAttribute(*element, "que"))
            point.orientation = StringUtil::ParseQuaternion(text);
        if (const char* text = cameraAttribute(*element, "relateq"))
            point.relativeOrientation = StringUtil::ParseQuaternion(text);
        if (const char* text = cameraAttribute(*element, "len"))
            point.length = StringUtil::ParseFloat(text);
        if (const char* text = cameraAttribute(*element, "time"))
            point.time = StringUtil::ParseFloat(text);
        if (const char* text = cameraAttribute(*element, "staytime"))
            point.stayTime = StringUtil::ParseFloat(text);
        if (const char* text = cameraAttribute(*element, "timescale"))
            point.timeScale = StringUtil::ParseFloat(text);
        if (const char* text = cameraAttribute(*element, "pause"))
            point.pause = StringUtil::ParseBool(text);
        keepFiniteTimes(point, m_strName);
        carried = point;
        addPoint(point);
    }
    const tinyxml2::XMLElement* settings = root->NextSiblingElement();
    if (settings == nullptr)
        return;
    for (const tinyxml2::XMLElement* element = settings->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
        if (attribute == nullptr)
            continue;
        const String name = element->Name();
        const String value = attribute->Value();
        if (name == "focus")
            focus = StringUtil::ParseBool(value);
        else if (name == "resetfirst")
            resetFirst = StringUtil::ParseBool(value);
        else if (name == "darktime")
            darkTime = StringUtil::ParseFloat(value);
        else if (name == "darkness")
            darkness = StringUtil::ParseFloat(value);
        else if (name == "lighttime")
            lightTime = StringUtil::ParseFloat(value);
        else if (name == "lightness")
            lightness = StringUtil::ParseFloat(value);
        else if (name == "isdark")
            isDark = StringUtil::ParseBool(value) ? 1 : 0;
    }
}

bool CameraAnimation::importBinary(DataStream& stream)
{
    const std::uint64_t position = stream.tell();
    const std::uint64_t left = stream.size() > position ? stream.size() - position : 0;
    if (left < 4)
    {
        ZEPH_LOG_ERROR("camera animation %s: %llu bytes, no point count", m_strName.c_str(),
                       static_cast<unsigned long long>(left));
        return false;
    }
    std::vector<std::uint8_t> head(4);
    if (stream.read(head.data(), head.size()) != head.size())
        return false;
    const std::uint32_t count = CameraAnimationBytes(head).u32();
    const std::uint64_t needed = count * kCameraPointBytes + kCameraSettingsBytes;
    if (needed > left - 4)
    {
        ZEPH_LOG_ERROR("camera animation %s: %u points need %llu bytes, %llu left", m_strName.c_str(), count,
                       static_cast<unsigned long long>(needed), static_cast<unsigned long long>(left - 4));
        return false;
    }
    std::vector<std::uint8_t> body(static_cast<std::size_t>(needed));
    if (stream.read(body.data(), body.size()) != body.size())
    {
        ZEPH_LOG_ERROR("camera animation %s: short read", m_strName.c_str());
        return false;
    }
    CameraAnimationBytes bytes(body);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        PointInfo point;
        point.position = bytes.vec3();
        point.orientation = bytes.quat();
        point.relativeOrientation = bytes.quat();
        point.length = bytes.f32();
        point.time = bytes.f32();
        point.stayTime = bytes.f32();
        point.pause = bytes.u8() != 0;
        point.timeScale = 1.0f;
        keepFiniteTimes(point, m_strName);
        addPoint(point);
    }
    focus = bytes.u8() != 0;
    resetFirst = bytes.u8() != 0;
    darkTime = bytes.f32();
    darkness = bytes.f32();
    playFadeTime = bytes.f32();
    stopFadeTime = bytes.f32();
    isStay = bytes.u8() != 0;
    lightTime = bytes.f32();
    lightness = bytes.f32();
    keepFinite(playFadeTime, 0.0f, m_strName, "play fade time");
    keepFinite(stopFadeTime, 0.0f, m_strName, "stop fade time");
    return true;
}
}
