#pragma once

// The client's names for JSON trees, for headers that only pass trees along (references,
// pointers, declarations). Code that builds, reads or writes a tree includes json.h: the full
// library costs every file that includes it a second or more of compilation.

#include <nlohmann/json_fwd.hpp>

namespace orvalune {

// What the client reads (answers, the store file as loaded): objects are maps, so one with N keys
// is built and searched in N log N, never N² as with a linear key search. Integers stay apart
// from decimals, which the lenient readers rely on.
using Json = nlohmann::json;

// What the client writes itself (request bodies, the store file), where key order matters.
using JsonOrdonne = nlohmann::ordered_json;

} // namespace orvalune
