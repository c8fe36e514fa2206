#pragma once

// The fixed demo family and its market. Every figure here is documented in README.md: the demo
// and its tests rely on the exact values, so change both together.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace orvalune::demo {

using Json = nlohmann::ordered_json;

enum class PolitiqueMiseAJour { aucune, proposee, imposee };

struct InstrumentDemo
{
    std::string symbole;
    std::string nom;
    std::optional<std::string> secteur;
    double prix = 0;
    std::optional<double> variation; // in percent: 1.5 means +1.5 %
};

struct MembreDemo
{
    std::string id;
    std::string prenom;
    std::string role;
    bool admin = false;
    std::optional<std::string> code; // none until a parent creates one on the site
    Json etat;                       // "profil", "pouvoirs", "bord"
    Json carte;
};

struct EspaceDemo
{
    std::string code; // as typed by users; compared case-insensitively
    std::string id;
    std::string libelle;
    std::string typeCompte;
    std::vector<MembreDemo> membres;
};

// The demo market: fourteen instruments, whose prices also value the members' positions.
[[nodiscard]] std::vector<InstrumentDemo> instrumentsDemo();
// A deterministic market of `nombre` instruments, for trying the client on a long list.
[[nodiscard]] std::vector<InstrumentDemo> instrumentsGeneres(std::size_t nombre);
// Appends the instrument's JSON object: the market is written as text, one instrument at a time,
// since building a JSON tree of a million instruments is slow and heavy.
void ecrireInstrument(std::string &texte, const InstrumentDemo &instrument);

[[nodiscard]] std::vector<EspaceDemo> espacesDemo();
[[nodiscard]] Json typesDeCompte();
[[nodiscard]] Json politiqueVersions(PolitiqueMiseAJour politique);

// Upper-cased ASCII after trimming: the form under which espace codes are compared.
[[nodiscard]] std::string codeNormalise(const std::string &code);

} // namespace orvalune::demo
