#pragma once

#include "engine/math/Box.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class EffectSystem;
class SceneNode;
}

namespace LUA_REGISTER
{
template <typename T>
struct RestrictedHandleTraits;
}

namespace QUADRON
{
// One effect that scripts placed in the world, known by its key (file name, position, suffix).
// The world-effect manager owns it, counts it down and places its node; the effect system is the
// effect system manager's and stays null while the file is being downloaded. Aligned to a cache
// line, so that what every frame reads of it is one line.
class alignas(64) SimpleEffect
{
public:
    // Degrees a, b, c about x, y, z, turned as Qy(b) x Qx(a) x Qz(c).
    static ZEPH::Quaternion orientationFromAngles(float a, float b, float c);
    // False for a component that is the largest float or not a number: a script's "no value".
    static bool isUsableVector(const ZEPH::Vector3& v);

    SimpleEffect(const ZEPH::String& key, const ZEPH::String& fileName, const ZEPH::Vector3& position,
                 const ZEPH::Quaternion& orientation, std::int32_t duration, ZEPH::SceneNode* node,
                 ZEPH::EffectSystem* effect, bool special, std::uint32_t scriptHandle = 0);
    SimpleEffect(const SimpleEffect&) = delete;
    SimpleEffect& operator=(const SimpleEffect&) = delete;

    void setPosition(const ZEPH::Vector3& position);
    void setRotation(const ZEPH::Quaternion& orientation) { mOrientation = orientation; }
    // Absolute, not added to the current orientation.
    void rotate(float a, float b, float c) { mOrientation = orientationFromAngles(a, b, c); }
    void setScale(const ZEPH::Vector3& scale);
    // The effect follows a new child of the node, its anchor, from now on. The effect's own nodes
    // stay under the manager's root, as the node's owner may delete the node and the anchor with
    // it: the effect then stands where its own position puts it.
    void setParentNode(ZEPH::SceneNode* node);
    // Places the own node where the anchor is, while it lives: false without one.
    bool followAnchor() { return m_pAnchor != nullptr && placeAtAnchor(); }
    // Destroys the anchor, if it still lives; the record's removal does.
    void dropAnchor();
    // Empty without an effect system.
    ZEPH::Box getBox() const;
    // A changed value reaches every layer and restarts the effect.
    void setRepeatCount(std::int32_t count);
    void setWaitTime(std::int32_t wait);
    void setRestate(bool restate);
    // A changed value reaches every layer; the effect plays on.
    void setLayersVisible(bool visible);

    // The node made for it under the manager's root, which removal destroys whatever followed.
    ZEPH::SceneNode* getOwnNode() const { return m_pOwnNode; }
    // The key its effect system is kept under and the file it waits for: "mEffectName" and
    // "mTemplateName" are the scripts' to rewrite, these are not.
    const ZEPH::String& getKey() const { return m_strKey; }
    const ZEPH::String& getFileName() const { return m_strFileName; }
    // What scripts hold it by; 0 for none, which finds nothing.
    std::uint32_t getScriptHandle() const { return m_nScriptHandle; }

    // What every frame reads of every record comes first, in the first cache line.
    ZEPH::Vector3 mLastPosition;
    ZEPH::Vector3 mPosition;
    std::int32_t mDuration;
    float mTimeScale = 1.0f;
    bool mSelfUpdate = true;
    bool mSpecial;
    bool mLayersVisible = true;
    bool mRestate = false;
    ZEPH::SceneNode* mSceneNode;
    ZEPH::EffectSystem* mEffect;

private:
    // Read every frame, with the line above; its lifetime only while it is set.
    ZEPH::SceneNode* m_pAnchor = nullptr;

public:
    ZEPH::Quaternion mOrientation;
    ZEPH::String mEffectName;
    ZEPH::String mTemplateName;
    std::int32_t mRepeatCount = 1;
    std::int32_t mWaitTime = 0;
    // The number a world script's playPluginEffectByPos stores with the effect.
    float mValue = 0.0f;
    // A script's effect is charged to its state while it stands; the program's carry none.
    LUA_REGISTER::NativeCharge charge;

private:
    void restartEffect();
    bool placeAtAnchor();

    ZEPH::SceneNode* m_pOwnNode;
    ZEPH::String m_strKey;
    ZEPH::String m_strFileName;
    std::uint32_t m_nScriptHandle;
    std::weak_ptr<const ZEPH::SceneNode> m_anchorLifetime;
};
}

// Scripts hold world effects by handle: the manager frees a record the frame after its removal,
// and a script object kept after that, or after the manager went, raises an error instead of
// reaching it.
template <>
struct LUA_REGISTER::RestrictedHandleTraits<QUADRON::SimpleEffect>
{
    static std::uint32_t handleOf(const QUADRON::SimpleEffect& effect) { return effect.getScriptHandle(); }
    static QUADRON::SimpleEffect* resolve(std::uint32_t handle);
};
