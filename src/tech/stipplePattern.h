#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A square fill pattern of a display file, built row by row. The first row decides its side: the next of 4, 8, 16
// and 32. A wider first row gives a pattern of that side without cells.
class stipplePattern {
public:
    static constexpr int kMaxSide = 32;
    // 32 rows of 32 bits, the low bit leftmost.
    using Bitmap = std::array<uint8_t, kMaxSide * kMaxSide / 8>;

    explicit stipplePattern(std::string name) : m_name(std::move(name)) {}

    // Rows beyond the side are counted and dropped, as are cells beyond the length of the first row. A cell is set
    // when it reads as 1.
    void addRow(std::span<const std::string> cells);

    const std::string& name() const { return m_name; }
    int side() const { return m_side; }
    int rows() const { return m_rows; }
    bool hasCells() const { return !m_cells.empty(); }
    // The pattern, repeated across and down. It must have cells.
    Bitmap tiled() const;

private:
    std::string m_name;
    int m_side = 0;
    int m_rows = 0;
    size_t m_rowLength = 0;
    size_t m_position = 0;
    std::vector<bool> m_cells;
};
