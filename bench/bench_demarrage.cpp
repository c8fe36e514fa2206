// Start-up of the client against a bare Qt Quick Controls window, side by side in one run: the
// machine is shared and absolute times drift, so only ratios of runs made in turn are judged.
// For each scene graph backend (software, OpenGL) and each scale (QT_SCALE_FACTOR 1 and 1.25,
// or those of ORVALUNE_BANC_ECHELLES), each round starts in turn:
//   A  bench_fenetre_nue                       the bare Material dark window
//   T  bench_fenetre_nue as the TLS window     the same, asking the version over HTTPS once its
//                                              first frame is out: against the compiled-in
//                                              address (Tp), or against the demo server with
//                                              its root (Td)
//   B  orvalune_mesure, production configuration (default server, system roots only)
//   C  orvalune_mesure, demo configuration (extra root) against the demo server on loopback
//   D  curl: the two requests that lead to the espace code screen, on one TLS connection
// and prints, per goal, `ratio <name> <median> (<min>–<max>) goal <g> load <l>` (series.h).
// Memory goals are judged against the TLS window of the same configuration: the client's first
// screen needs TLS at once, and the bare window stays the baseline of time.
//
//   bench_demarrage [rounds]   (else ORVALUNE_BANC_TOURS, else 7; one round more is run first
//                               and thrown away)

#include "configurations.h"
#include "series.h"
#include "serveur_demo_en_cours.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using orvalune::banc::Serie;

namespace {

long long maintenant()
{
    timespec instant{};
    clock_gettime(CLOCK_MONOTONIC, &instant);
    return static_cast<long long>(instant.tv_sec) * 1'000'000'000LL + instant.tv_nsec;
}

struct Lancement
{
    double premiereImage = 0; // ms after the start of the process
    double memoire = 0;       // MiB, one second after the first frame
    double processeur = 0;    // ms of CPU time, all threads, up to the first frame
    double ecranCodeEspace = 0;
};

// One run of a probed program; none when it failed or printed too little.
std::optional<Lancement> lancer(const QString &programme, QProcessEnvironment environnement,
                                bool attendreEspace)
{
    QTemporaryDir donnees;
    // The client's store lives there: every run starts without one.
    environnement.insert(QStringLiteral("APPDATA"), donnees.path());
    QProcess processus;
    processus.setProcessEnvironment(environnement);
    processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long debut = maintenant();
    processus.start(programme, {});
    if (!processus.waitForFinished(30'000)) {
        processus.kill();
        processus.waitForFinished();
        std::fprintf(stderr, "%s: no end within 30 s\n", qPrintable(programme));
        return std::nullopt;
    }
    Lancement lancement;
    QHash<QByteArray, long long> valeurs;
    for (const QByteArray &ligne : processus.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> morceaux = ligne.trimmed().split(' ');
        if (morceaux.size() == 2)
            valeurs.insert(morceaux[0], morceaux[1].toLongLong());
    }
    if (!valeurs.contains("premiere-image") || !valeurs.contains("memoire") ||
        (attendreEspace && !valeurs.contains("ecran-code-espace"))) {
        std::fprintf(stderr, "%s: incomplete output\n", qPrintable(programme));
        return std::nullopt;
    }
    lancement.premiereImage = static_cast<double>(valeurs["premiere-image"] - debut) / 1e6;
    lancement.memoire = static_cast<double>(valeurs["memoire"]) / 1024.0;
    lancement.processeur = static_cast<double>(valeurs.value("premiere-image-cpu")) / 1e6;
    if (attendreEspace)
        lancement.ecranCodeEspace = static_cast<double>(valeurs["ecran-code-espace"] - debut) / 1e6;
    return lancement;
}

// Wall time of curl making the two requests, in ms.
std::optional<double> lancerCurl(int port)
{
    const QString base = QStringLiteral("https://localhost:%1").arg(port);
    QProcess curl;
    const long long debut = maintenant();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sf"), QStringLiteral("--cacert"), QStringLiteral(SERVEUR_DEMO_CA),
                QStringLiteral("-o"), QStringLiteral("/dev/null"),
                base + QStringLiteral("/api/version"), QStringLiteral("-o"),
                QStringLiteral("/dev/null"), base + QStringLiteral("/api/acces/types")});
    if (!curl.waitForFinished(30'000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed\n");
        return std::nullopt;
    }
    return static_cast<double>(maintenant() - debut) / 1e6;
}

Serie champ(const std::vector<Lancement> &lancements, double Lancement::*membre)
{
    Serie serie;
    for (const Lancement &lancement : lancements)
        serie.ajouter(lancement.*membre);
    return serie;
}

} // namespace

