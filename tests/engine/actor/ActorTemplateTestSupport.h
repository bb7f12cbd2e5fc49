#pragma once

#include "engine/actor/ActorTemplateData.h"
#include "engine/actor/ActorTemplateDataManager.h"
#include "engine/resource/FileResourceManager.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/engine/system/LogCapture.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <string>
#include <vector>

// A game folder of template files that the tests write, found by name through the file
// resource manager.
class ActorTemplateFolder
{
public:
    ActorTemplateFolder() { LogCapture::install(); }

    void write(const std::string& name, const std::string& text) const { m_tree.write("game/" + name, text); }
    std::string pathOf(const std::string& name) const { return m_tree.path() + "/game/" + name; }

private:
    TempFolder m_tree;
    TestRootPaths m_roots{m_tree.str("game"), m_tree.str("root/"), m_tree.str("cache")};
    ZEPH::FileResourceManager m_files{"actorgame"};
};

// The folder and a template manager, made and destroyed with the test.
class ActorTemplateManagerScope : public ActorTemplateFolder
{
public:
    ActorTemplateManagerScope() { m_pManager = ZEPH::Singleton<ZEPH::ActorTemplateDataManager>::create(); }
    ~ActorTemplateManagerScope() { ZEPH::Singleton<ZEPH::ActorTemplateDataManager>::destroy(); }
    ZEPH::ActorTemplateDataManager& manager() const { return *m_pManager; }

private:
    ZEPH::ActorTemplateDataManager* m_pManager = nullptr;
};

// The text parsed with rapidxml and its first element read into the template.
inline bool parseTemplateText(ZEPH::ActorTemplateData& data, const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    return ZEPH::ActorTemplateData::ParseDocument(document, buffer.data()) && data.ParseRoot(document.first_node());
}

// What a command prints on its standard output.
inline std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char chunk[4096];
        std::size_t read = 0;
        while ((read = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
            output.append(chunk, read);
        pclose(pipe);
    }
    return output;
}

inline std::vector<std::string> keysOf(const ZEPH::ActorTemplateData::BodyPartMap& parts)
{
    std::vector<std::string> keys;
    for (const auto& [key, part] : parts)
        keys.emplace_back(key.c_str());
    return keys;
}
