/*
 * Unpacks a block into two buffers used in turn, either within the reader's own call or on a
 * thread that is kept for later blocks. start() sets the packed range and the bytes owed, next()
 * hands out pieces, and stop() waits until the thread is at rest. make() runs without the lock, so
 * the stream and the window are the thread's alone while it is busy.
 */
#include "platform/oasis/oaInflater.h"

#include "platform/oasis/oaWindow.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

oaInflater::oaInflater()
{
    // Negative window bits mean a bare DEFLATE stream, without a zlib header or checksum.
    if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
}

oaInflater::~oaInflater()
{
    stop();
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_lock);
            m_quitting = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    inflateEnd(&m_stream);
}

void oaInflater::start(oaWindow& window, uint64_t packed, uint64_t packedSize, uint64_t size)
{
    stop();
    inflateReset(&m_stream);
    m_window = &window;
    m_packedNext = packed;
    m_packedEnd = packed + packedSize;
    m_bytesOwed = size;
    // An empty block without packed bytes has no end code, and inflate would report an error on
    // it.
    m_ended = size == 0 && packedSize == 0;
    // A small block is over before a thread would have started.
    if (size <= kPieceSize) return;
    try {
        if (!m_thread.joinable()) m_thread = std::thread(&oaInflater::work, this);
    } catch (const std::system_error&) {
        // Without a thread m_ahead stays false, and next() unpacks in the reader's call.
        return;
    }
    {
        const std::lock_guard lock(m_lock);
        m_made = m_taken = 0;
        m_busy = true;
    }
    m_ahead = true;
    m_changed.notify_all();
}

const oaInflater::Piece& oaInflater::next()
{
    if (!m_ahead) {
        make(m_pieces[0]);
        return m_pieces[0];
    }
    std::unique_lock lock(m_lock);
    // Taking a piece hands back the one before: with the second taken, room() rises from 2 to 3
    // and slot 0 may be filled again.
    ++m_taken;
    m_changed.notify_all();
    // Once the thread is done, its last piece ends the block, however often it is asked for.
    m_changed.wait(lock, [this] { return m_made >= m_taken || !m_busy; });
    const Piece& piece = m_pieces[(std::min(m_made, m_taken) - 1) % kPieces];
    if (piece.failure) std::rethrow_exception(piece.failure);
    return piece;
}

void oaInflater::stop()
{
    if (!std::exchange(m_ahead, false)) return;
    std::unique_lock lock(m_lock);
    m_stopping = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_busy; });
    m_stopping = false;
}

// One step of inflate, which fills at most a piece from at most a piece of packed bytes.
void oaInflater::make(Piece& piece)
{
    piece.fault = nullptr;
    m_stream.next_out = piece.bytes.get();
    m_stream.avail_out = kPieceSize;
    // inflate may use up input and yield nothing yet. Going on until there is output keeps an
    // empty piece as the sign of the end.
    while (!m_ended && m_stream.avail_out == kPieceSize) {
        const auto count = static_cast<size_t>(std::min<uint64_t>(m_packedEnd - m_packedNext, kPieceSize));
        const uint8_t* const packed = m_window->view(m_packedNext, count).data();
        m_stream.next_in = packed;
        m_stream.avail_in = static_cast<uInt>(count);
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        m_packedNext += m_stream.next_in - packed;
        m_ended = status == Z_STREAM_END;
        if (status != Z_OK && !m_ended) {
            piece.fault = "damaged CBLOCK";
            break;
        }
    }
    piece.packedNext = m_packedNext;
    piece.count = kPieceSize - m_stream.avail_out;
    if (piece.fault) return;
    // Of 300000 bytes, a full first piece leaves 37856 owed; if the stream ends in the second,
    // that must bring exactly as many.
    if (piece.count > m_bytesOwed || (m_ended && piece.count != m_bytesOwed))
        piece.fault = "CBLOCK does not unpack to its stated size";
    else
        m_bytesOwed -= piece.count;
}

void oaInflater::work()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_quitting; });
        if (m_quitting) return;
        for (bool more = true; more;) {
            m_changed.wait(lock, [this] { return m_made < room() || m_stopping; });
            if (m_stopping) break;
            Piece& piece = m_pieces[m_made % kPieces];
            // m_made does not count this piece yet, so the reader leaves it alone while it is
            // filled.
            lock.unlock();
            piece.failure = nullptr;
            try {
                make(piece);
            } catch (...) {
                // An exception that left the thread would end the program; next() raises it for
                // the reader instead.
                piece.failure = std::current_exception();
            }
            more = piece.count != 0 && !piece.fault && !piece.failure;
            lock.lock();
            ++m_made;
            m_changed.notify_all();
        }
        m_busy = false;
        m_changed.notify_all();
    }
}
