#pragma once

#include "tests/client/editor/EditorWidgetCamera.h"
#include "tests/client/gizmo/GizmoTestHost.h"
#include "tests/support/CurrentTestCamera.h"
#include "tests/support/LuaEval.h"

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/scene/Camera.h"
#include "logic/world/GameSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport
{
// The editor widgets' world: a current camera of its own looking down at the grid from above
// and to the side, the game settings whose mouse samples the test sets, and a script state that
// writes down every widget event with its arguments.
class EditorWidgetTestScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string error = runLua(m_host.gizmoScriptEngine()->getState(), R"lua(
            local function number(x) return string.format("%g", x == 0 and 0 or x) end
            local function vector(v) return "(" .. number(v.x) .. "," .. number(v.y) .. "," .. number(v.z) .. ")" end
            local function record(name)
                return function(...)
                    local parts = {name}
                    for i = 1, select("#", ...) do parts[#parts + 1] = vector(select(i, ...)) end
                    calls[#calls + 1] = table.concat(parts, " ")
                end
            end
            for _, kind in ipairs({"gizmo", "scaler"}) do
                for _, step in ipairs({"begin", "move", "end"}) do
                    _G[kind .. "_event_" .. step] = record(step)
                end
            end
        )lua");
        if (!error.empty())
            throw std::runtime_error(error);
        s_settings = &m_settings;
        lookAt({0.0f, 0.0f, 0.0f});
    }
    void TearDown() override { s_settings = nullptr; }

    static QUADRON::GameSettings* settings() { return s_settings; }

    static void lookAt(const ZEPH::Vector3& target, const ZEPH::Vector3& from = {10.0f, 30.0f, 40.0f})
    {
        lookAtFrom(target, from);
    }
    // The window point over a world point.
    static ZEPH::Vector2 over(const ZEPH::Vector3& world) { return screenOver(world); }
    // The mouse held still over a world point: the settings' average is that point.
    void mouseOver(const ZEPH::Vector3& world)
    {
        const ZEPH::Vector2 at = over(world);
        m_settings.beginMouseMove(at.x, at.y);
    }

    std::string takeCalls() { return m_host.takeCalls(); }
    // A vector as the script state writes it down.
    static std::string text(const ZEPH::Vector3& v)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "(%g,%g,%g)", double(v.x), double(v.y), double(v.z));
        return buffer;
    }

    // The numbers that the widgets' mesh model prints for its arguments.
    static std::vector<float> meshModel(const std::string& arguments)
    {
        std::vector<float> model;
        std::FILE* pipe = ::popen((std::string("python3 ") + PELORIN_WIDGET_MESH_MODEL + " " + arguments).c_str(), "r");
        if (pipe == nullptr)
            return model;
        float value = 0.0f;
        while (std::fscanf(pipe, "%f", &value) == 1)
            model.push_back(value);
        EXPECT_EQ(::pclose(pipe), 0);
        return model;
    }
    static void appendVertices(std::vector<float>& out, const ZEPH::Vector3* positions, const ZEPH::Vector3* normals,
                               std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            for (const ZEPH::Vector3* v : {&positions[i], &normals[i]})
                out.insert(out.end(), {v->x, v->y, v->z});
        }
    }
    template <typename Quads>
    static void appendQuads(std::vector<float>& out, const Quads& quads)
    {
        for (const auto& quad : quads)
            for (const std::int32_t index : quad)
                out.push_back(static_cast<float>(index));
    }
    static void expectModel(const std::vector<float>& mesh, const std::vector<float>& model)
    {
        ASSERT_EQ(mesh.size(), model.size());
        for (std::size_t i = 0; i < mesh.size(); ++i)
            EXPECT_NEAR(mesh[i], model[i], 1e-6f) << "number " << i;
    }

    TestSupport::CurrentTestCamera m_camera;
    GizmoTestHost m_host;
    QUADRON::GameSettings m_settings;

private:
    static inline QUADRON::GameSettings* s_settings = nullptr;
};
}
