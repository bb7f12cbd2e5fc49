#pragma once

#include <cstdint>
#include <string>

namespace Pelorin
{
struct DispatchBodyValues
{
    std::string nickName;
    std::string engineVersion;
    std::uint64_t regionId = 0;
    std::string targetId;
    std::int32_t remoteMapVersion = 0;
    std::string gameAttr;
};

// The dispatch request's body, members in this order and spacing, the platform's own:
//   {"clz":0, "name":<nick>,"pioneer":true, "ever":<engine>,"rid":<region>,"targetId":<target>,
//    "resVersion":<remote map version>,"attributesJson":<game attributes>}
// Strings are written as JSON strings (escaped); "ever" and "targetId" are numbers when they
// are JSON integers ("-12", "80000"; not "007" or ""), strings otherwise.
std::string buildDispatchBody(const DispatchBodyValues& values);
}
