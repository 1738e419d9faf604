/*
 * Turns the operands into polygons, runs the kernels on them and hands the resulting layer to the
 * reporter through FeedThru. The kernels have finished before the first ring is reported, so a
 * reporter never sees part of an unfinished operation. Nothing is kept between calls.
 */
#include "platform/geom/geom_Boolean.h"

#include "platform/geom/kernels.h"

using geom::combine;
using geom::Operation;
using geom::polygonsOf;

void geom_Boolean::Merge(const geom_EdgeLayer& set, geom_PartitionReporter& reporter) const
{
    FeedThru(geom::merge(polygonsOf(set)), reporter);
}

void geom_Boolean::Union(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter) const
{
    FeedThru(combine(polygonsOf(a), polygonsOf(b), {Operation::Or}), reporter);
}

void geom_Boolean::Intersect(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter) const
{
    FeedThru(combine(polygonsOf(a), polygonsOf(b), {Operation::And}), reporter);
}

void geom_Boolean::Subtract(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter) const
{
    FeedThru(combine(polygonsOf(a), polygonsOf(b), {Operation::Not}), reporter);
}

void geom_Boolean::Xor(const geom_EdgeLayer& a, const geom_EdgeLayer& b, geom_PartitionReporter& reporter,
                       Slivers slivers) const
{
    // The window has to be spelled out to reach the sliver flag behind it; kEverywhere cuts
    // nothing off.
    FeedThru(combine(polygonsOf(a), polygonsOf(b), {Operation::Xor, geom::kEverywhere, slivers == Slivers::Mark}),
             reporter);
}

size_t geom_Boolean::Sizing(const geom_EdgeLayer& set, int distance, geom_PartitionReporter& reporter) const
{
    size_t pastRange = 0;
    // The shapes are merged first because two that abut would otherwise be sized apart, and a
    // negative distance would open a gap between them.
    FeedThru(geom::resize(geom::merge(polygonsOf(set)), distance, &pastRange), reporter);
    return pastRange;
}

void geom_Boolean::FeedThru(const geom_EdgeLayer& set, geom_PartitionReporter& reporter) const
{
    // Drawn rings go out as outer ones, since Hole is the only kind that sets the flag.
    for (uint32_t i = 0; i < set.numRings(); ++i) reporter(set.ring(i), set.kind(i) == geom::RingKind::Hole);
}

void geom_Boolean::Traplize(const geom_EdgeLayer& set, geom_PartitionReporter& reporter) const
{
    FeedThru(geom::trapezoids(geom::merge(polygonsOf(set)), false), reporter);
}

size_t geom_Boolean::Partition(const geom_EdgeLayer& set, size_t maxVertices, geom_PartitionReporter& reporter) const
{
    size_t rounded = 0;
    FeedThru(geom::partition(geom::merge(polygonsOf(set)), maxVertices, &rounded), reporter);
    return rounded;
}
