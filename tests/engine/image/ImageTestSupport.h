/*
 * Builds small PNG, BMP and TGA files in memory from a spec struct, reads PNG files back into
 * plain rows, and gives a test a temporary folder of its own. The builders append to a byte vector
 * through a few shared helpers and take their pixels top row first, whatever order the file format
 * stores. They do not check a spec, so its pixel bytes must match its width and height. readPng
 * uses zlib to inflate and undoes the row filters itself, so files saved by the engine can be
 * compared byte for byte.
 */
#pragma once

#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

// Image files built byte by byte for the codec tests, and a PNG reader (zlib for the pixel
// data) that judges what the codec writes independently of FreeImage.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ImageTestSupport
{
using Bytes = std::vector<std::uint8_t>;

// Owns one folder for its lifetime. Copying it would be wrong, since the first copy to be
// destroyed removes the folder for the others.
class TempDir
{
public:
    TempDir()
    {
        // The folder has to exist before it is registered, because the registry is given the path
        // made here.
        m_path = TestSupport::makeTempFolder("pelorin-image-");
        TestSupport::registerTempFolder(m_path);
    }
    ~TempDir()
    {
        TestSupport::removeTempFolder(m_path);
    }
    // Joins the names and creates nothing, so it also serves for paths that are meant to be
    // missing.
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// file can be read straight afterwards.
inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Highest byte first, as PNG wants it: 20000 becomes 00 00 4E 20.
inline void putBigEndian32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Lowest byte first, as BMP and TGA want it. The count may be 1 to 4, and higher bytes of the
// value are dropped: 62 in two bytes is 3E 00.
inline void putLittleEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putPngChunk(Bytes& out, const char* type, const Bytes& body)
{
    // The length counts the body alone, while the CRC at the end covers the type and the body.
    putBigEndian32(out, static_cast<std::uint32_t>(body.size()));
    // An index and not a pointer, because the inserts below may move the vector's storage.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The defaults describe a single 8-bit RGB pixel, so a test with that size has to set just three
// bytes of rows.
struct PngSpec
{
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t bitDepth = 8;
    std::uint8_t colorType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey-alpha, 6 RGBA
    Bytes rows;                 // unfiltered, top row first, without the filter bytes
    Bytes palette;              // RGB triples
    Bytes transparency;         // one alpha a palette entry
};

// A PNG with every row under filter 0.
inline Bytes makePng(const PngSpec& spec)
{
    // The fixed PNG signature; the first chunk starts behind it at offset 8.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBigEndian32(header, spec.width);
    putBigEndian32(header, spec.height);
    // The three zeros are the compression method, the filter method and no interlacing.
    header.insert(header.end(), {spec.bitDepth, spec.colorType, 0, 0, 0});
    putPngChunk(out, "IHDR", header);
    // PNG requires the palette ahead of its transparency, and both ahead of the image data.
    if (!spec.palette.empty())
        putPngChunk(out, "PLTE", spec.palette);
    if (!spec.transparency.empty())
        putPngChunk(out, "tRNS", spec.transparency);
    // The row length comes from the data, so it fits any colour type and depth: 12 bytes over 2
    // rows are 6 each. The test avoids dividing by a zero height.
    const std::size_t rowBytes = spec.height == 0 ? 0 : spec.rows.size() / spec.height;
    Bytes raw;
    for (std::uint32_t y = 0; y < spec.height; ++y)
    {
        // The filter type that precedes each row; 0 means the bytes are stored as they are.
        raw.push_back(0);
        raw.insert(raw.end(), spec.rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   spec.rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    // compressBound gives the largest size the output can need. compress then sets packedSize to
    // the real length, and the resize cuts off the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    putPngChunk(out, "IDAT", packed);
    putPngChunk(out, "IEND", {});
    return out;
}

// A bottom-up 1-bit BMP with a black and a white palette entry; rows top first, a byte a pixel.
inline Bytes makeOneBitBmp(std::uint32_t width, std::uint32_t height, const Bytes& pixels)
{
    // BMP rows are padded to four bytes: 3 pixels take 4 bytes and 33 take 8.
    const std::uint32_t stride = ((width + 31) / 32) * 4;
    // File header, info header and two 4-byte palette entries: the pixels start at byte 62.
    const std::uint32_t offset = 14 + 40 + 8;
    Bytes out = {'B', 'M'};
    putLittleEndian(out, offset + stride * height, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, offset, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, width, 4);
    putLittleEndian(out, height, 4);
    // One colour plane, then one bit a pixel.
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, stride * height, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 2, 4);
    putLittleEndian(out, 0, 4);
    out.insert(out.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    // Counts down from the last row, as a bottom-up file needs. The test runs before the
    // decrement, so the unsigned counter visits row 0 and stops, and a height of 0 writes no rows.
    for (std::uint32_t y = height; y-- > 0;)
    {
        Bytes row(stride, 0);
        // The leftmost pixel is the highest bit, so a row of 1, 0, 1 becomes 0xA0.
        for (std::uint32_t x = 0; x < width; ++x)
            if (pixels[y * width + x] != 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A TGA of RGBA pixels given top row first. Image type 2 (true-colour, 24 or 32 bits, BGR(A)
// order), 3 (grey, 8 bits: the red byte) or 1 (colour-mapped: 8-bit indices into a 24-bit map
// of the distinct colours); + 8 run-length encodes it, packets crossing rows. The rows go in the
// file bottom row first unless topRowFirst.
struct TgaSpec
{
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t imageType = 2;
    // Written to the header as given. Types 1 and 3 emit one byte a pixel whatever this says, so
    // they need 8 here.
    std::uint8_t bits = 32;
    bool topRowFirst = false;
    Bytes rgba;
};

// Collects the pixels as encoded values in file order first, since the header needs the size of
// the colour map, and then writes the header, the map and the values, either plain or in packets.
inline Bytes makeTga(const TgaSpec& spec)
{
    // Takes off the run-length bit: 10 becomes 2, and 9 becomes 1.
    const std::uint8_t baseType = spec.imageType & 7;
    Bytes palette;
    std::vector<Bytes> values;
    for (std::uint32_t row = 0; row < spec.height; ++row)
    {
        // Maps the file's row to the source's: with two rows stored bottom first, file row 0 is
        // source row 1.
        const std::uint32_t y = spec.topRowFirst ? row : spec.height - 1 - row;
        for (std::uint32_t x = 0; x < spec.width; ++x)
        {
            const std::uint8_t* p = spec.rgba.data() + (std::size_t(y) * spec.width + x) * 4;
            if (baseType == 3)
                values.push_back({p[0]});
            else if (baseType == 1)
            {
                // A linear search. If the colour is not found, index ends at the number of
                // entries, which is the place the new entry is then appended to. An index is one
                // byte, so the picture may have at most 256 colours.
                std::size_t index = 0;
                while (index * 3 < palette.size() &&
                       !(palette[index * 3] == p[2] && palette[index * 3 + 1] == p[1] && palette[index * 3 + 2] == p[0]))
                    ++index;
                if (index * 3 == palette.size())
                    palette.insert(palette.end(), {p[2], p[1], p[0]});
                values.push_back({static_cast<std::uint8_t>(index)});
            }
            else if (spec.bits == 24)
                values.push_back({p[2], p[1], p[0]});
            else
                values.push_back({p[2], p[1], p[0], p[3]});
        }
    }
    const std::uint32_t mapEntries = static_cast<std::uint32_t>(palette.size() / 3);
    // No ID field, whether there is a colour map, and the image type.
    Bytes out = {0, static_cast<std::uint8_t>(baseType == 1 ? 1 : 0), spec.imageType};
    putLittleEndian(out, 0, 2);
    putLittleEndian(out, mapEntries, 2);
    out.push_back(baseType == 1 ? 24 : 0);
    // The x and y origin, two 16-bit zeros written as one value.
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, spec.width, 2);
    putLittleEndian(out, spec.height, 2);
    out.push_back(spec.bits);
    // The low bits give the number of alpha bits, 8 or none; 0x20 says that the top row comes
    // first.
    out.push_back(static_cast<std::uint8_t>((spec.bits == 32 ? 8 : 0) | (spec.topRowFirst ? 0x20 : 0)));
    out.insert(out.end(), palette.begin(), palette.end());
    if ((spec.imageType & 8) == 0)
    {
        for (const Bytes& value : values)
            out.insert(out.end(), value.begin(), value.end());
        return out;
    }
    for (std::size_t at = 0; at < values.size();)
    {
        std::size_t run = 1;
        // A packet holds at most 128 pixels, because its header stores the count less one in 7
        // bits.
        while (at + run < values.size() && run < 128 && values[at + run] == values[at])
            ++run;
        if (run > 1)
        {
            // The high bit marks a repeat: five equal pixels give 0x84 and the value once.
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), values[at].begin(), values[at].end());
            at += run;
            continue;
        }
        std::size_t raw = 1;
        // Stops at a value equal to the one before it. For A, B, B, B the literal packet takes A
        // and B, and the other two become a repeat packet.
        while (at + raw < values.size() && raw < 128 && values[at + raw] != values[at + raw - 1])
            ++raw;
        out.push_back(static_cast<std::uint8_t>(raw - 1));
        for (std::size_t i = 0; i < raw; ++i)
            out.insert(out.end(), values[at + i].begin(), values[at + i].end());
        at += raw;
    }
    return out;
}

// A BMP with a 40-byte info header of RGBA pixels given top row first: 24 or 32 bits (BGR(A)),
// or 8 bits with a palette of the distinct colours, run-length encoded when rle8 (each row a
// literal run or a repeat, the last row ended by the end of the picture). Rows go in bottom row
// first unless topRowFirst (a negative height).
struct BmpSpec
{
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint16_t bits = 24;
    // Needs bits set to 8, since the encoder treats each byte of a row as one pixel index.
    bool rle8 = false;
    bool topRowFirst = false;
    Bytes rgba;
};

// Encodes the rows first, because the palette grows as new colours turn up, and both the pixel
// offset and the sizes in the header depend on it.
inline Bytes makeBmp(const BmpSpec& spec)
{
    Bytes palette;
    Bytes data;
    // Returns the entry for a pixel, adding it if it is new. Entries are blue, green, red and a
    // zero byte, and an index has to fit one byte.
    const auto paletteIndex = [&](const std::uint8_t* p) {
        std::size_t index = 0;
        while (index * 4 < palette.size() &&
               !(palette[index * 4] == p[2] && palette[index * 4 + 1] == p[1] && palette[index * 4 + 2] == p[0]))
            ++index;
        if (index * 4 == palette.size())
            palette.insert(palette.end(), {p[2], p[1], p[0], 0});
        return static_cast<std::uint8_t>(index);
    };
    for (std::uint32_t row = 0; row < spec.height; ++row)
    {
        const std::uint32_t y = spec.topRowFirst ? row : spec.height - 1 - row;
        Bytes line;
        for (std::uint32_t x = 0; x < spec.width; ++x)
        {
            const std::uint8_t* p = spec.rgba.data() + (std::size_t(y) * spec.width + x) * 4;
            if (spec.bits == 8)
                line.push_back(paletteIndex(p));
            else
            {
                line.insert(line.end(), {p[2], p[1], p[0]});
                if (spec.bits == 32)
                    line.push_back(p[3]);
            }
        }
        if (spec.rle8)
        {
            // The comparison with line[0] runs for existing elements only, so an empty row is
            // harmless.
            const bool flat = std::all_of(line.begin(), line.end(), [&](std::uint8_t v) { return v == line[0]; });
            // Pixels go out as runs of length one here. Rows under three pixels must take this
            // path: after a zero byte, the counts 0, 1 and 2 are escape codes, so a literal run
            // starts at three.
            if (flat || line.size() < 3)
                for (std::uint8_t v : line)
                    data.insert(data.end(), {1, v});
            else
            {
                // A zero, the pixel count, then the indices, with a filler byte if their number is
                // odd, because literal runs end on a 16-bit boundary. The count is one byte, so a
                // row may have at most 255 pixels.
                data.insert(data.end(), {0, static_cast<std::uint8_t>(line.size())});
                data.insert(data.end(), line.begin(), line.end());
                if (line.size() % 2 != 0)
                    data.push_back(0);
            }
            // 0, 0 ends a row and 0, 1 ends the picture; the last row gets just the latter.
            data.insert(data.end(), {0, static_cast<std::uint8_t>(row + 1 == spec.height ? 1 : 0)});
            continue;
        }
        // Plain rows are padded to four bytes: two 24-bit pixels take 6 bytes and become 8.
        line.resize((line.size() + 3) / 4 * 4, 0);
        data.insert(data.end(), line.begin(), line.end());
    }
    // The palette is complete by now; for 24 and 32 bits it is empty and the pixels start at byte
    // 54.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    Bytes out = {'B', 'M'};
    putLittleEndian(out, offset + static_cast<std::uint32_t>(data.size()), 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, offset, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, spec.width, 4);
    // A negative height marks top-down rows; 2 is written as 0xFFFFFFFE.
    putLittleEndian(out, spec.topRowFirst ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(spec.height)) : spec.height, 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, spec.bits, 2);
    putLittleEndian(out, spec.rle8 ? 1 : 0, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(data.size()), 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(palette.size() / 4), 4);
    putLittleEndian(out, 0, 4);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// What a PNG file holds: its header fields and its unfiltered rows, top row first.
struct PngContent
{
    // Set at the very end of readPng. The header fields may be filled in while this is still
    // false, so check it before using the rows.
    bool valid = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    Bytes rows;
};

// Walks the chunks, joins the IDAT bodies, inflates them in one go and undoes the filter of each
// row. It handles non-interlaced files with 8 or 16 bits a sample; palette pixels stay indices,
// 16-bit samples stay high byte first, and chunk checksums are not compared.
inline PngContent readPng(const Bytes& file)
{
    PngContent png;
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) | (std::uint32_t{file[at + 2]} << 8) |
               file[at + 3];
    };
    if (file.size() < 8 || file[1] != 'P')
        return png;
    Bytes packed;
    // A chunk takes at least 12 bytes: length, type and CRC around an empty body.
    for (std::size_t at = 8; at + 12 <= file.size();)
    {
        const std::uint32_t length = be32(at);
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4), file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::size_t body = at + 8;
        if (type == "IHDR")
        {
            png.width = be32(body);
            png.height = be32(body + 4);
            png.bitDepth = file[body + 8];
            png.colorType = file[body + 9];
        }
        else if (type == "IDAT")
            packed.insert(packed.end(), file.begin() + static_cast<std::ptrdiff_t>(body),
                          file.begin() + static_cast<std::ptrdiff_t>(body + length));
        // Moves past the body and its 4-byte CRC; chunk types not handled above are skipped this
        // way too.
        at = body + length + 4;
    }
    const int channels = png.colorType == 6 ? 4 : png.colorType == 2 ? 3 : png.colorType == 4 ? 2 : 1;
    // The distance to the same byte of the pixel on the left, which the filters work with: 4 for
    // 8-bit RGBA, 6 for 16-bit RGB.
    const std::size_t pixelBytes = static_cast<std::size_t>(channels * png.bitDepth / 8);
    const std::size_t stride = png.width * pixelBytes;
    // One extra byte a row for the filter type: 2 x 2 RGBA pixels inflate to (8 + 1) * 2 = 18
    // bytes.
    Bytes raw((stride + 1) * png.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // The size must match exactly, so image data that is too short or too long leaves valid false.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || rawSize != raw.size())
        return png;
    // The row above the first one counts as zeros.
    Bytes prior(stride, 0);
    for (std::uint32_t y = 0; y < png.height; ++y)
    {
        const std::uint8_t filter = raw[y * (stride + 1)];
        Bytes row(raw.begin() + static_cast<std::ptrdiff_t>(y * (stride + 1) + 1),
                  raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * (stride + 1)));
        // Goes left to right and in place, because the left neighbour has to be the restored byte
        // and not the filtered one.
        for (std::size_t i = 0; i < stride; ++i)
        {
            const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
            const int up = prior[i];
            const int upLeft = i >= pixelBytes ? prior[i - pixelBytes] : 0;
            int add = 0;
            if (filter == 1)
                add = left;
            else if (filter == 2)
                add = up;
            else if (filter == 3)
                add = (left + up) / 2;
            else if (filter == 4)
            {
                // The Paeth predictor takes the neighbour closest to left + up - upLeft. With 10,
                // 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and up wins. Ties go
                // to left, then up, an order the PNG format fixes.
                const int p = left + up - upLeft;
                const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
            row[i] = static_cast<std::uint8_t>(row[i] + add);
        }
        png.rows.insert(png.rows.end(), row.begin(), row.end());
        prior = row;
    }
    png.valid = true;
    return png;
}
}
