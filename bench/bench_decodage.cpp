// Decoding cost against a bare parse. Every answer shape is decoded by the client's decoder and
// parsed by nlohmann::json::parse (objects in std::map, no depth bound, no checks) from the same
// bytes; the goal is a ratio of at most 2 at every size up to the body cap. The store loader is
// measured the same way, at the largest file it reads and on a large valid file it refuses.
//
//   bench_decodage                 every shape, sizes from 1,000 up to the cap
//   bench_decodage <shape> <n>...  chosen shapes and sizes: objets, cles, entrepot, entrepotmax

#include "decodage.h"
#include "entrepot.h"
#include "iso8601.h"
#include "json.h"
#include "series.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace orvalune;
using namespace std::chrono;

namespace {

// `debut`, then N elements written by `element` and separated by commas, then `fin`.
QByteArray suite(QByteArrayView debut, qsizetype n, qsizetype octetsParElement,
                 const std::function<void(QByteArray &, qsizetype)> &element, QByteArrayView fin)
{
    QByteArray texte;
    texte.reserve(debut.size() + n * (octetsParElement + 1) + fin.size());
    texte.append(debut);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            texte.append(',');
        element(texte, i);
    }
    texte.append(fin);
    return texte;
}

// N empty objects in a list: the shape the callback parser paid for quadratically.
QByteArray objets(qsizetype n)
{
    return suite(
        "[", n, 2, [](QByteArray &texte, qsizetype) { texte.append("{}"); }, "]");
}

// One object of N distinct keys: quadratic for objects that find keys by a linear search.
QByteArray cles(qsizetype n)
{
    return suite(
        "{", n, 11,
        [](QByteArray &texte, qsizetype i) {
            texte.append('"').append(QByteArray::number(i)).append("\":0");
        },
        "}");
}

// A valid store file of N live cookies of about 230 bytes each.
QByteArray entrepot(qsizetype n)
{
    return suite(
        "{\"temoins\":[", n, 240,
        [](QByteArray &texte, qsizetype i) {
            texte.append("{\"nom\":\"t").append(QByteArray::number(i));
            texte.append("\",\"valeur\":\"").append(QByteArray(120, 'v'));
            texte.append("\",\"expire_le\":\"2099-01-01T00:00:00.000Z\",\"domaine\":\"exemple.fr\","
                         "\"chemin\":\"/\",\"securise\":true}");
        },
        "],\"reprise\":{\"type_compte\":\"familial\",\"libelle_espace\":\"Maison\","
        "\"dernier_membre_id\":\"m1\",\"dernier_membre_prenom\":\"Lou\","
        "\"reference_vue\":null}}");
}

// The largest store file the client writes: every cookie and resume text at its bound, in the
// characters that escape to the most bytes.
QByteArray entrepotMaximal()
{
    QList<Temoin> temoins;
    for (int i = 0; i < temoinsMaxParHote; ++i) {
        const QString nom = QStringLiteral("c%1").arg(i);
        temoins.append(Temoin{nom, QString(octetsMaxParTemoin - nom.size(), u'"'), instantMaximal(),
                              QString(octetsMaxAttribut, u'\\'), QString(octetsMaxAttribut, u'\\'),
                              true});
    }
    const QString controles(octetsMaxTexteReprise, QChar(0x01));
    return *ecrireContenuEntrepot(temoins,
                                  Reprise{controles, controles, controles, controles, controles});
}

// Milliseconds of one call.
double mesurer(const std::function<void()> &appel)
{
    QElapsedTimer chrono;
    chrono.start();
    appel();
    return double(chrono.nsecsElapsed()) / 1e6;
}

void comparer(const char *forme, qsizetype n, const QByteArray &octets,
              const std::function<bool(const QByteArray &)> &client,
              const std::function<void()> &liberer)
{
    orvalune::banc::Serie tClient;
    orvalune::banc::Serie tNu;
    // Fewer rounds for the largest inputs and for a slow client (the quadratic decoders took
    // tens of seconds), so that a run ends.
    const int tours = octets.size() > 8 * 1024 * 1024 ? 3 : octets.size() > 1024 * 1024 ? 5 : 21;
    bool reussi = true;
    for (int tour = 0; tour < tours; ++tour) {
        nlohmann::json nu;
        const double a = mesurer([&] { nu = nlohmann::json::parse(octets.begin(), octets.end()); });
        nu = nullptr;
        const double b = mesurer([&] { reussi = client(octets) && reussi; });
        liberer();
        tNu.ajouter(a);
        tClient.ajouter(b);
        if (b > 20'000)
            break;
    }
    const std::string nom = std::string(forme) + "_" + std::to_string(n);
    std::printf("      %lld bytes%s:\n", static_cast<long long>(octets.size()),
                reussi ? "" : " (refused)");
    orvalune::banc::imprimerMesure("decodage_client_" + nom, tClient, "ms");
    orvalune::banc::imprimerMesure("decodage_parse_nu_" + nom, tNu, "ms");
    orvalune::banc::imprimerRatio("decodage_" + nom, tClient, tNu, 2);
}

void mesurerForme(const std::string &forme, qsizetype n)
{
    if (forme == "objets" || forme == "cles") {
        const QByteArray octets = forme == "objets" ? objets(n) : cles(n);
        if (octets.size() > tailleReponseMaximum)
            return;
        // The tree is kept until the next call: freeing it is not part of the decoding, as it is
        // not part of the bare parse's figure.
        auto garde = std::make_shared<ResultatDecodage>();
        comparer(
            forme.c_str(), n, octets,
            [garde](const QByteArray &o) {
                *garde = decoderJson(o);
                return garde->valeur.has_value();
            },
            [garde] { *garde = ResultatDecodage(); });
    } else if (forme == "entrepot" || forme == "entrepotmax") {
        const QByteArray octets = forme == "entrepot" ? entrepot(n) : entrepotMaximal();
        const Instant t0 = Instant{sys_days{2030y / January / 1}};
        auto garde = std::make_shared<ContenuEntrepot>();
        comparer(
            forme.c_str(), n, octets,
            [t0, garde](const QByteArray &o) {
                *garde = lireContenuEntrepot(o, t0);
                return garde->issue == ContenuEntrepot::Issue::objet;
            },
            [garde] { *garde = ContenuEntrepot(); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3) {
        for (int i = 2; i < argc; ++i)
            mesurerForme(argv[1], std::atoll(argv[i]));
        return 0;
    }
    // Up to the largest count that fits the body cap.
    for (const qsizetype n : {1'000, 10'000, 100'000, 240'000, 1'000'000, 4'000'000, 11'000'000})
        mesurerForme("objets", n);
    for (const qsizetype n : {1'000, 10'000, 100'000, 1'000'000, 2'900'000})
        mesurerForme("cles", n);
    // The largest store the client writes, and a valid store of 200,000 cookies (46 MB), which
    // it never writes and refuses unread.
    mesurerForme("entrepotmax", temoinsMaxParHote);
    mesurerForme("entrepot", 200'000);
    return 0;
}
