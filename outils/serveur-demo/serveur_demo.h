#pragma once

// Request handling of the demo server: the espace and member sessions kept in cookies, the lock
// after too many wrong personal codes, and the fixed demo data. The HTTP server itself (and its
// thread pool) belongs to the caller, which hands it to `installer`.

#include "donnees_demo.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace orvalune::demo {

using Horloge = std::function<std::chrono::system_clock::time_point()>;

struct ConfigurationDemo
{
    PolitiqueMiseAJour miseAJour = PolitiqueMiseAJour::aucune;
    std::optional<std::size_t> instruments; // a generated market of that size; none: demo market
    Horloge horloge;                        // empty: the system clock
    // Above 1, successive market answers cycle through that many price sets, each price a cent
    // above the previous set's: every answer differs from the one before it, as a live market's
    // would (benchmarks of a refresh need rows that change).
    std::size_t variantesMarche = 1;
};

inline constexpr char nomCookieEspace[] = "orv_espace";
inline constexpr char nomCookieMembre[] = "orv_membre";
inline constexpr std::chrono::seconds dureeAppareilMemorise = std::chrono::hours(24 * 30);
inline constexpr std::chrono::seconds dureeAppareilOublie = std::chrono::minutes(30);
inline constexpr int essaisAvantVerrou = 5;
inline constexpr std::chrono::seconds dureeVerrou = std::chrono::minutes(5);

class ServeurDemo
{
public:
    explicit ServeurDemo(ConfigurationDemo configuration = {});
    ServeurDemo(const ServeurDemo &) = delete;
    ServeurDemo &operator=(const ServeurDemo &) = delete;

    // Registers every route, plus the JSON answers for unknown paths and failures. The server
    // must not outlive this object.
    void installer(httplib::Server &serveur);

private:
    using Instant = std::chrono::system_clock::time_point;

    struct SessionEspace
    {
        const EspaceDemo *espace = nullptr;
        Instant expire;
        bool appareilMemorise = false;
    };
    struct SessionMembre
    {
        std::string jetonEspace;
        const MembreDemo *membre = nullptr;
        Instant expire;
    };
    struct Tentatives
    {
        int echecs = 0;
        Instant verrouJusqua;
    };

    [[nodiscard]] Instant maintenant() const;
    void oublierSessionsExpirees(Instant instant);
    [[nodiscard]] const SessionEspace *sessionEspace(const httplib::Request &requete,
                                                     Instant instant);
    [[nodiscard]] const MembreDemo *membreConnecte(const httplib::Request &requete,
                                                   Instant instant);

    // The member that the body names, in the espace this device opened, with that session;
    // refuses the request and gives none otherwise. Called with the lock held.
    struct MembreDemande
    {
        Json corps;
        const SessionEspace *session = nullptr;
        const MembreDemo *membre = nullptr;
    };
    [[nodiscard]] std::optional<MembreDemande>
    membreDemande(const httplib::Request &requete, httplib::Response &reponse, Instant instant);

    void version(const httplib::Request &requete, httplib::Response &reponse);
    void types(const httplib::Request &requete, httplib::Response &reponse);
    void ouvrirEspace(const httplib::Request &requete, httplib::Response &reponse);
    void typeCodeMembre(const httplib::Request &requete, httplib::Response &reponse);
    void connecterMembre(const httplib::Request &requete, httplib::Response &reponse);
    void deconnecter(const httplib::Request &requete, httplib::Response &reponse);
    void etat(const httplib::Request &requete, httplib::Response &reponse);
    void marche(const httplib::Request &requete, httplib::Response &reponse);
    void carte(const httplib::Request &requete, httplib::Response &reponse);

    const std::vector<EspaceDemo> m_espaces;
    const std::string m_version;
    const std::string m_types;
    // Serialised once, one per price set: a generated market can be large.
    const std::vector<std::string> m_marches;
    std::size_t m_reponsesMarche = 0; // under m_verrou
    const Horloge m_horloge;

    std::mutex m_verrou;
    std::map<std::string, SessionEspace> m_sessionsEspace;
    std::map<std::string, SessionMembre> m_sessionsMembre;
    std::map<std::pair<std::string, std::string>, Tentatives> m_tentatives;
};

} // namespace orvalune::demo
