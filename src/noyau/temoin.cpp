#include "temoin.h"

#include "json.h"
#include "lecteurs.h"

#include <algorithm>
#include <limits>

namespace orvalune {

using namespace std::chrono;

namespace {

// A JSON value where the store file expects a text; null (or an absent key) gives `absent`.
QString formeTexte(const Json &valeur, const QString &absent = {})
{
    if (valeur.is_string())
        return QString::fromStdString(valeur.get_ref<const std::string &>());
    if (valeur.is_null())
        return absent;
    // Numbers, booleans, lists and objects have no blanks at their ends, so the trimming of
    // `texte` changes nothing here.
    return texte(valeur).value_or(QString());
}

QStringView sansPointInitial(QStringView domaine)
{
    return domaine.startsWith(u'.') ? domaine.sliced(1) : domaine;
}

// Exact comparisons: the host is in lower case and a domain written otherwise does not match.
bool domaineCouvre(QStringView hote, QStringView domaine)
{
    const QStringView d = sansPointInitial(domaine);
    if (d.isEmpty())
        return false;
    return hote == d ||
           (hote.size() > d.size() && hote.endsWith(d) && hote[hote.size() - d.size() - 1] == u'.');
}

// A whole number of seconds with an optional sign, added to `maintenant` without ever
// overflowing: anything past the instants the store can write is clamped to them.
std::optional<Instant> expirationMaxAge(QStringView texte, Instant maintenant)
{
    bool negatif = false;
    if (texte.startsWith(u'+') || texte.startsWith(u'-')) {
        negatif = texte.front() == u'-';
        texte = texte.sliced(1);
    }
    if (texte.isEmpty())
        return std::nullopt;
    constexpr qint64 plafond = std::numeric_limits<qint64>::max();
    qint64 n = 0;
    for (const QChar c : texte) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int chiffre = c.unicode() - u'0';
        n = n > (plafond - chiffre) / 10 ? plafond : n * 10 + chiffre;
    }
    const Instant borne = negatif ? instantMinimal() : instantMaximal();
    const qint64 marge =
        duration_cast<seconds>(negatif ? maintenant - borne : borne - maintenant).count();
    if (n >= marge)
        return borne;
    return negatif ? maintenant - seconds{n} : maintenant + seconds{n};
}

QString apres(const QString &attribut, qsizetype longueurNom)
{
    return attribut.sliced(longueurNom).trimmed();
}

bool estControle(char32_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0x7F;
}

bool sansControle(QStringView texte)
{
    return std::none_of(texte.begin(), texte.end(),
                        [](QChar c) { return estControle(c.unicode()); });
}

// A Domain or Path value within the bound, else none: the attribute is then ignored.
std::optional<QString> attributBorne(QString valeur)
{
    if (valeur.toUtf8().size() > octetsMaxAttribut)
        return std::nullopt;
    return valeur;
}

// One "set-cookie" value; gives true when `temoins` changed.
bool rangerUn(QList<Temoin> &temoins, const QString &valeurEntete, const QString &hoteRequete,
              const QString &hoteAttendu, Instant maintenant)
{
    const QStringList morceaux = valeurEntete.split(u';');
    const QString &paire = morceaux.front();
    const qsizetype egal = paire.indexOf(u'=');
    if (egal < 0)
        return false;
    const QString nom = paire.first(egal).trimmed();
    if (nom.isEmpty())
        return false;
    const QString valeur = paire.sliced(egal + 1).trimmed();
    // Refused like a browser does, before it can replace or delete anything.
    if (nom.toUtf8().size() + valeur.toUtf8().size() > octetsMaxParTemoin)
        return false;

    QString domaine = hoteRequete;
    QString chemin = QStringLiteral("/");
    bool securise = false;
    std::optional<Instant> expiration;
    for (qsizetype i = 1; i < morceaux.size(); ++i) {
        const QString attribut = morceaux[i].trimmed();
        const QString minuscule = attribut.toLower();
        if (minuscule.startsWith(u"expires=")) {
            // An unreadable date (the usual HTTP form) clears an earlier Max-Age on purpose.
            expiration = lireIso8601(apres(attribut, 8));
        } else if (minuscule.startsWith(u"max-age=")) {
            if (const auto lue = expirationMaxAge(apres(attribut, 8), maintenant))
                expiration = lue;
        } else if (minuscule.startsWith(u"domain=")) {
            if (auto lu = attributBorne(apres(attribut, 7)))
                domaine = std::move(*lu);
        } else if (minuscule.startsWith(u"path=")) {
            if (auto lu = attributBorne(apres(attribut, 5)))
                chemin = std::move(*lu);
        } else if (minuscule == u"secure") {
            securise = true;
        }
    }

    if (!domaineCouvre(hoteAttendu, domaine))
        return false;

    if (expiration && *expiration > maintenant) {
        Temoin temoin{
            nom,     valeur, *expiration, domaine, chemin.isEmpty() ? QStringLiteral("/") : chemin,
            securise};
        const auto meme = std::find_if(temoins.begin(), temoins.end(),
                                       [&](const Temoin &t) { return t.nom == nom; });
        if (meme != temoins.end())
            *meme = std::move(temoin);
        else
            temoins.append(std::move(temoin));
        return true;
    }
    if (expiration || valeur.isEmpty())
        return temoins.removeIf([&](const Temoin &t) { return t.nom == nom; }) > 0;
    return false;
}

} // namespace

