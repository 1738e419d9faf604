/*
 * Serves the unread bytes between m_next and m_end from one buffer. fillBuf() refills it straight
 * from the descriptor or, after enableGzip(), through an Inflater that fetches its compressed
 * input with readStored(). The byte counters kept on the way feed position() and offsetOf(). The
 * name of the last file read and the wait handler are shared by all readers of the process, the
 * first under a mutex, the second as an atomic.
 */
#include "platform/utility/cppStreamReader.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppSystem.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kBufferSize = size_t{128} * 1024;
// Adding 16 makes zlib expect a gzip header and trailer instead of its own.
constexpr int kGzipWindowBits = MAX_WBITS + 16;

// Readers may work on other threads.
struct LastRead {
    std::mutex lock;
    std::string fileName;
};

LastRead& lastReadRecord()
{
    static LastRead last;
    return last;
}

// Once for each buffer, so it costs nothing beside the read.
void noteRead(const std::string& fileName)
{
    LastRead& last = lastReadRecord();
    const std::scoped_lock hold(last.lock);
    if (last.fileName != fileName) last.fileName = fileName;
}

std::atomic<cppStreamReader::WaitHandler> waitHandler{nullptr};

// A signal that is caught while a pipe or FIFO keeps the read waiting interrupts the wait; it goes on.
void interrupted()
{
    // The handler is loaded once, so it can't turn null between the test and the call.
    if (const cppStreamReader::WaitHandler handler = waitHandler) handler();
}

FILE* openToRead(const std::string& fileName)
{
    for (;;) {
        FILE* file = fopen(fileName.c_str(), "rbe");
        // A FIFO opens once it has a writer.
        if (file || errno != EINTR) return file;
        interrupted();
    }
}

} // namespace

class cppStreamReader::Inflater {
public:
    // The bytes are copied, because the reader's buffer they come from is about to receive the
    // unpacked data.
    Inflater(cppStreamReader& reader, std::string_view alreadyRead) : m_reader(reader), m_input(alreadyRead)
    {
        if (inflateInit2(&m_stream, kGzipWindowBits) != Z_OK) fail("out of memory");
        offerInput();
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() { inflateEnd(&m_stream); }

    size_t pendingInput() const { return m_stream.avail_in; }

    // Gives at least one byte unless the data has ended, so what precedes a fault is delivered before it is raised.
    size_t read(char* target, size_t count)
    {
        const auto room = static_cast<uInt>(std::min(count, kBufferSize));
        m_stream.next_out = reinterpret_cast<Bytef*>(target);
        m_stream.avail_out = room;
        // Input can be used up without giving output, as a gzip header is, so this goes on until a
        // byte arrives.
        while (m_stream.avail_out == room) {
            // Even without input, inflate may still hand over output it held back. Once it can do
            // nothing more it returns Z_BUF_ERROR, which here means that the data was cut off,
            // since there is always room for output.
            const bool hasInput = m_stream.avail_in != 0 || refill();
            if (m_memberEnded) {
                // Gzip files may be concatenated; anything else after a member is padding.
                if (!hasInput || *m_stream.next_in != kGzipMagic[0]) break;
                // Keeps the rest of the input, where the next member starts.
                inflateReset(&m_stream);
            }
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            m_memberEnded = status == Z_STREAM_END;
            if (status == Z_BUF_ERROR) fail("unexpected end of gzip data");
            if (status != Z_OK && !m_memberEnded) fail(m_stream.msg ? m_stream.msg : "damaged gzip data");
        }
        return room - m_stream.avail_out;
    }

private:
    bool refill()
    {
        m_input.resize(kBufferSize);
        m_input.resize(m_reader.readStored(m_input.data(), m_input.size()));
        // The resizes may have moved the string or changed its length, so zlib needs the pointer
        // and count anew.
        offerInput();
        return !m_input.empty();
    }

    void offerInput()
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
        m_stream.avail_in = static_cast<uInt>(m_input.size());
    }

    [[noreturn]] void fail(const char* reason) const
    {
        cppRaise(cppFormat("Error reading file %s: %s\n", m_reader.m_fileName.c_str(), reason));
    }

    cppStreamReader& m_reader;
    std::string m_input;
    z_stream m_stream{};
    bool m_memberEnded = false;
};

// The empty literal gives m_next and m_end a valid empty range, so the first atEnd() simply fills
// the buffer.
cppStreamReader::cppStreamReader(cppText fileName)
    : m_fileName(fileName), m_file(openToRead(m_fileName), fclose), m_next(""), m_end(m_next)
{
    struct stat status {};
    // Opening a directory for reading can succeed, hence the explicit test. When the open itself
    // failed, `status` is still zero, so the reason comes from errno.
    if (!m_file || fstat(fileno(m_file.get()), &status) != 0 || S_ISDIR(status.st_mode)) {
        const int reason = S_ISDIR(status.st_mode) ? EISDIR : errno;
        cppRaise(cppFormat("Unable to open file %s for read: %s\n", m_fileName.c_str(), strerror(reason)));
    }
    m_size = status.st_size;
    m_seekable = S_ISREG(status.st_mode);
    // Bytes are read from the descriptor, past stdio, so the FILE must not buffer any itself.
    setvbuf(m_file.get(), nullptr, _IONBF, 0);
    noteRead(m_fileName);
}

// Defined here because the unique_ptr needs the complete Inflater to delete it.
cppStreamReader::~cppStreamReader() = default;

