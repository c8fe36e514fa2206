#pragma once

#include <nlohmann/json.hpp>

namespace orvalune {

// Ordered: the store file and request bodies keep their key order, and integers stay apart from
// decimals, which the lenient readers rely on.
using Json = nlohmann::ordered_json;

// What the client writes itself (request bodies, the store file), where key order matters.
using JsonOrdonne = nlohmann::ordered_json;

} // namespace orvalune
