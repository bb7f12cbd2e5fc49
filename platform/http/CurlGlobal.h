#pragma once

namespace Platform
{
// libcurl's process-wide set-up, done once before the first handle; never undone, since
// transfers of a stopping pool may still run while the process exits.
class CurlGlobal
{
public:
    static void ensure();
};
}
