// Decoding cost against a bare parse. Every answer shape is decoded by the client's decoder and
// parsed by nlohmann::json::parse (objects in std::map, no depth bound, no checks) from the same
// bytes; the goal is a ratio of at most 2 at every size up to the body cap. The store loader is
// measured the same way, at the largest file it reads and on a large valid file it refuses.
//
//   bench_decodage                 every shape, sizes from 1,000 up to the cap
//   bench_decodage <shape> <n>...  chosen shapes and sizes: objets, cles, entrepot

#include "decodage.h"
#include "entrepot.h"
#include "iso8601.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace orvalune;
using namespace std::chrono;

namespace {

// N empty objects in a list: the shape the callback parser paid for quadratically.
QByteArray objets(qsizetype n)
{
    QByteArray texte;
    texte.reserve(n * 3 + 2);
    texte.append('[');
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            texte.append(',');
        texte.append("{}");
    }
    texte.append(']');
    return texte;
}

// One object of N distinct keys: quadratic for objects that find keys by a linear search.
QByteArray cles(qsizetype n)
{
    QByteArray texte;
    texte.reserve(n * 12 + 2);
    texte.append('{');
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            texte.append(',');
        texte.append('"').append(QByteArray::number(i)).append("\":0");
    }
    texte.append('}');
    return texte;
}

// A valid store file of N live cookies of about 230 bytes each.
QByteArray entrepot(qsizetype n)
{
    QByteArray texte;
    texte.reserve(n * 240 + 200);
    texte.append("{\"temoins\":[");
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            texte.append(',');
        texte.append("{\"nom\":\"t").append(QByteArray::number(i));
        texte.append("\",\"valeur\":\"").append(QByteArray(120, 'v'));
        texte.append("\",\"expire_le\":\"2099-01-01T00:00:00.000Z\",\"domaine\":\"exemple.fr\","
                     "\"chemin\":\"/\",\"securise\":true}");
    }
    texte.append("],\"reprise\":{\"type_compte\":\"familial\",\"libelle_espace\":\"Maison\","
                 "\"dernier_membre_id\":\"m1\",\"dernier_membre_prenom\":\"Lou\","
                 "\"reference_vue\":null}}");
    return texte;
}

// Milliseconds of one call, with what it built freed outside the measure.
double mesurer(const std::function<void()> &appel)
{
    QElapsedTimer chrono;
    chrono.start();
    appel();
    return double(chrono.nsecsElapsed()) / 1e6;
}

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void comparer(const char *forme, qsizetype n, const QByteArray &octets,
              const std::function<bool(const QByteArray &)> &client)
{
    std::vector<double> tClient;
    std::vector<double> tNu;
    std::vector<double> ratios;
    // Fewer rounds for the largest inputs and for a slow client (the quadratic decoders took
    // tens of seconds), so that a run ends.
    const int tours = octets.size() > 8 * 1024 * 1024 ? 3 : 5;
    bool reussi = true;
    for (int tour = 0; tour < tours; ++tour) {
        nlohmann::json nu;
        const double a = mesurer([&] { nu = nlohmann::json::parse(octets.begin(), octets.end()); });
        nu = nullptr;
        const double b = mesurer([&] { reussi = client(octets) && reussi; });
        tNu.push_back(a);
        tClient.push_back(b);
        ratios.push_back(b / a);
        if (b > 20'000)
            break;
    }
    const auto [min, max] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("ratio decodage_%s_%lld %.2f (%.2f–%.2f) goal 2\n", forme,
                static_cast<long long>(n), mediane(ratios), *min, *max);
    std::printf("      %lld bytes: client %.1f ms, bare parse %.1f ms%s\n",
                static_cast<long long>(octets.size()), mediane(tClient), mediane(tNu),
                reussi ? "" : " (refused)");
    std::fflush(stdout);
}

void banc(const std::string &forme, qsizetype n)
{
    if (forme == "objets" || forme == "cles") {
        const QByteArray octets = forme == "objets" ? objets(n) : cles(n);
        if (octets.size() > tailleReponseMaximum)
            return;
        comparer(forme.c_str(), n, octets, [](const QByteArray &o) {
            ResultatDecodage r = decoderJson(o);
            return r.valeur.has_value();
        });
    } else if (forme == "entrepot") {
        const QByteArray octets = entrepot(n);
        const Instant t0 = Instant{sys_days{2030y / January / 1}};
        comparer(forme.c_str(), n, octets, [t0](const QByteArray &o) {
            const ContenuEntrepot lu = lireContenuEntrepot(o, t0);
            return lu.issue == ContenuEntrepot::Issue::objet;
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3) {
        for (int i = 2; i < argc; ++i)
            banc(argv[1], std::atoll(argv[i]));
        return 0;
    }
    // Up to the largest count that fits the body cap.
    for (const qsizetype n : {1'000, 10'000, 100'000, 240'000, 1'000'000, 4'000'000, 11'000'000})
        banc("objets", n);
    for (const qsizetype n : {1'000, 10'000, 100'000, 1'000'000, 2'900'000})
        banc("cles", n);
    for (const qsizetype n : {50, 200'000})
        banc("entrepot", n);
    return 0;
}
