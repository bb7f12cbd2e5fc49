/*
 * Draws random identifiers in Lua and checks their text twice: Python's uuid module judges
 * version, variant and spelling, and C++ checks which digits are fixed. Each identifier has the
 * shape xxxx0000-xxxx-4000-Nxxx-0000xxxx0000, where x may vary and N is 8, 9, a or b.
 */
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{
using UUIDScriptClass = EngineLogicScriptFixture;

// Python's uuid module judges each line: version 4 of RFC 4122's variant, and its own text.
bool pythonAcceptsAsVersion4(const std::vector<std::string>& texts)
{
    FILE* python = popen("python3 -c \"import sys, uuid\n"
                         "for line in sys.stdin.read().split():\n"
                         "    u = uuid.UUID(line)\n"
                         "    assert u.version == 4 and u.variant == uuid.RFC_4122 and str(u) == line, line\n\"",
                         "w");
    if (python == nullptr)
        return false;
    for (const std::string& text : texts)
        std::fprintf(python, "%s\n", text.c_str());
    // Closing the pipe ends Python's input, on which its read() waits, and then yields its exit
    // status. A failed assert or an unreadable line makes that status non-zero.
    const int status = pclose(python);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(UUIDScriptClass, RandomIdentifiersAreVersion4TextsWithTheUpperBytesOfEachDrawZero)
{
    // The texts are kept in a table, so each is drawn once and then read back by index.
    run("texts = {} for i = 1, 100 do texts[i] = UUID.randomUUID():toString() end");
    std::vector<std::string> texts;
    for (int i = 1; i <= 100; ++i)
        texts.push_back(eval("texts[" + std::to_string(i) + "]"));
    EXPECT_TRUE(pythonAcceptsAsVersion4(texts));
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        ASSERT_EQ(text.size(), 36u);
        // Positions as 1-based character numbers.
        for (const std::size_t dash : {9, 14, 19, 24})
            EXPECT_EQ(text[dash - 1], '-');
        EXPECT_EQ(text.substr(14, 4), "4000");
        EXPECT_EQ(text.substr(4, 4), "0000");
        EXPECT_EQ(text.substr(24, 4), "0000");
        EXPECT_EQ(text.substr(32, 4), "0000");
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos);
    }
    // Repeats are tolerated up to a point: at least 91 of the 100 must differ.
    EXPECT_GT(std::set<std::string>(texts.begin(), texts.end()).size(), 90u);
    // Identifiers are values of the class, read through its table.
    EXPECT_EQ(eval("getmetatable(UUID.randomUUID()) == UUID"), "true");
}
}
