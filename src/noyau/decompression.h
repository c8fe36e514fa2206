#pragma once

// The body of an answer as the server encoded it ("Content-Encoding", a list), expanded as it
// arrives, strictly: a gzip or zlib stream is a body only once it has ended with its checksum and
// nothing follows it, so a stream cut after a flush is a failure, never a shorter value. What it
// expands to is counted against the caller's limit while it expands.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>
#include <vector>

namespace orvalune {

class Decompression
{
public:
    enum class Etat { enCours, termine, illisible, tropVolumineux };

    // `codage`: the field's values joined by commas, in the order the server applied them;
    // "identity" passes the bytes as they are. Any case of gzip, x-gzip, deflate (zlib-wrapped
    // or raw) and identity is read; any other coding cannot be.
    Decompression(QByteArrayView codage, qsizetype limite);
    ~Decompression();
    Decompression(const Decompression &) = delete;
    Decompression &operator=(const Decompression &) = delete;

    // Expands `octets` and appends what they give to `sortie`, at most the limit in all.
    Etat ajouter(QByteArrayView octets, QList<QByteArray> &sortie);
    // Once every byte has arrived: whether the stream ended where it must.
    [[nodiscard]] Etat terminer() const;
    [[nodiscard]] qsizetype taille() const { return m_taille; }

private:
    struct Flux;
    // From the outermost coding to the innermost.
    std::vector<std::unique_ptr<Flux>> m_couches;
    qsizetype m_limite;
    qsizetype m_taille = 0;
    Etat m_etat = Etat::enCours;
};

} // namespace orvalune
