#include "entrepot.h"

#include "decodage.h"
#include "journal.h"
#include "json.h"
#include "modeles.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orvalune {

namespace {

#ifdef Q_OS_WIN
constexpr QChar separateur = u'\\';
#else
constexpr QChar separateur = u'/';
#endif

QString joindre(const QString &dossier, const QString &nom)
{
    return dossier + separateur + nom;
}

QStringList candidatsDonnees()
{
    QStringList bases;
    for (const char *variable : {"APPDATA", "USERPROFILE"}) {
        const QString valeur = qEnvironmentVariable(variable);
        if (!valeur.isEmpty())
            bases.append(valeur);
    }
    bases.append(QDir::toNativeSeparators(QDir::currentPath()));
    QStringList candidats;
    for (const QString &base : bases)
        candidats.append(joindre(base, QStringLiteral("ORVALUNE")));
    return candidats;
}

// The folder holds live session cookies: when the store creates it, only its user may enter.
bool creerDossier(const QString &chemin)
{
    const QFileInfo info(chemin);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink())
        return false;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
#ifdef Q_OS_UNIX
    const bool cree = QDir().mkdir(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#else
    const bool cree = QDir().mkdir(chemin);
#endif
    // Another process may have created it in the meantime.
    return cree || QFileInfo(chemin).isDir();
}

bool sonder(const QString &dossier)
{
    QFile sonde(joindre(dossier, QStringLiteral(".ecriture")));
    if (!sonde.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ecrit = sonde.write("ok", 2) == 2 && sonde.flush();
    sonde.close();
    const bool efface = sonde.remove();
    return ecrit && efface;
}

const QString nomFichier = QStringLiteral("temoins.json");

// Temporary files of an interrupted write: ours ("temoins.json." and random letters and digits)
// and QSaveFile's ("temoins.json.XXXXXX"), which earlier versions used.
bool estProvisoire(const QString &nom)
{
    // Checked by hand: a regular expression would load and compile PCRE on the way to the first
    // request for this one pattern.
    const QString prefixe = nomFichier + u'.';
    if (!nom.startsWith(prefixe))
        return false;
    const QStringView suffixe = QStringView(nom).sliced(prefixe.size());
    return suffixe.size() >= 6 && suffixe.size() <= 16 &&
           std::all_of(suffixe.begin(), suffixe.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                      (c >= u'0' && c <= u'9');
           });
}

enum class Presence { absent, illisible, lu };

// Never more than the largest file the client writes, plus one byte to tell that it is larger:
// a planted or grown file of a gigabyte costs no more than that.
Presence lireAuPlus(QFile &fichier, QByteArray &octets)
{
    octets = fichier.read(octetsMaxEntrepot + 1);
    if (fichier.error() != QFileDevice::NoError)
        return Presence::illisible;
    if (octets.size() > octetsMaxEntrepot) {
        qCInfo(journalEntrepot) << "store file ignored: larger than any the client writes";
        octets.clear();
        return Presence::illisible;
    }
    return Presence::lu;
}

#ifdef Q_OS_UNIX
// Any candidate folder may be shared with other users (the system's temporary folder, a working
// folder's "ORVALUNE"): the file is trusted only when it is a plain file of ours that nobody else
// can write, and a link is never followed. Anything else counts as missing.
Presence lireFichier(const QString &fichier, QByteArray &octets)
{
    int drapeaux = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#ifdef O_NOFOLLOW
    drapeaux |= O_NOFOLLOW;
#endif
    // O_NONBLOCK: a planted FIFO must not stall the file queue.
    const int fd = ::open(QFile::encodeName(fichier).constData(), drapeaux);
    if (fd < 0) {
        if (errno != ENOENT)
            qCInfo(journalEntrepot) << "store file not opened:" << fichier << std::strerror(errno);
        return Presence::absent;
    }
    struct stat infos = {};
    if (::fstat(fd, &infos) != 0 || !S_ISREG(infos.st_mode) || infos.st_uid != ::geteuid() ||
        (infos.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        qCInfo(journalEntrepot) << "store file ignored: not a private file of this user" << fichier;
        return Presence::absent;
    }
    QFile fichierOuvert;
    if (!fichierOuvert.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Presence::illisible;
    }
    return lireAuPlus(fichierOuvert, octets);
}

// Same checks as for the file itself: only a plain file of this user is removed (unlink removes
// a link itself, never its target, but a link is not ours to remove).
void effacerProvisoires(const QString &dossier)
{
    const QStringList noms =
        QDir(dossier).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &nom : noms) {
        if (!estProvisoire(nom))
            continue;
        const QByteArray chemin = QFile::encodeName(joindre(dossier, nom));
        struct stat infos = {};
        if (::lstat(chemin.constData(), &infos) == 0 && S_ISREG(infos.st_mode) &&
            infos.st_uid == ::geteuid() && ::unlink(chemin.constData()) == 0)
            qCInfo(journalEntrepot) << "removed the temporary file of an interrupted write" << nom;
    }
}
#else
Presence lireFichier(const QString &fichier, QByteArray &octets)
{
    QFile lu(fichier);
    if (!lu.exists())
        return Presence::absent;
    if (!lu.open(QIODevice::ReadOnly))
        return Presence::illisible;
    return lireAuPlus(lu, octets);
}

void effacerProvisoires(const QString &dossier)
{
    const QStringList noms = QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &nom : noms) {
        if (estProvisoire(nom))
            QFile::remove(joindre(dossier, nom));
    }
}
#endif

