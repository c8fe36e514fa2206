// The UI thread while the connected espace handles a state answer near the body cap: a 1 ms
// timer on the UI thread records the longest gap between its ticks (the longest hold) during a
// load, for a first answer, the same answer again (compared with the one shown) and a different
// one. Goal: no hold longer than a frame (16 ms). The same loads with a small answer give the
// baseline of the transport and the timer themselves.

#include "client_orvalune.h"
#include "etat_espace_connecte.h"
#include "series.h"
#include "serveur_test.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orvalune;
using namespace orvalune::test;

namespace {

// A state answer of about `octets` bytes: the profile and rights, then a long history.
QByteArray etat(qsizetype octets, int variante)
{
    QByteArray corps = R"({"profil": {"id": "m1", "prenom": "Camille"}, "pouvoirs": {},
        "bord": {"capitaux": 1500}, "variante": )" +
                       QByteArray::number(variante) + R"(, "historique": [)";
    for (int i = 0; corps.size() < octets - 100; ++i) {
        if (i > 0)
            corps += ',';
        corps += R"({"jour": )" + QByteArray::number(i) + R"(, "valeur": )" +
                 QByteArray::number(i) + R"(.5, "note": "ordre execute sans frais"})";
    }
    return corps + "]}";
}

Reponse brute(QByteArray corps)
{
    Reponse reponse = Reponse::json(std::move(corps));
    // Sent as they are: the server library would spend seconds compressing them.
    reponse.typeContenu = "application/octet-stream";
    return reponse;
}

// The longest gap between two ticks of a 1 ms timer during one load, in milliseconds.
double pauseMaximale(EtatEspaceConnecte &espace)
{
    QElapsedTimer chrono;
    qint64 precedent = 0;
    qint64 plusLongue = 0;
    QTimer minuterie;
    minuterie.setInterval(1);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        const qint64 maintenant = chrono.nsecsElapsed();
        plusLongue = std::max(plusLongue, maintenant - precedent);
        precedent = maintenant;
    });
    QSignalSpy fini(&espace, &EtatEspaceConnecte::chargementFini);
    chrono.start();
    minuterie.start();
    espace.actualiser();
    fini.wait(120'000);
    // What the load left to do on the UI thread after its end (the frees are on workers): the
    // event loop runs 200 ms more, the timer ticking.
    QEventLoop apres;
    QTimer::singleShot(200, &apres, &QEventLoop::quit);
    apres.exec();
    minuterie.stop();
    return double(plusLongue) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    ServeurTest serveur;
    QTemporaryDir dossier;
    ConfigurationClient configuration;
    configuration.adresseBase = serveur.adresseBase();
    configuration.autoritesSupplementaires = ServeurTest::autorite();
    configuration.dossierDonnees = dossier.path();
    configuration.echelleAttentes = 10;
    ClientOrvalune client(configuration);
    EtatEspaceConnecte espace;
    espace.setClient(&client);
    serveur.repondre("GET", "/api/marche", brute(R"({"instruments": []})"));
    serveur.repondre("GET", "/api/carte", brute(R"({})"));

    for (const qsizetype taille : {qsizetype(2000), qsizetype(30) * 1024 * 1024}) {
        const QByteArray premier = etat(taille, 1);
        const QByteArray autre = etat(taille, 2);
        std::vector<double> pauses;
        for (const QByteArray *corps : {&premier, &premier, &autre}) {
            serveur.repondre("GET", "/api/etat", brute(*corps));
            pauses.push_back(pauseMaximale(espace));
        }
        const auto [min, max] = std::minmax_element(pauses.begin(), pauses.end());
        std::printf("ratio pause_ui_ms_etat_%lldko %.1f (%.1f–%.1f) goal 16 load %.2f\n",
                    static_cast<long long>(premier.size() / 1024), pauses[1], *min, *max,
                    banc::chargeMachine());
        std::printf("      first %.1f ms, same again %.1f ms, different %.1f ms, load %.2f\n",
                    pauses[0], pauses[1], pauses[2], banc::chargeMachine());
        std::fflush(stdout);
    }
    return 0;
}
