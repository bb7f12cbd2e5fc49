#pragma once

#include "client/worldeffect/SimpleEffect.h"
#include "engine/math/DenseIdTable.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/resource/ResourceDownload.h"
#include "engine/util/Singleton.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace ZEPH
{
class EffectSystem;
class SceneNode;
}

namespace QUADRON
{
// The free-standing effects that scripts and effect parts place in the world. Each is known by
// a key of its file, position and a caller's suffix, so one effect is not started twice at one
// place; it is counted down, and placed and advanced only near the camera. An effect whose file
// is missing waits for its download and starts once the file has come. Main thread.
class WorldEffectManager : public ZEPH::Singleton<WorldEffectManager>, public ZEPH::ResourceDownload
{
public:
    // Ordered by key, byte-wise: sorted arrays, as every frame walks the records whole and a
    // script adds an effect seldom. The keys lie in an array of their own, which the frame
    // reads only when it removes a record.
    using SimpleEffectList = std::vector<SimpleEffect*>;
    using SimpleEffectKeys = std::vector<ZEPH::String>;
    using WaitingEffectMap = std::map<ZEPH::String, std::set<SimpleEffect*>>;

    // File name, then the position as "%.1f, %.1f, %.1f", then the suffix.
    static ZEPH::String makeKey(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                const ZEPH::String& suffix);

    WorldEffectManager();
    ~WorldEffectManager() override;

    // Null, and nothing else happens, when the key is taken. Angles in degrees; a scale with
    // the largest float or a NaN in it leaves the node's scale at one. A script's effect comes
    // with a charge of at least heldBytes: the filed record keeps it.
    SimpleEffect* addSimpleEffect(const ZEPH::String& fileName, const ZEPH::Vector3& position, float a, float b,
                                  float c, std::int32_t duration, const ZEPH::Vector3& scale,
                                  const ZEPH::String& suffix, bool special, LUA_REGISTER::NativeCharge charge = {});
    // Turned about the y axis only.
    SimpleEffect* addSimpleEffect1(const ZEPH::String& fileName, const ZEPH::Vector3& position, float b,
                                   std::int32_t duration, const ZEPH::Vector3& scale, const ZEPH::String& suffix,
                                   bool special, LUA_REGISTER::NativeCharge charge = {});
    // What a record of the file and key holds of its own: itself, its effect system with its
    // layers and node (at EffectSystem::ScriptChargeBytes), and its texts.
    static std::size_t heldBytes(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                 const ZEPH::String& suffix);
    // For callers that place the node themselves.
    SimpleEffect* addSimpleEffectAtOrigin(const ZEPH::String& fileName, std::int32_t duration,
                                          const ZEPH::String& suffix, bool special, bool selfUpdate);
    SimpleEffect* getSimpleEffect(const ZEPH::String& fileName, const ZEPH::Vector3& position,
                                  const ZEPH::String& suffix) const;
    // Removed in the next frame.
    void delSimpleEffect(const ZEPH::String& fileName, const ZEPH::Vector3& position, const ZEPH::String& suffix);
    void destoryAllSimpleEffect();

    // Once per rendered frame: removes what ran out, then places and advances the effects within
    // the visual distance of the camera, t of the way from their last position to the new one.
    void renderWorldEffects(float t, std::uint32_t frameTime, const ZEPH::Vector3& cameraPosition);
    // Starts the effects that waited for the first file that has now arrived.
    void onDownloaded(bool ok) override;

    ZEPH::SceneNode* getRootNode() const { return m_rootNode; }
    // In key order.
    const SimpleEffectList& getSimpleEffects() const { return m_simpleEffects; }
    const WaitingEffectMap& getWaitingEffects() const { return m_waitingEffects; }
    // The instance's live record of a script handle; null once removed or without an instance.
    static SimpleEffect* findByScriptHandle(std::uint32_t handle);

private:
    // The index of the first key not below key.
    std::size_t findKey(const ZEPH::String& key) const;
    // Null when the file cannot be read, as while it is missing.
    static ZEPH::EffectSystem* createEffect(const SimpleEffect& effect);
    static void startEffect(ZEPH::EffectSystem* system, ZEPH::SceneNode* node, bool special);
    // The effect system, the nodes and the record; the map entry stays for the caller.
    void destroyRecord(SimpleEffect* effect);
    void forgetWaiting(SimpleEffect* effect);
    // Node placed and effect advanced, unless beyond the distance; then the countdown.
    // rootAtOrigin: the root's world transform is the identity, so a world position of its
    // child is its local one.
    void advance(SimpleEffect& effect, float t, std::uint32_t frameTime, const ZEPH::Vector3& cameraPosition,
                 float visualDistance, bool rootAtOrigin) const;

    // Rising over every manager, so that a handle from one never finds a record of the next.
    static inline std::uint32_t s_nNextScriptHandle = 1;

    ZEPH::SceneNode* m_rootNode;
    // The records, owned, by script handle; the lists below point into it.
    ZEPH::DenseIdTable<SimpleEffect> m_records;
    SimpleEffectList m_simpleEffects;
    SimpleEffectKeys m_simpleEffectKeys;
    WaitingEffectMap m_waitingEffects;
};
}