int main(int argc, char *argv[])
{
    using orvalune::banc::imprimerMesure;
    using orvalune::banc::imprimerRatio;

    QCoreApplication application(argc, argv);
    const QByteArray demande = argc > 1 ? QByteArray(argv[1]) : qgetenv("ORVALUNE_BANC_TOURS");
    const int tours = demande.isEmpty() ? 7 : std::max(1, demande.toInt());
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is missing (scripts/installer installs it)\n");
        return 1;
    }
    orvalune::demo::ServeurDemoEnCours serveur(SERVEUR_DEMO_CERTIFICAT, SERVEUR_DEMO_CLE);
    if (serveur.port() <= 0) {
        std::fprintf(stderr, "the demo server could not listen\n");
        return 1;
    }
    const QString adresseDemo = QStringLiteral("https://localhost:%1").arg(serveur.port());

    const QString dossier = QCoreApplication::applicationDirPath();
    const QString fenetreNue = dossier + QStringLiteral("/bench_fenetre_nue");
    const QString client = dossier + QStringLiteral("/orvalune_mesure");

    bool echec = false;
    for (const RenduBanc &rendu : rendusBanc) {
        for (const QString &echelle : echelles()) {
            QProcessEnvironment base = environnementBanc(rendu, echelle);
            base.remove(QStringLiteral("BANC_FENETRE_TLS_ADRESSE"));
            base.remove(QStringLiteral("BANC_FENETRE_TLS_CA"));
            QProcessEnvironment demo = base;
            demo.insert(QStringLiteral("ORVALUNE_MESURE_ADRESSE"), adresseDemo);
            demo.insert(QStringLiteral("ORVALUNE_MESURE_CA"), QStringLiteral(SERVEUR_DEMO_CA));
            QProcessEnvironment tlsProduction = base;
            tlsProduction.insert(QStringLiteral("BANC_FENETRE_TLS_ADRESSE"),
                                 QStringLiteral(ORVALUNE_ADRESSE_PRODUCTION));
            QProcessEnvironment tlsDemo = base;
            tlsDemo.insert(QStringLiteral("BANC_FENETRE_TLS_ADRESSE"), adresseDemo);
            tlsDemo.insert(QStringLiteral("BANC_FENETRE_TLS_CA"), QStringLiteral(SERVEUR_DEMO_CA));

            std::vector<Lancement> nus, tlsP, tlsD, production, demonstration;
            Serie curl;
            for (int tour = 0; tour <= tours; ++tour) {
                const auto a = lancer(fenetreNue, base, false);
                const auto tp = lancer(fenetreNue, tlsProduction, false);
                const auto td = lancer(fenetreNue, tlsDemo, false);
                const auto b = lancer(client, base, false);
                const auto c = lancer(client, demo, true);
                const auto d = lancerCurl(serveur.port());
                if (!a || !tp || !td || !b || !c || !d) {
                    echec = true;
                    continue;
                }
                // The first round fills the caches (files, fonts, shaders): thrown away.
                if (tour == 0)
                    continue;
                nus.push_back(*a);
                tlsP.push_back(*tp);
                tlsD.push_back(*td);
                production.push_back(*b);
                demonstration.push_back(*c);
                curl.ajouter(*d);
            }
            if (nus.empty())
                continue;

            const Serie imageNue = champ(nus, &Lancement::premiereImage);
            const Serie imageProduction = champ(production, &Lancement::premiereImage);
            const Serie imageDemo = champ(demonstration, &Lancement::premiereImage);
            const Serie espace = champ(demonstration, &Lancement::ecranCodeEspace);
            const Serie processeurNue = champ(nus, &Lancement::processeur);
            const Serie processeurProduction = champ(production, &Lancement::processeur);
            const Serie processeurDemo = champ(demonstration, &Lancement::processeur);
            const Serie memoireNue = champ(nus, &Lancement::memoire);
            const Serie memoireTlsP = champ(tlsP, &Lancement::memoire);
            const Serie memoireTlsD = champ(tlsD, &Lancement::memoire);
            const Serie memoireProduction = champ(production, &Lancement::memoire);
            const Serie memoireDemo = champ(demonstration, &Lancement::memoire);
            Serie reference;
            for (std::size_t i = 0; i < nus.size(); ++i)
                reference.ajouter(imageNue.valeurs[i] + curl.valeurs[i]);

            const QByteArray suffixe = QByteArray(rendu.nom) + '_' + nomEchelle(echelle);
            const auto nom = [&suffixe](const char *quoi) {
                return (QByteArray(quoi) + '_' + suffixe).toStdString();
            };
            imprimerMesure(nom("premiere_image_fenetre_nue"), imageNue, "ms");
            imprimerMesure(nom("premiere_image_production"), imageProduction, "ms");
            imprimerMesure(nom("premiere_image_demo"), imageDemo, "ms");
            imprimerMesure(nom("processeur_fenetre_nue"), processeurNue, "ms");
            imprimerMesure(nom("processeur_production"), processeurProduction, "ms");
            imprimerMesure(nom("processeur_demo"), processeurDemo, "ms");
            imprimerMesure(nom("memoire_fenetre_nue"), memoireNue, "MiB");
            imprimerMesure(nom("memoire_fenetre_tls_production"), memoireTlsP, "MiB");
            imprimerMesure(nom("memoire_fenetre_tls_demo"), memoireTlsD, "MiB");
            imprimerMesure(nom("memoire_production"), memoireProduction, "MiB");
            imprimerMesure(nom("memoire_demo"), memoireDemo, "MiB");
            imprimerMesure(nom("curl_deux_requetes"), curl, "ms");
            imprimerMesure(nom("ecran_code_espace_demo"), espace, "ms");
            imprimerRatio(nom("premiere_image_production"), imageProduction, imageNue, 1.10);
            imprimerRatio(nom("premiere_image_demo"), imageDemo, imageNue, 1.10);
            imprimerRatio(nom("processeur_demo"), processeurDemo, processeurNue, 1.15);
            imprimerRatio(nom("memoire_production"), memoireProduction, memoireTlsP, 1.15);
            imprimerRatio(nom("memoire_demo"), memoireDemo, memoireTlsD, 1.15);
            imprimerRatio(nom("ecran_code_espace_demo"), espace, reference, 1.30);
        }
    }
    return echec ? 1 : 0;
}
