/*
 * Fills a table of sprite records from two kinds of atlas description: XML with a TextureAtlas
 * element, and a property list of frames and metadata. The readers that take only a path load the
 * resource into a local string and pass its bytes to the matching text reader, which parses them
 * in place and copies what it needs into the table. Entries are added to those the table already
 * holds, and one of the same name is replaced. A failure is logged with the path and returned as
 * false.
 */
#include "engine/meshbatch/BatchUtil.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace ZEPH::BatchUtil
{
namespace
{
using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;
constexpr int ParseFlags = rapidxml::parse_no_data_nodes;

bool fail(const String& path)
{
    ZEPH_LOG_ERROR("failed readSubInfo: %s", path.c_str());
    return false;
}

// Reading stops at the first character that is no digit, so "12.5" gives 12; text that starts with
// no number, or one beyond 32 bits, gives 0.
std::int32_t decimal(const Attribute& attribute)
{
    std::int32_t value = 0;
    std::from_chars(attribute.value(), attribute.value() + attribute.value_size(), value);
    return value;
}

// The results are written only when both numbers were read: "{12,-3}" gives 12 and -3, while
// "{12}" or a missing node leaves the caller's values alone.
bool readPair(const Node* node, std::int32_t& first, std::int32_t& second)
{
    int a = 0;
    int b = 0;
    if (node == nullptr || std::sscanf(node->value(), "{%d,%d}", &a, &b) != 2)
        return false;
    first = a;
    second = b;
    return true;
}

bool readRect(const Node* node, std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height)
{
    int v[4] = {};
    if (node == nullptr || std::sscanf(node->value(), "{{%d,%d},{%d,%d}}", &v[0], &v[1], &v[2], &v[3]) != 4)
        return false;
    x = v[0];
    y = v[1];
    width = v[2];
    height = v[3];
    return true;
}

// A null node matches nothing, so the loops can pass the previous sibling before there is one.
bool textIs(const Node* node, const char* text)
{
    return node != nullptr && std::strcmp(node->value(), text) == 0;
}

// Reads the whole resource into a zero-terminated text, the byte-order mark skipped by callers.
bool readText(const String& path, String& text)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(path) : nullptr;
    if (stream == nullptr)
        return false;
    text = stream->readAllAsString();
    return true;
}

char* skipByteOrderMark(char* text)
{
    // strncmp stops at the terminator, so a text shorter than the mark is not read past its end.
    return std::strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text;
}

void readSprite(const Node& sprite, std::int32_t atlasWidth, std::int32_t atlasHeight, SubTexTable& table)
{
    SubTex record;
    std::int32_t trimX = 0;
    std::int32_t trimY = 0;
    String key;
    for (const Attribute* a = sprite.first_attribute(); a != nullptr; a = a->next_attribute())
    {
        const char* name = a->name();
        if (std::strcmp(name, "n") == 0)
        {
            // Only the part after the last slash is kept: "ui/icons/a.png" becomes "a.png", and
            // sprites that differ only in their folder share one entry, the last one read.
            const char* slash = std::strrchr(a->value(), '/');
            key = slash != nullptr ? slash + 1 : a->value();
        }
        else if (std::strcmp(name, "x") == 0)
            record.x = decimal(*a);
        else if (std::strcmp(name, "y") == 0)
            record.y = decimal(*a);
        else if (std::strcmp(name, "w") == 0)
            record.width = record.sourceWidth = decimal(*a);
        else if (std::strcmp(name, "h") == 0)
            record.height = record.sourceHeight = decimal(*a);
        else if (std::strcmp(name, "oX") == 0)
            trimX = decimal(*a);
        else if (std::strcmp(name, "oY") == 0)
            trimY = decimal(*a);
        else if (std::strcmp(name, "oW") == 0)
            record.sourceWidth = decimal(*a);
        else if (std::strcmp(name, "oH") == 0)
            record.sourceHeight = decimal(*a);
    }
    // The distance from the centre of the untrimmed sprite to that of the trimmed one: width 40
    // cut from 64 with oX 10 gives 20 - 32 + 10 = -2. Without oW and oX it is 0, as w sets both
    // widths; an oW counts only if it follows w.
    record.offsetX = record.width / 2 - record.sourceWidth / 2 + trimX;
    record.offsetY = record.height / 2 - record.sourceHeight / 2 + trimY;
    record.atlasWidth = atlasWidth;
    record.atlasHeight = atlasHeight;
    table[key] = record;
}

// Reads one frame's values into record, which still holds the previous frame's; false for a
// rotated frame (its rectangle's size differs from the sprite size).
bool readFrame(const Node& frame, SubTex& record)
{
    // A plist dict lists a key and then its value as siblings, so the name of each value is the
    // text of the element before it.
    const Node* previous = nullptr;
    for (const Node* child = frame.first_node(); child != nullptr; previous = child, child = child->next_sibling())
    {
        if (previous == nullptr)
            continue;
        if (textIs(previous, "spriteOffset"))
            readPair(child, record.offsetX, record.offsetY);
        else if (textIs(previous, "spriteSize"))
            readPair(child, record.width, record.height);
        else if (textIs(previous, "spriteSourceSize"))
            readPair(child, record.sourceWidth, record.sourceHeight);
        else if (textIs(previous, "textureRect"))
        {
            // The comparison uses the size already in the record, so spriteSize has to come before
            // textureRect. A sprite of {30,20} with a rectangle of 20 by 30 is refused.
            std::int32_t width = 0;
            std::int32_t height = 0;
            if (readRect(child, record.x, record.y, width, height) && (width != record.width || height != record.height))
                return false;
        }
    }
    return true;
}
}

