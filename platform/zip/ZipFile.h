#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace Platform
{
// One zip file, opened for reading and updating. Entry names are compared exactly, byte for
// byte. Changes (added, replaced or re-commented entries) reach the disk when close commits
// them. Not thread-safe: callers serialise the use of one object.
class ZipFile
{
public:
    // Entries whose stated size is above this are refused: a zip header is outside input.
    static constexpr std::uint64_t kMaxEntrySize = std::uint64_t(1) << 32;

    ZipFile() = default;
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Opens the zip, creating an empty one (written only when something is added) when the
    // file is missing; no consistency check. False when it cannot be opened.
    bool open(std::string_view path);
    bool isOpen() const { return m_pZip != nullptr; }

    // Commits the changes and closes; false when the commit failed (the changes are lost then).
    bool close();
    // Closes without writing any change.
    void discard();

    std::uint64_t entryCount() const;
    // The name of the entry at the index; empty for a bad index.
    std::string entryName(std::uint64_t index) const;
    std::vector<std::string> entryNames() const;

    // The index of the entry of exactly that name, or -1.
    std::int64_t locate(std::string_view name) const;
    bool getUncompressedSize(std::uint64_t index, std::uint64_t& size) const;
    // Modification time in seconds since 1970; 0 when unknown.
    std::int64_t getModificationTime(std::uint64_t index) const;

    // The entry's whole uncompressed content. False when it cannot be read completely.
    bool read(std::uint64_t index, std::string& content) const;
    // The same into caller memory of exactly size bytes (from getUncompressedSize).
    bool read(std::uint64_t index, void* buffer, std::uint64_t size) const;

    // Adds the bytes as an entry or replaces the entry of that name. The bytes must stay valid
    // until close.
    bool write(std::string_view name, const void* data, std::uint64_t size);
    // Adds a folder entry (name ending with '/') unless one exists.
    bool addDirectory(std::string_view name);
    bool setComment(std::uint64_t index, std::string_view comment);

private:
    ::zip* m_pZip = nullptr;
};
}
