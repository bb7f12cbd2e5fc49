/*
 * Stands in for the engine around a light gizmo: a map answers for the scene's lights and counts
 * the gizmos handed back, and a sink keeps the written vertices and indices in memory for
 * comparison.
 */
#pragma once

#include "engine/gizmo/GizmoLight.h"

#include <cstring>
#include <map>
#include <vector>

namespace TestSupport
{
// The lights of the tests by instance id, and whether a scene manager takes its gizmos back.
class LightDoubles : public ZEPH::GizmoLightLink
{
public:
    // Leaves out untouched when the id is unknown.
    bool readLight(std::int64_t id, ZEPH::GizmoLightState& out) const override
    {
        const auto found = lights.find(id);
        if (found == lights.end())
            return false;
        out = found->second;
        return true;
    }
    bool releaseLightGizmo(ZEPH::GizmoLight&) override
    {
        ++releases;
        return sceneManager;
    }

    // A light of the kind at the origin, unturned.
    ZEPH::GizmoLightState& add(std::int64_t id, std::int32_t type, float range, float angle, float width = 2.0f,
                               float length = 2.0f)
    {
        ZEPH::GizmoLightState light;
        light.type = type;
        light.range = range;
        light.angle = angle;
        light.width = width;
        light.length = length;
        // Replaces a light already under this id. The reference stays good until the entry is
        // erased.
        return lights[id] = light;
    }

    std::map<std::int64_t, ZEPH::GizmoLightState> lights;
    bool sceneManager = true;
    int releases = 0;
};

// Vertices and indices written into plain arrays, up to a capacity.
class ArraySink : public ZEPH::GizmoVertexSink
{
public:
    // Reserves the whole capacity up front, so growing does not move the floats and pointers from
    // earlier locks stay valid.
    explicit ArraySink(std::uint32_t capacity = 2048) : m_capacity(capacity) { floats.reserve(capacity * 6); }
    bool lockVertices(std::uint32_t n, float*& out) override
    {
        // All or nothing: with capacity 100 and 80 held, a lock of 21 is refused and out keeps its
        // value.
        if (vertexCount() + n > m_capacity)
            return false;
        // The filler value makes floats that were locked but not written stand out in a
        // comparison.
        floats.resize(floats.size() + std::size_t(n) * 6, -12345.0f);
        out = floats.data() + floats.size() - std::size_t(n) * 6;
        return true;
    }
    void setIndices(const std::vector<std::uint16_t>& list) override
    {
        indices = list;
        indexed = true;
    }
    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(floats.size() / 6); }
    void clear()
    {
        floats.clear();
        indices.clear();
        indexed = false;
    }

    std::vector<float> floats;
    std::vector<std::uint16_t> indices;
    bool indexed = false;

private:
    std::uint32_t m_capacity;
};
}