bool readSubInfoFromXmlText(char* text, const String& path, SubTexTable& table)
{
    try
    {
        rapidxml::xml_document<char> document;
        // The parser writes into the text, and its nodes point there. It finishes before the first
        // sprite is stored, so malformed XML leaves the table unchanged.
        document.parse<ParseFlags>(skipByteOrderMark(text));
        const Node* atlas = document.first_node("TextureAtlas");
        if (atlas == nullptr)
            return fail(path);
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (const Attribute* a = atlas->first_attribute("width"))
            width = decimal(*a);
        if (const Attribute* a = atlas->first_attribute("height"))
            height = decimal(*a);
        for (const Node* sprite = atlas->first_node("sprite"); sprite != nullptr;
             sprite = sprite->next_sibling("sprite"))
            readSprite(*sprite, width, height, table);
        return true;
    }
    catch (const rapidxml::parse_error&)
    {
        return fail(path);
    }
}

bool readSubInfoFromPlistText(char* text, const String& path, SubTexTable& table)
{
    try
    {
        rapidxml::xml_document<char> document;
        document.parse<ParseFlags>(skipByteOrderMark(text));
        const Node* plist = document.first_node("plist");
        const Node* root = plist != nullptr ? plist->first_node("dict") : nullptr;
        // Order matters: the first key has to be "frames", the first dict is taken as the frames
        // and the next one as the metadata.
        if (root == nullptr || !textIs(root->first_node("key"), "frames"))
            return fail(path);
        const Node* frames = root->first_node("dict");
        const Node* metadata = frames != nullptr ? frames->next_sibling("dict") : nullptr;
        if (metadata == nullptr)
            return fail(path);
        std::int32_t atlasWidth = 0;
        std::int32_t atlasHeight = 0;
        const Node* previous = nullptr;
        for (const Node* child = metadata->first_node(); child != nullptr;
             previous = child, child = child->next_sibling())
        {
            if (textIs(previous, "size"))
            {
                readPair(child, atlasWidth, atlasHeight);
                break;
            }
        }
        // Both stay 0 when the size is missing or unreadable.
        if (atlasWidth == 0 && atlasHeight == 0)
            return fail(path);
        // Declared outside the loop, so a value that one frame lacks is carried over from the
        // frame before.
        SubTex record;
        const Node* frame = frames->first_node("dict");
        // Keys and dicts are walked side by side, the nth name with the nth frame, until either
        // runs out.
        for (const Node* key = frames->first_node("key"); key != nullptr && frame != nullptr;
             key = key->next_sibling("key"), frame = frame->next_sibling("dict"))
        {
            // One refused frame ends the whole read, with the frames before it already in the
            // table.
            if (!readFrame(*frame, record))
                return fail(path);
            record.atlasWidth = atlasWidth;
            record.atlasHeight = atlasHeight;
            table[String(key->value())] = record;
        }
        return true;
    }
    catch (const rapidxml::parse_error&)
    {
        return fail(path);
    }
}

bool readSubInfoFromFreeTexturePackerXml(const String& path, SubTexTable& table)
{
    ZEPH_PROFILE_NAMED("BatchUtil::readSubInfoFromFreeTexturePackerXml");
    String text;
    if (!readText(path, text))
        return fail(path);
    return readSubInfoFromXmlText(text.data(), path, table);
}

bool readSubInfoFromPlist(const String& path, SubTexTable& table)
{
    ZEPH_PROFILE_NAMED("BatchUtil::readSubInfoFromPlist");
    String text;
    if (!readText(path, text))
        return fail(path);
    return readSubInfoFromPlistText(text.data(), path, table);
}
}
