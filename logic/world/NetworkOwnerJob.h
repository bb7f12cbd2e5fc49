#pragma once

#include "engine/memory/StlAllocator.h"
#include "logic/instance/SceneFlushJob.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <set>

namespace QUADRON
{
class BasePart;
class Scene;

// Two touching parts by instance id, the smaller first; ordered by the first id, then the second.
struct TouchPairInfo
{
    std::int64_t first = 0;
    std::int64_t second = 0;

    auto operator<=>(const TouchPairInfo&) const = default;
};

// The scene's collector of ownership work: it remembers which pairs of parts touched since the
// last flush and, when a part simulated here touches one simulated elsewhere, takes both out of
// local simulation until the server decides who owns them. Every virtual operation does nothing
// here; the client's kind sends the pairs and colours the parts. Main thread only.
class NetworkOwnerJob : public SceneFlushJob
{
public:
    using TouchPairSet = std::set<TouchPairInfo, std::less<TouchPairInfo>, ZEPH::SA<TouchPairInfo>>;

    // The roots handed over stay this long with this client before the server decides.
    static constexpr float OwnershipHoldSeconds = 2.0f;

    explicit NetworkOwnerJob(Scene* scene);
    virtual ~NetworkOwnerJob();
    NetworkOwnerJob(const NetworkOwnerJob&) = delete;
    NetworkOwnerJob& operator=(const NetworkOwnerJob&) = delete;

    // The scene's job when it has one.
    static NetworkOwnerJob* ofScene(const Scene* scene);

    // Once a tick, from the scene.
    void flush() override {}
    // A part's network owner changed.
    virtual void onOwnerChanged(BasePart* /*part*/, std::uint64_t /*owner*/) {}
    // Two parts touch.
    virtual void onPartsTouch(BasePart* /*a*/, BasePart* /*b*/) {}

    // Records the pair; when one root is simulated here and the other elsewhere, both roots
    // stop moving here (once this client's id is known), get the pending owner and are held.
    void recordTouch(BasePart* a, BasePart* b);

    Scene* getScene() const { return m_pScene; }
    const TouchPairSet& getTouchPairs() const { return m_touchPairs; }

protected:
    TouchPairSet m_touchPairs;

private:
    Scene* m_pScene;
};
}
