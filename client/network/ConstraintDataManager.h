#pragma once

#include "engine/math/Transform.h"
#include "engine/util/Singleton.h"

#include <cstdint>
#include <map>

namespace QUADRON
{
// The constraint transforms the server hands over, one per constraint id. Process-wide, at most
// one; this client creates none, so the server's records are ignored until a feature needs them.
class ConstraintDataManager : public ZEPH::Singleton<ConstraintDataManager>
{
public:
    // The flag is the server's; the manager keeps the transform alone.
    void applyTransform(std::int64_t id, const ZEPH::Transform& transform, bool /*flag*/) { m_transforms[id] = transform; }
    const ZEPH::Transform* getTransform(std::int64_t id) const
    {
        const auto found = m_transforms.find(id);
        return found != m_transforms.end() ? &found->second : nullptr;
    }

private:
    std::map<std::int64_t, ZEPH::Transform> m_transforms;
};
}
