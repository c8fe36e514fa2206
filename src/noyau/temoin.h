#pragma once

// The client's own cookie jar: cookies kept only with an expiry, matched by exact domain
// suffix, path prefix and the secure flag. Qt's cookie handling is never used.

#include "iso8601.h"
#include "json.h"

#include <QList>
#include <QString>
#include <QUrl>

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

    // From a cookie object of the store file; none without a name, a value or a parsable expiry.
    [[nodiscard]] static std::optional<Temoin> depuisJson(const Json &objet);
    [[nodiscard]] Json versJson() const;

    bool operator==(const Temoin &) const = default;
};

// Applies the "set-cookie" values of one answer, in order, to `temoins`. Gives true when the
// list changed (the caller then saves it). `adresse` is the request address before redirects.
bool rangerTemoins(QList<Temoin> &temoins, const QUrl &adresse, const QList<QByteArray> &valeurs,
                   const QString &hoteAttendu, Instant maintenant);

// The "cookie" header value for a request, or none when no cookie is to be sent.
[[nodiscard]] std::optional<QString> enTeteCookie(const QList<Temoin> &temoins, const QUrl &adresse,
                                                  bool https, Instant maintenant);

} // namespace orvalune
