#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform
{
// A named block of memory that other processes open by the same name. The block lives while
// its creator holds it (the name is withdrawn when the creating object closes); objects that
// opened it keep their mapping until they close.
class SharedMemory
{
public:
    static constexpr std::size_t MaxNameLength = 250;

    // A mapped range of the block, unmapped with the view.
    class View
    {
    public:
        View() = default;
        View(void* data, std::size_t length) : m_pData(data), m_nLength(length) {}
        ~View();
        View(View&& other) noexcept;
        View& operator=(View&& other) noexcept;
        View(const View&) = delete;
        View& operator=(const View&) = delete;

        explicit operator bool() const { return m_pData != nullptr; }
        std::uint8_t* data() const { return static_cast<std::uint8_t*>(m_pData); }
        std::size_t length() const { return m_nLength; }

    private:
        void* m_pData = nullptr;
        std::size_t m_nLength = 0;
    };

    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Non-empty, at most MaxNameLength bytes, without '/' or a zero byte, not "." or "..".
    static bool isValidName(std::string_view name);

    // Creates the block with at least size bytes for reading and writing, or opens it when the
    // name exists (growing it to size when it is smaller).
    bool create(std::string_view name, std::uint64_t size);
    // Opens an existing block for reading only.
    bool open(std::string_view name);
    void close();

    bool isOpen() const { return m_nDescriptor >= 0; }
    bool isWritable() const { return m_bWritable; }
    // The block's current size in bytes; 0 when it cannot be read.
    std::uint64_t size() const;

    // Maps the first length bytes; an empty view when that fails (a writable view of a block
    // opened for reading always fails).
    View map(std::uint64_t length, bool writable) const;

private:
    static std::string systemName(std::string_view name);

    int m_nDescriptor = -1;
    bool m_bWritable = false;
    bool m_bCreator = false;
    std::string m_strSystemName;
};
}
