#pragma once

// What every harness shares: a check that stops the run with a message, and JSON parsed as the
// client parses untrusted input (no exceptions, nesting limited while parsing).

#include "json.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define EXIGER(condition)                                                                          \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);          \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace orvalune::fuzz {

// Copying, comparing and printing a tree recurse once per level: deeper input is refused.
inline constexpr int profondeurMax = 256;

// The input as JSON, or a discarded value when it is not JSON or nests deeper than the limit.
inline Json lireJson(const std::uint8_t *donnees, std::size_t taille)
{
    bool tropProfond = false;
    const auto surveiller = [&](int profondeur, Json::parse_event_t evenement, Json &) {
        if (profondeur > profondeurMax && (evenement == Json::parse_event_t::object_start ||
                                           evenement == Json::parse_event_t::array_start)) {
            tropProfond = true;
            return false;
        }
        return true;
    };
    Json racine = Json::parse(donnees, donnees + taille, surveiller, false);
    if (tropProfond)
        return Json(Json::value_t::discarded);
    return racine;
}

} // namespace orvalune::fuzz
