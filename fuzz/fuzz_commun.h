#pragma once

// What every harness shares: a check that stops the run with a message, and JSON parsed as the
// client parses untrusted input (no exceptions, nesting limited while parsing).

#include "decodage.h"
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
    // The client's own linear parser: a harness must not spend its time limit on a quadratic
    // one.
    auto lue = analyserJson(
        QByteArrayView(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille)),
        profondeurMax + 1);
    return lue ? std::move(*lue) : Json(Json::value_t::discarded);
}

} // namespace orvalune::fuzz
