// The terrain's node file "<scene>_Terrain.node", XML, optionally after a UTF-8 byte-order mark:
//   <AnyName>                          the document's first element
//     <AnyName x_z="bool" .../>        one child a batch, row-major; names are not read
// Attribute "x_z": x and z the start column and row (cells of the whole terrain) of a 16-cell
// leaf of that batch; the value as the engine's boolean parser reads it, false for a hole.
// Leaves not named exist; names that are no leaf of their batch, and children beyond the
// batch count, are ignored.
#include "engine/log/Log.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainBatch.h"
#include "engine/terrain/TerrainBatchNode.h"
#include "engine/util/StringUtil.h"

#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cstring>

namespace ZEPH
{
namespace
{
// "x_z" as two integers, or false.
bool parseLeafName(const char* name, std::size_t length, std::int32_t& x, std::int32_t& z)
{
    const char* end = name + length;
    const auto first = std::from_chars(name, end, x);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != '_')
        return false;
    const auto second = std::from_chars(first.ptr + 1, end, z);
    return second.ec == std::errc() && second.ptr == end;
}

void markHoles(TerrainBatchNode* root, const rapidxml::xml_node<char>* element)
{
    for (const auto* attribute = element->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        std::int32_t x = 0;
        std::int32_t z = 0;
        if (!parseLeafName(attribute->name(), attribute->name_size(), x, z))
            continue;
        TerrainBatchNode* leaf = root->findLeaf(x, z);
        if (leaf != nullptr && leaf->size == TerrainBatchNode::LeafSize)
            leaf->present = StringUtil::ParseBool(String(attribute->value(), attribute->value_size()), true);
    }
}
}

bool Terrain::applyNodeFile(char* text, const char* name)
{
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;
    rapidxml::xml_document<char> document;
    try
    {
        document.parse<rapidxml::parse_default>(text);
    }
    catch (const rapidxml::parse_error& error)
    {
        ZEPH_LOG_ERROR("terrain node file [%s] is not XML (%s): every leaf is kept.", name, error.what());
        return false;
    }
    const rapidxml::xml_node<char>* top = document.first_node();
    std::size_t index = 0;
    for (const auto* element = top != nullptr ? top->first_node() : nullptr;
         element != nullptr && index < m_batches.size(); element = element->next_sibling())
    {
        if (element->type() != rapidxml::node_element)
            continue;
        markHoles(m_batches[index++]->getRoot(), element);
    }
    return true;
}

void Terrain::readNodeFile()
{
    for (TerrainBatch* batch : m_batches)
        batch->buildTree();
    const FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr && !m_strNodeFileName.empty()
                                             ? files->openResource(m_strNodeFileName)
                                             : nullptr;
    if (stream != nullptr)
    {
        String text = stream->readAllAsString();
        stream.reset();
        // The parser reads the whole text before any leaf is marked: a broken file marks none.
        applyNodeFile(text.data(), m_strNodeFileName.c_str());
    }
    m_bLodEnabled = !m_bEditingMode;
    if (m_bLodEnabled)
        m_bUpdatePending = true;
    linkBatches();
    updateBoxFromBatches();
}

void Terrain::linkBatches()
{
    const std::int32_t rows = m_nRows;
    const std::int32_t columns = m_nColumns;
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0; c < columns; ++c)
            getBatch(r, c)->setNeighbours({r + 1 < rows ? getBatch(r + 1, c) : nullptr,
                                           r > 0 ? getBatch(r - 1, c) : nullptr,
                                           c > 0 ? getBatch(r, c - 1) : nullptr,
                                           c + 1 < columns ? getBatch(r, c + 1) : nullptr});
    for (TerrainBatch* batch : m_batches)
        batch->getRoot()->linkChildren();
}

void Terrain::updateBoxFromBatches()
{
    m_boundingBox.setEmpty();
    for (const TerrainBatch* batch : m_batches)
        m_boundingBox.merge(batch->getLoaderBox());
    m_fMaxHeight.store(m_boundingBox.vMax.y, std::memory_order_release);
    setMinHeight(m_boundingBox.vMin.y);
}
}
