// TGA files written by saveToTGA (all numbers little-endian):
//   offset size  field
//   0      1     id length (0)
//   1      1     colour-map type (0: none)
//   2      1     image type (2: uncompressed true colour)
//   3      5     colour-map first entry, length and entry size (zeros)
//   8      2     x origin (0)
//   10     2     y origin (0)
//   12     2     width
//   14     2     height
//   16     1     bits per pixel (32)
//   17     1     descriptor (0: rows bottom to top, no alpha-bit count)
//   18     ...   pixels, bottom row first, each as blue, green, red, alpha
#include "engine/texture/Texture.h"

#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/render/SamplerState.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/Buffer.h"
#include "engine/stream/DataStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace ZEPH
{
// Makes a texture that is to be loaded by name. Size and format are not set here.
Texture::Texture(const String& name, std::int32_t loadType)
    : Resource(name, loadType)
    , m_strBaseName(baseNameOf(name))
{
    setStatKind(StatKind);
    updateStatSize();
}

Texture::Texture(std::uint32_t type, PixelFormat format, std::uint32_t usage, std::uint32_t width,
                 std::uint32_t height, std::uint32_t depth, std::uint32_t mipmaps)
    : Resource(String(), LT_MANUAL)
    , m_nType(type)
    , m_eFormat(format)
    , m_nUsage(usage)
    , m_nWidth(width)
    , m_nHeight(height)
    , m_nDepth(depth)
{
    // Set in the body rather than in the initialiser list so that the limits of setMipmaps apply,
    // and before updateStatSize so that the statistics follow the final values.
    setMipmaps(mipmaps);
    setStatKind(StatKind);
    updateStatSize();
}

Texture::~Texture() { freeFileData(); }

// Gives the part of the name before the first star, which is the file to read; names that differ
// only after the star thus share one file. "stone*2" gives "stone", while a name that begins with
// a star is kept whole, since cutting it would leave nothing.
String Texture::baseNameOf(const String& name)
{
    const std::size_t star = name.find('*');
    if (star == String::npos || star == 0)
        return name;
    return name.substr(0, star);
}

// Only records the numbers: device storage and the statistics are not updated here.
void Texture::setSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth)
{
    m_nWidth = width;
    m_nHeight = height;
    m_nDepth = depth;
}

void Texture::setMipmaps(std::uint32_t mipmaps)
{
    if (mipmaps > MaxMipmaps)
    {
        ZEPH_LOG_WARNING("Over the max support mipmaps, using the max mipmaps num.");
        mipmaps = MaxMipmaps;
    }
    // Zero counts as one level, so m_nMipmaps stays between 1 and MaxMipmaps.
    m_nMipmaps = mipmaps == 0 ? 1 : mipmaps;
}

std::uint32_t Texture::getLevelCount() const
{
    // An explicit chain, or a texture without the generate flag, has just the levels it was given.
    // With the flag and a single level, the whole chain down to 1 x 1 is reported: 9 levels for
    // 256 x 64.
    if (m_nMipmaps > 1 || (m_nUsage & UsageGenerateMipmaps) == 0)
        return m_nMipmaps;
    return fullMipChainLevels();
}

std::uint32_t Texture::fullMipChainLevels() const
{
    std::uint32_t levels = 1;
    // The longer side decides: 256 halves 8 times to reach 1, which makes 9 levels with the first.
    // A size of 0 gives 1.
    for (std::uint32_t side = std::max(m_nWidth, m_nHeight); side > 1; side /= 2)
        ++levels;
    return levels;
}

std::uint64_t Texture::getMemorySize() const
{
    // Counts the object and its file bytes in CPU memory; the pixel storage is the business of
    // calculateSize.
    return sizeof(*this) + (m_pFileData != nullptr ? m_nFileSize : 0);
}

std::uint64_t Texture::calculateSize() const
{
    return PixelUtil::getMipChainMemorySize(m_nWidth, m_nHeight, m_nDepth, m_nMipmaps, m_eFormat);
}

void Texture::freeFileData()
{
    if (m_pFileData == nullptr)
        return;
    // Pairs with the malloc in setFileData and readStream. Clearing the pointer makes a repeated
    // call, such as the one in the destructor, do nothing.
    std::free(m_pFileData);
    m_pFileData = nullptr;
    m_nFileSize = 0;
    updateStatSize();
}

