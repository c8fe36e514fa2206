#pragma once

// The client's only persistent state: the cookie jar and the resume record, in "temoins.json"
// in a per-user data folder. The store never reports a failure to its callers.

#include "json_fwd.h"
#include "temoin.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace orvalune {

struct Reprise
{
    std::optional<QString> typeCompte;
    std::optional<QString> libelleEspace;
    std::optional<QString> dernierMembreId;
    std::optional<QString> dernierMembrePrenom;
    std::optional<QString> referenceVue;

    // A text over octetsMaxTexteReprise reads and writes as none.
    [[nodiscard]] static Reprise depuisJson(const Json &objet);
    [[nodiscard]] JsonOrdonne versJson() const;
    bool operator==(const Reprise &) const = default;
};

// Each text of the resume record is kept up to this many UTF-8 bytes: a type, a label, an id, a
// first name and a reference are far shorter.
inline constexpr qsizetype octetsMaxTexteReprise = 4096;

// The largest file the client writes, from the bounds of what it stores: the jar at its bounds
// (cookie texts hold no control character, so escaping at most doubles them: a quote or a
// backslash) and the resume record's five texts at theirs (a control character escapes to six
// bytes), with every key and punctuation. The loader reads no more than this; a larger file was
// not written by the client and is unreadable.
inline constexpr qsizetype octetsMaxEntrepot =
    temoinsMaxParHote * (2 * (octetsMaxParTemoin + 2 * octetsMaxAttribut) + 256) +
    5 * 6 * octetsMaxTexteReprise + 1024;

// What a store file holds, read leniently: cookies without a name, a value or a readable expiry,
// expired ones and those over the jar's bounds are skipped.
struct ContenuEntrepot
{
    // illisible: not JSON (or nested deeper than `profondeurMaxEntrepot`); pasObjet: JSON, but
    // not an object.
    enum class Issue { illisible, pasObjet, objet };
    Issue issue = Issue::illisible;
    QList<Temoin> temoins;
    std::optional<Reprise> reprise;
};

// The store file never nests more than three levels; a deeper one is unreadable.
inline constexpr int profondeurMaxEntrepot = 64;

// The content of a store file read at `instant` (expired cookies dropped). Linear in the size
// of the text. May throw std::bad_alloc; Entrepot::charger catches it.
[[nodiscard]] ContenuEntrepot lireContenuEntrepot(QByteArrayView octets, Instant instant);

// The store file's text for these cookies and this resume record; none when it cannot be
// written as JSON.
[[nodiscard]] std::optional<QByteArray> ecrireContenuEntrepot(const QList<Temoin> &temoins,
                                                              const Reprise &reprise);

// The data folder: the first candidate ("APPDATA", then "USERPROFILE", then the working folder,
// each followed by "ORVALUNE") that can be created and written, else the temporary folder.
[[nodiscard]] QString repertoireDonnees();

class Entrepot
{
public:
    // Chooses the data folder at once (repertoireDonnees); does not read the file.
    Entrepot();
    // Uses `dossier` as the data folder as it is (tests).
    explicit Entrepot(const QString &dossier);
    // Waits for the writes still queued, so that the last state reaches the disk.
    ~Entrepot();
    Entrepot(const Entrepot &) = delete;
    Entrepot &operator=(const Entrepot &) = delete;

    [[nodiscard]] const QString &fichier() const { return m_fichier; }
    [[nodiscard]] const QList<Temoin> &temoins() const { return m_temoins; }
    [[nodiscard]] Reprise &reprise() { return m_reprise; }
    [[nodiscard]] const Reprise &reprise() const { return m_reprise; }

    // Loads the file at most once in the store's life. Never throws: a failure of any kind, an
    // allocation included, counts as an unreadable file. A file larger than octetsMaxEntrepot is
    // not read and counts as unreadable. On POSIX a file that is not a plain file
    // of this user, or that others can write, counts as missing, in any folder. Temporary files
    // left by an interrupted write are removed first.
    QCoro::Task<> charger();
    // Snapshots the whole store now and writes it off the UI thread; writes run one after another
    // and each replaces the file atomically.
    QCoro::Task<> enregistrer();
    // Changes the resume record with `changer`, then saves the store as `enregistrer` does.
    QCoro::Task<> memoriser(std::function<void(Reprise &)> changer);
    // Forgets every cookie and the resume record at once, then deletes the file.
    QCoro::Task<> vider();

    // The jar's two operations (see temoin.h); `ranger` starts a save without waiting when the
    // list changed.
    void ranger(const QUrl &adresse, const QList<QByteArray> &valeurs, const QString &hoteAttendu);
    [[nodiscard]] std::optional<QString> enTeteCookie(const QUrl &adresse, bool https) const;

private:
    void appliquer(const ContenuEntrepot &contenu);

    QString m_fichier;
    QList<Temoin> m_temoins;
    Reprise m_reprise;
    bool m_charge = false;
    // Counts the calls to vider, so that a read finishing after one is dropped.
    quint64 m_vidages = 0;
    // Expires with the store: a coroutine resumed after the store's end must not touch it.
    std::shared_ptr<const bool> m_vie = std::make_shared<const bool>(true);
    // One thread: file operations run in the order they were started.
    std::unique_ptr<QThreadPool> m_disque;
};

} // namespace orvalune
