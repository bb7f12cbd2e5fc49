// A host's device description, as the error report reads it; the report must stay JSON.
#include "client/shellinterface/ShellInterface.h"

#include "rapidjson/document.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Passes the input off as a host's own description by returning it from an override, then parses
// the report built on that host and traps unless it is an object of twelve members.
class FuzzedClientInfoHost : public GameClient::ShellInterface
{
public:
    explicit FuzzedClientInfoHost(ZEPH::String info) : m_info(std::move(info)) {}
    ZEPH::String getClientInfo() override { return m_info; }

private:
    ZEPH::String m_info;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedClientInfoHost host(ZEPH::String(reinterpret_cast<const char*>(data), size));
    const ZEPH::String body = host.buildErrorReport("content", "127.0.0.1:19130", "");
    if (body.empty())
        return 0;
    rapidjson::Document report;
    // The iterative parse keeps deep nesting off the call stack.
    report.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    // IsObject has to come before MemberCount, which is only valid on an object.
    if (report.HasParseError() || !report.IsObject() || report.MemberCount() != 12)
        __builtin_trap();
    return 0;
}
