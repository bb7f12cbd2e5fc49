#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace ZEPH
{
// The engine's per-kind work budgets of a frame: a named counter with a limit and the amount
// used so far. A pass resets its kind's used count, adds what each unit of work cost and stops
// once the limit is passed. A name is made with the default limit on first use. Main thread only.
class WorkQuotaTable
{
public:
    static constexpr std::int32_t DefaultLimit = 1000000;

    struct Quota
    {
        std::int32_t limit = DefaultLimit;
        std::int32_t used = 0;
    };

    static void reset(const std::string& name) { quota(name).used = 0; }
    static void add(const std::string& name, std::int32_t amount) { quota(name).used += amount; }
    static void setLimit(const std::string& name, std::int32_t limit) { quota(name).limit = limit; }
    static std::int32_t getLimit(const std::string& name) { return quota(name).limit; }
    static std::int32_t getUsed(const std::string& name) { return quota(name).used; }
    // The limit is not below the used count yet.
    static bool hasRoom(const std::string& name)
    {
        const Quota& entry = quota(name);
        return entry.limit >= entry.used;
    }
    // Forgets every name, limits included.
    static void clear() { table().clear(); }

private:
    static std::map<std::string, Quota>& table()
    {
        static std::map<std::string, Quota> quotas;
        return quotas;
    }
    static Quota& quota(const std::string& name) { return table()[name]; }
};
}
