#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

namespace ZEPH
{
// Where a scene or world window sits until the client places it after its followed object.
inline constexpr float UnplacedCoordinate = 3.402823e+38f;
inline constexpr float RadiansPerDegree = 0.01745329f;

// A record's placement from the creation's arguments: a free window (boundId below 0) stands at
// the position, a followed one keeps it as its offset from the object and waits to be placed.
template <typename Record>
void PlaceSceneRecord(Record& record, const Vector3& rotationDegrees, const Vector3& position, std::int32_t boundId)
{
    const Vector3 radians = rotationDegrees * RadiansPerDegree;
    record.boundId = boundId;
    if (boundId < 0)
    {
        record.position = position;
        record.rotation = radians;
        record.relativeOffset = Vector3::ZERO;
        record.relativeRotation = Vector3::ZERO;
        return;
    }
    record.relativeOffset = position;
    record.relativeRotation = radians;
    record.position = Vector3(UnplacedCoordinate, UnplacedCoordinate, UnplacedCoordinate);
    record.rotation = Vector3::ZERO;
}
}
