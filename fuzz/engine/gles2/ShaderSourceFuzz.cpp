// A shader file as a game package may ship it, built into stage text the way a shader reads its
// own file: sections, macros, "#version", "#pragma once" and includes through the resource
// system (a folder of headers that include each other, themselves and missing files). The first
// byte picks the stage and the macros.
#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2ShaderSourceBuilder.h"
#include "engine/render/Shader.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace
{
class FuzzShader : public ZEPH::Shader
{
public:
    explicit FuzzShader(std::uint32_t type) : Shader(type, "fuzz.vs") {}
    bool compile() override { return true; }
    bool tryCompileShader() override { return true; }
    void setSource(const ZEPH::String&, const ZEPH::String&, bool) override {}
    void setDebugLabel(const ZEPH::String&) override {}
};

class FuzzRootPaths : public ZEPH::ResourceRootPaths
{
public:
    explicit FuzzRootPaths(ZEPH::String game) : m_game(std::move(game)) { setCurrent(this); }
    ZEPH::String getGamePath() const override { return m_game; }
    ZEPH::String getRootPath() const override { return m_game + "/"; }
    ZEPH::String getResourceCachePath() const override { return m_game + "/cache"; }

private:
    ZEPH::String m_game;
};

void writeFuzzHeader(const std::filesystem::path& folder, const char* name, const char* text)
{
    std::ofstream(folder / name, std::ios::binary) << text;
}

struct ShaderFuzzWorld
{
    ShaderFuzzWorld()
    {
        // A folder of this process: replays and campaigns of other checkouts write the same
        // headers at once.
        folder = std::filesystem::temp_directory_path() / ("pelorin-fuzz-shader-source-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        writeFuzzHeader(folder, "a.glsl", "[VS]\n#include \"b.glsl\"\n#include \"a.glsl\"\n");
        writeFuzzHeader(folder, "b.glsl", "#pragma once\n#version 100\n[ALL]\nshared\n[PS]\npixel\n");
        writeFuzzHeader(folder, "c.glsl", "#include \"c.glsl\"\n");
        writeFuzzHeader(folder, "d.glsl", "\xEF\xBB\xBF[PS]\r\n#include \"missing.glsl\"\r\n");
        roots = std::make_unique<FuzzRootPaths>(ZEPH::String(folder.string().c_str()));
        files = std::make_unique<ZEPH::FileResourceManager>("fuzz");
    }
    ~ShaderFuzzWorld()
    {
        files.reset();
        roots.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::filesystem::path folder;
    std::unique_ptr<FuzzRootPaths> roots;
    std::unique_ptr<ZEPH::FileResourceManager> files;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ShaderFuzzWorld world;
    if (size == 0)
        return 0;
    FuzzShader shader(data[0] & 1u);
    if ((data[0] & 2u) != 0)
        shader.setMacro("BETA", static_cast<std::int32_t>(data[0]) - 128);
    if ((data[0] & 4u) != 0)
        shader.setMacro("ALPHA", -1);
    const ZEPH::String text(reinterpret_cast<const char*>(data + 1), size - 1);
    try
    {
        const ZEPH::String out = ZEPH::GLES2ShaderSourceBuilder(shader).build(text);
        return out.size() == SIZE_MAX;
    }
    catch (const ZEPH::Exception&)
    {
        return 0;
    }
}
