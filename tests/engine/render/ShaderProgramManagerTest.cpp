#include "engine/render/ShaderProgramManager.h"
#include "engine/resource/FileResourceManager.h"

#include "tests/engine/log/MessageRecorder.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace ZEPH
{
namespace
{
// No renderer: only the start's search for the definitions runs.
class NoGpuPrograms : public ShaderProgramManager
{
public:
    bool useProgram(std::uint32_t) override { return false; }
};
}

// A game's renderer starts after the file lookup that finds its media: there, no definitions is
// a game without its media, an error. A renderer started before any lookup (a tool's, a
// benchmark's) is only told at debug level.
TEST(ShaderProgramManager, MissingDefinitionsAreAnErrorOnlyWhenAFileLookupExists)
{
    struct Case
    {
        const char* label;
        bool withLookup;
        bool error;
    } cases[] = {
        {"a file lookup over a folder without them", true, true},
        {"no file lookup yet", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TempFolder tree;
        std::unique_ptr<TestRootPaths> roots;
        std::unique_ptr<FileResourceManager> files;
        if (c.withLookup)
        {
            roots = std::make_unique<TestRootPaths>(tree.str("game"), tree.str("root/"), tree.str("cache"));
            files = std::make_unique<FileResourceManager>("programtest");
        }
        MessageRecorder recorder;
        {
            NoGpuPrograms programs;
            EXPECT_EQ(programs.getProgramCount(), 0u);
        }
        const std::vector<Platform::LogMessage> messages = recorder.messages();
        const auto notFound = [&messages](Platform::LogLevel level) {
            return std::count_if(messages.begin(), messages.end(), [level](const Platform::LogMessage& message) {
                return message.level == level && message.text.find("ShaderDefine.json") != std::string::npos;
            });
        };
        EXPECT_EQ(notFound(Platform::LogLevels::Error) != 0, c.error);
        EXPECT_EQ(notFound(Platform::LogLevels::Debug), c.error ? 0 : 1);
    }
}
}