bool Texture::setFileData(const void* data, std::uint32_t size)
{
    // The old bytes go first, so data must not point into m_pFileData, and a failed allocation
    // leaves the texture with no file bytes at all. Size 0 succeeds and likewise leaves none.
    freeFileData();
    if (size == 0)
        return true;
    m_pFileData = static_cast<std::uint8_t*>(std::malloc(size));
    if (m_pFileData == nullptr)
        return false;
    std::memcpy(m_pFileData, data, size);
    m_nFileSize = size;
    updateStatSize();
    return true;
}

String Texture::fileNameToRead() const { return m_strBaseName != getName() ? m_strBaseName : getName(); }

bool Texture::prepareImpl()
{
    // A manual texture matches neither branch below: it has no file to read and succeeds as it is.
    bool read = true;
    if (isAutomatic())
        read = readFromResources();
    else if (!isManual())
        read = readFromOutside();
    if (!read)
    {
        ZEPH_LOG_ERROR("Texture[%s] load Into System Memory Failed !", m_strBaseName.c_str());
        return false;
    }
    return true;
}

bool Texture::readFromResources()
{
    const String name = fileNameToRead();
    // Bytes already held count as a finished read and are not read again; freeFileData has to run
    // before the file can be read anew.
    if (m_pFileData != nullptr)
    {
        ZEPH_LOG_WARNING("%s has been writed in mem", name.c_str());
        return true;
    }
    FileResourceManager* files = FileResourceManager::Instance();
    if (files == nullptr)
        return false;
    if (std::unique_ptr<DataStream> stream = files->openResource(name))
        return readStream(std::move(stream));
    // The plain name is tried before the one with ".dat". If neither opens, a download is
    // requested but this attempt still fails, so the caller has to prepare the texture again
    // later.
    if (std::unique_ptr<DataStream> stream = files->openResource(name + ".dat"))
        return readStream(std::move(stream));
    download(name);
    return false;
}

bool Texture::readFromOutside()
{
    const String name = fileNameToRead();
    if (m_pFileData != nullptr)
    {
        ZEPH_LOG_WARNING("%s has been writed in mem", name.c_str());
        return true;
    }
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(name.c_str()), error))
    {
        // For a file that is simply missing, exists returns false without setting an error, so
        // ENOENT stands in to give the log a real code.
        const int code = error ? error.value() : ENOENT;
        ZEPH_LOG_ERROR("FileSystemArchive error  code %d    msg %s  fullPath %s", code,
                       std::generic_category().message(code).c_str(), name.c_str());
        return false;
    }
    FileResourceManager* files = FileResourceManager::Instance();
    if (files != nullptr)
    {
        // The resource manager has the first try; the direct read below serves when there is no
        // manager or it cannot open the path.
        if (std::unique_ptr<DataStream> stream = files->openResource(name))
            return readStream(std::move(stream));
    }
    std::ifstream file(name.c_str(), std::ios::binary);
    if (file)
    {
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!setFileData(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
            return false;
        m_strFilePath = name;
        m_bKeepOriginalSize = name.find("_origin_") != String::npos;
        return true;
    }
    // Reached only for a path that exists but could not be opened, as a missing one has returned
    // above.
    download(name);
    return false;
}

bool Texture::readStream(std::unique_ptr<DataStream> stream)
{
    const std::uint64_t size = stream->size();
    // m_nFileSize has 32 bits. The check comes before freeFileData, so a stream that is too large
    // leaves the present bytes untouched.
    if (size > 0xFFFFFFFFull)
        return false;
    freeFileData();
    // malloc(0) may return null, which would look like a failed allocation. One byte for an empty
    // stream keeps the pointer non-null, which is also how the read functions recognise that the
    // file has been read.
    m_pFileData = static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    if (m_pFileData == nullptr)
        return false;
    // The size kept is the number of bytes really read, which can be less than the stream
    // announced.
    m_nFileSize = static_cast<std::uint32_t>(stream->read(m_pFileData, size));
    m_strFilePath = stream->getName();
    // The linked texture receives the path only; the bytes stay with this one.
    if (m_bAutoLod && m_pAutoLodTexture != nullptr)
        m_pAutoLodTexture->m_strFilePath = m_strFilePath;
    m_bKeepOriginalSize = m_strFilePath.find("_origin_") != String::npos;
    updateStatSize();
    return true;
}

// This and the other base versions that return false stand for an operation the back end lacks.
// Callers such as saveToTGA and createDevice2DFromRows pass the refusal on.
bool Texture::updateSubRect(std::uint32_t, const PixelBox&, const void*, bool) { return false; }

