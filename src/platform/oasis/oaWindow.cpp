/*
 * Serves the bytes of an OASIS file at any offset, either straight from memory or through a buffer
 * that is refilled from a reader as the parser seeks. A window on memory is filled to its end from
 * the start, so only one on a reader needs move.
 */
#include "platform/oasis/oaWindow.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppStreamReader.h"

#include <algorithm>
#include <cstring>

oaWindow::oaWindow(std::string_view bytes)
    : m_size(bytes.size()), m_bytes(reinterpret_cast<const uint8_t*>(bytes.data())), m_filled(bytes.size())
{}

oaWindow::oaWindow(const cppStreamReader& file, uint64_t size) : m_file(&file), m_size(size) {}

oaWindow oaWindow::another() const
{
    if (m_file) return {*m_file, m_size};
    return oaWindow({reinterpret_cast<const char*>(m_bytes), m_size});
}

void oaWindow::move(uint64_t offset)
{
    if (!m_buffer) m_buffer = std::make_unique_for_overwrite<uint8_t[]>(kSize);
    // The bytes from `offset` that the window holds already move to its start.
    size_t kept = 0;
    if (offset >= m_offset && offset < m_offset + m_filled) {
        kept = m_offset + m_filled - offset;
        memmove(m_buffer.get(), m_buffer.get() + (offset - m_offset), kept);
    }
    const auto added = static_cast<size_t>(std::min<uint64_t>(kSize - kept, m_size - offset - kept));
    m_bytes = m_buffer.get();
    m_offset = offset;
    // Set before the read, so that if it fails the window claims just the bytes it kept.
    m_filled = kept;
    try {
        m_file->readAt(static_cast<int64_t>(offset + kept), {reinterpret_cast<char*>(m_buffer.get()) + kept, added});
    } catch (cppException* caught) {
        const std::unique_ptr<cppException> failure(caught);
        throw oaReadFailure{failure->what()};
    }
    m_filled += added;
}
