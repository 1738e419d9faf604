/*
 * Rows of text cells fill a square grid of bits, whose side the first row fixes, and the grid is
 * then repeated over a bitmap of fixed size.
 */
#include "tech/stipplePattern.h"

#include "platform/utility/cppNumber.h"

#include <bit>

void stipplePattern::addRow(std::span<const std::string> cells)
{
    if (m_rows++ == 0) {
        m_rowLength = cells.size();
        const bool supported = m_rowLength <= kMaxSide;
        m_side = cppClampToInt(
            static_cast<int64_t>(supported ? std::bit_ceil(std::max<size_t>(m_rowLength, 4)) : m_rowLength));
        // A first row of 5 cells gives side 8 and 64 cells, which stay clear until a row sets
        // them.
        if (supported) m_cells.resize(m_side * m_side);
    }
    if (!hasCells() || m_rows > m_side) return;

    for (const std::string& cell : cells.first(std::min(cells.size(), m_rowLength)))
        m_cells[m_position++] = cell == "1" || (cell != "0" && cppReadNumber<int>(cell, 0, 1).value == 1);
    m_position += m_side - m_rowLength;
}

stipplePattern::Bitmap stipplePattern::tiled() const
{
    Bitmap bitmap{};
    for (int y = 0; y < kMaxSide; ++y) {
        for (int x = 0; x < kMaxSide; ++x) {
            // With side 8, x = 9 and y = 1 read cell 9 and set bit 1 of byte 5.
            if (m_cells[y % m_side * m_side + x % m_side]) bitmap[(y * kMaxSide + x) / 8] |= 1 << x % 8;
        }
    }
    return bitmap;
}
