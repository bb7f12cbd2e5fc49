/*
 * Flattens a shader source file and its includes into the text for one stage. build splits the
 * cleaned text into lines and passes each to handleLine, which keeps it, drops it or calls
 * includeFile; includeFile reads the named file and feeds its lines back to handleLine one level
 * deeper. Output, section, current file and version flag are members shared by all levels, so line
 * order matters and one builder serves one build.
 */
#include "engine/gles2/GLES2ShaderSourceBuilder.h"

#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Shader.h"
#include "engine/render/Shader.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/util/PathUtil.h"
#include "engine/util/StringUtil.h"

#include <memory>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kBothStagesSection = 2;
constexpr const char kIncludePrefix[] = "#include \"";
// sizeof counts the terminating zero as well: 11 - 1 leaves the ten characters to compare.
constexpr std::size_t kIncludePrefixLength = sizeof(kIncludePrefix) - 1;
// Files that include each other without "#pragma once" would otherwise recurse until the
// stack runs out.
constexpr std::int32_t kMaxIncludeDepth = 32;

bool shaderLineIsDirective(const String& line, const char* directive)
{
    return !line.empty() && line[0] == '#' && line.find(directive) != String::npos;
}
}

GLES2ShaderSourceBuilder::GLES2ShaderSourceBuilder(Shader& shader)
    : m_shader(shader), m_nSection(shader.getType()), m_strCurrentFile(shader.getFileName())
{
}

String GLES2ShaderSourceBuilder::normaliseText(const String& text)
{
    std::size_t start = 0;
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        start = 3;
    String out;
    out.reserve(text.size() - start);
    for (std::size_t i = start; i < text.size(); ++i)
    {
        // Only the CR of a CR LF pair goes; a lone CR stays in the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

void GLES2ShaderSourceBuilder::splitLines(const String& text, Lines& lines)
{
    std::size_t start = 0;
    // Empty lines are kept, but a final LF adds none: "a\n\nb\n" gives "a", "" and "b".
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == String::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

String GLES2ShaderSourceBuilder::build(const String& fileText)
{
    Lines lines;
    splitLines(normaliseText(fileText), lines);
    for (const String& line : lines)
    {
        // The flag is set before handleLine, which drops a version line while it is false. The
        // macros follow afterwards, because GLSL wants #version ahead of every other statement.
        const bool becomesVersion = !m_bVersionKnown && line.find("#version") != String::npos;
        if (becomesVersion)
            m_bVersionKnown = true;
        handleLine(line, 1);
        if (becomesVersion)
            appendMacros();
    }
    return std::move(m_out);
}

void GLES2ShaderSourceBuilder::appendMacros()
{
    for (const auto& [name, value] : m_shader.getMacros())
    {
        m_out += "#define ";
        m_out += name;
        m_out += ' ';
        if (value != -1)
            m_out += StringUtil::Format("%d", value);
        m_out += '\n';
    }
}

void GLES2ShaderSourceBuilder::handleLine(const String& line, std::int32_t depth)
{
    if (shaderLineIsDirective(line, "#version"))
    {
        if (depth == 1 && m_bVersionKnown)
        {
            m_out += line;
            m_out += '\n';
        }
        return;
    }
    if (shaderLineIsDirective(line, "#pragma once"))
    {
        m_shader.addInclude(m_strCurrentFile);
        return;
    }
    if (line == "[ALL]" || line == "[VS]" || line == "[PS]")
    {
        m_nSection = line == "[ALL]" ? kBothStagesSection : line == "[VS]" ? Shader::Vertex : Shader::Pixel;
        return;
    }
    // Tested after the section marks, otherwise a file could not leave a section of the other
    // stage. Being ahead of the include test, it also skips includes inside such a section.
    if (depth >= 2 && m_nSection != kBothStagesSection && m_nSection != m_shader.getType())
        return;
    if (line.compare(0, kIncludePrefixLength, kIncludePrefix) == 0)
    {
        const std::size_t close = line.find('"', kIncludePrefixLength);
        includeFile(line.substr(kIncludePrefixLength, close == String::npos ? String::npos : close - kIncludePrefixLength),
                    depth);
        return;
    }
    m_out += line;
    m_out += '\n';
}

void GLES2ShaderSourceBuilder::includeFile(const String& name, std::int32_t depth)
{
    m_strCurrentFile = name;
    if (m_shader.hasInclude(name))
        return;
    // The shader's own lines have depth 1 and each include adds one, so an include found on a line
    // of depth 32 throws.
    if (depth >= kMaxIncludeDepth)
        __ZephThrowException(StringUtil::Format("Shader include nesting too deep: [%s]", name.c_str()), __FILE__,
                             __LINE__);
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream =
        files != nullptr ? files->openResource(PathUtil::GetFileName(name, true)) : nullptr;
    if (!stream)
    {
        GLES2Shader::reportErrorDetail(name);
        __ZephThrowException(StringUtil::Format("Shader include file doesn't exist: [%s]", name.c_str()), __FILE__,
                             __LINE__);
    }
    Lines lines;
    splitLines(normaliseText(stream->readAllAsString()), lines);
    // Closes the file before its lines are handled, so nested includes do not pile up open
    // streams.
    stream.reset();
    for (const String& line : lines)
        handleLine(line, depth + 1);
}
}
