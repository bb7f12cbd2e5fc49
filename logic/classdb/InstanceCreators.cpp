#include "logic/classdb/InstanceCreators.h"

namespace INSTANCE_BINDER
{
namespace
{
std::map<ZEPH::String, Creator>& creators()
{
    static std::map<ZEPH::String, Creator> s_creators;
    return s_creators;
}

ClassOrderMap& classOrder()
{
    static ClassOrderMap s_order;
    return s_order;
}

std::int32_t g_classOrderCounter = 0;
}

void addCreator(const ZEPH::String& scriptName, Creator creator)
{
    if (!scriptName.empty())
        creators()[scriptName] = std::move(creator);
}

void removeCreator(const ZEPH::String& scriptName)
{
    creators().erase(scriptName);
}

const Creator* findCreator(const ZEPH::String& scriptName)
{
    const auto found = creators().find(scriptName);
    return found == creators().end() ? nullptr : &found->second;
}

void recordClassOrder(const ZEPH::String& className)
{
    classOrder()[className] = ++g_classOrderCounter;
}

ClassOrderMap getClassOrder()
{
    return classOrder();
}
}
