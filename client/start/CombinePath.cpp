#include "client/start/CombinePath.h"

#include "engine/util/PathUtil.h"

namespace GameClient
{
ZEPH::String combinePath(const ZEPH::String& first, const ZEPH::String& second)
{
    return ZEPH::PathUtil::Join(first, second);
}

ZEPH::String combinePath(const ZEPH::String& first, const ZEPH::String& second, const ZEPH::String& third)
{
    return ZEPH::PathUtil::Join(first, second, third);
}
}
