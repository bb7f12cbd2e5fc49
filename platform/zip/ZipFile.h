#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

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

    // While one lives, the reads of its thread (read and readPieces) ask it about each entry's
    // stated size before a byte is inflated, and cannot read an entry it refuses: a caller that
    // answers for a bounded reader (a script's state) refuses what it has no room for, however
    // deep below it the read is made. The innermost of nested ones asks.
    class SizeAdmission
    {
    public:
        using Admits = std::function<bool(std::uint64_t statedSize)>;
        explicit SizeAdmission(Admits admits);
        ~SizeAdmission();
        SizeAdmission(const SizeAdmission&) = delete;
        SizeAdmission& operator=(const SizeAdmission&) = delete;

        // True on a thread without one.
        static bool admits(std::uint64_t statedSize);

    private:
        Admits m_admits;
        SizeAdmission* m_pOuter;
    };

    ZipFile() = default;
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    enum class OpenMode
    {
        // An existing zip is read and updated; a missing one is created.
        Update,
        // A new, empty zip that replaces any file at the path when it is written.
        New,
    };

    // Opens the zip, creating an empty one (written only when something is added) when the
    // file is missing; no consistency check. False when it cannot be opened.
    bool open(std::string_view path, OpenMode mode = OpenMode::Update);
    bool isOpen() const { return m_pZip != nullptr; }

    // Commits the changes and closes; false when the commit failed (the changes are lost then).
    bool close();
    // Closes without writing any change.
    void discard();

    std::uint64_t entryCount() const;
    // The name of the entry at the index; empty for a bad index.
    std::string entryName(std::uint64_t index) const;
    std::vector<std::string> entryNames() const;

    // The sum of the entries' stated (uncompressed) sizes, as the zip's headers claim them, held
    // at the largest number when it would pass it.
    std::uint64_t statedTotalSize() const;

    // The index of the entry of exactly that name, or -1.
    std::int64_t locate(std::string_view name) const;
    // Modification time in seconds since 1970; 0 when unknown.
    std::int64_t getModificationTime(std::uint64_t index) const;

    // The entry's whole uncompressed content, into any contiguous byte string (std::string and
    // the like: size, resize, data, swap). The buffer grows as the bytes arrive, so a false size
    // in the zip's headers costs nothing, and the read goes on to the entry's end, where libzip
    // checks the CRC. False, with the content untouched, when the entry cannot be read, is refused
    // by the thread's SizeAdmission, fails that check, or holds other than its stated number of
    // bytes (inflating stops one byte past it).
    template <typename Bytes>
    bool read(std::uint64_t index, Bytes& content) const
    {
        EntryReader entry(m_pZip, m_nFileSize, index);
        if (!entry.isOpen())
            return false;
        Bytes data;
        std::uint64_t done = 0;
        for (;;)
        {
            if (done == data.size())
                data.resize(entry.nextCapacity(done));
            const std::int64_t got = entry.read(data.data() + done, data.size() - done);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            done += static_cast<std::uint64_t>(got);
        }
        if (done != entry.statedSize())
            return false;
        data.resize(done);
        content.swap(data);
        return true;
    }

    // Hands the entry's uncompressed content to the sink in pieces of at most pieceSize bytes,
    // in order, and reads on to the entry's end, where libzip checks the CRC; a sink that answers
    // false stops the read. False when the entry cannot be read, fails that check, holds other
    // than its stated number of bytes, or the sink stopped it; pieces already handed over stay
    // with the sink.
    using PieceSink = std::function<bool(const char* data, std::size_t size)>;
    bool readPieces(std::uint64_t index, std::size_t pieceSize, const PieceSink& sink) const;

    // Adds the bytes as an entry or replaces the entry of that name. The bytes must stay valid
    // until close.
    bool write(std::string_view name, const void* data, std::uint64_t size);
    // As write, with the content of a local file, which is read only at close and must stay
    // there until then. False when no such file is there now.
    bool writeFile(std::string_view name, std::string_view sourcePath);
    // Adds a folder entry (name ending with '/') unless one exists.
    bool addDirectory(std::string_view name);

    // An archive writer's entries: a name ending in '/' is refused, a folder entry is added for
    // each folder along the name, and an entry of the same name is replaced. addData keeps its
    // own copy of the bytes; addFile checks that the file is there now and reads it at close.
    bool addData(std::string_view name, std::string_view bytes);
    bool addFile(std::string_view name, std::string_view sourcePath);
    bool setComment(std::uint64_t index, std::string_view comment);

private:
    // False for a name the writer refuses; else its folders are there afterwards.
    bool prepareEntryName(std::string_view name);

    // One open entry of the zip, closed with the object.
    class EntryReader
    {
    public:
        EntryReader(::zip* archive, std::uint64_t fileSize, std::uint64_t index);
        ~EntryReader();
        EntryReader(const EntryReader&) = delete;
        EntryReader& operator=(const EntryReader&) = delete;

        bool isOpen() const { return m_pFile != nullptr; }
        std::uint64_t statedSize() const { return m_nStatedSize; }
        // The buffer size to read on into once done bytes fill it: first what the stored bytes
        // can back of the stated size, then double, never more than the stated size and the one
        // byte that shows excess.
        std::uint64_t nextCapacity(std::uint64_t done) const;
        // Up to count bytes: how many came, 0 at the entry's end (after a good CRC check), -1 on
        // an error.
        std::int64_t read(char* buffer, std::uint64_t count);

    private:
        ::zip_file* m_pFile = nullptr;
        std::uint64_t m_nStatedSize = 0;
        std::uint64_t m_nFirstCapacity = 0;
    };

    ::zip* m_pZip = nullptr;
    std::uint64_t m_nFileSize = 0; // at open; 0 for a zip not yet written
};
}
