#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#define ZLIB_CONST
#include <zlib.h>

class oaWindow;

// Unpacks the contents of one CBLOCK after another, a piece at a time, so no size that a file claims is allocated.
// A block of more than one piece is unpacked on a thread of its own, a piece ahead of the reader; the pieces, and
// where a fault is found, are the same either way.
class oaInflater {
public:
    static constexpr size_t kPieceSize = size_t{256} * 1024;

    struct Piece {
        std::unique_ptr<uint8_t[]> bytes = std::make_unique_for_overwrite<uint8_t[]>(kPieceSize);
        // None at the end of the block.
        size_t count = 0;
        // How far the packed bytes were used when the piece was made, as an offset in the file.
        uint64_t packedNext = 0;
        // What is wrong with the block there; the piece ends it.
        const char* fault = nullptr;
        // Why its packed bytes could not be read; the piece ends the block too.
        std::exception_ptr failure;
    };

    oaInflater();
    oaInflater(const oaInflater&) = delete;
    oaInflater& operator=(const oaInflater&) = delete;
    ~oaInflater();

    // Abandons the block before, if any. The packed bytes are read through the window, which is the inflater's alone
    // until the block is over or stopped.
    void start(oaWindow& window, uint64_t packed, uint64_t packedSize, uint64_t size);
    // Valid until the next call, or until start or stop. A failure to read the packed bytes is raised here.
    const Piece& next();
    // Leaves the block, also in its middle.
    void stop();

private:
    // The one that the reader holds, and the next.
    static constexpr size_t kPieces = 2;

    void make(Piece& piece);
    void work();
    // How many pieces there may be, while the reader holds the last one that it took.
    uint64_t room() const { return (m_taken == 0 ? 0 : m_taken - 1) + kPieces; }

    z_stream m_stream{};
    oaWindow* m_window = nullptr;
    uint64_t m_packedNext = 0;
    uint64_t m_packedEnd = 0;
    uint64_t m_bytesOwed = 0;
    bool m_ended = false;
    std::array<Piece, kPieces> m_pieces;
    bool m_ahead = false;

    // Shared with the thread, under the lock. It is busy from start until it has made the last piece or is stopped.
    std::mutex m_lock;
    std::condition_variable m_changed;
    uint64_t m_made = 0;
    uint64_t m_taken = 0;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_quitting = false;
    std::thread m_thread;
};
