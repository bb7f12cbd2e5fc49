#include "engine/actor/ActorObject.h"

namespace ZEPH
{
// The equalize factor divides by the equalize time, and skill attacks pass it from their files.
float ActorObject::BeginSlowDownWithDelay(float delay, float factor, float slowTime, float equalizeTime)
{
    if (m_fSlowTime != 0.0f || m_fEqualizeTime != 0.0f || !(equalizeTime > 0.0f))
        return 0.0f;
    m_fSlowDelay = delay;
    m_fSlowFactor = factor;
    m_fSlowTime = slowTime;
    m_fEqualizeTime = equalizeTime;
    m_fEqualizeFactor = ((1.0f - factor) * slowTime + equalizeTime) / equalizeTime;
    return m_fEqualizeFactor;
}
}
