// Start-up of the client against a bare Qt Quick Controls window, side by side in one run: the
// machine is shared and absolute times drift, so only ratios of runs made in turn are judged.
// For each scene graph backend (software, OpenGL), each round starts in turn:
//   A  bench_fenetre_nue                       the bare Material dark window
//   B  orvalune_mesure, production configuration (default server, system roots only)
//   C  orvalune_mesure, demo configuration (extra root) against the demo server on loopback
//   D  curl: the two requests that lead to the espace code screen, on one TLS connection
// and prints, per goal, `ratio <name> <median> (<min>–<max>) goal <g>`: the ratio of the medians,
// then the smallest and largest ratio of one round.
//
//   bench_demarrage [rounds]   (else ORVALUNE_BANC_TOURS, else 7; one round more is run first
//                               and thrown away)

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

double mediane(std::vector<double> valeurs)
{
    std::sort(valeurs.begin(), valeurs.end());
    const std::size_t n = valeurs.size();
    return n % 2 == 1 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

void afficherMesure(const QByteArray &nom, const std::vector<double> &valeurs, const char *unite)
{
    const auto [plusPetite, plusGrande] = std::minmax_element(valeurs.begin(), valeurs.end());
    std::printf("mesure %s %.1f %s (%.1f–%.1f)\n", nom.constData(), mediane(valeurs), unite,
                *plusPetite, *plusGrande);
}

// `ratio <name> <median> (<min>–<max>) goal <g>`.
void afficherRatio(const QByteArray &nom, const std::vector<double> &mesures,
                   const std::vector<double> &references, double but)
{
    std::vector<double> parTour;
    for (std::size_t i = 0; i < mesures.size(); ++i)
        parTour.push_back(mesures[i] / references[i]);
    const auto [plusPetit, plusGrand] = std::minmax_element(parTour.begin(), parTour.end());
    const double ratio = mediane(mesures) / mediane(references);
    std::printf("ratio %s %.2f (%.2f–%.2f) goal %.2f\n", nom.constData(), ratio, *plusPetit,
                *plusGrand, but);
}

} // namespace

int main(int argc, char *argv[])
{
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

    const QString dossier = QCoreApplication::applicationDirPath();
    const QString fenetreNue = dossier + QStringLiteral("/bench_fenetre_nue");
    const QString client = dossier + QStringLiteral("/orvalune_mesure");

    struct Rendu
    {
        const char *nom;
        const char *variable;
        const char *valeur;
    };
    bool echec = false;
    for (const Rendu &rendu : {Rendu{"logiciel", "QT_QUICK_BACKEND", "software"},
                               Rendu{"opengl", "QSG_RHI_BACKEND", "opengl"}}) {
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
        base.remove(QStringLiteral("QT_QUICK_BACKEND"));
        base.remove(QStringLiteral("QSG_RHI_BACKEND"));
        base.insert(QString::fromLatin1(rendu.variable), QString::fromLatin1(rendu.valeur));
        QProcessEnvironment demo = base;
        demo.insert(QStringLiteral("ORVALUNE_MESURE_ADRESSE"),
                    QStringLiteral("https://localhost:%1").arg(serveur.port()));
        demo.insert(QStringLiteral("ORVALUNE_MESURE_CA"), QStringLiteral(SERVEUR_DEMO_CA));

        std::vector<Lancement> nus, production, demonstration;
        std::vector<double> curl;
        for (int tour = 0; tour <= tours; ++tour) {
            const auto a = lancer(fenetreNue, base, false);
            const auto b = lancer(client, base, false);
            const auto c = lancer(client, demo, true);
            const auto d = lancerCurl(serveur.port());
            if (!a || !b || !c || !d) {
                echec = true;
                continue;
            }
            // The first round fills the caches (files, fonts, shaders): thrown away.
            if (tour == 0)
                continue;
            nus.push_back(*a);
            production.push_back(*b);
            demonstration.push_back(*c);
            curl.push_back(*d);
        }
        if (nus.empty())
            continue;

        const auto champ = [](const std::vector<Lancement> &lancements, double Lancement::*membre) {
            std::vector<double> valeurs;
            for (const Lancement &lancement : lancements)
                valeurs.push_back(lancement.*membre);
            return valeurs;
        };
        const auto imageNue = champ(nus, &Lancement::premiereImage);
        const auto imageProduction = champ(production, &Lancement::premiereImage);
        const auto imageDemo = champ(demonstration, &Lancement::premiereImage);
        const auto memoireNue = champ(nus, &Lancement::memoire);
        const auto memoireProduction = champ(production, &Lancement::memoire);
        const auto memoireDemo = champ(demonstration, &Lancement::memoire);
        const auto espace = champ(demonstration, &Lancement::ecranCodeEspace);
        const auto processeurNue = champ(nus, &Lancement::processeur);
        const auto processeurProduction = champ(production, &Lancement::processeur);
        const auto processeurDemo = champ(demonstration, &Lancement::processeur);
        std::vector<double> reference;
        for (std::size_t i = 0; i < nus.size(); ++i)
            reference.push_back(imageNue[i] + curl[i]);

        const QByteArray r(rendu.nom);
        const auto nom = [&r](const char *quoi) { return QByteArray(quoi) + '_' + r; };
        afficherMesure(nom("premiere_image_fenetre_nue"), imageNue, "ms");
        afficherMesure(nom("premiere_image_production"), imageProduction, "ms");
        afficherMesure(nom("premiere_image_demo"), imageDemo, "ms");
        afficherMesure(nom("processeur_fenetre_nue"), processeurNue, "ms");
        afficherMesure(nom("processeur_production"), processeurProduction, "ms");
        afficherMesure(nom("processeur_demo"), processeurDemo, "ms");
        afficherMesure(nom("memoire_fenetre_nue"), memoireNue, "MiB");
        afficherMesure(nom("memoire_production"), memoireProduction, "MiB");
        afficherMesure(nom("memoire_demo"), memoireDemo, "MiB");
        afficherMesure(nom("curl_deux_requetes"), curl, "ms");
        afficherMesure(nom("ecran_code_espace_demo"), espace, "ms");
        afficherRatio(nom("premiere_image_production"), imageProduction, imageNue, 1.10);
        afficherRatio(nom("premiere_image_demo"), imageDemo, imageNue, 1.10);
        afficherRatio(nom("memoire_production"), memoireProduction, memoireNue, 1.15);
        afficherRatio(nom("memoire_demo"), memoireDemo, memoireNue, 1.15);
        afficherRatio(nom("ecran_code_espace_demo"), espace, reference, 1.15);
        std::fflush(stdout);
    }
    return echec ? 1 : 0;
}
