#include "fichier_prive.h"

#include "journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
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

// Temporary files of an interrupted write of `fichier`: ours (its name, a dot and random letters
// and digits) and QSaveFile's (its name and ".XXXXXX"), which earlier versions used.
bool estProvisoire(const QString &nomFichier, const QString &nom)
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

// Never more than `maximum`, plus one byte to tell that it is larger: a planted or grown file of
// a gigabyte costs no more than that.
Presence lireAuPlus(QFile &fichier, qsizetype maximum, QByteArray &octets)
{
    octets = fichier.read(maximum + 1);
    if (fichier.error() != QFileDevice::NoError)
        return Presence::illisible;
    if (octets.size() > maximum) {
        qCInfo(journalEntrepot) << "store file ignored: larger than any the client writes";
        octets.clear();
        return Presence::illisible;
    }
    return Presence::lu;
}

} // namespace

QString joindre(const QString &dossier, const QString &nom)
{
    return dossier + separateur + nom;
}

// The folder holds live session cookies: when it is made here, only its user may enter.
bool creerDossierPrive(const QString &chemin)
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

#ifdef Q_OS_UNIX
// Any folder may be shared with other users (the system's temporary folder, a working folder's
// "ORVALUNE"): the file is trusted only when it is a plain file of ours that nobody else can
// write, and a link is never followed. Anything else counts as missing.
Presence lireFichierPrive(const QString &fichier, qsizetype maximum, QByteArray &octets)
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
    return lireAuPlus(fichierOuvert, maximum, octets);
}

// Same checks as for the file itself: only a plain file of this user is removed (unlink removes
// a link itself, never its target, but a link is not ours to remove).
void effacerProvisoires(const QString &fichier)
{
    const QFileInfo info(fichier);
    const QString dossier = info.path();
    const QStringList noms =
        QDir(dossier).entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &nom : noms) {
        if (!estProvisoire(info.fileName(), nom))
            continue;
        const QByteArray chemin = QFile::encodeName(joindre(dossier, nom));
        struct stat infos = {};
        if (::lstat(chemin.constData(), &infos) == 0 && S_ISREG(infos.st_mode) &&
            infos.st_uid == ::geteuid() && ::unlink(chemin.constData()) == 0)
            qCInfo(journalEntrepot) << "removed the temporary file of an interrupted write" << nom;
    }
}

// Same outcome as QSaveFile, which would follow a link planted under the file's name and write
// the cookies wherever it points: a fresh private file, synced, then renamed over the name
// (rename replaces the link itself). Its name is one that effacerProvisoires removes.
void ecrireFichierPrive(const QString &fichier, const QByteArray &octets)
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
Presence lireFichierPrive(const QString &fichier, qsizetype maximum, QByteArray &octets)
{
    QFile lu(fichier);
    if (!lu.exists())
        return Presence::absent;
    if (!lu.open(QIODevice::ReadOnly))
        return Presence::illisible;
    return lireAuPlus(lu, maximum, octets);
}

void effacerProvisoires(const QString &fichier)
{
    const QFileInfo info(fichier);
    const QString dossier = info.path();
    const QStringList noms = QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &nom : noms) {
        if (estProvisoire(info.fileName(), nom))
            QFile::remove(joindre(dossier, nom));
    }
}

void ecrireFichierPrive(const QString &fichier, const QByteArray &octets)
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

} // namespace orvalune
