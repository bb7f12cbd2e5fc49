/*
 * Makes a still-kept entity forget this object when it is destroyed.
 */
#include "engine/model/KeptQueueing.h"

#include "engine/model/ModelEntity.h"

namespace ZEPH
{
KeptQueueing::~KeptQueueing()
{
    if (m_pEntity != nullptr)
        m_pEntity->forgetKeptQueueing();
}
}