struct FichierLu
{
    bool present = false;
    ContenuEntrepot contenu;
};

FichierLu lireSansGarde(const QString &fichier)
{
    effacerProvisoires(QFileInfo(fichier).path());
    FichierLu lecture;
    QByteArray octets;
    switch (lireFichier(fichier, octets)) {
    case Presence::absent:
        return lecture;
    case Presence::illisible:
        qCInfo(journalEntrepot) << "store file unreadable:" << fichier;
        lecture.present = true;
        return lecture;
    case Presence::lu:
        break;
    }
    lecture.present = true;
    lecture.contenu = lireContenuEntrepot(octets, maintenant());
    if (lecture.contenu.issue != ContenuEntrepot::Issue::objet)
        qCInfo(journalEntrepot) << "store file is not a JSON object, its content is not used"
                                << fichier;
    return lecture;
}

#ifdef Q_OS_UNIX
// Same outcome as QSaveFile, which would follow a link planted under the file's name and write
// the cookies wherever it points: a fresh private file, synced, then renamed over the name
// (rename replaces the link itself). Its name is one that the next start removes.
void ecrireFichier(const QString &fichier, const QByteArray &octets)
{
    const QByteArray cible = QFile::encodeName(fichier);
    const QByteArray provisoire =
        cible + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    int drapeaux = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
#ifdef O_NOFOLLOW
    drapeaux |= O_NOFOLLOW;
#endif
    const int fd = ::open(provisoire.constData(), drapeaux, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        qCInfo(journalEntrepot) << "store file not saved:" << fichier << std::strerror(errno);
        return;
    }
    bool ok = true;
    for (qsizetype ecrits = 0; ok && ecrits < octets.size();) {
        const ssize_t n =
            ::write(fd, octets.constData() + ecrits, static_cast<size_t>(octets.size() - ecrits));
        if (n > 0)
            ecrits += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            ok = false;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(provisoire.constData(), cible.constData()) != 0) {
        qCInfo(journalEntrepot) << "store file not saved:" << fichier << std::strerror(errno);
        ::unlink(provisoire.constData());
    }
}
#else
void ecrireFichier(const QString &fichier, const QByteArray &octets)
{
    // QSaveFile writes beside the file and renames over it once synced: a crash leaves the old
    // file or the new one, never a mix.
    QSaveFile sortie(fichier);
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(octets) != octets.size()) {
        qCInfo(journalEntrepot) << "store file not saved:" << fichier << sortie.errorString();
        sortie.cancelWriting();
        return;
    }
    if (!sortie.commit())
        qCInfo(journalEntrepot) << "store file not saved:" << fichier << sortie.errorString();
}
#endif

