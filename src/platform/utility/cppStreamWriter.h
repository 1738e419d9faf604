#pragma once

#include "platform/utility/cppFileReplacement.h"
#include "platform/utility/cppString.h"

#include <charconv>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A buffered output file, plain or gzip, for bytes and for text. A failed open, write or close raises a
// cppException that names the file. It is written beside its target, which it replaces when close() has seen
// everything arrive: a writer must call it. Without that, on the way out of an exception or after discard(), the
// target stays as it was.
class cppStreamWriter {
public:
    explicit cppStreamWriter(cppText fileName, bool gzip = false);
    ~cppStreamWriter();

    // Does nothing the second time, or after a failure was raised.
    void close();
    // Drops what was written, for a writer that has failed without an exception.
    void discard();
    // False once it is closed or has failed.
    bool isOpen() const { return m_file != nullptr; }
    // Hands what is buffered to the system, for a file that stays open. Gzip data is complete only after close().
    void flush() { flush(false); }

    const std::string& fileName() const { return m_fileName; }
    // The bytes written so far, before compression.
    int64_t position() const { return m_flushedBytes + static_cast<int64_t>(m_used); }

    void put(char byte) { *claim(1) = byte; }
    void write(const void* bytes, size_t count)
    {
        if (count != 0) memcpy(claim(count), bytes, count);
    }

    // The next `count` bytes of the file, for the caller to fill before its next call.
    char* claim(size_t count)
    {
        if (m_buffer.size() - m_used < count) makeRoom(count);
        m_used += count;
        return m_buffer.data() + m_used - count;
    }

    // printf with a decimal point. Hot loops use <<, which is much faster.
    [[gnu::format(printf, 2, 3)]] void print(const char* format, ...);

    cppStreamWriter& operator<<(cppText text)
    {
        write(text.data(), text.size());
        return *this;
    }
    template <std::integral Integer>
    cppStreamWriter& operator<<(Integer value)
    {
        if constexpr (std::same_as<Integer, char>) {
            put(value);
        } else {
            constexpr size_t kMaxDigits = 20;
            char* const start = claim(kMaxDigits);
            m_used -= start + kMaxDigits - std::to_chars(start, start + kMaxDigits, value).ptr;
        }
        return *this;
    }

private:
    class Deflater;

    void makeRoom(size_t count);
    void flush(bool last);
    void writeStored(const char* bytes, size_t count);
    [[noreturn]] void fail(const char* reason);

    std::string m_fileName;
    cppFileReplacement m_replacement;
    std::unique_ptr<FILE, int (*)(FILE*)> m_file;
    std::unique_ptr<Deflater> m_deflater;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    int64_t m_flushedBytes = 0;
};
