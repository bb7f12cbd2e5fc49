/*
 * Gives back ends without a checkpoint of their own a default that logs the refusal and returns
 * false.
 */
#include "logic/mapstorage/MapStorage.h"

#include "engine/log/Log.h"

namespace QUADRON
{
bool MapStorage::createCheckpoint(const ZEPH::String& destination)
{
    ZEPH_LOG_ERROR("MapStorage of kind %d at %s has no checkpoint; not copied to %s", m_nKind, m_strPath.c_str(),
                   destination.c_str());
    return false;
}
}
