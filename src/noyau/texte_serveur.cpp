#include "texte_serveur.h"

#include <QTextBoundaryFinder>

namespace orvalune {

namespace {

// The prefix of the text that is looked at. Far more code units than 1,000 graphemes of any
// script or emoji sequence need (the longest usual cluster, a family of four with skin tones,
// is 19); a cluster longer than that is not text a screen can draw anyway.
constexpr qsizetype unitesParGraphemeMaximum = 32;
constexpr qsizetype unitesExaminees = graphemesServeurMaximum * unitesParGraphemeMaximum;

const QChar points(0x2026);

// A mandatory line break of Unicode's line breaking (CR LF counting once): where a text item
// starts a new line.
qsizetype longueurSautDeLigne(QStringView texte, qsizetype i)
{
    switch (texte[i].unicode()) {
    case u'\r':
        return i + 1 < texte.size() && texte[i + 1] == u'\n' ? 2 : 1;
    case u'\n':
    case 0x000B:
    case 0x000C:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return 1;
    default:
        return 0;
    }
}

} // namespace

QString bornerTexteServeur(QString texte)
{
    // Where the looked-at prefix ends, and whether a grapheme boundary is known to fall there.
    qsizetype fin = qMin(texte.size(), unitesExaminees);
    bool finEstUneLimite = fin == texte.size();
    qsizetype sauts = 0;
    for (qsizetype i = 0; i < fin; ++i) {
        const qsizetype longueur = longueurSautDeLigne(texte, i);
        if (longueur == 0)
            continue;
        if (++sauts == lignesServeurMaximum) {
            // A cluster never goes on past a line break: the break starts a new one.
            fin = i;
            finEstUneLimite = true;
            break;
        }
        i += longueur - 1;
    }
    const bool coupe = fin < texte.size();
    // Every code unit is at most one grapheme.
    if (!coupe && fin <= graphemesServeurMaximum)
        return texte;
    if (!finEstUneLimite && fin > 0 && texte[fin - 1].isHighSurrogate())
        --fin;

    // The finder reads only the prefix: its boundaries before `fin` are those of the whole
    // text, since a boundary depends only on what comes before it and the next character.
    QTextBoundaryFinder grappes(QTextBoundaryFinder::Grapheme, texte.constData(), fin);
    qsizetype graphemes = 0;
    qsizetype derniereLimite = 0;
    bool depasse = false;
    for (qsizetype limite = grappes.toNextBoundary(); limite != -1;
         limite = grappes.toNextBoundary()) {
        ++graphemes;
        if (graphemes > graphemesServeurMaximum) {
            depasse = true;
            break;
        }
        if (graphemes < graphemesServeurMaximum && (limite < fin || finEstUneLimite))
            derniereLimite = limite;
    }
    if (!coupe && !depasse)
        return texte;
    if (derniereLimite == 0) {
        // One cluster longer than the whole prefix: cut it between two code points.
        derniereLimite = fin;
    }
    // A copy, not a truncation: the cut text does not keep the long one's memory alive.
    QString borne;
    borne.reserve(derniereLimite + 1);
    borne.append(QStringView(texte).first(derniereLimite));
    borne.append(points);
    return borne;
}

} // namespace orvalune
