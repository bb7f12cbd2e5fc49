#include "client/scene/StaticBatchRender.h"

#include "engine/log/Log.h"
#include "logic/world/StaticBatchData.h"

#include <algorithm>

namespace QUADRON
{
StaticBatchRender::StaticBatchRender(std::int32_t batchId, const StaticBatchData& data) : m_nBatchId(batchId)
{
    if (data.vertices.empty())
    {
        ZEPH_LOG_DEBUG("StaticBatchRender::StaticBatchRender mesh::_vertexs is empty");
        m_bHasGeometry = false;
        return;
    }
    std::copy(std::begin(data.transform), std::end(data.transform), m_transform);
    const float* t = m_transform;
    m_modelMatrix = ZEPH::Matrix4(t[0], t[3], t[6], 0.0f, t[1], t[4], t[7], 0.0f, t[2], t[5], t[8], 0.0f, t[9], t[10],
                                  t[11], 1.0f);
    if (data.bounds.isValid)
        m_worldBox = data.bounds;
}
}