bool Texture::updateArrayLayerAs(std::uint32_t, std::uint32_t, const PixelBox&, PixelFormat, const void*)
{
    return false;
}

bool Texture::updateArrayLayer(std::uint32_t, std::uint32_t, const PixelBox&, const void*) { return false; }

bool Texture::readBackPixels(Buffer&) { return false; }

bool Texture::createDevice2D(PixelFormat, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, Buffer&, bool)
{
    return false;
}

bool Texture::createDevice2DFromRows(PixelFormat format, std::uint32_t usage, std::uint32_t width,
                                     std::uint32_t height, const void* rows)
{
    // A back end without its own form makes blank storage and fills it.
    Buffer none;
    if (!reset(format, usage, width, height, 1, none))
        return false;
    // Null rows ask for blank storage only, so there is nothing to upload and the call has
    // succeeded.
    return rows == nullptr || updateSubRect(0, PixelBox(width, height, 1, format), rows, false);
}

bool Texture::create2DArray(PixelFormat, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { return false; }

bool Texture::createCubeMap(const String&, const String&, const String&, const String&, const String&,
                            const String&, float, float, std::int32_t)
{
    return false;
}

bool Texture::createCubeMap(const String&) { return false; }

bool Texture::saveToTGA(const String& path)
{
    // Only the part after the last slash is used, so "shots/a" is written as a.tga in the working
    // directory.
    const std::size_t slash = path.rfind('/');
    String name = slash == String::npos ? path : path.substr(slash + 1);
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".tga") != 0)
        name += ".tga";
    Buffer pixels;
    if (!readBackPixels(pixels))
        return false;
    const std::uint32_t width = m_nWidth;
    const std::uint32_t height = m_nHeight;
    // The product is taken in 64 bits so that it cannot wrap for large sides. The row loop relies
    // on this check to stay inside the read-back pixels.
    if (pixels.getSize() < std::uint64_t(width) * height * 4)
        return false;
    std::uint8_t header[18] = {};
    header[2] = 2;
    // Low byte first: a width of 300, 0x012C, is stored as 0x2C and then 0x01.
    header[12] = std::uint8_t(width & 0xFF);
    header[13] = std::uint8_t(width >> 8);
    header[14] = std::uint8_t(height & 0xFF);
    header[15] = std::uint8_t(height >> 8);
    header[16] = 32;
    std::ofstream file(name.c_str(), std::ios::binary);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(header), sizeof(header));
    // Read-back row 0 is the texture's first row (the image's top); a bottom-up file starts with
    // the last one.
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    // Testing before the decrement lets the unsigned y run from height - 1 down to 0 and stop; a
    // height of 0 writes no row.
    for (std::uint32_t y = height; y-- > 0;)
    {
        const std::uint8_t* source = pixels.getData() + std::size_t(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x)
        {
            // Red and blue change places, from the read-back's RGBA to the BGRA of the file; green
            // and alpha keep theirs.
            row[x * 4 + 0] = source[x * 4 + 2];
            row[x * 4 + 1] = source[x * 4 + 1];
            row[x * 4 + 2] = source[x * 4 + 0];
            row[x * 4 + 3] = source[x * 4 + 3];
        }
        file.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    return bool(file);
}

void Texture::setSamplerState(const std::shared_ptr<SamplerState>& sampler, std::int32_t unit)
{
    if (!sampler)
        return;
    const std::uint32_t hash = sampler->getHash();
    // An equal hash means that the device texture already has these settings, so only the pointer
    // changes. The pointer is tested as well because the hash means nothing until a first sampler
    // has been applied.
    if (m_pSamplerState && m_nAppliedSamplerHash == hash)
    {
        m_pSamplerState = sampler;
        return;
    }
    m_pSamplerState = sampler;
    m_nAppliedSamplerHash = hash;
    const std::uint32_t name = getDeviceName();
    // The settings go to the device name held at this moment, so the device texture has to exist
    // before the first call. The level count includes generated levels.
    sampler->applyToTexture(m_nType, name, unit, getLevelCount());
}

bool Texture::reset(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                    std::uint32_t mipmaps, Buffer& data)
{
    // The description is replaced in place, so pointers to this texture stay valid;
    // FillColorTexture changes its size this way. updateStatSize comes last, to count the new
    // size.
    m_eFormat = format;
    m_nUsage = usage;
    m_nWidth = width;
    m_nHeight = height;
    setMipmaps(mipmaps);
    createDevice2D(format, usage, width, height, mipmaps, data, false);
    updateStatSize();
    return true;
}
}
