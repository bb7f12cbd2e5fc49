// The ".scene" file (XML). Element names are compared exactly; values come from attributes
// by position, never by name. Top-level elements, in document order:
//   "BlockCount" (text "N, _": zone half count), "BlockSize" (text "s, _": zone size),
//   "TerrainRoot" (children by name up to "LayerScale"), "DefaultCameraPos",
//   "DefaultCameraDir" (text, three numbers), others skipped; then
//   "GameObjectRoot": one child per object, attribute 1 the type code, 2 the name, its own
//   children the object's keys; then optionally "CloudRoot" (skipped), "ZoomRoot" (attribute 1
//   the version, 1 when absent; one list child whose children are zone entries of object
//   entries), "CameraRoot" (three children: near, far, field of view); then elements up to
//   "GrassRoot" (six children: enabled, flag, texture, U count, V count, data file).
#include "engine/enginescene/GameObject.h"
#include "engine/enginescene/Scene.h"

#include "engine/enginescene/GrassBatch.h"
#include "engine/enginescene/Zoom.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/exception/Exception.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/navigation/Navigation.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrainrender/TerrainRenderSet.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZEPH
{
namespace
{
using Node = rapidxml::xml_node<char>;

// Accepts null and answers false for it, so a caller can step past the last element and go on
// testing names without a check of its own.
bool named(const Node* node, const char* name)
{
    return node != nullptr && std::strcmp(node->name(), name) == 0;
}

Node* nextElement(Node* node)
{
    // Text between elements also appears as sibling nodes in the parsed tree, so the node type is
    // tested and such nodes are passed over.
    for (node = node != nullptr ? node->next_sibling() : nullptr; node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element)
            return node;
    return nullptr;
}

Node* firstElement(Node* parent)
{
    for (Node* node = parent->first_node(); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element)
            return node;
    return nullptr;
}

String text(const Node* node)
{
    // For an element, rapidxml gives the text of its first data node as the value. The size is
    // passed along, so the copy does not depend on a terminating zero.
    return String(node->value(), node->value_size());
}

// The value of the attribute at this position (from 0); empty when there are fewer.
String attribute(const Node* node, int position)
{
    const rapidxml::xml_attribute<char>* attr = node != nullptr ? node->first_attribute() : nullptr;
    for (; attr != nullptr && position > 0; --position)
        attr = attr->next_attribute();
    return attr != nullptr ? String(attr->value(), attr->value_size()) : String();
}

// Tells a missing attribute from an empty one, which attribute() returns alike. Unlike
// attribute(), it needs a node that is not null.
bool hasAttribute(const Node* node, int position)
{
    const rapidxml::xml_attribute<char>* attr = node->first_attribute();
    for (; attr != nullptr && position > 0; --position)
        attr = attr->next_attribute();
    return attr != nullptr;
}

}

// Loads the side tables first, then parses the scene file, merges repeated resources and finally
// imports the navigation data. A missing file, or a document that readDocument rejects, ends the
// load before merging and navigation. An exception thrown while parsing or reading is caught here
// and logged, and what was read up to that point stays in the scene.
void Scene::loadSceneFromXml()
{
    ZEPH_PROFILE_SCOPE(SwitchableProfiler::Function, "ZEPH::Scene::loadSceneFromXml");
    loadSceneEnvMap();
    initBatch(m_strDirectory);
    loadOccludersTab();
    loadSkipOccludeeTab();
    loadPVS();

    const String fileName = m_strName + ".scene";
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(m_strDirectory + fileName) : nullptr;
    if (stream == nullptr)
    {
        ZEPH_LOG_ERROR("scene file not found [%s].", fileName.c_str());
        return;
    }
    try
    {
        // Parsed in place: the string's own terminating zero ends the text.
        String xml = stream->readAllAsString();
        stream.reset();
        char* start = xml.data();
        // Steps over a UTF-8 byte order mark. The size test comes first, so a shorter file is not
        // compared beyond its text.
        if (xml.size() >= 3 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0)
            start += 3;
        rapidxml::xml_document<char> document;
        // The parser writes into this buffer and its nodes point into it, so the string must stay
        // unchanged until readDocument has finished with the tree.
        document.parse<rapidxml::parse_default>(start);
        if (!readDocument(&document))
            return;
        // Runs once the whole document is read, because the number of objects that share a
        // resource decides whether they are merged.
        mergeRepeatedResources();
        // From here the nodes of the document point at released text, so nothing below may read
        // them.
        xml.clear();
        xml.shrink_to_fit();

        std::unique_ptr<DataStream> nav = files->openResource(m_strDirectory + m_strName + ".nav");
        if (nav != nullptr && m_pNavigation != nullptr)
            m_pNavigation->importData(*nav);
        else
            ZEPH_LOG_INFO("Load Navigation failed can't find nav file %s", (m_strName + ".nav").c_str());
    }
    catch (...)
    {
        ZEPH_LOG_ERROR("Parse dialog file [%s] failed.", fileName.c_str());
    }
}

// Walks the top-level elements once, forwards only. Each optional section is tested just at the
// current position, so order matters: if CameraRoot stands before ZoomRoot, the camera is read,
// and the loop that looks for GrassRoot then passes over ZoomRoot unread. False means that the
// header part failed; missing optional sections still give true.
bool Scene::readDocument(Node* document)
{
    Node* element = firstElement(document);
    if (element == nullptr)
    {
        ZEPH_LOG_ERROR("scene file [%s.scene] has no elements.", m_strName.c_str());
        return false;
    }
    element = readHeaderElements(element);
    if (element == nullptr)
        return false;
    readGameObjects(element);
    element = nextElement(element);
    if (named(element, "CloudRoot"))
        element = nextElement(element);
    if (named(element, "ZoomRoot"))
    {
        readZoneLists(element);
        element = nextElement(element);
    }
    if (named(element, "CameraRoot"))
    {
        readCameraRoot(element);
        element = nextElement(element);
    }
    while (element != nullptr && !named(element, "GrassRoot"))
        element = nextElement(element);
    if (element != nullptr)
        readGrassRoot(element);
    return true;
}

// Returns the GameObjectRoot element, or null when there is none or the terrain could not be read;
// readDocument stops on either. Values take effect as they are met, so BlockSize has to come
// before TerrainRoot, which copies the zone size into its settings.
Scene::Node* Scene::readHeaderElements(Node* element)
{
    for (; element != nullptr && !named(element, "GameObjectRoot"); element = nextElement(element))
    {
        if (named(element, "BlockCount"))
            buildZoneGrid(Math::TruncToInt(StringUtil::ParseVec2(text(element)).x));
        else if (named(element, "BlockSize"))
            m_fZoneSize = StringUtil::ParseVec2(text(element)).x;
        else if (named(element, "TerrainRoot"))
        {
            if (!readTerrain(element))
                return nullptr;
        }
        else if (named(element, "DefaultCameraPos"))
            m_defaultCameraPos = StringUtil::ParseVec3(text(element));
        else if (named(element, "DefaultCameraDir"))
            m_defaultCameraDir = StringUtil::ParseVec3(text(element));
    }
    if (element == nullptr)
        ZEPH_LOG_ERROR("scene file [%s.scene] has no GameObjectRoot.", m_strName.c_str());
    return element;
}

// Replaces the grid with a square of zones around the origin, stored row by row with x running
// fastest. A half count of 2 gives a side of 4 and 16 zones: (-2, -2) is at index 0, (-1, -2) at
// index 1 and (0, 0) at index 10. Version 1 zone lists depend on this order. Zero leaves an empty
// grid.
void Scene::buildZoneGrid(std::int32_t halfCount)
{
    // Checked before anything is deleted, so a bad count keeps the present grid, and before the
    // count is narrowed to 16 bits.
    if (halfCount < 0 || halfCount > MaxZoneHalfCount)
    {
        ZEPH_LOG_ERROR("scene [%s] BlockCount %d is out of range 0 to %d.", m_strName.c_str(), halfCount,
                       MaxZoneHalfCount);
        return;
    }
    for (Zoom* zone : m_zones)
        delete zone;
    m_zones.clear();
    // The names map to pointers to the zones just deleted, so they have to go together with them.
    m_zonesByName.clear();
    m_nZoneHalfCount = std::uint16_t(halfCount);
    const std::int32_t side = 2 * halfCount;
    m_zones.reserve(std::size_t(side) * std::size_t(side));
    for (std::int32_t z = -halfCount; z < halfCount; ++z)
        for (std::int32_t x = -halfCount; x < halfCount; ++x)
            m_zones.push_back(new Zoom(this, std::int16_t(x), std::int16_t(z)));
}

bool Scene::readTerrain(Node* element)
{
    TerrainSettings settings;
    Node* child = firstElement(element);
    // LayerScale ends the plain settings, and the element itself is handed to createTerrain as the
    // place to read on from. A setting that stands after it is not picked up by this loop.
    for (; child != nullptr && !named(child, "LayerScale"); child = nextElement(child))
    {
        const String value = attribute(child, 0);
        if (named(child, "DefaultTexture"))
            settings.defaultTexture = value;
        else if (named(child, "ColNum"))
            settings.columns = StringUtil::ParseInt(value);
        else if (named(child, "RowNum"))
            settings.rows = StringUtil::ParseInt(value);
        else if (named(child, "GridSize"))
            settings.gridSize = StringUtil::ParseFloat(value);
        else if (named(child, "WaveThreshold"))
            settings.waveThreshold = StringUtil::ParseFloat(value);
        else if (named(child, "TextureThreshold"))
            settings.textureThreshold = StringUtil::ParseFloat(value);
        else if (named(child, "TextureFarThreshold"))
            settings.textureFarThreshold = StringUtil::ParseFloat(value);
        else if (named(child, "DiffuseBoost"))
            settings.diffuseBoost = StringUtil::ParseFloat(value);
    }
    if (child == nullptr)
    {
        ZEPH_LOG_ERROR("scene file [%s.scene] TerrainRoot has no LayerScale.", m_strName.c_str());
        return false;
    }
    settings.zoneSize = Math::TruncToInt(m_fZoneSize);
    settings.heightOffset = m_fHeightOffset;
    // The render set goes before the terrain is deleted, and a new one is made only if a new
    // terrain exists. A null terrain still returns true, so the rest of the scene is loaded
    // without it.
    m_pTerrainRenderSet.reset();
    delete m_pTerrain;
    m_pTerrain = createTerrain(settings, child);
    if (m_pTerrain != nullptr)
        m_pTerrainRenderSet = std::make_unique<TerrainRenderSet>();
    return true;
}

// Creates each object from its type code, gives it its name and height offset, and only then lets
// it import its own keys. Children with fewer than two attributes, with a skipped type or without
// a created object are passed over.
void Scene::readGameObjects(Node* root)
{
    for (Node* child = firstElement(root); child != nullptr; child = nextElement(child))
    {
        if (!hasAttribute(child, 1))
            continue;
        const std::uint32_t type = StringUtil::ParseUInt(attribute(child, 0));
        // The type is a bit mask: one bit in common with SkippedTypes is enough to leave the
        // object out.
        if ((type & SkippedTypes) != 0)
            continue;
        GameObject* object = createGameObject(type);
        if (object == nullptr)
            continue;
        const String name = attribute(child, 1);
        object->setName(name);
        object->setHeightOffset(m_fHeightOffset);
        // When a name occurs twice, the later object takes the entry.
        m_objectsByName[name] = object;
        const std::int32_t id = StringUtil::ParseInt(name);
        // Keeps the next id above the numeric names read so far: starting from 0, the names 7, 12
        // and 9 leave it at 8, 13 and 13. The largest int is kept as it is, since adding one would
        // overflow.
        if (id >= m_nNextObjectId)
            m_nNextObjectId = id == INT32_MAX ? id : id + 1;
        object->importFromXml(child);
        if (object->getLoadType() == 1)
            object->reload();
    }
}

// The index is used without a bounds check, so the caller must already have matched it to the
// grid.
void Scene::addZoneName(const String& name, std::int32_t index)
{
    Zoom* zone = m_zones[std::size_t(index)];
    zone->addGameObjectName(name);
    m_zonesByName.emplace(name, zone);
}

// Hands the object names to their zones, so the grid must have been built from BlockCount before.
// In version 1 an entry belongs to the zone at its own position in the list, and the list's count
// limits how many are read. In version 2 an entry carries its zone coordinates in attribute 1, so
// the order is free and the count is ignored.
void Scene::readZoneLists(Node* element)
{
    const std::int32_t version = hasAttribute(element, 0) ? StringUtil::ParseInt(attribute(element, 0)) : 1;
    if (version != 1 && version != 2)
    {
        ZEPH_LOG_ERROR("parse zoom root failed version invalid %d", version);
        return;
    }
    Node* list = firstElement(element);
    if (list == nullptr)
        return;
    const std::int64_t entries = StringUtil::ParseInt(attribute(list, 0));
    std::int64_t k = 0;
    for (Node* entry = firstElement(list); entry != nullptr && (version == 2 || k < entries);
         entry = nextElement(entry), ++k)
    {
        std::int32_t index = -1;
        if (version == 2)
        {
            const Vector2 at = StringUtil::ParseVec2(attribute(entry, 1));
            // A negative result stands for coordinates outside the grid, and the test below drops
            // the entry.
            index = zoneIndex(Math::TruncToInt(at.x), Math::TruncToInt(at.y));
        }
        else if (k < std::int64_t(m_zones.size()))
            index = std::int32_t(k);
        // Entries outside the grid name no zone.
        if (index < 0)
            continue;
        const std::int64_t count = StringUtil::ParseInt(attribute(entry, 0));
        std::int64_t read = 0;
        // Stops at the stated count or at the last child, whichever comes first. A count of zero
        // or less adds no names.
        for (Node* object = firstElement(entry); object != nullptr && read < count; object = nextElement(object), ++read)
            addZoneName(attribute(object, 0), index);
    }
}

void Scene::readCameraRoot(Node* element)
{
    Node* child = firstElement(element);
    float* values[3] = {&m_fCameraNear, &m_fCameraFar, &m_fCameraFov};
    // Values are assigned by child order, whatever the children are called. If there are fewer
    // than three, the remaining values stay as they were.
    for (float* value : values)
    {
        if (child == nullptr)
            return;
        *value = StringUtil::ParseFloat(attribute(child, 0));
        child = nextElement(child);
    }
}

void Scene::readGrassRoot(Node* element)
{
    Node* child[6] = {};
    child[0] = firstElement(element);
    for (int i = 1; i < 6; ++i)
        child[i] = child[i - 1] != nullptr ? nextElement(child[i - 1]) : nullptr;
    // The first child switches the whole section. When it is off, the other children are not
    // needed and the grass members stay untouched.
    if (child[0] == nullptr || !StringUtil::ParseBool(attribute(child[0], 0)))
        return;
    // Checked before the first member is set, so an incomplete section changes nothing.
    for (Node* node : child)
        if (node == nullptr)
            return;
    m_nGrassFlag = StringUtil::ParseBool(attribute(child[1], 0)) ? 1 : 0;
    setGrassTexture(attribute(child[2], 0));
    setGrassUVCount(std::uint8_t(StringUtil::ParseInt(attribute(child[3], 0))),
                    std::uint8_t(StringUtil::ParseInt(attribute(child[4], 0))));
    loadGrassData(attribute(child[5], 0));
}

void Scene::setGrassTexture(const String& name)
{
    // An unchanged name keeps the texture already held instead of releasing and loading it again.
    if (name == m_strGrassTextureName)
        return;
    releaseTexture(m_pGrassTexture);
    if (TextureManager* textures = TextureManager::Instance())
    {
        // An exception is stopped here so that the scene goes on loading without the grass
        // texture; otherwise the handler in loadSceneFromXml would end the whole load.
        try
        {
            m_pGrassTexture = textures->createTexture(name, 0, Texture::LT_RESOURCE, false, false);
            if (m_pGrassTexture != nullptr)
                m_pGrassTexture->load();
        }
        catch (...)
        {
            releaseTexture(m_pGrassTexture);
        }
    }
    m_strGrassTextureName = name;
}

// Stores the counts and their reciprocals, the share of the texture that one tile covers: counts
// of 4 and 2 give scales of 0.25 and 0.5.
void Scene::setGrassUVCount(std::uint8_t u, std::uint8_t v)
{
    m_nGrassUCount = u;
    m_nGrassVCount = v;
    // A zero count would divide by zero: it tiles once.
    m_grassUVScale[0] = 1.0f / float(u != 0 ? u : 1);
    m_grassUVScale[1] = 1.0f / float(v != 0 ? v : 1);
    m_grassUVScale[2] = 0.0f;
}

void Scene::loadGrassData(const String& fileName)
{
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(m_strDirectory + fileName) : nullptr;
    if (stream == nullptr)
        return;
    m_strGrassFile = fileName;
    std::uint32_t offset = 0;
    // The batches share one stream. Each returns the offset at which the next one starts, so the
    // zones must be visited in the order the file was written in. A zone without grass leaves the
    // offset as it is.
    for (Zoom* zone : m_zones)
        if (GrassBatch* grass = zone->getGrass())
            offset = grass->loadHeader(stream.get(), offset, m_fHeightOffset);
}

// Groups the objects by resource name and hands groups of three or more to the merged entities.
// With five objects of one resource and two of another, the five are merged and the two stay on
// their own. Objects without a resource are not grouped.
void Scene::mergeRepeatedResources()
{
    // Keys view the objects' own resource names, which outlive the grouping.
    std::unordered_map<std::string_view, std::vector<GameObject*>> groups;
    for (GameObject* object : m_objects)
        if (!object->getResource().empty())
            groups[std::string_view(object->getResource().data(), object->getResource().size())].push_back(object);
    for (auto& [resource, objects] : groups)
    {
        if (objects.size() < 3)
            continue;
        const String name(resource.data(), resource.size());
        for (GameObject* object : objects)
        {
            const std::int32_t index = mergeGameObject(name, object->getWorldMatrix(), object);
            // A negative index means that the merged entity did not take the object, which then
            // stays unmerged.
            if (index >= 0)
                object->setMerged(index);
        }
    }
}
}
