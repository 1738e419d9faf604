#pragma once

// The placements that a hierarchical file can't hold: those that would put a cell of the file inside itself.
//
// A database keeps no cycle of cellViews, but a writer that goes from a master to another view of its cell, or that
// names masters in a space of its own, can meet one: a schematic that places the symbol of a cell whose schematic
// places its own symbol.

#include "platform/cdb/cellView.h"

#include <functional>
#include <span>
#include <unordered_set>

// What the file places for an instance: the cellView that it writes for the master, whose instances are walked in
// turn; null where the walk ends, or for an instance that the file leaves out.
using PlacedBy = std::function<const cdb::cellView*(const cdb::inst& instance)>;
// Called for each instance that closes a cycle, with what it would place.
using ReportCycle = std::function<void(const cdb::inst& instance, const cdb::cellView& placed)>;

// The instances that place, directly or further down, a cellView on the way to them, walking from each root in turn
// without recursion. Each is reported, by default as an error "Recursive placement of cell ... in cell ... is left
// out (instance ...)!", and is for the writer to leave out.
std::unordered_set<const cdb::inst*> placementsInCycles(std::span<const cdb::cellView* const> roots,
                                                        const PlacedBy& placedBy, ReportCycle report = {});
