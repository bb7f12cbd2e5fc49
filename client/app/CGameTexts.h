#pragma once

#include "engine/memory/String.h"

namespace GameClient
{
// The constant texts of the application object that more than one of its files uses. Each is
// made on first use, so nothing depends on the order of the program's static initialisation
// (the application object itself is made there).
struct CGameTexts
{
    static const ZEPH::String& clientScriptRoot()
    {
        static const ZEPH::String text("lua/client");
        return text;
    }

    // The build revisions, 40 hexadecimal digits each, fixed when the build is configured.
    static const char* clientRevision() { return PELORIN_CLIENT_REVISION; }
    static const char* coreRevision() { return PELORIN_CORE_REVISION; }
};
}
