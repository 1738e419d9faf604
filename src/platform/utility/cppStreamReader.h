#pragma once

#include "platform/utility/cppString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A buffered input file, plain or gzip. A file that can't be opened or read, and damaged or cut-off gzip data,
// raise a cppException.
class cppStreamReader {
public:
    static constexpr int kEnd = -1;

    explicit cppStreamReader(cppText fileName);
    ~cppStreamReader();

    // Call before the first read. A file that doesn't start as gzip is still read as it stands.
    void enableGzip();
    bool isGzip() const { return m_inflater != nullptr; }
    void rewind();
    // Whether readAt can serve this file: a plain one that can seek, not gzip and no pipe.
    bool canReadAt() const { return !m_inflater && m_seekable; }
    // Fills `target` from `offset` of the file as stored, without moving the reads above. It may be called from several
    // threads at once. A file that has become shorter than `size()` since it was opened raises like a
    // failed read.
    void readAt(int64_t offset, std::span<char> target) const;
    // Call at the start of a text file: some editors put the mark of UTF-8 there.
    void skipByteOrderMark();

    const std::string& fileName() const { return m_fileName; }
    // Both count bytes of the file as stored, so they suit a progress bar also for gzip.
    int64_t size() const { return m_size; }
    int64_t position() const;

    bool atEnd() { return m_next == m_end && !fillBuf(); }
    // The next byte, or kEnd.
    int peek() { return atEnd() ? kEnd : static_cast<uint8_t>(*m_next); }
    int get() { return atEnd() ? kEnd : static_cast<uint8_t>(*m_next++); }

    // Fills `target`, with zeros past the end of the file, and returns how many bytes were real.
    size_t read(void* target, size_t count);

    // The next `count` bytes, fewer only at the end of the file, valid until the next call.
    std::string_view take(size_t count)
    {
        const std::string_view bytes = look(count);
        m_next += bytes.size();
        return bytes;
    }
    // The same, left unread.
    std::string_view look(size_t count)
    {
        while (buffered().size() < count && fillBuf()) {
        }
        return buffered().substr(0, count);
    }

    // A line of any length; false at the end of the file. The line end that may be stripped is "\n" or "\r\n".
    bool readLine(std::string& line, bool stripLineEnd = true);
    std::string readAll();

    // For scanners that work in the buffer: the unread bytes, and a way to consume some of them.
    std::string_view buffered() const { return {m_next, static_cast<size_t>(m_end - m_next)}; }
    // Where a byte of the buffer lies in the data (for gzip, the data unpacked).
    int64_t offsetOf(const char* buffered) const { return m_dataRead - (m_end - buffered); }
    void skipBuffered(size_t count) { m_next += count; }
    // Appends to the unread bytes, which may move; false when the file has no more.
    bool fillBuf();

    // The name of the file that a reader last opened or took bytes from, also once it is closed: what a message that
    // names no file is most likely about. Empty after forgetLastRead().
    static std::string lastRead();
    static void forgetLastRead();

    // Called when a signal interrupts a wait for input, as Ctrl-C does at an empty pipe, so that whoever can stop the
    // read hears of it while it waits; the read then goes on. Null for none.
    using WaitHandler = void (*)();
    static void setWaitHandler(WaitHandler handler);

private:
    class Inflater;

    size_t readStored(char* target, size_t count);

    std::string m_fileName;
    std::unique_ptr<FILE, int (*)(FILE*)> m_file;
    std::unique_ptr<Inflater> m_inflater;
    std::vector<char> m_buffer;
    const char* m_next;
    const char* m_end;
    int64_t m_size = 0;
    bool m_seekable = false;
    int64_t m_storedBytesRead = 0;
    // Up to m_end.
    int64_t m_dataRead = 0;
};