// The store never fails towards its callers: whatever throws while reading (memory, above all)
// makes the file unreadable.
FichierLu lire(const QString &fichier) noexcept
{
    try {
        return lireSansGarde(fichier);
    } catch (const std::exception &) {
        qCInfo(journalEntrepot) << "store file unreadable: reading it failed" << fichier;
    } catch (...) {
        qCInfo(journalEntrepot) << "store file unreadable: reading it failed" << fichier;
    }
    FichierLu lecture;
    lecture.present = true;
    return lecture;
}

// A text of the resume record within its bound, else none.
std::optional<QString> texteReprise(std::optional<QString> lu)
{
    if (lu && lu->toUtf8().size() > octetsMaxTexteReprise)
        return std::nullopt;
    return lu;
}

std::unique_ptr<QThreadPool> fileDisque()
{
    auto file = std::make_unique<QThreadPool>();
    file->setMaxThreadCount(1);
    return file;
}

} // namespace

ContenuEntrepot lireContenuEntrepot(QByteArrayView octets, Instant instant)
{
    ContenuEntrepot contenu;
    // Larger than any file the client writes: not one of its files.
    if (octets.size() > octetsMaxEntrepot)
        return contenu;
    // The parser rejects invalid UTF-8 inside texts, and anywhere else it is not JSON anyway. A
    // NUL ends the parser's input early: the rest would be ignored, so the file is not JSON.
    // Deep nesting is refused while parsing: the readers turn some values back into text, which
    // recurses once per level.
    if (octets.contains('\0'))
        return contenu;
    const std::optional<Json> lue = analyserJson(octets, profondeurMaxEntrepot + 1);
    if (!lue)
        return contenu;
    const Json &racine = *lue;
    if (!racine.is_object()) {
        contenu.issue = ContenuEntrepot::Issue::pasObjet;
        return contenu;
    }
    contenu.issue = ContenuEntrepot::Issue::objet;
    const Json &temoins = champ(racine, "temoins");
    if (temoins.is_array()) {
        for (const Json &element : temoins) {
            if (!element.is_object())
                continue;
            if (auto temoin = Temoin::depuisJson(element); temoin && temoin->vivant(instant))
                contenu.temoins.append(std::move(*temoin));
        }
    }
    // The client talks to one server and keeps only cookies that server's host receives: a file
    // holding more was not written under these bounds.
    borner(contenu.temoins, temoinsMaxParHote, [](const Temoin &) { return true; });
    if (const Json &reprise = champ(racine, "reprise"); reprise.is_object())
        contenu.reprise = Reprise::depuisJson(reprise);
    return contenu;
}

Reprise Reprise::depuisJson(const Json &objet)
{
    const auto lire = [&objet](const char *cle) { return texteReprise(texte(champ(objet, cle))); };
    return Reprise{
        lire("type_compte"),           lire("libelle_espace"), lire("dernier_membre_id"),
        lire("dernier_membre_prenom"), lire("reference_vue"),
    };
}

JsonOrdonne Reprise::versJson() const
{
    const auto valeur = [](const std::optional<QString> &champ) -> JsonOrdonne {
        if (const auto borne = texteReprise(champ))
            return borne->toStdString();
        return nullptr;
    };
    JsonOrdonne objet = JsonOrdonne::object();
    objet["type_compte"] = valeur(typeCompte);
    objet["libelle_espace"] = valeur(libelleEspace);
    objet["dernier_membre_id"] = valeur(dernierMembreId);
    objet["dernier_membre_prenom"] = valeur(dernierMembrePrenom);
    objet["reference_vue"] = valeur(referenceVue);
    return objet;
}

QString repertoireDonnees()
{
    for (const QString &candidat : candidatsDonnees()) {
        if (creerDossier(candidat) && sonder(candidat))
            return candidat;
    }
    return QDir::toNativeSeparators(QDir::tempPath());
}

Entrepot::Entrepot()
    : Entrepot(repertoireDonnees())
{
}

Entrepot::Entrepot(const QString &dossier)
    : m_fichier(joindre(dossier, nomFichier))
    , m_disque(fileDisque())
{
}

