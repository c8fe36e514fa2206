#pragma once

// The server's API paths, as the loopback test servers and the demo server answer them and as the
// tests expect the client to ask them. The client spells its own (src/noyau/client_orvalune.cpp),
// so that a test checks them against these rather than against themselves.

namespace orvalune::chemins {

inline constexpr char version[] = "/api/version";
inline constexpr char types[] = "/api/acces/types";
inline constexpr char espace[] = "/api/acces/espace";
inline constexpr char typeCodeMembre[] = "/api/acces/type-code-membre";
inline constexpr char connexionMembre[] = "/api/acces/connexion-membre";
inline constexpr char deconnexion[] = "/api/deconnexion";
inline constexpr char etat[] = "/api/etat";
inline constexpr char marche[] = "/api/marche";
inline constexpr char carte[] = "/api/carte";

} // namespace orvalune::chemins
