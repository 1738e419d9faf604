#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class cppStreamReader;

// A file that could not be read to its end, in the words of the file reader.
struct oaReadFailure {
    std::string text;
};

// The bytes of an OASIS file where the parser asks for them, since it seeks: those of a plain file through a window
// that moves along it, so the memory used does not grow with the file, or bytes already in memory.
class oaWindow {
public:
    static constexpr size_t kSize = size_t{512} * 1024;

    // The bytes must outlive the window.
    explicit oaWindow(std::string_view bytes);
    // The reader must outlive the window and be able to read at any offset.
    oaWindow(const cppStreamReader& file, uint64_t size);

    // A window of its own on the same bytes. This one may be in use on another thread meanwhile.
    oaWindow another() const;

    uint64_t size() const { return m_size; }

    // The bytes from `offset` to the end of the window, at least `count` of them unless the file ends first, valid
    // until the next call. A `count` of at most kSize can be asked for anywhere up to the end of the file. A file
    // that can't be read raises an oaReadFailure.
    std::span<const uint8_t> view(uint64_t offset, size_t count)
    {
        const uint64_t end = m_offset + m_filled;
        if (offset < m_offset || (offset + count > end && end < m_size)) move(offset);
        const size_t start = offset - m_offset;
        return {m_bytes + start, m_filled - start};
    }

private:
    void move(uint64_t offset);

    const cppStreamReader* m_file = nullptr;
    uint64_t m_size = 0;
    // What the window holds, and where that starts in the file.
    const uint8_t* m_bytes = nullptr;
    uint64_t m_offset = 0;
    size_t m_filled = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
};