Entrepot::~Entrepot()
{
    m_disque->waitForDone();
}

QCoro::Task<> Entrepot::charger()
{
    if (m_charge)
        co_return;
    m_charge = true;

    const std::weak_ptr<const bool> vie = m_vie;
    const quint64 vidages = m_vidages;
    std::optional<FichierLu> lecture;
    try {
        // The future is named, not a temporary of the co_await expression: GCC 12 destroys such
        // temporaries (and the lambda's captures) twice.
        QFuture<FichierLu> lue =
            QtConcurrent::run(m_disque.get(), [fichier = m_fichier] { return lire(fichier); });
        lecture = co_await lue;
    } catch (const std::exception &) {
        // The read could not even start (no thread, no memory): nothing is known of the file,
        // and what memory holds stays.
        co_return;
    }
    // The store may be gone, or emptied by a logout while the file was being read: what was read
    // then belongs to the session that ended.
    if (vie.expired() || m_vidages != vidages)
        co_return;
    if (!lecture->present)
        co_return;
    try {
        appliquer(lecture->contenu);
    } catch (const std::exception &) {
        // Out of memory while taking the content in: as for an unreadable file.
        m_temoins.clear();
        m_reprise = Reprise{};
    }
}

void Entrepot::appliquer(const ContenuEntrepot &contenu)
{
    switch (contenu.issue) {
    case ContenuEntrepot::Issue::pasObjet:
        break;
    case ContenuEntrepot::Issue::illisible:
        m_temoins.clear();
        m_reprise = Reprise{};
        break;
    case ContenuEntrepot::Issue::objet:
        m_temoins.append(contenu.temoins);
        borner(m_temoins, temoinsMaxParHote, [](const Temoin &) { return true; });
        if (contenu.reprise)
            m_reprise = *contenu.reprise;
        break;
    }
}

std::optional<QByteArray> ecrireContenuEntrepot(const QList<Temoin> &temoins,
                                                const Reprise &reprise)
{
    // Ordered: the file keeps its keys in the order of its description.
    JsonOrdonne racine = JsonOrdonne::object();
    JsonOrdonne liste = JsonOrdonne::array();
    for (const Temoin &temoin : temoins)
        liste.push_back(temoin.versJson());
    racine["temoins"] = std::move(liste);
    racine["reprise"] = reprise.versJson();
    try {
        return QByteArray::fromStdString(racine.dump());
    } catch (const JsonOrdonne::exception &) {
        return std::nullopt;
    }
}

QCoro::Task<> Entrepot::enregistrer()
{
    std::optional<QByteArray> contenu = ecrireContenuEntrepot(m_temoins, m_reprise);
    if (!contenu)
        co_return;
    QByteArray octets = std::move(*contenu);
    // Only values go to the file queue, never `this`: the store may be destroyed before the
    // write is done.
    QFuture<void> ecrite =
        QtConcurrent::run(m_disque.get(), [fichier = m_fichier, octets = std::move(octets)] {
            ecrireFichier(fichier, octets);
        });
    co_await ecrite;
}

QCoro::Task<> Entrepot::memoriser(std::function<void(Reprise &)> changer)
{
    changer(m_reprise);
    return enregistrer();
}

QCoro::Task<> Entrepot::vider()
{
    m_temoins.clear();
    m_reprise = Reprise{};
    ++m_vidages;
    // Queued behind the writes already started, so none of them can bring the file back.
    QFuture<void> effacee =
        QtConcurrent::run(m_disque.get(), [fichier = m_fichier] { QFile::remove(fichier); });
    co_await effacee;
}

void Entrepot::ranger(const QUrl &adresse, const QList<QByteArray> &valeurs,
                      const QString &hoteAttendu)
{
    if (rangerTemoins(m_temoins, adresse, valeurs, hoteAttendu, maintenant()))
        enregistrer();
}

std::optional<QString> Entrepot::enTeteCookie(const QUrl &adresse, bool https) const
{
    return orvalune::enTeteCookie(m_temoins, adresse, https, maintenant());
}

} // namespace orvalune
