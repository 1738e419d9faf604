#pragma once

#include "platform/cdb/cdb.h"
#include "verify/Tiling.h"

// Boolean, sizing and selection operations between layers. Results are added to the target as polygons, their holes
// as keyholes. Every failure is reported as an error; nothing is raised.
class io_Boolean {
public:
    // The selections keep whole polygons of the second operand. The tiled entry has the operations up to Size.
    enum class Op { And, Or, Merge, Not, Invert, Xor, Size, OverUnderSize, SelectTouch, SelectOverlap, SelectAbut };

    struct Options {
        bool hierarchical = true;
        bool trapezoids = false;
        // Sizes the result of an operation that is no sizing itself. The tiled entry ignores it.
        bool sizeResult = false;
        // In user units; negative to shrink.
        double size = 1.0;
    };

    struct TileOptions : verify::Tiling {
        bool threaded = true;
        // As many as the processor has, when not positive.
        int nThreads = 0;
    };

    // The sources of the two operands, and the target; null stands for `cv1`.
    explicit io_Boolean(cdb::cellView* cv1, cdb::cellView* cv2 = nullptr, cdb::cellView* cv3 = nullptr);

    // Returns 1, or 0 after a failure or when an operand has no shapes; then nothing is written, whatever the
    // operation. Sizing stops at the edge of the coordinate range, with a warning; an over-under sizing that would
    // stop there is a failure.
    int run(short layer1, short layer2, short outLayer, Op op, const Options& options);
    // The results are cut at the tiles' borders. Merge, Invert and Size take `layer2` of the first source here, and
    // automatic tiles always go by the shapes of `layer1`.
    void tiledBoolean(short layer1, short layer2, short outLayer, Op op, const Options& options,
                      const TileOptions& tiling);
    // Whether the last operation ended in an error, which it reported: what it wrote, if anything, is no sign of what
    // the operands hold.
    bool failed() const { return m_failed; }

private:
    using Set = std::unique_ptr<geom_EdgeLayer>;

    // Each is null when an operand has no shapes.
    Set addShapes(cdb::cellView* cv, short layer) const;
    // `pastRange` counts the shapes whose sizing stopped at the edge of the coordinate range.
    Set compute(short layer1, short layer2, Op op, size_t& pastRange);
    Set geomCombine(const geom_EdgeLayer& a, const geom_EdgeLayer& b, Op op) const;
    Set geomSelect(const geom_EdgeLayer& a, const geom_EdgeLayer& b, unsigned mask) const;
    Set geomMerge(const geom_EdgeLayer& set) const;
    Set geomSize(const geom_EdgeLayer& set, int distance, size_t* pastRange = nullptr) const;
    static void reportPastRange(size_t count, const cdb::cellView& cv, short layer);
    // Of the exception being handled. Memory that runs out is no fault of the layout, and is named as such.
    void reportFailure();

    bool fillTiles(geom_Tiles& tiles, short layer1, short layer2, Op op) const;
    bool addLayerShapes(cdb::cellView* cv, short layer, geom_Tiles& tiles, bool firstOperand) const;

    cdb::cellView* m_cv1;
    cdb::cellView* m_cv2;
    cdb::cellView* m_cv3;
    Options m_options;
    geom_Boolean m_boolean;
    bool m_failed = false;
};
