/*
 * Parses XML for the GUI library with rapidxml and replays the finished tree to a
 * CEGUI::XMLHandler as start, text and end calls. A file parse loads the bytes through a resource
 * provider, notes the resource group in d_documentGroup and goes on to parseXML, which copies the
 * text, measures its nesting, builds the tree and then walks it. The handler hears nothing until
 * the whole text has parsed, so malformed XML raises its exception before the first call. The
 * group is handed over last, once the root element has ended.
 */
#include "client/gui/RapidXMLParser.h"

#include "client/gui/CeguiExt.h"
#include "client/gui/GUILogger.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/Exceptions.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>

#include <rapidxml/rapidxml.hpp>

#include <cstring>
#include <memory>

namespace GUI
{
namespace
{
CEGUI::String utf8Text(const char* text, std::size_t size)
{
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text), size);
}

// rapidxml and the element walk below recurse once per nesting level, so a deep document from a
// game would exhaust the stack. This follows the markup as rapidxml reads it (comments, CDATA,
// declarations with their bracketed part, processing instructions and quoted attribute values
// hide what they hold) and counts a level for every opening tag that is not closed at once.
constexpr int kMaxNestingDepth = 512;

// Null when the closing mark is missing, which ends the scan in nestsTooDeep with false.
const char* skipPast(const char* at, const char* end)
{
    const char* found = std::strstr(at, end);
    return found != nullptr ? found + std::strlen(end) : nullptr;
}

// After the '<' of a declaration; past its '>', or null at the end of the text.
const char* skipDeclaration(const char* at)
{
    for (int brackets = 0; *at != '\0'; ++at)
    {
        if (*at == '[')
            ++brackets;
        else if (*at == ']' && brackets > 0)
            --brackets;
        else if (*at == '>' && brackets == 0)
            return at + 1;
    }
    return nullptr;
}

bool nestsTooDeep(const char* text)
{
    // An element a that holds a self-closed b counts 1, then 2, falls back to 1 at the end of b
    // and to 0 at the closing tag of a.
    int depth = 0;
    const char* at = text;
    while (at != nullptr && (at = std::strchr(at, '<')) != nullptr)
    {
        ++at;
        if (std::strncmp(at, "!--", 3) == 0)
            at = skipPast(at + 3, "-->");
        else if (std::strncmp(at, "![CDATA[", 8) == 0)
            at = skipPast(at + 8, "]]>");
        else if (*at == '!')
            at = skipDeclaration(at);
        else if (*at == '?')
            at = skipPast(at + 1, "?>");
        else if (*at == '/')
        {
            // A stray closing tag must not push the count below zero, or it would make room for
            // extra levels further on.
            depth = depth > 0 ? depth - 1 : 0;
            at = skipPast(at, ">");
        }
        else
        {
            // Level 512 passes and level 513 fails, even for a tag that closes itself, as the
            // count goes up before the tag's end is seen.
            if (++depth > kMaxNestingDepth)
                return true;
            char quote = '\0';
            char previous = '\0';
            // A '>' inside a quoted value does not end the tag, and a quote is closed only by the
            // mark that opened it. On leaving the loop previous holds the character just before
            // the '>', so a slash within quotes is not taken for a self-closing tag.
            for (; *at != '\0' && (quote != '\0' || *at != '>'); ++at)
            {
                if (quote != '\0')
                    quote = *at == quote ? '\0' : quote;
                else if (*at == '"' || *at == '\'')
                    quote = *at;
                previous = *at;
            }
            if (*at == '\0')
                return false;
            if (previous == '/')
                --depth;
            ++at;
        }
    }
    return false;
}

// Recurses once per level, so nestsTooDeep has to pass the text first.
void processElement(CEGUI::XMLHandler& handler, const rapidxml::xml_node<>& element)
{
    CEGUI::XMLAttributes attributes;
    for (const rapidxml::xml_attribute<>* attribute = element.first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
        attributes.add(utf8Text(attribute->name(), attribute->name_size()),
                       utf8Text(attribute->value(), attribute->value_size()));
    const CEGUI::String name = utf8Text(element.name(), element.name_size());
    handler.elementStart(name, attributes);
    for (const rapidxml::xml_node<>* child = element.first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text split by child elements reaches the handler in several pieces, in document order.
        if (child->type() == rapidxml::node_element)
            processElement(handler, *child);
        else if (child->type() == rapidxml::node_data && child->value_size() != 0)
            handler.text(utf8Text(child->value(), child->value_size()));
    }
    handler.elementEnd(name);
}
}