bool Temoin::vivant() const
{
    return vivant(maintenant());
}

bool Temoin::vivant(Instant instant) const
{
    return expireLe > instant;
}

std::optional<Temoin> Temoin::depuisJson(const Json &objet)
{
    Temoin temoin;
    temoin.nom = formeTexte(champ(objet, "nom"));
    temoin.valeur = formeTexte(champ(objet, "valeur"));
    const auto expiration = lireIso8601(formeTexte(champ(objet, "expire_le")).trimmed());
    if (temoin.nom.isEmpty() || temoin.valeur.isEmpty() || !expiration)
        return std::nullopt;
    temoin.expireLe = *expiration;
    temoin.domaine = formeTexte(champ(objet, "domaine"));
    temoin.chemin = formeTexte(champ(objet, "chemin"), QStringLiteral("/"));
    const Json &securise = champ(objet, "securise");
    temoin.securise = !(securise.is_boolean() && !securise.get<bool>());
    if (!admissible(temoin))
        return std::nullopt;
    return temoin;
}

JsonOrdonne Temoin::versJson() const
{
    JsonOrdonne objet = JsonOrdonne::object();
    objet["nom"] = nom.toStdString();
    objet["valeur"] = valeur.toStdString();
    objet["expire_le"] = ecrireIso8601(expireLe).toStdString();
    objet["domaine"] = domaine.toStdString();
    objet["chemin"] = chemin.toStdString();
    objet["securise"] = securise;
    return objet;
}

bool valeurSetCookieAdmise(QByteArrayView valeur)
{
    return std::none_of(valeur.begin(), valeur.end(),
                        [](char c) { return estControle(static_cast<unsigned char>(c)); }) &&
           valeur.isValidUtf8();
}

bool admissible(const Temoin &temoin)
{
    return octetsDe(temoin) <= octetsMaxParTemoin &&
           temoin.domaine.toUtf8().size() <= octetsMaxAttribut &&
           temoin.chemin.toUtf8().size() <= octetsMaxAttribut && sansControle(temoin.nom) &&
           sansControle(temoin.valeur) && sansControle(temoin.domaine) &&
           sansControle(temoin.chemin);
}

qsizetype octetsDe(const Temoin &temoin)
{
    return temoin.nom.toUtf8().size() + temoin.valeur.toUtf8().size();
}

bool borner(QList<Temoin> &temoins, qsizetype maximum,
            const std::function<bool(const Temoin &)> &concerne)
{
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < temoins.size(); ++i) {
        if (concerne(temoins[i]))
            positions.append(i);
    }
    if (positions.size() <= maximum)
        return false;
    // Stable: among equal expiries the earliest stored goes first.
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        return temoins[a].expireLe < temoins[b].expireLe;
    });
    QList<bool> evince(temoins.size(), false);
    for (qsizetype i = 0; i < positions.size() - maximum; ++i)
        evince[positions[i]] = true;
    QList<Temoin> gardes;
    gardes.reserve(temoins.size());
    for (qsizetype i = 0; i < temoins.size(); ++i) {
        if (!evince[i])
            gardes.append(std::move(temoins[i]));
    }
    temoins = std::move(gardes);
    return true;
}

bool rangerTemoins(QList<Temoin> &temoins, const QUrl &adresse, const QList<QByteArray> &valeurs,
                   const QString &hoteAttendu, Instant maintenant)
{
    const QString hoteRequete = adresse.host();
    bool change = false;
    for (const QByteArray &valeur : valeurs) {
        if (valeurSetCookieAdmise(valeur) &&
            rangerUn(temoins, QString::fromUtf8(valeur), hoteRequete, hoteAttendu, maintenant))
            change = true;
    }
    if (change) {
        // Only cookies whose domain covers the expected host are stored here; one the host does
        // not receive came from a file written for another base address and serves no request.
        // Dropped, so that the whole jar keeps the bound the store's loader is derived from.
        temoins.removeIf([&](const Temoin &t) { return !domaineCouvre(hoteAttendu, t.domaine); });
        borner(temoins, temoinsMaxParHote, [](const Temoin &) { return true; });
    }
    return change;
}

std::optional<QString> enTeteCookie(const QList<Temoin> &temoins, const QUrl &adresse, bool https,
                                    Instant maintenant)
{
    const QString hote = adresse.host();
    // What goes on the request line: "/" for an address without a path.
    QString chemin = adresse.path(QUrl::FullyEncoded);
    if (chemin.isEmpty())
        chemin = QStringLiteral("/");

    QStringList paires;
    for (const Temoin &temoin : temoins) {
        if (temoin.vivant(maintenant) && (!temoin.securise || https) &&
            domaineCouvre(hote, temoin.domaine) && chemin.startsWith(temoin.chemin)) {
            paires.append(temoin.nom + u'=' + temoin.valeur);
        }
    }
    if (paires.isEmpty())
        return std::nullopt;
    return paires.join(u"; ");
}

} // namespace orvalune
