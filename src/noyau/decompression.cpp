#include "decompression.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace orvalune {

namespace {

// Each call hands zlib at most this much room: a small answer costs a small buffer, a large
// one a few pieces.
constexpr qsizetype morceauSortie = qsizetype(256) * 1024;

} // namespace

// One coding of the list, undone.
struct Decompression::Flux
{
    enum class Forme { gzip, deflate };
    Forme forme;
    z_stream z{};
    bool ouvert = false;
    bool fini = false;
    // "deflate" is zlib-wrapped or raw, as servers send both: the first two bytes tell which.
    QByteArray debut;
    QByteArray tampon;
    qsizetype produits = 0;

    explicit Flux(Forme f)
        : forme(f)
    {
    }
    ~Flux()
    {
        if (ouvert)
            inflateEnd(&z);
    }
    Flux(const Flux &) = delete;
    Flux &operator=(const Flux &) = delete;

    bool ouvrir(int fenetre)
    {
        ouvert = inflateInit2(&z, fenetre) == Z_OK;
        return ouvert;
    }

    // Expands `octets` into `sortie`; at most `limite` bytes in all come out of this layer.
    Etat ajouter(QByteArrayView octets, QList<QByteArray> &sortie, qsizetype limite)
    {
        if (octets.isEmpty())
            return Etat::enCours;
        if (fini)
            // Bytes after the end of the stream: not what the server meant to send.
            return Etat::illisible;
        if (!ouvert) {
            if (forme == Forme::gzip) {
                if (!ouvrir(16 + MAX_WBITS))
                    return Etat::illisible;
            } else {
                debut.append(octets);
                if (debut.size() < 2)
                    return Etat::enCours;
                const auto cmf = static_cast<unsigned char>(debut.at(0));
                const auto flg = static_cast<unsigned char>(debut.at(1));
                const bool zlib =
                    (cmf & 0x0f) == Z_DEFLATED && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
                if (!ouvrir(zlib ? MAX_WBITS : -MAX_WBITS))
                    return Etat::illisible;
                const QByteArray tout = std::exchange(debut, {});
                return ajouter(tout, sortie, limite);
            }
        }
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(octets.data()));
        z.avail_in = static_cast<uInt>(octets.size());
        while (z.avail_in > 0 && !fini) {
            // zlib writes into one scratch buffer; only what it produced is kept. A buffer per
            // call would keep its whole room alive for every few bytes a trickling server makes
            // it produce.
            if (tampon.isEmpty())
                tampon.resize(morceauSortie);
            // One more byte than the limit allows is enough to know it is exceeded.
            const qsizetype place = std::min(morceauSortie, limite - produits + 1);
            z.next_out = reinterpret_cast<Bytef *>(tampon.data());
            z.avail_out = static_cast<uInt>(place);
            const int code = inflate(&z, Z_NO_FLUSH);
            const qsizetype faits = place - static_cast<qsizetype>(z.avail_out);
            if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
                return Etat::illisible;
            if (faits > limite - produits)
                return Etat::tropVolumineux;
            produits += faits;
            if (faits > 0) {
                const QByteArrayView produit(tampon.constData(), faits);
                // Small outputs join the last piece (which grows geometrically) instead of each
                // becoming a piece of its own.
                if (!sortie.isEmpty() && sortie.last().size() + faits <= morceauSortie)
                    sortie.last().append(produit);
                else
                    sortie.append(produit.toByteArray());
            }
            fini = code == Z_STREAM_END;
            if (code == Z_BUF_ERROR && faits == 0)
                break;
        }
        if (fini && z.avail_in > 0)
            return Etat::illisible;
        return Etat::enCours;
    }

    // No byte at all is an empty body, whatever the field says.
    [[nodiscard]] bool complet() const { return fini || (z.total_in == 0 && debut.isEmpty()); }
};

Decompression::Decompression(QByteArrayView codage, qsizetype limite)
    : m_limite(limite)
{
    // Codings are listed in the order they were applied, and undone from the last.
    const QList<QByteArray> noms = codage.toByteArray().split(',');
    for (auto nom = noms.crbegin(); nom != noms.crend(); ++nom) {
        const QByteArray n = nom->trimmed().toLower();
        if (n.isEmpty() || n == "identity")
            continue;
        if (n == "gzip" || n == "x-gzip") {
            m_couches.push_back(std::make_unique<Flux>(Flux::Forme::gzip));
        } else if (n == "deflate") {
            m_couches.push_back(std::make_unique<Flux>(Flux::Forme::deflate));
        } else {
            m_etat = Etat::illisible;
            return;
        }
    }
}

Decompression::~Decompression() = default;

Decompression::Etat Decompression::ajouter(QByteArrayView octets, QList<QByteArray> &sortie)
{
    if (m_etat != Etat::enCours || octets.isEmpty())
        return m_etat;
    if (m_couches.empty()) {
        if (octets.size() > m_limite - m_taille)
            return m_etat = Etat::tropVolumineux;
        m_taille += octets.size();
        sortie.append(octets.toByteArray());
        return m_etat;
    }
    // Every layer is bounded like the body: an inner one cannot be larger than what it expands
    // to is allowed to be, give or take a layer's framing.
    QList<QByteArray> entree{octets.toByteArray()};
    for (size_t i = 0; i < m_couches.size(); ++i) {
        const bool derniere = i + 1 == m_couches.size();
        QList<QByteArray> produit;
        QList<QByteArray> &cible = derniere ? sortie : produit;
        const qsizetype avant = m_couches[i]->produits;
        Etat etat = Etat::enCours;
        for (const QByteArray &morceau : std::as_const(entree)) {
            etat = m_couches[i]->ajouter(morceau, cible, m_limite);
            if (etat != Etat::enCours)
                break;
        }
        // What the last layer handed out counts even when it then fails (bytes after the end of
        // the stream): the size is what the caller holds.
        if (derniere)
            m_taille += m_couches[i]->produits - avant;
        if (etat != Etat::enCours)
            return m_etat = etat;
        if (!derniere)
            entree = std::move(produit);
    }
    return m_etat;
}

Decompression::Etat Decompression::terminer() const
{
    if (m_etat != Etat::enCours)
        return m_etat;
    for (const auto &couche : m_couches) {
        if (!couche->complet())
            return Etat::illisible;
    }
    return Etat::termine;
}

} // namespace orvalune
