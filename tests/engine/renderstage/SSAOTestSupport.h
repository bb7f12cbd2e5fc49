#pragma once

#include "tests/engine/renderstage/RenderStageTestSupport.h"

#include <initializer_list>

namespace ZEPH
{
// The stage frame with the engine's programs of the given names loaded besides the frame's own.
class StageProgramsTest : public RenderStageFrameTest
{
protected:
    void loadEnginePrograms(std::initializer_list<const char*> names)
    {
        std::ostringstream definitions;
        definitions << "{\"ShderDefineGroup\": {";
        const char* separator = "";
        for (const char* name : names)
        {
            definitions << separator << "\"" << name << "\": {\"shader\": {\"vs\": \"" << name << ".vs\", \"ps\": \""
                        << name << ".ps\"}}";
            separator = ", ";
        }
        definitions << "}}";
        writeGameFile("OwnStageShaders.json", definitions.str());
        const std::string path = (std::filesystem::path(m_tree.path()) / "game" / "OwnStageShaders.json").string();
        ASSERT_TRUE(programs().loadFromFile(path.c_str(), false));
    }
};
}
