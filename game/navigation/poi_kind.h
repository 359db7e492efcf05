// poi_kind.h — what a point of interest is for.
//
// The school's decision tick sends a student to a point of the kind its strongest desire asks
// for: a desk to study, a table or a locker to meet others, a bench, a window or a sink to rest.
// The level names its point markers after the thing they stand at ("Desk", "Table", "Bench",
// ...), and the graph bake reads the kind from that name.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

enum class PoiKind : uint8_t {
    Study = 0,   // a desk in a classroom
    Social = 1,  // the break area's tables, lockers: students gather there
    Rest = 2,    // benches, windows, sinks
};
constexpr int POI_KIND_COUNT = 3;

// The kind of a point marker named `name`: "Desk…" is Study, "Bench…", "Window…" and "Sink…"
// are Rest, anything else (tables, lockers) Social.
PoiKind PoiKindFromName(std::string_view name);
// Whether a point marker named `name` is a seat: a desk's chair ("Desk"), a bench ("Bench") or
// a canteen table's bench ("Table"); a lab table ("Table Lab") is stood at.
bool IsSeatName(std::string_view name);

}  // namespace game
