#pragma once

// The demo server's own command line (the client has none).

#include "donnees_demo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvalune::demo {

struct OptionsServeur
{
    int port = 8443; // 0: any free port
    PolitiqueMiseAJour miseAJour = PolitiqueMiseAJour::aucune;
    std::optional<std::size_t> instruments;
    std::string certificat;
    std::string cle;
    bool aide = false;
};

struct LectureOptions
{
    std::optional<OptionsServeur> options; // none when the command line is wrong
    std::string erreur;                    // why, in French
};

inline constexpr std::size_t instrumentsMax = 1'000'000;

// `arguments` excludes the program name; `defaut` carries the compiled-in certificate paths.
[[nodiscard]] LectureOptions lireOptions(const std::vector<std::string> &arguments,
                                         OptionsServeur defaut);
[[nodiscard]] std::string texteAide(const OptionsServeur &defaut);

} // namespace orvalune::demo