RapidXMLParser::RapidXMLParser()
{
    d_identifierString = "CEGUI::RapidXMLParser - Official RapidXML based parser module for CEGUI";
}

void RapidXMLParser::parseXML(CEGUI::XMLHandler& handler, const CEGUI::RawDataContainer& source,
                              const CEGUI::String&)
{
    // rapidxml parses in place and stops at a zero byte.
    const std::size_t size = source.getSize();
    // Two bytes more than the source, for a newline and the ending zero. An empty source becomes a
    // lone newline, which parses to a document without a root. The tree's names and values point
    // into this buffer, so it has to outlive the document.
    std::unique_ptr<char[]> buffer(new char[size + 2]);
    if (size != 0)
        std::memcpy(buffer.get(), source.getDataPtr(), size);
    buffer[size] = '\n';
    buffer[size + 1] = '\0';
    char* text = buffer.get();
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;

    // Has to come before parse, which could exhaust the stack itself before there is a tree to
    // check.
    if (nestsTooDeep(text))
    {
        logLibraryError("RapidXMLParser: the XML data nests deeper than the parser allows");
        CEGUI_THROW(CEGUI::FileIOException(
            "an error occurred while parsing the XML data - check it for potential errors!."));
    }

    // The document's memory pool grows past its static block on the heap; it lives on the heap too.
    auto document = std::make_unique<rapidxml::xml_document<>>();
    try
    {
        document->parse<rapidxml::parse_default>(text);
    }
    catch (const rapidxml::parse_error&)
    {
        CEGUI_THROW(CEGUI::FileIOException(
            "an error occurred while parsing the XML data - check it for potential errors!."));
    }
    // Null for an empty document; the handler then gets just the group call below.
    if (const rapidxml::xml_node<>* root = document->first_node())
        processElement(handler, *root);

    // A copy, because a file parse started on this parser from inside handleResourceGroup would
    // clear the member on its way out. The tree goes before the text it points into.
    const CEGUI::String group = d_documentGroup;
    document.reset();
    buffer.reset();
    handler.handleResourceGroup(group);
}

void RapidXMLParser::parseXMLFile(CEGUI::XMLHandler& handler, const CEGUI::String& filename,
                                  const CEGUI::String& schemaName, const CEGUI::String& resourceGroup)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    CEGUI::ResourceProvider* provider = system != nullptr ? system->getResourceProvider() : nullptr;
    // Returns without an exception and without a call to the handler, unlike an unreadable file,
    // which still goes through parseXML.
    if (provider == nullptr)
    {
        logLibraryError("RapidXMLParser: no resource provider to read '" + filename + "' from");
        return;
    }
    parseXMLFileWith(*provider, handler, filename, schemaName, resourceGroup);
}

void RapidXMLParser::parseXMLFileWith(CEGUI::ResourceProvider& provider, CEGUI::XMLHandler& handler,
                                      const CEGUI::String& filename, const CEGUI::String& schemaName,
                                      const CEGUI::String& resourceGroup)
{
    CEGUI::RawDataContainer data;
    try
    {
        provider.loadRawDataContainer(filename, data, resourceGroup);
    }
    catch (const CEGUI::Exception&)
    {
        // It has logged itself; the file parses as an empty document.
        provider.unloadRawDataContainer(data);
    }

    // Clears the group however the function is left, so that a later direct parseXML does not hand
    // over the group of an earlier file.
    struct GroupScope
    {
        CEGUI::String& slot;
        ~GroupScope() { slot.clear(); }
    } scope{d_documentGroup};
    d_documentGroup = resourceGroup;
    try
    {
        parseXML(handler, data, schemaName);
    }
    catch (...)
    {
        // Reached by the handler's exceptions as well as by parse errors. The data goes back to
        // the provider on this way out too, and the bare throw keeps the exception's own type.
        provider.unloadRawDataContainer(data);
        logLibraryError("The last thrown exception was related to XML file '" + filename + "' from resource group '" +
                        resourceGroup + "'.");
        throw;
    }
    provider.unloadRawDataContainer(data);
}

// The caller owns the new parser.
CEGUI::XMLParser* createRapidXMLParser()
{
    return new RapidXMLParser();
}
}