void cppStreamReader::enableGzip()
{
    if (m_inflater || atEnd() || !buffered().starts_with(kGzipMagic)) return;
    // The Inflater must take the buffered bytes before they are marked as consumed. From then on
    // m_dataRead counts unpacked bytes, starting at 0.
    m_inflater = std::make_unique<Inflater>(*this, buffered());
    m_next = m_end;
    m_dataRead = 0;
}

void cppStreamReader::skipByteOrderMark()
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // In a gzip file the mark is in the unpacked data, so enableGzip() has to come first.
    if (!atEnd() && buffered().starts_with(kMark)) skipBuffered(kMark.size());
}

void cppStreamReader::rewind()
{
    if (fseek(m_file.get(), 0, SEEK_SET) != 0)
        cppRaise(cppFormat("Error reading file %s again: %s\n", m_fileName.c_str(), strerror(errno)));
    m_storedBytesRead = 0;
    m_dataRead = 0;
    m_next = m_end;
    // A gzip file stays gzip, but needs fresh zlib state and no leftover input.
    if (m_inflater) m_inflater = std::make_unique<Inflater>(*this, "");
}

int64_t cppStreamReader::position() const
{
    // Bytes fetched but not yet used don't count: after a first fill of 131072 bytes of a plain
    // file, of which 1000 were consumed, this gives 131072 - 131072 + 1000 = 1000. For gzip, only
    // compressed input that zlib hasn't taken is subtracted.
    return m_storedBytesRead - static_cast<int64_t>(m_inflater ? m_inflater->pendingInput() : buffered().size());
}

void cppStreamReader::readAt(int64_t offset, std::span<char> target) const
{
    const int file = fileno(m_file.get());
    while (!target.empty()) {
        // pread leaves the descriptor's own offset alone, and may give less than was asked for,
        // hence the loop.
        const ssize_t done = pread(file, target.data(), target.size(), offset);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) cppRaise(cppFormat("Error reading file %s: %s\n", m_fileName.c_str(), strerror(errno)));
        if (done == 0)
            cppRaise(cppFormat("Error reading file %s: it became shorter while it was read\n", m_fileName.c_str()));
        target = target.subspan(static_cast<size_t>(done));
        offset += done;
    }
}

size_t cppStreamReader::read(void* target, size_t count)
{
    auto* out = static_cast<char*>(target);
    size_t done = 0;
    while (done < count && !atEnd()) {
        const size_t copied = buffered().copy(out + done, count - done);
        m_next += copied;
        done += copied;
    }
    std::fill(out + done, out + count, '\0');
    return done;
}

bool cppStreamReader::readLine(std::string& line, bool stripLineEnd)
{
    line.clear();
    if (atEnd()) return false;
    // A line may span several fills, and its last piece is the one with the newline. A last line
    // without a newline is returned too; the call after it gives false.
    while (!line.ends_with('\n') && !atEnd()) {
        const size_t newline = buffered().find('\n');
        line += take(newline == std::string_view::npos ? buffered().size() : newline + 1);
    }
    // "ab\r\n" has 4 characters and is cut to 2, "ab\n" from 3 to 2.
    if (stripLineEnd && line.ends_with('\n')) line.resize(line.size() - (line.ends_with("\r\n") ? 2 : 1));
    return true;
}

std::string cppStreamReader::readAll()
{
    std::string text;
    // Only a first guess: a gzip file usually unpacks to more. The min keeps it from going
    // negative when the file has grown: size 100 at position 120 reserves 0.
    text.reserve(m_size - std::min(m_size, position()));
    cppPrefault(text.data(), text.capacity());
    while (!atEnd()) text += take(buffered().size());
    return text;
}

bool cppStreamReader::fillBuf()
{
    const size_t kept = buffered().size();
    // This must precede the resize, which may free the storage m_next points into. The ranges can
    // overlap, so memcpy won't do.
    if (kept != 0) memmove(m_buffer.data(), m_next, kept);
    // Grows once the unread bytes fill half the buffer, so that a long look() doesn't creep
    // forward in small reads: 65536 kept of 131072 gives 262144, while 65535 kept changes nothing.
    if (m_buffer.size() <= 2 * kept) m_buffer.resize(std::max(kBufferSize, 4 * kept));
    char* const space = m_buffer.data() + kept;
    m_next = m_buffer.data();
    // Set before the read, so if that raises, the reader still holds exactly the kept bytes.
    m_end = space;

    const size_t room = m_buffer.size() - kept;
    m_end += m_inflater ? m_inflater->read(space, room) : readStored(space, room);
    m_dataRead += m_end - space;
    if (m_end == space) return false;
    noteRead(m_fileName);
    return true;
}

std::string cppStreamReader::lastRead()
{
    LastRead& last = lastReadRecord();
    const std::scoped_lock hold(last.lock);
    return last.fileName;
}

void cppStreamReader::forgetLastRead()
{
    LastRead& last = lastReadRecord();
    const std::scoped_lock hold(last.lock);
    last.fileName.clear();
}

size_t cppStreamReader::readStored(char* target, size_t count)
{
    ssize_t done = 0;
    // Gives 0 only at the end of the file; a pipe may give fewer bytes than asked for.
    while ((done = ::read(fileno(m_file.get()), target, count)) < 0) {
        if (errno != EINTR) cppRaise(cppFormat("Error reading file %s: %s\n", m_fileName.c_str(), strerror(errno)));
        interrupted();
    }
    m_storedBytesRead += done;
    return static_cast<size_t>(done);
}

void cppStreamReader::setWaitHandler(WaitHandler handler)
{
    waitHandler = handler;
}
