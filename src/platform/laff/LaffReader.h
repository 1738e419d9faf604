#pragma once

#include "platform/utility/cppStreamReader.h"

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The kinds of record that have an accessor. A file may hold any other positive tag.
enum class LaffTag : int {
    End = 0,
    Rectangle = 1,
    Poly = 2,
    Clf = 3,
    Circle = 7,
    SignalName = 8,
    TextName = 9,
    AttrName = 10,
    Instance = 11,
    CellName = 15,
    LibName = 18,
    PortName = 22,
    Name = 23,
};

// A layer is that of a stream file, 0 to kMaxLayer; radii, widths and counts are never negative.
struct LaffRectangle {
    int layer, x1, y1, x2, y2;
};

// A polygon, or a centre line with its width. The coordinates alternate x and y, as many as the file gives.
struct LaffChain {
    int layer = 0;
    int width = 0;
    std::vector<int> coordinates;
};

struct LaffCircle {
    int layer, radius, x, y;
};

struct LaffSignalName {
    int layer, height, spare, x, y;
    std::string name;
};

// The orientation is a code, 1 to 8 when it is one that LAFF defines.
struct LaffInstance {
    int columns, rows, orientation, x, y, columnSpacing, rowSpacing;
    std::string name;
};

struct LaffName {
    int number;
    std::string name;
};

// The records of a LAFF file in the text form of docs/formats.md. laffRead() moves to the next record; the accessor
// for its tag then gives its values, once, or nothing when they are malformed.
class LaffReader {
public:
    static constexpr size_t kMaxCoordinates = 4096;
    static constexpr int kMaxLayer = 65535;

    // Is told of each line that can't be read, and why: "the layer '70000' is out of its range, 0 to 65535".
    using ProblemHandler = std::function<void(const std::string& problem)>;

    LaffReader(cppStreamReader& file, ProblemHandler onProblem) : m_file(file), m_onProblem(std::move(onProblem))
    {
        m_file.skipByteOrderMark();
    }

    LaffTag laffRead();
    long lineNumber() const { return m_lineNumber; }

    std::optional<LaffRectangle> laffReadRectangle();
    std::optional<LaffChain> laffReadPoly();
    std::optional<LaffChain> laffReadClf();
    std::optional<LaffCircle> laffReadCircle();
    std::optional<LaffSignalName> laffReadSignalName();
    std::optional<LaffInstance> laffReadInstance();
    std::optional<LaffName> laffReadName();
    std::optional<std::string> laffReadTextName() { return finish(takeName()); }
    std::optional<std::string> laffReadAttrName() { return finish(takeName()); }
    std::optional<std::string> laffReadCellName() { return finish(takeName()); }
    std::optional<std::string> laffReadLibName() { return finish(takeName()); }

private:
    std::string_view takeWord();
    // A value outside [low, high] is a problem of its own.
    int takeInt(const char* field, int low = INT_MIN, int high = INT_MAX);
    int takeLayer();
    std::string takeName();
    std::vector<int> takeCoordinates();

    template <class Record>
    std::optional<Record> finish(Record record)
    {
        if (m_problem.empty() && !m_rest.empty()) m_problem = "too many values";
        if (m_problem.empty()) return record;
        m_onProblem(m_problem);
        return std::nullopt;
    }

    cppStreamReader& m_file;
    ProblemHandler m_onProblem;
    std::string m_line;
    // What is still unread of the line, trimmed.
    std::string_view m_rest;
    long m_lineNumber = 0;
    // The first of the record's, or empty.
    std::string m_problem;
};
