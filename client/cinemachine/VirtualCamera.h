#pragma once

#include "client/cinemachine/CameraState.h"
#include "client/cinemachine/MutatorBase.h"
#include "engine/script/NativeCharge.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Cinemachine
{
// A named camera of the brain: its state and one mutator a stage, run in m_order every frame.
// Held by shared pointer (the brain's map, its live and blend pointers, script references).
class VirtualCamera
{
public:
    explicit VirtualCamera(std::string name) : m_name(std::move(name)) {}
    // Mutators that outlive the camera forget their owner.
    ~VirtualCamera();
    VirtualCamera(const VirtualCamera&) = delete;
    VirtualCamera& operator=(const VirtualCamera&) = delete;

    const std::string& getName() const { return m_name; }
    // The charge of a camera a script made, which goes with the camera.
    void keepScriptCharge(LUA_REGISTER::NativeCharge charge) { m_scriptCharge = std::move(charge); }

    // Installs the mutator (or clears the slot for an empty one). A Body that needs the aim
    // first exchanges Body and Aim in the running order; nothing exchanges them back but
    // another such Body. A stage outside 0..4 is ignored.
    void setMutator(int stage, std::shared_ptr<MutatorBase> mutator);
    void enableMutator(int stage, bool enabled);
    const std::shared_ptr<MutatorBase>& getMutator(int stage) const { return m_mutators[stage]; }
    const std::array<int, StageCount>& getOrder() const { return m_order; }

    // Every enabled mutator on the state, in running order; each decides itself whether it acts.
    void mutate(float dt);
    // Every installed mutator, enabled or not.
    void applyZoom(float amount);
    // The Body can act, or else the Aim can.
    bool isUsable() const;
    // Its position, up and view range through the debug-draw service.
    void drawDebug() const;

    // A mutator of the table's "type" with its parameters read, or empty: silently for a table
    // without "type", logged for a type that names no kind.
    static std::shared_ptr<MutatorBase> createMutator(const LUA_REGISTER::LuaFunctionRef& table);

    std::int64_t lookAtId = 0;
    std::int64_t followId = 0;
    CameraState m_state;

private:
    std::string m_name;
    // The installed mutators in running order, kept with every change of a slot or the order:
    // a frame of many cameras, most with one or two mutators, walks no empty stage.
    void refreshRunning();

    std::array<std::shared_ptr<MutatorBase>, StageCount> m_mutators;
    std::array<int, StageCount> m_order{Body, Aim, Noise, Avoider, Postprocessor};
    std::array<MutatorBase*, StageCount> m_running{};
    int m_nRunning = 0;
    LUA_REGISTER::NativeCharge m_scriptCharge;
};
}
