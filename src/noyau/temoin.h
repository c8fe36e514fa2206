#pragma once

// The client's own cookie jar: cookies kept only with an expiry, matched by exact domain
// suffix, path prefix and the secure flag. Qt's cookie handling is never used.

#include "iso8601.h"
#include "json_fwd.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvalune {

struct Temoin
{
    QString nom;
    QString valeur;
    Instant expireLe;
    QString domaine;
    QString chemin = QStringLiteral("/");
    bool securise = false;

    [[nodiscard]] bool vivant() const;
    [[nodiscard]] bool vivant(Instant maintenant) const;

    // From a cookie object of the store file; none without a name, a value or a parsable expiry,
    // and none for what the jar would not have stored (see admissible).
    [[nodiscard]] static std::optional<Temoin> depuisJson(const Json &objet);
    [[nodiscard]] JsonOrdonne versJson() const;

    bool operator==(const Temoin &) const = default;
};

// The jar's bounds, those browsers keep (at least the minimums of RFC 6265): a cookie whose name
// and value together exceed `octetsMaxParTemoin` UTF-8 bytes is ignored whole, and a host receives
// at most `temoinsMaxParHote` cookies, so the store file and the "cookie" header stay small.
inline constexpr qsizetype octetsMaxParTemoin = 4096;
inline constexpr qsizetype temoinsMaxParHote = 50;
// A Domain or Path attribute longer than this many bytes is ignored, as RFC 6265bis does (the
// cookie is then kept as if the attribute were absent).
inline constexpr qsizetype octetsMaxAttribut = 1024;

// A "set-cookie" value holding a control character other than HTAB (CR, LF, NUL, DEL…) is
// ignored whole, as RFC 6265bis does, and so is one that is not valid UTF-8: neither can reach
// the "cookie" header, where a CR or LF would end the field.
[[nodiscard]] bool valeurSetCookieAdmise(QByteArrayView valeur);

// What the jar can hold: name and value within octetsMaxParTemoin, domain and path within
// octetsMaxAttribut, no control character but HTAB in any of them. The store loader skips any
// other entry, so a file holds only what the client could have written.
[[nodiscard]] bool admissible(const Temoin &temoin);

// Name and value in UTF-8 bytes, as the bound above counts them.
[[nodiscard]] qsizetype octetsDe(const Temoin &temoin);

// Evicts cookies until at most `maximum` of those `concerne` accepts remain: the ones that expire
// first go first and, among equal expiries, the one nearer the front of the list (the list keeps
// the order in which cookies were first stored; a replaced cookie keeps its place). The others
// keep their order. Gives true when one was evicted.
bool borner(QList<Temoin> &temoins, qsizetype maximum,
            const std::function<bool(const Temoin &)> &concerne);

// Applies the "set-cookie" values of one answer, in order, to `temoins`, then keeps only the
// cookies `hoteAttendu` receives, within the jar's bound. Gives true when the list changed (the
// caller then saves it). `adresse` is the request address before redirects.
bool rangerTemoins(QList<Temoin> &temoins, const QUrl &adresse, const QList<QByteArray> &valeurs,
                   const QString &hoteAttendu, Instant maintenant);

// The "cookie" header value for a request, or none when no cookie is to be sent.
[[nodiscard]] std::optional<QString> enTeteCookie(const QList<Temoin> &temoins, const QUrl &adresse,
                                                  bool https, Instant maintenant);

} // namespace orvalune
