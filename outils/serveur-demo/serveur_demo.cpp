#include "serveur_demo.h"

#include "chemins_api.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <httplib.h>
#include <random>

namespace orvalune::demo {

namespace {

using namespace std::chrono;

constexpr char typeJson[] = "application/json; charset=utf-8";
// Every session cookie carries the same flags: only the client's own jar ever reads them.
constexpr char attributsCookie[] = "; Path=/; HttpOnly; Secure; SameSite=Lax";

constexpr char motifCorpsIllisible[] = "Requête illisible : le corps doit être un objet JSON.";
constexpr char motifCodeVide[] = "Saisissez le code de l’espace.";
constexpr char motifCodeInconnu[] =
    "Aucun espace ne correspond à ce code. Vérifiez-le auprès de la personne qui gère l’espace.";
constexpr char motifEspaceAbsent[] = "Aucun espace n’est ouvert sur cet appareil, ou sa session a "
                                     "expiré : saisissez de nouveau le code de l’espace.";
constexpr char motifMembreAbsent[] = "Aucun membre n’est connecté, ou la session a expiré : "
                                     "saisissez de nouveau votre code personnel.";
constexpr char motifMembreManquant[] = "Choisissez d’abord un membre de l’espace.";
constexpr char motifMembreInconnu[] = "Ce membre n’appartient pas à cet espace.";
constexpr char motifVerrouillage[] =
    "Trop de codes erronés : ce profil est verrouillé pendant 5 minutes.";
constexpr char motifErreurInterne[] = "Erreur interne du serveur de démonstration.";

std::string jetonAleatoire()
{
    static constexpr char chiffres[] = "0123456789abcdef";
    std::random_device source;
    std::string jeton;
    for (int i = 0; i < 8; ++i) {
        auto bloc = source();
        for (int j = 0; j < 8; ++j) {
            jeton.push_back(chiffres[bloc & 0xF]);
            bloc >>= 4;
        }
    }
    return jeton;
}

std::string iso8601(system_clock::time_point instant)
{
    const std::time_t secondes = system_clock::to_time_t(instant);
    std::tm morceaux{};
    gmtime_r(&secondes, &morceaux);
    char texte[32];
    std::strftime(texte, sizeof texte, "%Y-%m-%dT%H:%M:%SZ", &morceaux);
    return texte;
}

std::string sansEspacesAutour(const std::string &texte)
{
    const auto debut = texte.find_first_not_of(" \t");
    if (debut == std::string::npos) {
        return {};
    }
    return texte.substr(debut, texte.find_last_not_of(" \t") - debut + 1);
}

std::map<std::string, std::string> cookiesDe(const httplib::Request &requete)
{
    std::map<std::string, std::string> cookies;
    const auto nombre = requete.get_header_value_count("Cookie");
    for (std::size_t i = 0; i < nombre; ++i) {
        const std::string entete = requete.get_header_value("Cookie", i);
        std::size_t debut = 0;
        while (debut <= entete.size()) {
            auto fin = entete.find(';', debut);
            if (fin == std::string::npos) {
                fin = entete.size();
            }
            const std::string paire = entete.substr(debut, fin - debut);
            const auto egal = paire.find('=');
            if (egal != std::string::npos) {
                cookies.emplace(sansEspacesAutour(paire.substr(0, egal)),
                                sansEspacesAutour(paire.substr(egal + 1)));
            }
            debut = fin + 1;
        }
    }
    return cookies;
}

std::optional<std::string> cookieDe(const httplib::Request &requete, const std::string &nom)
{
    auto cookies = cookiesDe(requete);
    auto trouve = cookies.find(nom);
    if (trouve == cookies.end() || trouve->second.empty()) {
        return std::nullopt;
    }
    return trouve->second;
}

std::string cookieEffacement(const char *nom)
{
    return std::string(nom) + "=; Max-Age=0" + attributsCookie;
}

void repondre(httplib::Response &reponse, int statut, const std::string &corps)
{
    reponse.status = statut;
    reponse.set_content(corps, typeJson);
}

void repondre(httplib::Response &reponse, int statut, const Json &corps)
{
    repondre(reponse, statut, corps.dump());
}

void refuser(httplib::Response &reponse, int statut, const std::string &motif)
{
    repondre(reponse, statut, Json{{"motif", motif}});
}

// An absent body counts as the empty object; anything else must decode to an object.
std::optional<Json> corpsDe(const httplib::Request &requete)
{
    if (sansEspacesAutour(requete.body).empty()) {
        return Json::object();
    }
    Json corps = Json::parse(requete.body, nullptr, false);
    if (corps.is_discarded() || !corps.is_object()) {
        return std::nullopt;
    }
    return corps;
}

// Identifiers and codes may come as texts or as whole numbers.
std::optional<std::string> texteDe(const Json &corps, const char *cle)
{
    const auto trouve = corps.find(cle);
    if (trouve == corps.end()) {
        return std::nullopt;
    }
    if (trouve->is_string()) {
        return trouve->get<std::string>();
    }
    if (trouve->is_number_integer()) {
        return trouve->dump();
    }
    return std::nullopt;
}

const MembreDemo *membreDe(const EspaceDemo &espace, const std::string &id)
{
    const auto trouve = std::find_if(espace.membres.begin(), espace.membres.end(),
                                     [&id](const MembreDemo &m) { return m.id == id; });
    return trouve == espace.membres.end() ? nullptr : &*trouve;
}

std::string motifSansCode(const MembreDemo &membre)
{
    return membre.prenom + " n’a pas encore de code personnel : la personne qui gère l’espace peut "
                           "lui en créer un sur le site.";
}

std::string motifCodeIncorrect(int essaisRestants)
{
    return "Code personnel incorrect. Encore " + std::to_string(essaisRestants) +
           (essaisRestants > 1 ? " essais" : " essai") + " avant un verrouillage de 5 minutes.";
}

std::string motifVerrouille(seconds restant)
{
    const auto minutes = (restant.count() + 59) / 60;
    return "Ce profil est verrouillé après trop de codes erronés : réessayez dans " +
           std::to_string(minutes) + (minutes > 1 ? " minutes." : " minute.");
}

std::string marcheEnTexte(const std::vector<InstrumentDemo> &instruments, std::size_t variante)
{
    std::string texte = R"({"instruments":[)";
    bool premier = true;
    for (InstrumentDemo instrument : instruments) {
        if (!premier) {
            texte += ',';
        }
        premier = false;
        instrument.prix += 0.01 * static_cast<double>(variante);
        ecrireInstrument(texte, instrument);
    }
    texte += "]}";
    return texte;
}

std::vector<std::string> marchesEnTexte(const std::optional<std::size_t> &nombre,
                                        std::size_t variantes)
{
    const std::vector<InstrumentDemo> instruments =
        nombre ? instrumentsGeneres(*nombre) : instrumentsDemo();
    std::vector<std::string> marches;
    for (std::size_t variante = 0; variante < std::max<std::size_t>(1, variantes); ++variante) {
        marches.push_back(marcheEnTexte(instruments, variante));
    }
    return marches;
}

} // namespace

ServeurDemo::ServeurDemo(ConfigurationDemo configuration)
    : m_espaces(espacesDemo())
    , m_version(politiqueVersions(configuration.miseAJour).dump())
    , m_types(typesDeCompte().dump())
    , m_marches(marchesEnTexte(configuration.instruments, configuration.variantesMarche))
    , m_horloge(std::move(configuration.horloge))
{
}

ServeurDemo::Instant ServeurDemo::maintenant() const
{
    // Whole seconds, so that a session ends exactly when the Expires written in its cookie says.
    return floor<seconds>(m_horloge ? m_horloge() : system_clock::now());
}

void ServeurDemo::oublierSessionsExpirees(Instant instant)
{
    std::erase_if(m_sessionsEspace,
                  [instant](const auto &s) { return s.second.expire <= instant; });
    std::erase_if(m_sessionsMembre, [this, instant](const auto &s) {
        return s.second.expire <= instant || !m_sessionsEspace.contains(s.second.jetonEspace);
    });
}

const ServeurDemo::SessionEspace *ServeurDemo::sessionEspace(const httplib::Request &requete,
                                                             Instant instant)
{
    oublierSessionsExpirees(instant);
    const auto jeton = cookieDe(requete, nomCookieEspace);
    if (!jeton) {
        return nullptr;
    }
    const auto trouve = m_sessionsEspace.find(*jeton);
    return trouve == m_sessionsEspace.end() ? nullptr : &trouve->second;
}

const MembreDemo *ServeurDemo::membreConnecte(const httplib::Request &requete, Instant instant)
{
    oublierSessionsExpirees(instant);
    const auto jeton = cookieDe(requete, nomCookieMembre);
    if (!jeton) {
        return nullptr;
    }
    const auto trouve = m_sessionsMembre.find(*jeton);
    return trouve == m_sessionsMembre.end() ? nullptr : trouve->second.membre;
}

void ServeurDemo::installer(httplib::Server &serveur)
{
    using Methode = void (ServeurDemo::*)(const httplib::Request &, httplib::Response &);
    struct Route
    {
        const char *chemin;
        bool parPost;
        Methode methode;
    };
    static constexpr Route routes[] = {
        {chemins::version, false, &ServeurDemo::version},
        {chemins::types, false, &ServeurDemo::types},
        {chemins::espace, true, &ServeurDemo::ouvrirEspace},
        {chemins::typeCodeMembre, true, &ServeurDemo::typeCodeMembre},
        {chemins::connexionMembre, true, &ServeurDemo::connecterMembre},
        {chemins::deconnexion, true, &ServeurDemo::deconnecter},
        {chemins::etat, false, &ServeurDemo::etat},
        {chemins::marche, false, &ServeurDemo::marche},
        {chemins::carte, false, &ServeurDemo::carte},
    };
    for (const auto &route : routes) {
        auto traiter = [this, methode = route.methode](const httplib::Request &requete,
                                                       httplib::Response &reponse) {
            (this->*methode)(requete, reponse);
        };
        const std::string attendue = route.parPost ? "POST" : "GET";
        auto mauvaiseMethode = [attendue](const httplib::Request &requete,
                                          httplib::Response &reponse) {
            reponse.set_header("Allow", attendue);
            refuser(reponse, 405,
                    "Méthode non prise en charge pour " + requete.path + " : utilisez " + attendue +
                        ".");
        };
        // httplib reads each path as a regular expression; these hold no special character.
        if (route.parPost) {
            serveur.Post(route.chemin, traiter);
            serveur.Get(route.chemin, mauvaiseMethode);
        } else {
            serveur.Get(route.chemin, traiter);
            serveur.Post(route.chemin, mauvaiseMethode);
        }
    }

    serveur.set_payload_max_length(64 * 1024);
    // httplib writes the head and the body apart: with Nagle's algorithm on, the body of an
    // answer on a reused connection waits for the client's delayed ACK (about 40 ms). The
    // accepted sockets inherit the option from the listening one.
    serveur.set_tcp_nodelay(true);
    serveur.set_default_headers({{"Cache-Control", "no-store"}});
    serveur.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request &requete, httplib::Response &reponse) {
            // Answers built by the routes already carry their motif.
            if (!reponse.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            if (reponse.status == 404) {
                refuser(reponse, 404,
                        "Adresse inconnue du serveur de démonstration : " + requete.path);
            } else {
                refuser(reponse, reponse.status,
                        "Le serveur de démonstration a refusé la demande (" +
                            std::to_string(reponse.status) + ").");
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    serveur.set_exception_handler(
        [](const httplib::Request &, httplib::Response &reponse, std::exception_ptr) {
            refuser(reponse, 500, motifErreurInterne);
        });
}

void ServeurDemo::version(const httplib::Request &, httplib::Response &reponse)
{
    repondre(reponse, 200, m_version);
}

void ServeurDemo::types(const httplib::Request &, httplib::Response &reponse)
{
    repondre(reponse, 200, m_types);
}

void ServeurDemo::ouvrirEspace(const httplib::Request &requete, httplib::Response &reponse)
{
    const auto corps = corpsDe(requete);
    if (!corps) {
        return refuser(reponse, 400, motifCorpsIllisible);
    }
    // The account type chosen on the screen is not checked: a school espace must reach the client,
    // which explains itself why it does not open it.
    const std::string code = codeNormalise(texteDe(*corps, "code_espace").value_or(""));
    if (code.empty()) {
        return refuser(reponse, 400, motifCodeVide);
    }
    const auto espace = std::find_if(m_espaces.begin(), m_espaces.end(),
                                     [&code](const EspaceDemo &e) { return e.code == code; });
    if (espace == m_espaces.end()) {
        return refuser(reponse, 404, motifCodeInconnu);
    }
    const auto souvenir = corps->find("se_souvenir");
    const bool memorise =
        souvenir != corps->end() && souvenir->is_boolean() && souvenir->get<bool>();
    const seconds duree = memorise ? dureeAppareilMemorise : dureeAppareilOublie;

    std::string jeton = jetonAleatoire();
    {
        const std::lock_guard garde(m_verrou);
        const Instant instant = maintenant();
        // Reopening replaces the device's previous sessions rather than leaving them alive.
        if (auto ancien = cookieDe(requete, nomCookieEspace)) {
            m_sessionsEspace.erase(*ancien);
        }
        if (auto ancien = cookieDe(requete, nomCookieMembre)) {
            m_sessionsMembre.erase(*ancien);
        }
        oublierSessionsExpirees(instant);
        m_sessionsEspace[jeton] = SessionEspace{&*espace, instant + duree, memorise};
    }

    reponse.set_header("Set-Cookie", std::string(nomCookieEspace) + "=" + jeton + "; Max-Age=" +
                                         std::to_string(duree.count()) + attributsCookie);
    if (cookieDe(requete, nomCookieMembre)) {
        reponse.set_header("Set-Cookie", cookieEffacement(nomCookieMembre));
    }
    Json membres = Json::array();
    for (const auto &membre : espace->membres) {
        membres.push_back({{"id", membre.id},
                           {"prenom", membre.prenom},
                           {"role", membre.role},
                           {"admin", membre.admin},
                           {"a_un_code", membre.code.has_value()}});
    }
    repondre(reponse, 200,
             Json{{"espace",
                   {{"id", espace->id},
                    {"libelle", espace->libelle},
                    {"type_compte", espace->typeCompte}}},
                  {"membres", std::move(membres)},
                  {"appareil_memorise", memorise}});
}

std::optional<ServeurDemo::MembreDemande>
ServeurDemo::membreDemande(const httplib::Request &requete, httplib::Response &reponse,
                           Instant instant)
{
    const auto corps = corpsDe(requete);
    if (!corps) {
        refuser(reponse, 400, motifCorpsIllisible);
        return std::nullopt;
    }
    const auto *session = sessionEspace(requete, instant);
    if (!session) {
        refuser(reponse, 401, motifEspaceAbsent);
        return std::nullopt;
    }
    const auto id = texteDe(*corps, "membre_id");
    if (!id) {
        refuser(reponse, 400, motifMembreManquant);
        return std::nullopt;
    }
    const auto *membre = membreDe(*session->espace, *id);
    if (!membre) {
        refuser(reponse, 404, motifMembreInconnu);
        return std::nullopt;
    }
    if (!membre->code) {
        refuser(reponse, 409, motifSansCode(*membre));
        return std::nullopt;
    }
    return MembreDemande{*corps, session, membre};
}

void ServeurDemo::typeCodeMembre(const httplib::Request &requete, httplib::Response &reponse)
{
    const std::lock_guard garde(m_verrou);
    const auto demande = membreDemande(requete, reponse, maintenant());
    if (!demande) {
        return;
    }
    repondre(reponse, 200, Json{{"longueur", demande->membre->code->size()}});
}

void ServeurDemo::connecterMembre(const httplib::Request &requete, httplib::Response &reponse)
{
    const std::lock_guard garde(m_verrou);
    const Instant instant = maintenant();
    const auto demande = membreDemande(requete, reponse, instant);
    if (!demande) {
        return;
    }
    const auto *session = demande->session;
    const auto *membre = demande->membre;

    // Counted per member, not per session: opening the espace again must not reset the count.
    auto &tentatives = m_tentatives[{session->espace->id, membre->id}];
    if (tentatives.verrouJusqua > instant) {
        const auto restant = duration_cast<seconds>(tentatives.verrouJusqua - instant);
        reponse.set_header("Retry-After", std::to_string(restant.count()));
        return refuser(reponse, 429, motifVerrouille(restant));
    }
    if (tentatives.echecs >= essaisAvantVerrou) {
        tentatives = {};
    }
    if (texteDe(demande->corps, "code_personnel") != membre->code) {
        ++tentatives.echecs;
        if (tentatives.echecs >= essaisAvantVerrou) {
            tentatives.verrouJusqua = instant + dureeVerrou;
            reponse.set_header("Retry-After", std::to_string(dureeVerrou.count()));
            return refuser(reponse, 429, motifVerrouillage);
        }
        return refuser(reponse, 403, motifCodeIncorrect(essaisAvantVerrou - tentatives.echecs));
    }
    m_tentatives.erase({session->espace->id, membre->id});

    if (auto ancien = cookieDe(requete, nomCookieMembre)) {
        m_sessionsMembre.erase(*ancien);
    }
    // A member session never outlives the espace session it was opened in.
    const std::string jetonEspace = *cookieDe(requete, nomCookieEspace);
    const Instant expire = session->expire;
    std::string jeton = jetonAleatoire();
    m_sessionsMembre[jeton] = SessionMembre{jetonEspace, membre, expire};

    reponse.set_header("Set-Cookie", std::string(nomCookieMembre) + "=" + jeton +
                                         "; Expires=" + iso8601(expire) + attributsCookie);
    repondre(reponse, 200, Json{{"membre", {{"id", membre->id}, {"prenom", membre->prenom}}}});
}

void ServeurDemo::deconnecter(const httplib::Request &requete, httplib::Response &reponse)
{
    bool fermee = false;
    {
        const std::lock_guard garde(m_verrou);
        if (auto jeton = cookieDe(requete, nomCookieMembre)) {
            fermee = m_sessionsMembre.erase(*jeton) > 0;
        }
        if (auto jeton = cookieDe(requete, nomCookieEspace)) {
            fermee = m_sessionsEspace.erase(*jeton) > 0 || fermee;
        }
        oublierSessionsExpirees(maintenant());
    }
    // Logging out always succeeds: the client forgets its cookies whatever the answer, and a
    // session already gone is as closed as one closed now.
    reponse.set_header("Set-Cookie", cookieEffacement(nomCookieEspace));
    reponse.set_header("Set-Cookie", cookieEffacement(nomCookieMembre));
    repondre(reponse, 200, Json{{"session_fermee", fermee}});
}

void ServeurDemo::etat(const httplib::Request &requete, httplib::Response &reponse)
{
    const MembreDemo *membre = nullptr;
    {
        const std::lock_guard garde(m_verrou);
        membre = membreConnecte(requete, maintenant());
    }
    if (!membre) {
        return refuser(reponse, 401, motifMembreAbsent);
    }
    repondre(reponse, 200, membre->etat);
}

void ServeurDemo::marche(const httplib::Request &requete, httplib::Response &reponse)
{
    bool connecte = false;
    std::size_t variante = 0;
    {
        const std::lock_guard garde(m_verrou);
        connecte = membreConnecte(requete, maintenant()) != nullptr;
        if (connecte) {
            variante = m_reponsesMarche++ % m_marches.size();
        }
    }
    if (!connecte) {
        return refuser(reponse, 401, motifMembreAbsent);
    }
    repondre(reponse, 200, m_marches[variante]);
}

void ServeurDemo::carte(const httplib::Request &requete, httplib::Response &reponse)
{
    const MembreDemo *membre = nullptr;
    {
        const std::lock_guard garde(m_verrou);
        membre = membreConnecte(requete, maintenant());
    }
    if (!membre) {
        return refuser(reponse, 401, motifMembreAbsent);
    }
    repondre(reponse, 200, Json{{"carte", membre->carte}});
}

} // namespace orvalune::demo
