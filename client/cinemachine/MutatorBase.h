#pragma once

#include "client/cinemachine/CameraState.h"
#include "logic/instance/KeptInstanceLookup.h"

namespace LUA_REGISTER
{
class LuaFunctionRef;
}

namespace QUADRON
{
class Instance;
}

namespace Cinemachine
{
class BrainWorldLink;
class VirtualCamera;

// The slots of a virtual camera, by the stage a mutator is installed for.
enum MutatorStage
{
    Body = 0,
    Aim = 1,
    Noise = 2,
    Avoider = 3,
    Postprocessor = 4,
    StageCount = 5
};

// A mutator kind's parameter record. readTable fills it from a script table, leaving every key
// the table lacks at its current value.
class MutatorParamsBase
{
public:
    virtual void readTable(const LUA_REGISTER::LuaFunctionRef& table) = 0;

protected:
    ~MutatorParamsBase() = default;
};

// Rewrites a virtual camera's state once a frame. Each kind is made with its shared-ownership
// block by the factory and destroyed through it as its own kind, so the base has no virtual
// destructor.
class MutatorBase
{
public:
    MutatorBase() = default;
    MutatorBase(const MutatorBase&) = delete;
    MutatorBase& operator=(const MutatorBase&) = delete;

    // Whether the mutator can act now.
    virtual bool canMutate() = 0;
    virtual void MutateCameraState(CameraState& state, float dt) = 0;
    // Reads the parameters from the table and applies them as setParams does.
    virtual void initFromTable(const LUA_REGISTER::LuaFunctionRef& table) = 0;
    // Copies a record of this kind's own parameter type; any other record does nothing.
    virtual void setParams(const MutatorParamsBase* params);
    // Changes the kind's distance by the factor (1 + amount).
    virtual void applyZoom(float amount);
    // Whether this kind, installed as Body, needs the aim stage to run before it.
    virtual bool needsAimFirst() const;

    bool m_bEnabled = true;
    // Set when installed; the camera clears it when it goes first.
    VirtualCamera* m_pOwner = nullptr;

protected:
    ~MutatorBase() = default;
    // The instance named by the owner's follow id; null without an owner, for an absent id or a
    // null entry.
    QUADRON::Instance* findFollowInstance() const;
    // The same for the owner's look-at id.
    QUADRON::Instance* findLookAtInstance() const;
    // The brain's link to the client world object; null without a brain.
    static BrainWorldLink* worldLink();

private:
    // Asked for every frame, so kept until the id or the id map changes.
    mutable QUADRON::KeptInstanceLookup m_followLookup;
    mutable QUADRON::KeptInstanceLookup m_lookAtLookup;
};

// A kind with a parameter record of type Params in m_params.
template <typename Params>
class ParamsMutator : public MutatorBase
{
public:
    void initFromTable(const LUA_REGISTER::LuaFunctionRef& table) override { m_params.readTable(table); }
    void setParams(const MutatorParamsBase* params) override
    {
        if (const auto* own = dynamic_cast<const Params*>(params))
            m_params = *own;
    }

    Params m_params;

protected:
    ~ParamsMutator() = default;
};
}
