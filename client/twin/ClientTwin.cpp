#include "client/twin/ClientTwin.h"

namespace QUADRON::ClientTwin
{
bool listsTypeName(const Instance::TypeKeys& keys, const ZEPH::String& name)
{
    for (const ZEPH::StringName& key : keys)
        if (key.str() == name)
            return true;
    return false;
}
}
