/*
 * Collects output in m_buffer, where claim() hands out room, and passes it on in flush(), directly
 * or through a Deflater, to writeStored(). The bytes go to a replacement file that close() commits
 * over the target. Any failure ends in fail(), which discards the replacement before it raises.
 */
#include "platform/utility/cppStreamWriter.h"

#include "platform/utility/cppException.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr size_t kBufferSize = size_t{256} * 1024;

} // namespace

class cppStreamWriter::Deflater {
public:
    explicit Deflater(cppStreamWriter& writer) : m_writer(writer), m_output(kBufferSize)
    {
        constexpr int kGzipWindowBits = MAX_WBITS + 16;
        if (deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, MAX_MEM_LEVEL,
                         Z_DEFAULT_STRATEGY) != Z_OK)
            m_writer.fail("out of memory");
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() { deflateEnd(&m_stream); }

    void write(char* bytes, size_t count, bool last)
    {
        // Runs once even for no bytes, so that the last flush always finishes the gzip stream.
        // With 600 KiB and `last` set, the pieces are 256, 256 and 88 KiB, and only the third gets
        // Z_FINISH.
        do {
            const size_t piece = std::min(count, kBufferSize);
            m_stream.next_in = reinterpret_cast<Bytef*>(bytes);
            m_stream.avail_in = static_cast<uInt>(piece);
            bytes += piece;
            count -= piece;
            drain(last && count == 0 ? Z_FINISH : Z_NO_FLUSH);
        } while (count != 0);
    }

private:
    void drain(int mode)
    {
        // A completely filled output buffer means that zlib may hold more. If it turns out to hold
        // none, deflate returns Z_BUF_ERROR, which is harmless, so only Z_STREAM_ERROR counts.
        do {
            m_stream.next_out = reinterpret_cast<Bytef*>(m_output.data());
            m_stream.avail_out = static_cast<uInt>(m_output.size());
            if (deflate(&m_stream, mode) == Z_STREAM_ERROR) m_writer.fail("gzip compression failed");
            m_writer.writeStored(m_output.data(), m_output.size() - m_stream.avail_out);
        } while (m_stream.avail_out == 0);
    }

    cppStreamWriter& m_writer;
    std::vector<char> m_output;
    z_stream m_stream{};
};

cppStreamWriter::cppStreamWriter(cppText fileName, bool gzip)
    : m_fileName(fileName), m_replacement(m_fileName), m_file(nullptr, fclose)
{
    const int descriptor = m_replacement.create();
    if (descriptor >= 0) {
        m_file.reset(fdopen(descriptor, "wb"));
        // fdopen owns the descriptor only when it succeeds.
        if (!m_file) ::close(descriptor);
    }
    if (!m_file) cppRaise(cppFormat("Unable to open file %s for write: %s\n", m_fileName.c_str(), strerror(errno)));
    setvbuf(m_file.get(), nullptr, _IONBF, 0);
    m_buffer.resize(kBufferSize);
    if (gzip) m_deflater = std::make_unique<Deflater>(*this);
}

// Flushes nothing: without close(), what is still in m_buffer is lost.
cppStreamWriter::~cppStreamWriter() = default;

void cppStreamWriter::close()
{
    if (!m_file) return;
    flush(true);
    // Releasing first leaves m_file null, so fail() can't close it twice. The commit waits for
    // fclose, which may still report a write error.
    if (fclose(m_file.release()) != 0 || !m_replacement.commit()) fail(strerror(errno));
}

void cppStreamWriter::discard()
{
    m_file.reset();
    m_replacement.discard();
}

void cppStreamWriter::print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = cppVFormat(format, arguments);
    va_end(arguments);
    *this << text;
}

void cppStreamWriter::makeRoom(size_t count)
{
    flush(false);
    // For a single claim larger than the buffer. The flush has emptied it, so no pending bytes
    // depend on the old storage.
    if (m_buffer.size() < count) m_buffer.resize(count);
}

void cppStreamWriter::flush(bool last)
{
    if (!m_file) fail("the file is closed");
    if (m_deflater)
        m_deflater->write(m_buffer.data(), m_used, last);
    else
        writeStored(m_buffer.data(), m_used);
    // The count moves from m_used to here, so position() stays the same across a flush.
    m_flushedBytes += static_cast<int64_t>(m_used);
    m_used = 0;
}

void cppStreamWriter::writeStored(const char* bytes, size_t count)
{
    if (fwrite(bytes, 1, count, m_file.get()) != count) fail(strerror(errno));
}

void cppStreamWriter::fail(const char* reason)
{
    discard();
    cppRaise(cppFormat("Error writing file %s: %s\n", m_fileName.c_str(), reason));
}
