/*
 * Runs a table of JSON texts through the parser and compares its return value and three of the
 * switches with what each text should give.
 */
#include "engine/root/EngineConfig.h"

#include <gtest/gtest.h>

namespace ZEPH
{
TEST(EngineConfig, OnlyTheLiteralTrueTurnsASwitchOn)
{
    struct Case
    {
        const char* text;
        bool parsed;
        bool calc;
        bool stream;
        bool filter;
    };
    // The first row shows the defaults: only the stream switch starts on. A 1 or a quoted "true"
    // turns it off rather than keeping the default, and the last of two equal keys wins. The text
    // without its closing brace fails and leaves the defaults, although its one pair was complete.
    const Case cases[] = {
        {"{}", true, false, true, false},
        {R"({"EnableCalcThread": true, "EnableFilterAdditional": true})", true, true, true, true},
        {R"({"EnableStreamThread": 1})", true, false, false, false},
        {R"({"EnableStreamThread": "true"})", true, false, false, false},
        {R"({"EnableStreamThread": false, "EnableStreamThread": true})", true, false, true, false},
        {"\xEF\xBB\xBF{\"EnableCalcThread\": true}", true, true, true, false},
        {R"({"EnableDistortion": true, "EnableHighEffectActor": 1, "Other": true})", true, false, true, false},
        {R"({"EnableCalcThread": true)", false, false, true, false},
        {"[true]", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EngineConfig config;
        EXPECT_EQ(EngineConfig::parse(c.text, config), c.parsed);
        EXPECT_EQ(config.enableCalcThread, c.calc);
        EXPECT_EQ(config.enableStreamThread, c.stream);
        EXPECT_EQ(config.enableFilterAdditional, c.filter);
    }
}
}
