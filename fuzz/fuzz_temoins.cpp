// "set-cookie" values into the jar, then the "cookie" header: the jar stays within its bounds,
// the header too, and what the store writes reads back as the same jar.
//
// Input: one "set-cookie" value per line; an empty line ends an answer.

#include "entrepot.h"
#include "fuzz_commun.h"
#include "temoin.h"

#include <QByteArrayView>
#include <QUrl>

using namespace orvalune;
using namespace std::chrono;

namespace {

const Instant t0 = Instant{sys_days{2030y / January / 1}} + 12h;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    static const QString hote = QStringLiteral("app.orvalune.example");
    static const QUrl adresse(QStringLiteral("https://app.orvalune.example/api/acces/espace"));

    const QByteArrayView entree(donnees, static_cast<qsizetype>(taille));
    QList<Temoin> temoins;
    QList<QByteArray> reponse;
    const auto ranger = [&] {
        rangerTemoins(temoins, adresse, reponse, hote, t0);
        reponse.clear();
    };
    for (const QByteArray &ligne : QByteArray(entree.data(), entree.size()).split('\n')) {
        if (ligne.isEmpty())
            ranger();
        else
            reponse.append(ligne);
    }
    ranger();

    EXIGER(temoins.size() <= temoinsMaxParHote);
    for (const Temoin &temoin : temoins) {
        EXIGER(!temoin.nom.isEmpty());
        EXIGER(octetsDe(temoin) <= octetsMaxParTemoin);
        EXIGER(temoin.vivant(t0));
    }

    // A UTF-16 unit never takes more than one UTF-8 byte of the bound.
    constexpr qsizetype plafondEnTete = temoinsMaxParHote * (octetsMaxParTemoin + 1 + 2);
    for (const char *autre :
         {"https://app.orvalune.example/", "http://app.orvalune.example/api",
          "https://orvalune.example/api/acces", "https://app.orvalune.example"}) {
        const QUrl url(QString::fromLatin1(autre));
        for (const bool https : {true, false}) {
            if (const auto enTete = enTeteCookie(temoins, url, https, t0))
                EXIGER(!enTete->isEmpty() && enTete->size() <= plafondEnTete);
        }
    }

    // Saved and loaded again: the same cookies, but those without a value, which the store
    // never loads.
    const auto octets = ecrireContenuEntrepot(temoins, Reprise{});
    EXIGER(octets.has_value());
    const ContenuEntrepot relu = lireContenuEntrepot(*octets, t0);
    EXIGER(relu.issue == ContenuEntrepot::Issue::objet);
    QList<Temoin> attendus = temoins;
    attendus.removeIf([](const Temoin &t) { return t.valeur.isEmpty(); });
    EXIGER(relu.temoins == attendus);
    return 0;
}
