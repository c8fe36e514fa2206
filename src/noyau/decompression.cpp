#include "decompression.h"

#include <zlib.h>

#include <algorithm>

namespace orvalune {

namespace {

// Each call hands zlib at most this much room: a small answer costs a small buffer, a large
// one a few pieces.
constexpr qsizetype morceauSortie = qsizetype(256) * 1024;

} // namespace

struct Decompression::Flux
{
    z_stream z{};
    bool ouvert = false;
    bool fini = false;
    QByteArray tampon;
};

Decompression::Decompression(QByteArrayView codage, qsizetype limite)
    : m_limite(limite)
{
    const QByteArray nom = codage.toByteArray().trimmed().toLower();
    if (nom.isEmpty() || nom == "identity")
        return;
    m_flux = std::make_unique<Flux>();
    // 16 + 15: gzip only; 15: zlib only ("deflate" in HTTP is the zlib format).
    int fenetre = 0;
    if (nom == "gzip" || nom == "x-gzip")
        fenetre = 16 + MAX_WBITS;
    else if (nom == "deflate")
        fenetre = MAX_WBITS;
    if (fenetre == 0 || inflateInit2(&m_flux->z, fenetre) != Z_OK) {
        m_etat = Etat::illisible;
        return;
    }
    m_flux->ouvert = true;
}

Decompression::~Decompression()
{
    if (m_flux && m_flux->ouvert)
        inflateEnd(&m_flux->z);
}

Decompression::Etat Decompression::ajouter(QByteArrayView octets, QList<QByteArray> &sortie)
{
    if (m_etat != Etat::enCours || octets.isEmpty())
        return m_etat;
    if (!m_flux) {
        if (octets.size() > m_limite - m_taille)
            return m_etat = Etat::tropVolumineux;
        m_taille += octets.size();
        sortie.append(octets.toByteArray());
        return m_etat;
    }
    if (m_flux->fini)
        // Bytes after the end of the stream: not what the server meant to send.
        return m_etat = Etat::illisible;
    z_stream &z = m_flux->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(octets.data()));
    z.avail_in = static_cast<uInt>(octets.size());
    while (z.avail_in > 0 && !m_flux->fini) {
        // zlib writes into one scratch buffer; only what it produced is kept. A buffer per call
        // would keep its whole room alive for every few bytes a trickling server makes it
        // produce.
        if (m_flux->tampon.isEmpty())
            m_flux->tampon.resize(morceauSortie);
        // One more byte than the limit allows is enough to know it is exceeded.
        const qsizetype place = std::min(morceauSortie, m_limite - m_taille + 1);
        z.next_out = reinterpret_cast<Bytef *>(m_flux->tampon.data());
        z.avail_out = static_cast<uInt>(place);
        const int code = inflate(&z, Z_NO_FLUSH);
        const qsizetype produits = place - static_cast<qsizetype>(z.avail_out);
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
            return m_etat = Etat::illisible;
        if (produits > m_limite - m_taille)
            return m_etat = Etat::tropVolumineux;
        m_taille += produits;
        if (produits > 0) {
            const QByteArrayView produit(m_flux->tampon.constData(), produits);
            // Small outputs join the last piece (which grows geometrically) instead of each
            // becoming a piece of its own.
            if (!sortie.isEmpty() && sortie.last().size() + produits <= morceauSortie)
                sortie.last().append(produit);
            else
                sortie.append(produit.toByteArray());
        }
        m_flux->fini = code == Z_STREAM_END;
        if (code == Z_BUF_ERROR && produits == 0)
            break;
    }
    if (m_flux->fini && z.avail_in > 0)
        return m_etat = Etat::illisible;
    return m_etat;
}

Decompression::Etat Decompression::terminer() const
{
    if (m_etat != Etat::enCours)
        return m_etat;
    // No byte at all is an empty body, whatever the field says.
    if (m_flux && !m_flux->fini && m_flux->z.total_in > 0)
        return Etat::illisible;
    return Etat::termine;
}

} // namespace orvalune
