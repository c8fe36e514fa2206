// The expansion of an encoded body, fed in pieces of any size: it never crashes, never gives
// more than its limit, gives the same bytes however the input is cut, and keeps no more memory
// than what it produced (a server trickling its body byte by byte must not make every byte cost
// a whole buffer).

#include "decompression.h"
#include "fuzz_commun.h"

#include <QByteArray>
#include <QList>

#include <array>

using namespace orvalune;

namespace {

constexpr qsizetype limite = qsizetype(1) * 1024 * 1024;

struct Sortie
{
    Decompression::Etat etat;
    QByteArray octets;
    qsizetype place = 0;
};

Sortie developper(const QByteArray &codage, QByteArrayView entree, qsizetype pas)
{
    Decompression d(codage, limite);
    QList<QByteArray> morceaux;
    Decompression::Etat etat = Decompression::Etat::enCours;
    for (qsizetype debut = 0; debut < entree.size() && etat == Decompression::Etat::enCours;
         debut += pas)
        etat = d.ajouter(entree.sliced(debut, std::min(pas, entree.size() - debut)), morceaux);
    if (etat == Decompression::Etat::enCours)
        etat = d.terminer();
    Sortie sortie{etat, {}, 0};
    for (const QByteArray &morceau : morceaux) {
        sortie.octets.append(morceau);
        sortie.place += morceau.capacity();
    }
    EXIGER(d.taille() == sortie.octets.size());
    return sortie;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    if (taille < 2)
        return 0;
    static const std::array<QByteArray, 6> codages{"gzip", "deflate",       "identity",
                                                   "br",   "deflate, gzip", "X-GZIP, identity"};
    const QByteArray &codage = codages[donnees[0] % codages.size()];
    const qsizetype pas = 1 + donnees[1] % 64;
    const QByteArrayView entree(reinterpret_cast<const char *>(donnees + 2),
                                static_cast<qsizetype>(taille - 2));

    const Sortie entiere = developper(codage, entree, qMax<qsizetype>(1, entree.size()));
    const Sortie enMorceaux = developper(codage, entree, pas);
    EXIGER(entiere.octets.size() <= limite);
    EXIGER(enMorceaux.octets.size() <= limite);
    // How the bytes arrive changes nothing of what they mean.
    EXIGER(entiere.etat == enMorceaux.etat);
    if (entiere.etat == Decompression::Etat::termine)
        EXIGER(entiere.octets == enMorceaux.octets);
    // Pieces fed a few bytes at a time cost about what they produce, not a buffer each.
    EXIGER(enMorceaux.place <= 2 * enMorceaux.octets.size() + 512 * 1024);
    if (codage == "identity")
        EXIGER(entiere.etat == Decompression::Etat::termine && entiere.octets == entree);
    if (codage == "br")
        EXIGER(entiere.etat != Decompression::Etat::termine || entree.isEmpty());
    return 0;
}
