#pragma once

// Files that hold secrets (live session cookies) in a folder that other users may share: made
// private to their user, read only when they still are, replaced atomically, never through a
// link planted under their name. POSIX checks ownership and modes; elsewhere the per-user data
// folder is private already and Qt's own file classes do.

#include <QByteArray>
#include <QString>

namespace orvalune {

// `nom` inside `dossier`, with the platform's own separator.
[[nodiscard]] QString joindre(const QString &dossier, const QString &nom);

// Makes `chemin` (and the folders above it) unless it is a folder already; only its user may
// enter the folder it makes. False when something else has the name.
[[nodiscard]] bool creerDossierPrive(const QString &chemin);

enum class Presence { absent, illisible, lu };

// Reads `fichier` into `octets`, never more than `maximum` bytes: a larger file is unreadable.
// On POSIX a file that is not a plain file of this user, or that others can write, or a link,
// counts as absent.
[[nodiscard]] Presence lireFichierPrive(const QString &fichier, qsizetype maximum,
                                        QByteArray &octets);

// Replaces `fichier` by `octets`: a fresh file that only its user may read, synced, then renamed
// over the name, so that a crash leaves the old content or the new, never a mix. A failure is
// logged, never reported.
void ecrireFichierPrive(const QString &fichier, const QByteArray &octets);

// Removes the temporary files that interrupted writes of `fichier` left beside it (on POSIX,
// only plain files of this user).
void effacerProvisoires(const QString &fichier);

} // namespace orvalune
