// The local store: choice of the data folder, loading, the file's exact form, private
// permissions, the ordering of writes and deletes, planted files in the shared temporary folder,
// and a write killed halfway.

#include "entrepot.h"
#include "json.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace orvalune;
using namespace std::chrono;

namespace {

const QString hote = QStringLiteral("orvalune.example");
const QUrl adresse(QStringLiteral("https://orvalune.example/api/acces/espace"));
// Marks a variable to unset in candidats and a file to remove in charger. An empty text could not
// serve, since an empty variable and an empty file are cases of their own.
const QString absent = QStringLiteral("<absent>");

// Returns an empty array when the file cannot be opened, so an absent file and an empty one look
// alike here. Tests for which the difference matters ask QFileInfo::exists instead.
QByteArray lireFichier(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return fichier.readAll();
}

// Replaces the whole content in place, so an existing file keeps its permissions. A failed check
// leaves only this helper: the test is marked as failed, but its next statements still run.
void ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(fichier.write(octets), octets.size());
}

// Runs an event loop until the task ends. A QCoro task starts as soon as its function is called,
// so a test can keep the task in a variable, act while the work is under way, and hand it over
// here afterwards.
void attendre(QCoro::Task<> tache)
{
    QCoro::waitFor(std::move(tache));
}

// One line per cookie, for readable failures.
QString decrire(const QList<Temoin> &temoins)
{
    QStringList lignes;
    for (const Temoin &t : temoins)
        lignes.append(QString::fromStdString(t.versJson().dump()));
    return lignes.join(u'\n');
}

QString decrire(const Reprise &reprise)
{
    return QString::fromStdString(reprise.versJson().dump());
}

// The expiry is dereferenced unchecked, so `expire` must be a date that lireIso8601 reads.
Temoin temoin(const char *nom, const char *valeur, const char *expire, const char *domaine,
              const char *chemin, bool securise)
{
    return Temoin{QString::fromUtf8(nom),
                  QString::fromUtf8(valeur),
                  *lireIso8601(QString::fromLatin1(expire)),
                  QString::fromUtf8(domaine),
                  QString::fromUtf8(chemin),
                  securise};
}

#ifdef Q_OS_UNIX
// Uses lstat, so a symbolic link reports its own mode and not that of its target. The mask drops
// the file type and keeps the permission bits, as in 0600. A path that cannot be examined gives 0,
// which matches none of the modes the tests expect.
mode_t droits(const QString &chemin)
{
    struct stat etat = {};
    if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return 0;
    return etat.st_mode & 07777;
}
#endif

// Tells whether a `.ecriture` entry is left in the folder: choosing the data folder must leave
// nothing of that name behind.
bool restesDeSonde(const QString &dossier)
{
    return QFileInfo::exists(dossier + QStringLiteral("/.ecriture"));
}

// The child mode of this executable: writes large stores without end until it is killed. Every
// state carries its number in every cookie's value, in "reference_vue" and in "libelle_espace",
// each near its bound, so a file mixing two states, or cut short, shows.
constexpr int temoinsParEtat = 40;
// The jar counts name and value together, up to 4096 bytes. In state 12 the cookie c39 takes 3
// bytes for its name, 3 for "12-" and 4000 of filling, 4006 in all, so it is kept and still makes
// the file large.
constexpr int longueurValeur = 4000;
// The 16 characters left free hold the state number and its hyphen: an int has at most 10 digits,
// so 11 are enough. A longer text would pass the bound on resume texts and be dropped on loading.
constexpr int longueurLibelle = octetsMaxTexteReprise - 16;

// Does not return: the parent test ends the process. Each turn fills the store with one numbered
// state, waits for its save and reports it on the standard output, where the parent counts the
// lines.
int ecrireSansFin(const QString &dossier)
{
    Entrepot entrepot(dossier);
    const QByteArray remplissage(longueurValeur, 'x');
    const QString libelle(longueurLibelle, u'y');
    for (int etat = 1;; ++etat) {
        QList<QByteArray> valeurs;
        for (int i = 0; i < temoinsParEtat; ++i) {
            // The 40 names are the same in every state, so new values replace the old ones and the
            // jar stays at 40 cookies. With the number in the names, cookies of several states
            // would pile up and the parent's check would fail.
            valeurs.append("c" + QByteArray::number(i) + '=' + QByteArray::number(etat) + '-' +
                           remplissage + "; Max-Age=3600");
        }
        // The resume texts are set before ranger is called, because ranger starts a save of its
        // own when the list changes, and a save freezes the state at its start. Set afterwards,
        // they would let that save join the new cookies to the old texts, and the parent would
        // take the file for a torn one.
        entrepot.reprise().referenceVue = QString::number(etat);
        entrepot.reprise().libelleEspace = QString::number(etat) + u'-' + libelle;
        entrepot.ranger(adresse, valeurs, hote);
        QCoro::waitFor(entrepot.enregistrer());
        // Each save told as it ends, so that the test kills the writer while the next one is
        // under way.
        std::fputs("enregistre\n", stdout);
        // Output to a pipe is buffered in blocks, so without the flush the parent would wait for
        // lines that stay in this process.
        std::fflush(stdout);
    }
}

} // namespace

// QtTest calls init before each test function and cleanup after it, and does so for each row of a
// table as well. A row therefore starts with an empty folder of its own and with the environment
// and working folder that the process had at first.
class TstEntrepot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void candidats_data();
    void candidats();
    void candidatSansDroitDEcriturePasse();
    void repliSurLeDossierTemporaire();

    void charger_data();
    void charger();
    void plusGrandEntrepotRelu();
    void temoinsDUnAutreHotePuisLesPlusGrands();
    void fichierEnormeNonLu();
    void chargerUneSeuleFois();
    void viderPendantLaLectureLaRendCaduque();

    void formatExactDuFichier();
    void fichierEtDossierPrives();
    void chaqueEcritureFigeLEtatAuDepart();
    void rangerEnregistreSeulementQuandLaListeChange();
    void jarBorneSurLeDisque();
    void viderEffaceMemoireEtFichier();
    void viderPasseApresLesEcrituresEnFile();
    void coroutinesSurviventALEntrepot();

    void fichierPlante_data();
    void fichierPlante();
    void ecritureNeSuitPasUnLienPlante_data();
    void ecritureNeSuitPasUnLienPlante();
    void provisoiresEffacesAuDemarrage();
    void ecritureInterrompueJamaisDechiree_data();
    void ecritureInterrompueJamaisDechiree();

private:
    // Held by pointer so that cleanup can delete the folder between two rows and init can make
    // another.
    std::unique_ptr<QTemporaryDir> m_racine;
    QString m_ancienDossierCourant;
    // An empty optional stands for a variable that was not set, which differs from one set to an
    // empty text; cleanup needs the difference to put back the exact state.
    QHash<QByteArray, std::optional<QByteArray>> m_ancienEnvironnement;
};

void TstEntrepot::init()
{
    m_racine = std::make_unique<QTemporaryDir>();
    QVERIFY(m_racine->isValid());
    m_ancienDossierCourant = QDir::currentPath();
    // These are the variables the tests change in this process. A test that changes another one
    // must add it here, or its value leaks into the tests that follow.
    for (const QByteArray variable : {"APPDATA", "USERPROFILE", "TMPDIR"}) {
        m_ancienEnvironnement[variable] = qEnvironmentVariableIsSet(variable.constData())
                                              ? std::optional(qgetenv(variable.constData()))
                                              : std::nullopt;
    }
}

void TstEntrepot::cleanup()
{
    // Comes before the folder is removed, because several tests make a subfolder of it the working
    // folder. Otherwise the process would stay in a deleted folder, and the next init would record
    // that as the place to return to.
    QDir::setCurrent(m_ancienDossierCourant);
    for (auto it = m_ancienEnvironnement.cbegin(); it != m_ancienEnvironnement.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
    // Lets QTemporaryDir remove folders a test made read-only.
    QDirIterator dossiers(m_racine->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDirIterator::Subdirectories);
    while (dossiers.hasNext()) {
        const QString dossier = dossiers.next();
        // Adds the owner's rights to those already there. Without write and search rights on a
        // folder, its entries could not be deleted, and the temporary folder would stay on the
        // disk.
        QFile::setPermissions(dossier, QFile::permissions(dossier) | QFile::ReadOwner |
                                           QFile::WriteOwner | QFile::ExeOwner);
    }
    // Deletes the folder and its content now, while it can be written again.
    m_racine.reset();
}

// The order expected is APPDATA, then USERPROFILE, then the working folder, with ORVALUNE added to
// the one chosen. A candidate is passed over when it is unset, empty, or cannot hold that folder.
void TstEntrepot::candidats_data()
{
    // Paths below the test's own folder; "<absent>" unsets the variable; "fichier" names a
    // regular file, where no folder can be made.
    QTest::addColumn<QString>("appdata");
    QTest::addColumn<QString>("userprofile");
    QTest::addColumn<QString>("attendu");

    const auto ligne = [](const char *nom, const char *appdata, const char *userprofile,
                          const char *attendu) {
        QTest::addRow("%s", nom) << QString::fromUtf8(appdata) << QString::fromUtf8(userprofile)
                                 << QString::fromUtf8(attendu);
    };
    ligne("APPDATA d'abord", "appdata", "profil", "appdata/ORVALUNE");
    ligne("APPDATA seul", "appdata", "<absent>", "appdata/ORVALUNE");
    ligne("APPDATA vide", "", "profil", "profil/ORVALUNE");
    ligne("APPDATA absent", "<absent>", "profil", "profil/ORVALUNE");
    ligne("ni l'un ni l'autre", "<absent>", "<absent>", "courant/ORVALUNE");
    ligne("les deux vides", "", "", "courant/ORVALUNE");
    // None of the three folders exists beforehand, so the whole path has to be made and not just
    // its last part.
    ligne("parents manquants crees", "a/b/c", "<absent>", "a/b/c/ORVALUNE");
    // candidats makes "fichier" a regular file, so neither it nor a path below it can hold a
    // folder. This gives an unusable candidate without permissions, which works for root too.
    ligne("APPDATA inutilisable", "fichier", "profil", "profil/ORVALUNE");
    ligne("APPDATA sous un fichier", "fichier/sous", "profil", "profil/ORVALUNE");
    ligne("les deux inutilisables", "fichier", "fichier", "courant/ORVALUNE");
    // Here the parent is an ordinary folder, but the name ORVALUNE in it is taken by a file.
    // Checking the parent alone would choose it wrongly.
    ligne("ORVALUNE est un fichier", "appdata-occupe", "profil", "profil/ORVALUNE");
}

void TstEntrepot::candidats()
{
    QFETCH(QString, appdata);
    QFETCH(QString, userprofile);
    QFETCH(QString, attendu);

    const QString racine = m_racine->path();
    ecrireFichier(racine + QStringLiteral("/fichier"), "pas un dossier");
    QVERIFY(QDir(racine).mkpath(QStringLiteral("appdata-occupe")));
    ecrireFichier(racine + QStringLiteral("/appdata-occupe/ORVALUNE"), "pas un dossier");
    QVERIFY(QDir(racine).mkpath(QStringLiteral("courant")));
    QVERIFY(QDir::setCurrent(racine + QStringLiteral("/courant")));
    // An empty value is passed on as it is. Prefixed like the others it would become the test
    // folder followed by a slash, a perfectly usable candidate, and the rows on empty variables
    // would test nothing. Any other value is placed below the test folder: "a/b/c" becomes
    // `racine`/a/b/c.
    const auto poser = [&](const char *variable, const QString &valeur) {
        if (valeur == absent)
            qunsetenv(variable);
        else
            qputenv(variable,
                    QFile::encodeName(valeur.isEmpty() ? valeur : racine + u'/' + valeur));
    };
    poser("APPDATA", appdata);
    poser("USERPROFILE", userprofile);

    // The working folder as the process reports it (it may differ from `racine` by symbolic
    // links).
    const QString base = attendu.startsWith(u"courant/") ? QDir::currentPath() + attendu.sliced(7)
                                                         : racine + u'/' + attendu;
    // For a row expecting "courant/ORVALUNE", sliced(7) removes the seven letters of "courant" and
    // keeps the slash, so `base` is the reported working folder followed by /ORVALUNE.
    QCOMPARE(repertoireDonnees(), base);
    QVERIFY(QFileInfo(base).isDir());
    QVERIFY(!restesDeSonde(base));
#ifdef Q_OS_UNIX
    QCOMPARE(droits(base), mode_t(0700));
#endif
    // Built without a folder, the store makes the same choice again, now that the folder exists.
    // Building it must write no file: one appears with the first save.
    const Entrepot entrepot;
    QCOMPARE(entrepot.fichier(), base + QStringLiteral("/temoins.json"));
    QVERIFY(!QFileInfo::exists(entrepot.fichier()));
    QVERIFY(entrepot.temoins().isEmpty());
    QCOMPARE(entrepot.reprise(), Reprise{});
}

void TstEntrepot::candidatSansDroitDEcriturePasse()
{
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        QSKIP("root writes through any permission; the regular-file rows of candidats cover "
              "this path");
    const QString racine = m_racine->path();
    QVERIFY(QDir(racine).mkpath(QStringLiteral("appdata/ORVALUNE")));
    // The folder exists and can be read and entered, but not written. Finding it there is
    // therefore not enough: the choice must move on to USERPROFILE, whose folder does not exist
    // yet and is created.
    QVERIFY(QFile::setPermissions(racine + QStringLiteral("/appdata/ORVALUNE"),
                                  QFile::ReadOwner | QFile::ExeOwner));
    qputenv("APPDATA", QFile::encodeName(racine + QStringLiteral("/appdata")));
    qputenv("USERPROFILE", QFile::encodeName(racine + QStringLiteral("/profil")));
    QCOMPARE(repertoireDonnees(), racine + QStringLiteral("/profil/ORVALUNE"));
    QVERIFY(!restesDeSonde(racine + QStringLiteral("/profil/ORVALUNE")));
#else
    QSKIP("POSIX permissions");
#endif
}

// Makes all three candidates fail: both variables name a regular file, and ORVALUNE in the working
// folder is a file as well. What remains is the temporary folder itself, with no ORVALUNE below
// it.
void TstEntrepot::repliSurLeDossierTemporaire()
{
    const QString racine = m_racine->path();
    ecrireFichier(racine + QStringLiteral("/fichier"), "pas un dossier");
    QVERIFY(QDir(racine).mkpath(QStringLiteral("courant")));
    ecrireFichier(racine + QStringLiteral("/courant/ORVALUNE"), "pas un dossier");
    QVERIFY(QDir(racine).mkpath(QStringLiteral("tmp")));
    QVERIFY(QDir::setCurrent(racine + QStringLiteral("/courant")));
    qputenv("APPDATA", QFile::encodeName(racine + QStringLiteral("/fichier")));
    qputenv("USERPROFILE", QFile::encodeName(racine + QStringLiteral("/fichier")));
    qputenv("TMPDIR", QFile::encodeName(racine + QStringLiteral("/tmp")));

    QCOMPARE(repertoireDonnees(), QDir::tempPath());
    // Confirms that TMPDIR was followed, so that the save below goes into the test's folder and
    // not into the system's shared one.
    QCOMPARE(QDir::tempPath(), racine + QStringLiteral("/tmp"));
    Entrepot entrepot;
    QCOMPARE(entrepot.fichier(), racine + QStringLiteral("/tmp/temoins.json"));
    QVERIFY(!restesDeSonde(racine + QStringLiteral("/tmp")));

    // It still works there.
    entrepot.reprise().typeCompte = QStringLiteral("familial");
    attendre(entrepot.enregistrer());
    // A second store has nothing in memory, so the text it returns can only come from the file.
    Entrepot relu(racine + QStringLiteral("/tmp"));
    attendre(relu.charger());
    QCOMPARE(relu.reprise().typeCompte, std::optional(QStringLiteral("familial")));
}

// Three outcomes are told apart. An absent file, or valid JSON without usable parts, leaves the
// store as it was; a file that cannot be decoded empties it; and a usable list is added to what
// the store holds, while a usable resume record replaces the one in memory.
void TstEntrepot::charger_data()
{
    // Before each load the store holds the cookie "deja" and a resume record with type_compte
    // "avant"; `contenu` is the file ("<absent>": no file).
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QList<Temoin>>("temoins");
    QTest::addColumn<Reprise>("reprise");

    // Must equal what charger stores through ranger from "deja=1" and an expiry alone. With no
    // attributes given, the domain is the host, the path is "/" and not the folder of the
    // request's address, and the secure flag is off.
    const Temoin deja = temoin("deja", "1", "2099-01-01T00:00:00Z", "orvalune.example", "/", false);
    Reprise avant;
    avant.typeCompte = QStringLiteral("avant");
    const QList<Temoin> rien;

    QTest::addRow("fichier absent") << absent.toUtf8() << QList{deja} << avant;
    QTest::addRow("fichier vide") << QByteArray() << rien << Reprise{};
    QTest::addRow("JSON tronque") << QByteArray(R"({"temoins":[)") << rien << Reprise{};
    QTest::addRow("pas du JSON") << QByteArray("temoins") << rien << Reprise{};
    // The byte 0xff occurs nowhere in valid UTF-8. One such byte in a resume text makes the whole
    // file unreadable, so the cookies in memory go too.
    QTest::addRow("UTF-8 invalide")
        << QByteArray("{\"temoins\":[],\"reprise\":{\"type_compte\":\"\xff\"}}") << rien
        << Reprise{};
    QTest::addRow("liste au sommet") << QByteArray(R"([{"nom":"a"}])") << QList{deja} << avant;
    QTest::addRow("texte au sommet") << QByteArray(R"("x")") << QList{deja} << avant;
    QTest::addRow("objet vide") << QByteArray("{}") << QList{deja} << avant;
    // The two keys are read independently: a "temoins" of the wrong kind does not stop "reprise"
    // from being read, and the next row shows the reverse case.
    QTest::addRow("temoins pas une liste, reprise lue")
        << QByteArray(R"({"temoins":{"nom":"a"},"reprise":{"type_compte":"ecole"}})") << QList{deja}
        << [] {
               Reprise r;
               r.typeCompte = QStringLiteral("ecole");
               return r;
           }();
    QTest::addRow("reprise pas un objet gardee")
        << QByteArray(R"({"temoins":[],"reprise":"familial"})") << QList{deja} << avant;
    // Unlike the row before, "reprise" is an object here, so it replaces the record in memory.
    // Fields that are null, empty or blank all become absent, and "avant" does not survive.
    QTest::addRow("reprise blanche: tout a rien")
        << QByteArray(
               R"({"reprise":{"type_compte":"  ","libelle_espace":"","dernier_membre_id":null,)"
               R"("dernier_membre_prenom":"\t","reference_vue":" \n"}})")
        << QList{deja} << Reprise{};
    // Texts are trimmed, numbers take their written form (42 gives "42", 1.5 gives "1.5") and the
    // unknown key is ignored.
    QTest::addRow("reprise rognee, nombres en texte")
        << QByteArray(R"({"reprise":{"type_compte":" familial ","libelle_espace":"Famille Zoé",)"
                      R"("dernier_membre_id":42,"dernier_membre_prenom":"Zoé","reference_vue":1.5,)"
                      R"("inconnue":"x"}})")
        << QList{deja}
        << Reprise{QStringLiteral("familial"), QStringLiteral("Famille Zoé"), QStringLiteral("42"),
                   QStringLiteral("Zoé"), QStringLiteral("1.5")};

    // One entry per rule, in this order: complete; expired; without "securise"; "securise"
    // false; "securise" as a text; empty value; no name; unreadable expiry; not objects;
    // neither "domaine" nor "chemin"; a number as name; blanks kept in name and value;
    // expiry with a zone and microseconds.
    const QByteArray entrees =
        R"({"temoins":[)"
        R"({"nom":"sid","valeur":"abc","expire_le":"2099-01-01T00:00:00.000Z","domaine":"orvalune.example","chemin":"/api","securise":false},)"
        R"({"nom":"vieux","valeur":"1","expire_le":"2000-01-01T00:00:00.000Z","domaine":"orvalune.example","chemin":"/","securise":false},)"
        R"({"nom":"sans","valeur":"1","expire_le":"2099-01-01T00:00:00.000Z","domaine":"orvalune.example","chemin":"/"},)"
        R"({"nom":"clair","valeur":"1","expire_le":"2099-01-01T00:00:00.000Z","domaine":"orvalune.example","chemin":"/","securise":false},)"
        R"({"nom":"texte","valeur":"1","expire_le":"2099-01-01T00:00:00.000Z","domaine":"orvalune.example","chemin":"/","securise":"false"},)"
        R"({"nom":"vide","valeur":"","expire_le":"2099-01-01T00:00:00.000Z","domaine":"orvalune.example","chemin":"/","securise":false},)"
        R"({"valeur":"1","expire_le":"2099-01-01T00:00:00.000Z","domaine":"orvalune.example","chemin":"/","securise":false},)"
        R"({"nom":"date","valeur":"1","expire_le":"Wed, 09 Jun 2099 10:18:14 GMT","domaine":"orvalune.example","chemin":"/","securise":false},)"
        R"(42,"sid",null,["nom"],)"
        R"({"nom":"nu","valeur":"1","expire_le":"2099-01-01T00:00:00Z","securise":false},)"
        R"({"nom":7,"valeur":8,"expire_le":"2099-01-01T00:00:00Z","securise":false},)"
        R"({"nom":" a ","valeur":" b ","expire_le":" 2099-01-01T02:00:00.000001+02:00 ","domaine":"","chemin":"","securise":true})"
        R"(],"reprise":{"type_compte":"familial","libelle_espace":null,"dernier_membre_id":"7","dernier_membre_prenom":"Zoé","reference_vue":null}})";
    // Seven entries join "deja". Only the boolean false turns the secure flag off: a flag left
    // out, or the text "false", counts as true. Dropped are the expired entry, the empty value,
    // the one without a name, the unreadable date and the four that are not objects. The last
    // expiry is trimmed and brought to UTC: 02:00:00.000001+02:00 becomes 00:00:00.000001Z.
    QTest::addRow("entrees une a une")
        << entrees
        << QList{deja,
                 temoin("sid", "abc", "2099-01-01T00:00:00Z", "orvalune.example", "/api", false),
                 temoin("sans", "1", "2099-01-01T00:00:00Z", "orvalune.example", "/", true),
                 temoin("clair", "1", "2099-01-01T00:00:00Z", "orvalune.example", "/", false),
                 temoin("texte", "1", "2099-01-01T00:00:00Z", "orvalune.example", "/", true),
                 temoin("nu", "1", "2099-01-01T00:00:00Z", "", "/", false),
                 temoin("7", "8", "2099-01-01T00:00:00Z", "", "/", false),
                 temoin(" a ", " b ", "2099-01-01T00:00:00.000001Z", "", "", true)}
        << Reprise{QStringLiteral("familial"), std::nullopt, QStringLiteral("7"),
                   QStringLiteral("Zoé"), std::nullopt};
    // The jar's bounds hold for what a file brings in too.
    const auto entree = [](const QByteArray &nom, const QByteArray &valeur, const char *expire) {
        // Joins the parts without escaping them, so a name or value that needs JSON escapes must
        // be passed already escaped.
        return "{\"nom\":\"" + nom + "\",\"valeur\":\"" + valeur + "\",\"expire_le\":\"" + expire +
               "\",\"domaine\":\"orvalune.example\",\"chemin\":\"/\",\"securise\":false}";
    };
    // The bound covers name and value together: "a" with 4095 bytes makes 4096 and is kept, "b"
    // with one byte more makes 4097 and is ignored.
    const QByteArray v4095(4095, 'v');
    QTest::addRow("temoin de plus de 4096 octets ignore")
        << "{\"temoins\":[" + entree("a", v4095, "2099-01-01T00:00:00Z") + ',' +
               entree("b", v4095 + 'v', "2099-01-01T00:00:00Z") + "]}"
        << QList{deja, temoin("a", v4095.constData(), "2099-01-01T00:00:00Z", "orvalune.example",
                              "/", false)}
        << avant;
    {
        // 60 cookies; the 10 that expire first are not kept, whatever their place, and then
        // "deja", which expires before the 50 others.
        QByteArrayList entrees;
        QList<Temoin> gardes;
        for (int i = 0; i < 60; ++i) {
            const QByteArray nom = 'c' + QByteArray::number(i);
            // The early date goes to i = 0, 6, 12 up to 54, ten cookies spread through the list,
            // so dropping simply the first or last ones would fail. With "deja" there are 61;
            // eleven leave in order of expiry and 50 remain, in the order of the file.
            const char *expire = i % 6 == 0 ? "2098-01-01T00:00:00Z" : "2099-06-01T00:00:00Z";
            entrees.append(entree(nom, "1", expire));
            if (i % 6 != 0)
                gardes.append(temoin(nom.constData(), "1", expire, "orvalune.example", "/", false));
        }
        QTest::addRow("plus de temoins que la borne")
            << "{\"temoins\":[" + entrees.join(',') + "]}" << gardes << avant;
    }
    // What the jar would not store is not loaded from a file either.
    const auto entreeAvec = [](const QByteArray &nom, const QByteArray &valeur,
                               const QByteArray &domaine, const QByteArray &chemin) {
        // The doubled backslashes in the calls below leave JSON escapes in the file, such as \r,
        // which become control characters only when decoded. The rules must therefore look at the
        // decoded text and not at the bytes of the file.
        return "{\"nom\":\"" + nom + "\",\"valeur\":\"" + valeur +
               "\",\"expire_le\":\"2099-01-01T00:00:00Z\",\"domaine\":\"" + domaine +
               "\",\"chemin\":\"" + chemin + "\",\"securise\":false}";
    };
    // One slash and 1023 letters make 1024 bytes, the longest path kept; "long" has one more and
    // is ignored, like the domain of 1025 bytes. The entry "tab" joins this longest path to a tab,
    // the one control character these rows accept in a value.
    const QByteArray c1024 = '/' + QByteArray(1023, 'p');
    QTest::addRow("entrees hors des bornes du bocal ignorees")
        << "{\"temoins\":[" + entreeAvec("cr", "a\\rb", "orvalune.example", "/") + ',' +
               entreeAvec("nul", "a\\u0000b", "orvalune.example", "/") + ',' +
               entreeAvec("del", "a\x7f", "orvalune.example", "/") + ',' +
               entreeAvec("lf", "a", "orvalune.example", "/\\n") + ',' +
               entreeAvec("long", "a", "orvalune.example", c1024 + 'p') + ',' +
               entreeAvec("loin", "a", QByteArray(1025, 'd'), "/") + ',' +
               entreeAvec("tab", "a\\tb", "orvalune.example", c1024) + "]}"
        << QList{deja,
                 Temoin{QStringLiteral("tab"), QStringLiteral("a\tb"),
                        *lireIso8601(QStringLiteral("2099-01-01T00:00:00Z")),
                        QStringLiteral("orvalune.example"), QString::fromLatin1(c1024), false}}
        << avant;
    {
        // 4096 bytes are kept and 4097 are not. The longer text is dropped as a whole rather than
        // cut, and the field becomes absent without affecting its neighbour.
        const QByteArray long4096(4096, 'l');
        QTest::addRow("texte de reprise au-dela de sa borne")
            << "{\"reprise\":{\"type_compte\":\"" + long4096 + "\",\"libelle_espace\":\"" +
                   long4096 + "l\"}}"
            << QList{deja} << Reprise{QString::fromLatin1(long4096), std::nullopt};
    }
    {
        // A file padded to the read limit is read; one byte more and it is not read at all.
        const QByteArray objet = R"({"reprise":{"type_compte":"ecole"}})";
        // Blanks after the object are valid JSON, so the two rows differ by their size alone: one
        // space past octetsMaxEntrepot turns a good file into an unreadable one.
        const QByteArray aLaBorne = objet + QByteArray(octetsMaxEntrepot - objet.size(), ' ');
        Reprise ecole;
        ecole.typeCompte = QStringLiteral("ecole");
        QTest::addRow("fichier a la borne lu") << aLaBorne << QList{deja} << ecole;
        QTest::addRow("fichier d'un octet de plus illisible")
            << aLaBorne + ' ' << rien << Reprise{};
    }
    // The readers turn a list back into text, which once recursed once per level.
    QTest::addRow("imbrication profonde illisible")
        << R"({"temoins":[],"reprise":{"type_compte":)" + QByteArray(100000, '[') +
               QByteArray(100000, ']') + "}}"
        << rien << Reprise{};
    // The length is given because the text holds a NUL: 2 bytes for "{}", 1 for the NUL and 14 for
    // the rest make 17. Without it the array would stop at "{}", a valid file that leaves the
    // store alone, and the row would test something else.
    QTest::addRow("NUL illisible") << QByteArray("{}\0{\"temoins\":[]}", 17) << rien << Reprise{};
}

// Fills a store, puts the row's content in place of its file, then loads into that same store. The
// result shows both what is read and what happens to the state already in memory.
void TstEntrepot::charger()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QList<Temoin>, temoins);
    QFETCH(Reprise, reprise);

    const QString dossier = m_racine->path();
    Entrepot entrepot(dossier);
    entrepot.reprise().typeCompte = QStringLiteral("avant");
    entrepot.ranger(adresse, {"deja=1; Expires=2099-01-01T00:00:00Z"}, hote);
    // Writes land in the order they were started, so once this save has ended, the one begun by
    // ranger has too. Without the wait, a late write could replace the row's content before it is
    // loaded.
    attendre(entrepot.enregistrer());
    QCOMPARE(entrepot.temoins().size(), 1);
    if (contenu == absent.toUtf8())
        QVERIFY(QFile::remove(entrepot.fichier()));
    else
        ecrireFichier(entrepot.fichier(), contenu);

    attendre(entrepot.charger());
    // The texts are compared first because a failure then prints both sides; the comparisons of
    // the values themselves follow.
    QCOMPARE(decrire(entrepot.temoins()), decrire(temoins));
    QCOMPARE(decrire(entrepot.reprise()), decrire(reprise));
    QVERIFY(entrepot.temoins() == temoins);
    QVERIFY(entrepot.reprise() == reprise);
    // Loading never rewrites the file, expired or unreadable entries included.
    if (contenu == absent.toUtf8())
        QVERIFY(!QFileInfo::exists(entrepot.fichier()));
    else
        QCOMPARE(lireFichier(entrepot.fichier()), contenu);
}

// The largest store the client can write: every cookie and resume text at its bound, made of
// the characters that escape to the most bytes. It stays within the loader's read limit and
// loads back whole.
void TstEntrepot::plusGrandEntrepotRelu()
{
    const QString dossier = m_racine->path();
    const Instant expiration = instantMaximal();
    const QString barres1024(octetsMaxAttribut, u'\\');
    QList<Temoin> temoins;
    for (int i = 0; i < temoinsMaxParHote; ++i) {
        const QString nom = QStringLiteral("c%1").arg(i);
        // Name and value together reach octetsMaxParTemoin exactly. A quote, like a backslash,
        // takes two bytes once escaped, so such a cookie fills nearly twice its bound in the file.
        temoins.append(Temoin{nom, QString(octetsMaxParTemoin - nom.size(), u'"'), expiration,
                              barres1024, barres1024, i % 2 == 0});
    }
    // Control characters are kept in resume texts (they come from the server) and escape to six
    // bytes each.
    const QString controles(octetsMaxTexteReprise, QChar(0x01));
    const Reprise reprise{controles, controles, controles, controles, controles};

    const auto octets = ecrireContenuEntrepot(temoins, reprise);
    QVERIFY(octets);
    // Ties the bounds together: whoever raises the number of cookies, or the size of a cookie,
    // attribute or resume text, must check that octetsMaxEntrepot still covers the sum. Beyond it
    // the client would write a file that it then refuses to read.
    QVERIFY2(octets->size() <= octetsMaxEntrepot,
             qPrintable(QStringLiteral("%1 > %2").arg(octets->size()).arg(octetsMaxEntrepot)));
    ecrireFichier(dossier + QStringLiteral("/temoins.json"), *octets);

    Entrepot entrepot(dossier);
    attendre(entrepot.charger());
    QCOMPARE(entrepot.temoins().size(), temoinsMaxParHote);
    QVERIFY(entrepot.temoins() == temoins);
    QVERIFY(entrepot.reprise() == reprise);
}

// A store written for another base address (the largest the loader reads), then the largest
// cookies the server may send: what the client writes still loads back whole.
void TstEntrepot::temoinsDUnAutreHotePuisLesPlusGrands()
{
    const QString dossier = m_racine->path();
    QList<Temoin> anciens;
    for (int i = 0; i < temoinsMaxParHote; ++i) {
        const QString nom = QStringLiteral("a%1").arg(i);
        // The old cookies have the latest expiry possible, while the new ones last an hour. If
        // expiry alone decided who leaves a full jar, the new ones would go first; the test
        // expects them to stay and the old host's to leave.
        anciens.append(Temoin{nom, QString(octetsMaxParTemoin - nom.size(), u'"'), instantMaximal(),
                              QStringLiteral("ancien.example"), QStringLiteral("/"), true});
    }
    const auto fichier = ecrireContenuEntrepot(anciens, Reprise{QStringLiteral("familial")});
    QVERIFY(fichier);
    ecrireFichier(dossier + QStringLiteral("/temoins.json"), *fichier);

    const QString hote = QStringLiteral("orvalune.example");
    QList<QByteArray> valeurs;
    QStringList attendus;
    for (int i = 0; i < temoinsMaxParHote; ++i) {
        const QByteArray nom = "c" + QByteArray::number(i);
        // The name is part of the count, so the filling shrinks as the name grows and each cookie
        // reaches the bound exactly. The attributes after the semicolon are not counted.
        valeurs.append(nom + '=' + QByteArray(octetsMaxParTemoin - nom.size(), 'v') +
                       "; Max-Age=3600; Path=/; Secure");
        attendus.append(QString::fromLatin1(nom));
    }
    {
        // The inner block destroys this store, and so ends its pending writes, before the file is
        // measured and read by another one.
        Entrepot entrepot(dossier);
        attendre(entrepot.charger());
        QCOMPARE(entrepot.temoins().size(), temoinsMaxParHote);
        entrepot.ranger(QUrl(QStringLiteral("https://orvalune.example/api/etat")), valeurs, hote);
        attendre(entrepot.enregistrer());
    }
    QVERIFY(lireFichier(dossier + QStringLiteral("/temoins.json")).size() <= octetsMaxEntrepot);
    Entrepot relu(dossier);
    attendre(relu.charger());
    QStringList noms;
    for (const Temoin &temoin : relu.temoins())
        noms.append(temoin.nom);
    // Compares names and order, so none of the old host's cookies may remain and none of the new
    // ones may be lost. The resume record, not tied to a host, must survive the change.
    QCOMPARE(noms, attendus);
    QCOMPARE(relu.reprise().typeCompte, QStringLiteral("familial"));
}

// A gigabyte file (sparse: it takes no room on disk) is refused after reading one byte past the
// limit, never read whole; the store then holds nothing, as for any unreadable file.
void TstEntrepot::fichierEnormeNonLu()
{
    const QString dossier = m_racine->path();
    Entrepot entrepot(dossier);
    entrepot.reprise().typeCompte = QStringLiteral("avant");
    {
        QFile fichier(entrepot.fichier());
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        // The file begins with a complete, valid object. A reader that stopped after the first
        // value, or cut the file at its limit and kept the start, would bring back "ecole" instead
        // of nothing.
        QVERIFY(fichier.write(R"({"reprise":{"type_compte":"ecole"}})") > 0);
        QVERIFY(fichier.resize(qint64(1) << 30));
    }
    attendre(entrepot.charger());
    QCOMPARE(entrepot.reprise().typeCompte, std::nullopt);
    QVERIFY(entrepot.temoins().isEmpty());
}

void TstEntrepot::chargerUneSeuleFois()
{
    const QString dossier = m_racine->path();
    const QString fichier = dossier + QStringLiteral("/temoins.json");
    // Puts a file with a single cookie in place; its name tells which version of the file a load
    // has seen.
    const auto fichierAvec = [&](const char *nom) {
        ecrireFichier(fichier, QByteArray(R"({"temoins":[{"nom":")") + nom +
                                   R"(","valeur":"1","expire_le":"2099-01-01T00:00:00Z"}]})");
    };
    fichierAvec("a");

    Entrepot entrepot(dossier);
    // Two loads started together read the file once.
    auto premier = entrepot.charger();
    auto second = entrepot.charger();
    // The second load is waited for first: it must end by itself, though the first one did the
    // reading and nobody has waited for that one yet. A single "a" shows that the list was not
    // added twice.
    attendre(std::move(second));
    attendre(std::move(premier));
    QCOMPARE(entrepot.temoins().size(), 1);
    QCOMPARE(entrepot.temoins().front().nom, QStringLiteral("a"));

    // The store has loaded once, so a later change to the file goes unnoticed and "a" stays.
    fichierAvec("b");
    attendre(entrepot.charger());
    QCOMPARE(entrepot.temoins().size(), 1);
    QCOMPARE(entrepot.temoins().front().nom, QStringLiteral("a"));

    // Clearing does not allow a new load: a file that appears afterwards is ignored, and what was
    // cleared cannot come back that way.
    attendre(entrepot.vider());
    fichierAvec("c");
    attendre(entrepot.charger());
    QVERIFY(entrepot.temoins().isEmpty());
}

void TstEntrepot::viderPendantLaLectureLaRendCaduque()
{
    const QString dossier = m_racine->path();
    ecrireFichier(dossier + QStringLiteral("/temoins.json"),
                  R"({"temoins":[{"nom":"a","valeur":"1","expire_le":"2099-01-01T00:00:00Z"}],)"
                  R"("reprise":{"type_compte":"familial"}})");
    Entrepot entrepot(dossier);
    // Both tasks are started before either is waited for, so the clearing happens while the read
    // is under way. If the result of the read were still applied, the cookie "a" and "familial"
    // would reappear in a store just emptied.
    auto lecture = entrepot.charger();
    auto effacement = entrepot.vider();
    attendre(std::move(lecture));
    attendre(std::move(effacement));
    QVERIFY(entrepot.temoins().isEmpty());
    QCOMPARE(entrepot.reprise(), Reprise{});
    QVERIFY(!QFileInfo::exists(entrepot.fichier()));
}

void TstEntrepot::formatExactDuFichier()
{
    const QString dossier = m_racine->path();
    {
        Entrepot vide(dossier);
        // An empty store still writes every key, with null for what is absent. The comparison is
        // byte for byte, so the order of the keys and the lack of spaces are part of the format.
        attendre(vide.enregistrer());
        QCOMPARE(lireFichier(vide.fichier()),
                 QByteArray(R"({"temoins":[],"reprise":{"type_compte":null,"libelle_espace":null,)"
                            R"("dernier_membre_id":null,"dernier_membre_prenom":null,)"
                            R"("reference_vue":null}})"));
    }

    Entrepot entrepot(dossier);
    // The first cookie keeps its microseconds and takes the host as its domain; HttpOnly leaves no
    // trace in the file. The second changes 04:04:05+01:00 into 03:04:05.000Z, keeps the leading
    // dot of its domain and takes "/" as its path.
    entrepot.ranger(adresse,
                    {"sid=abc; Expires=2099-01-02T03:04:05.123456Z; Path=/api; Secure; HttpOnly",
                     "pref=é \"x\"; Expires=2099-01-02T04:04:05+01:00; Domain=.orvalune.example"},
                    hote);
    entrepot.reprise() = Reprise{QStringLiteral("familial"), QStringLiteral("Famille Zoé"),
                                 QStringLiteral("7"), std::nullopt, QStringLiteral("r-12")};
    attendre(entrepot.enregistrer());
    QCOMPARE(
        lireFichier(entrepot.fichier()),
        QByteArray(R"({"temoins":[)"
                   R"({"nom":"sid","valeur":"abc","expire_le":"2099-01-02T03:04:05.123456Z",)"
                   R"("domaine":"orvalune.example","chemin":"/api","securise":true},)"
                   R"({"nom":"pref","valeur":"é \"x\"","expire_le":"2099-01-02T03:04:05.000Z",)"
                   R"("domaine":".orvalune.example","chemin":"/","securise":false}],)"
                   R"("reprise":{"type_compte":"familial","libelle_espace":"Famille Zoé",)"
                   R"("dernier_membre_id":"7","dernier_membre_prenom":null,)"
                   R"("reference_vue":"r-12"}})"));

    // Reading back must give equal values, microseconds and accents included, so a save followed
    // by a load loses nothing.
    Entrepot relu(dossier);
    attendre(relu.charger());
    QVERIFY(relu.temoins() == entrepot.temoins());
    QVERIFY(relu.reprise() == entrepot.reprise());
}

void TstEntrepot::fichierEtDossierPrives()
{
#ifdef Q_OS_UNIX
    const QString racine = m_racine->path();
    qputenv("APPDATA", QFile::encodeName(racine + QStringLiteral("/appdata")));
    Entrepot entrepot;
    const QString dossier = racine + QStringLiteral("/appdata/ORVALUNE");
    QCOMPARE(entrepot.fichier(), dossier + QStringLiteral("/temoins.json"));
    QCOMPARE(droits(dossier), mode_t(0700));

    // A file left readable by others (an older copy, an editor) is replaced by a private one.
    ecrireFichier(entrepot.fichier(), "{}");
    // Gives the file mode 0644. Writing into it in place would keep that mode and leave the cookie
    // readable by others, so the 0600 checked below needs a new file or a change of mode.
    QVERIFY(QFile::setPermissions(entrepot.fichier(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ReadGroup | QFile::ReadOther));
    entrepot.ranger(adresse, {"sid=secret; Max-Age=3600"}, hote);
    attendre(entrepot.enregistrer());
    QVERIFY(lireFichier(entrepot.fichier()).contains("secret"));
    QCOMPARE(droits(entrepot.fichier()), mode_t(0600));

    // An existing folder keeps the permissions its owner gave it.
    QVERIFY(QDir(racine).mkpath(QStringLiteral("profil/ORVALUNE")));
    QVERIFY(QFile::setPermissions(racine + QStringLiteral("/profil/ORVALUNE"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup));
    // With APPDATA gone, the choice falls on the folder prepared under USERPROFILE. Mode 0700 is
    // for folders the program makes itself, so 0750 must come through untouched.
    qunsetenv("APPDATA");
    qputenv("USERPROFILE", QFile::encodeName(racine + QStringLiteral("/profil")));
    QCOMPARE(repertoireDonnees(), racine + QStringLiteral("/profil/ORVALUNE"));
    QCOMPARE(droits(racine + QStringLiteral("/profil/ORVALUNE")), mode_t(0750));
#else
    QSKIP("POSIX permissions");
#endif
}

void TstEntrepot::chaqueEcritureFigeLEtatAuDepart()
{
    const QString dossier = m_racine->path();
    Entrepot entrepot(dossier);
    entrepot.reprise().typeCompte = QStringLiteral("premier");
    // The save is started but not waited for, and the state changes at once. The file must hold
    // "premier", the state at the call, so a caller may go on changing the store while a save
    // runs.
    auto premiere = entrepot.enregistrer();
    entrepot.reprise().typeCompte = QStringLiteral("pas ecrit");
    attendre(std::move(premiere));
    QVERIFY(lireFichier(entrepot.fichier()).contains(R"("type_compte":"premier")"));

    // Several writes under way at once: they land in the order started, the last state wins.
    std::vector<QCoro::Task<>> ecritures;
    // Each save takes its own copy of the state, from 0 to 19. If they could overtake one another,
    // an older state might land last and the file would not end with 19.
    for (int i = 0; i < 20; ++i) {
        entrepot.reprise().typeCompte = QString::number(i);
        ecritures.push_back(entrepot.enregistrer());
    }
    for (auto &ecriture : ecritures)
        attendre(std::move(ecriture));
    QVERIFY(lireFichier(entrepot.fichier()).contains(R"("type_compte":"19")"));
}

void TstEntrepot::rangerEnregistreSeulementQuandLaListeChange()
{
    const QString dossier = m_racine->path();
    const QString fichier = dossier + QStringLiteral("/temoins.json");
    {
        Entrepot entrepot(dossier);
        // Neither header changes the list: the first has no expiry and is not kept, and the second
        // has an empty value with no cookie to remove. No save may start, so the file must not
        // even exist.
        entrepot.ranger(adresse, {"sid=abc; Path=/", "autre=; Domain=autre.example"}, hote);
        QVERIFY(entrepot.temoins().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(fichier));

    {
        Entrepot entrepot(dossier);
        entrepot.ranger(adresse, {"sid=abc; Max-Age=3600"}, hote);
        QCOMPARE(entrepot.temoins().size(), 1);
        QCOMPARE(entrepot.enTeteCookie(adresse, true), std::optional(QStringLiteral("sid=abc")));
        // The destructor waits for the write that ranger started without waiting.
    }
    QVERIFY(lireFichier(fichier).contains(R"("nom":"sid","valeur":"abc")"));

    {
        Entrepot entrepot(dossier);
        attendre(entrepot.charger());
        // An empty value with Max-Age=0 removes the cookie. It has to be loaded first, or the list
        // would not change and nothing would be written. The file then stays with an empty list;
        // removing the file itself is the work of vider.
        entrepot.ranger(adresse, {"sid=; Max-Age=0"}, hote);
        QVERIFY(entrepot.temoins().isEmpty());
        QCOMPARE(entrepot.enTeteCookie(adresse, true), std::nullopt);
    }
    QVERIFY(lireFichier(fichier).startsWith(R"({"temoins":[],)"));
}

void TstEntrepot::jarBorneSurLeDisque()
{
    // A server that sets 97 new cookies of 1 KB in each of 20 answers.
    const QString dossier = m_racine->path();
    const QByteArray kilo(1000, 'k');
    {
        Entrepot entrepot(dossier);
        // Each answer brings more cookies than the jar holds, so it overflows 20 times. The saves
        // are not waited for here; they end in the store's destructor.
        for (int reponse = 0; reponse < 20; ++reponse) {
            QList<QByteArray> valeurs;
            for (int i = 0; i < 97; ++i) {
                valeurs.append("r" + QByteArray::number(reponse) + "c" + QByteArray::number(i) +
                               '=' + kilo + "; Max-Age=3600");
            }
            entrepot.ranger(adresse, valeurs, hote);
        }
        QCOMPARE(entrepot.temoins().size(), temoinsMaxParHote);
        const auto enTete = entrepot.enTeteCookie(adresse, true);
        QVERIFY(enTete);
        // A cookie takes at most 6 bytes of name, 1 for "=", 1000 of value and 2 for the
        // separator, 1009 in all. Fifty of them make 50450, so the limit leaves some margin but
        // would show a jar that grows.
        QVERIFY2(enTete->size() < 55000, qPrintable(QString::number(enTete->size())));
    }
    // The destructor waited for the last write.
    const qint64 taille = QFileInfo(dossier + QStringLiteral("/temoins.json")).size();
    QVERIFY2(taille < 70000, qPrintable(QString::number(taille)));
    Entrepot relu(dossier);
    attendre(relu.charger());
    QCOMPARE(relu.temoins().size(), temoinsMaxParHote);
    // All cookies have the same lifetime, so the latest ones must win: the last name kept is
    // number 96 of answer 19, the last one sent.
    QCOMPARE(relu.temoins().back().nom, QStringLiteral("r19c96"));
}

void TstEntrepot::viderEffaceMemoireEtFichier()
{
    const QString dossier = m_racine->path();
    Entrepot entrepot(dossier);
    entrepot.ranger(adresse, {"sid=abc; Max-Age=3600"}, hote);
    entrepot.reprise().dernierMembreId = QStringLiteral("7");
    attendre(entrepot.enregistrer());
    QVERIFY(QFileInfo::exists(entrepot.fichier()));

    // Started without waiting, so the two checks below see the memory as vider leaves it when it
    // first gives back control.
    auto effacement = entrepot.vider();
    // Memory is emptied before the file is touched.
    QVERIFY(entrepot.temoins().isEmpty());
    QCOMPARE(entrepot.reprise(), Reprise{});
    attendre(std::move(effacement));
    QVERIFY(!QFileInfo::exists(entrepot.fichier()));

    // Again, with no file: nothing to do, nothing fails.
    attendre(entrepot.vider());
    QVERIFY(!QFileInfo::exists(entrepot.fichier()));
}

void TstEntrepot::viderPasseApresLesEcrituresEnFile()
{
    const QString dossier = m_racine->path();
    Entrepot entrepot(dossier);
    const QByteArray grand(100'000, 'v');
    std::vector<QCoro::Task<>> ecritures;
    for (int i = 0; i < 10; ++i) {
        entrepot.ranger(adresse, {"c" + QByteArray::number(i) + '=' + grand + "; Max-Age=60"},
                        hote);
        ecritures.push_back(entrepot.enregistrer());
    }
    // The deletion is waited for before the saves that were started earlier. Had it gone ahead of
    // them, one would write the file again later, which is why its absence is checked once more
    // after they have all ended.
    attendre(entrepot.vider());
    QVERIFY(!QFileInfo::exists(entrepot.fichier()));
    for (auto &ecriture : ecritures)
        attendre(std::move(ecriture));
    QVERIFY(!QFileInfo::exists(entrepot.fichier()));
}

void TstEntrepot::coroutinesSurviventALEntrepot()
{
    const QString dossier = m_racine->path();
    ecrireFichier(dossier + QStringLiteral("/temoins.json"),
                  R"({"temoins":[{"nom":"a","valeur":"1","expire_le":"2099-01-01T00:00:00Z"}]})");
    // Held by pointer so that the store can be destroyed while its four tasks are still
    // unfinished.
    auto entrepot = std::make_unique<Entrepot>(dossier);
    auto lecture = entrepot->charger();
    entrepot->reprise().typeCompte = QStringLiteral("dernier");
    auto ecriture = entrepot->enregistrer();
    auto effacement = entrepot->vider();
    entrepot->reprise().typeCompte = QStringLiteral("vraiment dernier");
    // This save is started after the deletion, so it must also run after it: the file exists at
    // the end and holds this last state, not "dernier".
    auto derniere = entrepot->enregistrer();
    entrepot.reset();
    // The file operations finished in the destructor; the coroutines resume afterwards and
    // must not reach into the destroyed store.
    QVERIFY(lireFichier(dossier + QStringLiteral("/temoins.json"))
                .contains(R"("type_compte":"vraiment dernier")"));
    // Waiting lets the coroutines run to their end, now without a store. One that still wrote its
    // result into the store would touch freed memory here.
    attendre(std::move(lecture));
    attendre(std::move(ecriture));
    attendre(std::move(effacement));
    attendre(std::move(derniere));
}

// Of the seven kinds of file, one alone may be loaded: a regular file that belongs to the user and
// that nobody else can write. The rules must be the same in both folders.
void TstEntrepot::fichierPlante_data()
{
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QString>("sorte");
    QTest::addColumn<bool>("charge");

    // The system's temporary folder, and the ordinary data folder below the working folder,
    // which another user may have made and opened to all.
    for (const char *dossier : {"partage", "donnees"}) {
        const auto ligne = [&](const char *nom, const char *sorte, bool charge) {
            QTest::addRow("%s: %s", dossier, nom)
                << QString::fromLatin1(dossier) << QString::fromLatin1(sorte) << charge;
        };
        ligne("fichier prive de l'utilisateur", "propre", true);
        ligne("lien symbolique", "lien", false);
        ligne("ecrivable par tous", "ecrivable-tous", false);
        ligne("ecrivable par le groupe", "ecrivable-groupe", false);
        ligne("autre proprietaire", "autre-proprietaire", false);
        // The row before differs from the accepted file by its owner and by its permissions. This
        // one keeps the private mode, so the owner alone must be enough to refuse it.
        ligne("autre proprietaire, prive", "autre-proprietaire-prive", false);
        ligne("tube nomme", "tube", false);
    }
}

void TstEntrepot::fichierPlante()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, dossier);
    QFETCH(QString, sorte);
    QFETCH(bool, charge);

    const QString racine = m_racine->path();
    QVERIFY(QDir(racine).mkpath(QStringLiteral("partage")));
    qputenv("TMPDIR", QFile::encodeName(racine + QStringLiteral("/partage")));
    QVERIFY(QDir(racine).mkpath(QStringLiteral("courant/ORVALUNE")));
    // Opens the data folder to everyone, so the permissions of the folder say nothing about who
    // put a file there; the file itself has to be examined.
    QVERIFY(QFile::setPermissions(racine + QStringLiteral("/courant/ORVALUNE"),
                                  QFile::ReadUser | QFile::WriteUser | QFile::ExeUser |
                                      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    QVERIFY(QDir::setCurrent(racine + QStringLiteral("/courant")));
    // With both variables unset, a store built without a folder settles in ORVALUNE below the
    // working folder, which was set just above.
    qunsetenv("APPDATA");
    qunsetenv("USERPROFILE");
    const bool partage = dossier == u"partage";
    const QString fichier = partage
                                ? QDir::tempPath() + QStringLiteral("/temoins.json")
                                : QDir::currentPath() + QStringLiteral("/ORVALUNE/temoins.json");
    const QByteArray plante =
        R"({"temoins":[{"nom":"plante","valeur":"1","expire_le":"2099-01-01T00:00:00Z"}],)"
        R"("reprise":{"type_compte":"plante"}})";

    Entrepot entrepot = partage ? Entrepot(QDir::tempPath()) : Entrepot();
    QCOMPARE(entrepot.fichier(), fichier);
    // What the store holds already: an ignored file must leave it as it is, like a missing one.
    entrepot.ranger(adresse, {"deja=1; Max-Age=3600"}, hote);
    // Waiting here also ends the save that ranger began. Otherwise it could land after the file is
    // planted and replace it before the load.
    attendre(entrepot.enregistrer());
    QVERIFY(QFile::remove(fichier));

    if (sorte == u"lien") {
        const QString cible = racine + QStringLiteral("/cible.json");
        ecrireFichier(cible, plante);
        // The target is private, valid and owned by the user: read through the link it would be
        // accepted. The link is thus the sole reason to refuse it.
        QVERIFY(QFile::setPermissions(cible, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(cible, fichier));
    } else if (sorte == u"tube") {
        // Opening a named pipe for reading normally blocks until someone opens it for writing, and
        // nobody does here. A loader that opened it in the ordinary way would hang, and the test
        // with it.
        QCOMPARE(::mkfifo(QFile::encodeName(fichier).constData(), 0600), 0);
    } else {
        ecrireFichier(fichier, plante);
        QFile::Permissions droitsFichier = QFile::ReadOwner | QFile::WriteOwner;
        if (sorte == u"ecrivable-tous" || sorte == u"autre-proprietaire")
            droitsFichier |= QFile::ReadOther | QFile::WriteOther;
        if (sorte == u"ecrivable-groupe")
            droitsFichier |= QFile::ReadGroup | QFile::WriteGroup;
        QVERIFY(QFile::setPermissions(fichier, droitsFichier));
        if (sorte.startsWith(u"autre-proprietaire")) {
            if (::geteuid() != 0)
                QSKIP("giving a file away takes root");
            // The effective user is root at this point, so any identifier other than 0 makes the
            // file someone else's.
            QCOMPARE(::chown(QFile::encodeName(fichier).constData(), 65534, 65534), 0);
        }
    }

    attendre(entrepot.charger());
    QStringList noms;
    for (const Temoin &t : entrepot.temoins())
        noms.append(t.nom);
    // The cookie in memory comes first and a loaded one is added after it. When the file is
    // refused, "deja" must remain alone: the store is not emptied as it is for a file that cannot
    // be decoded.
    QStringList attendus{QStringLiteral("deja")};
    if (charge)
        attendus.append(QStringLiteral("plante"));
    QCOMPARE(noms, attendus);
    const std::optional<QString> typeCompte =
        charge ? std::optional(QStringLiteral("plante")) : std::nullopt;
    QCOMPARE(entrepot.reprise().typeCompte, typeCompte);
#else
    QSKIP("POSIX ownership and links");
#endif
}

void TstEntrepot::ecritureNeSuitPasUnLienPlante_data()
{
    QTest::addColumn<bool>("partage");
    QTest::addRow("dossier temporaire partage") << true;
    QTest::addRow("dossier de donnees") << false;
}

void TstEntrepot::ecritureNeSuitPasUnLienPlante()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, partage);
    const QString racine = m_racine->path();
    QVERIFY(QDir(racine).mkpath(QStringLiteral("dossier")));
    const QString dossier = racine + QStringLiteral("/dossier");
    if (partage)
        qputenv("TMPDIR", QFile::encodeName(dossier));
    const QString cible = racine + QStringLiteral("/cible.txt");
    ecrireFichier(cible, "intact");
    Entrepot entrepot(partage ? QDir::tempPath() : dossier);
    // The link is in place before the first save. A writer that opened temoins.json directly would
    // go through it and overwrite the target; here the link itself must give way to a regular
    // file.
    QVERIFY(QFile::link(cible, entrepot.fichier()));

    entrepot.ranger(adresse, {"sid=secret; Max-Age=3600"}, hote);
    attendre(entrepot.enregistrer());
    QCOMPARE(lireFichier(cible), QByteArray("intact"));
    QVERIFY(!QFileInfo(entrepot.fichier()).isSymLink());
    QVERIFY(lireFichier(entrepot.fichier()).contains("secret"));
    QCOMPARE(droits(entrepot.fichier()), mode_t(0600));
    const QStringList seul{QStringLiteral("temoins.json")};
    // The final file must be the sole entry, hidden ones included: a save that ends well leaves no
    // temporary file beside it.
    QCOMPARE(QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), seul);
#else
    QSKIP("POSIX links");
#endif
}

void TstEntrepot::provisoiresEffacesAuDemarrage()
{
    const QString dossier = m_racine->path();
    const auto chemin = [&](const char *nom) { return dossier + u'/' + QString::fromLatin1(nom); };
    ecrireFichier(chemin("temoins.json"),
                  R"({"temoins":[{"nom":"a","valeur":"1","expire_le":"2099-01-01T00:00:00Z"}]})");
    // Left by interrupted writes: ours, and those of QSaveFile in earlier versions.
    for (const char *nom : {"temoins.json.3kx9a0q1zt7c", "temoins.json.AbC123"})
        ecrireFichier(chemin(nom), "{");
    // Not ours to remove.
    for (const char *nom : {"temoins.json.ab", "temoins.json.AbC12_", "autre.json.AbC123",
                            "temoins.json.AbC123.bak", "temoins.jsonXAbC123"}) {
        // Each name misses the pattern by one detail: a suffix too short, an underscore in it,
        // another base name, something after the suffix, or an X where the dot belongs. The last
        // would match a regular expression whose dot was not escaped.
        ecrireFichier(chemin(nom), "{");
    }
    // The name fits the pattern but belongs to a folder, so checking the name is not enough.
    QVERIFY(QDir(dossier).mkdir(QStringLiteral("temoins.json.Dossier1")));
    QStringList gardes{QStringLiteral("temoins.json"),
                       QStringLiteral("temoins.json.ab"),
                       QStringLiteral("temoins.json.AbC12_"),
                       QStringLiteral("autre.json.AbC123"),
                       QStringLiteral("temoins.json.AbC123.bak"),
                       QStringLiteral("temoins.jsonXAbC123"),
                       QStringLiteral("temoins.json.Dossier1")};
#ifdef Q_OS_UNIX
    // The target lies beside the test's folder because that folder is the one listed below, where
    // it would count as an extra entry. The random number avoids a clash between runs, and the
    // test removes the file itself, since cleanup does not reach it.
    const QString cible = m_racine->path() + QStringLiteral("/../cible-") +
                          QString::number(QRandomGenerator::global()->generate());
    ecrireFichier(cible, "intact");
    // The link has a fitting name too, and must stay. Its target is read at the end to show that
    // nothing went through the link.
    QVERIFY(QFile::link(cible, chemin("temoins.json.Lien01")));
    gardes.append(QStringLiteral("temoins.json.Lien01"));
    if (::geteuid() == 0) {
        ecrireFichier(chemin("temoins.json.Autre1"), "{");
        QCOMPARE(
            ::chown(QFile::encodeName(chemin("temoins.json.Autre1")).constData(), 65534, 65534), 0);
        gardes.append(QStringLiteral("temoins.json.Autre1"));
    }
#endif

    Entrepot entrepot(dossier);
    attendre(entrepot.charger());
    QCOMPARE(entrepot.temoins().size(), 1);
    QStringList restes =
        QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Both lists are sorted the same way, because the order in which the folder is listed is not
    // the order in which the names were added above.
    restes.sort();
    gardes.sort();
    QCOMPARE(restes, gardes);
#ifdef Q_OS_UNIX
    QCOMPARE(lireFichier(cible), QByteArray("intact"));
    QVERIFY(QFile::remove(cible));
#endif
}

void TstEntrepot::ecritureInterrompueJamaisDechiree_data()
{
    QTest::addColumn<bool>("partage");
    QTest::addRow("dossier de donnees") << false;
#ifdef Q_OS_UNIX
    // The temporary folder as the data folder too: the same private write must hold there.
    QTest::addRow("dossier temporaire partage") << true;
#endif
}

// Ten times over, starts this executable as a writer, kills it during its work and examines the
// file. Whatever the moment, the file must hold one complete state, old or new. The folder is the
// same for all rounds, so a writer also starts among what the one before it left.
void TstEntrepot::ecritureInterrompueJamaisDechiree()
{
    QFETCH(bool, partage);
    const QString dossier = m_racine->path();
    const QString fichier = dossier + QStringLiteral("/temoins.json");
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    if (partage)
        environnement.insert(QStringLiteral("TMPDIR"), dossier);
    int dernierEtat = 0;
    for (int tour = 0; tour < 10; ++tour) {
        QProcess ecrivain;
        // Errors of the child go straight to the test's output, while its standard output stays a
        // pipe from which the progress lines are read.
        ecrivain.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ecrivain.setProcessEnvironment(environnement);
        ecrivain.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--ecrire-sans-fin"), dossier});
        QVERIFY(ecrivain.waitForStarted());
        // Killed after a different number of saves each round, so at a different point of the
        // save that follows.
        const int enregistrements = 1 + QRandomGenerator::global()->bounded(8);
        for (int fin = 0; fin < enregistrements; ++fin) {
            // Data may arrive before a line is complete, so the wait is repeated until a whole one
            // can be read. A child that stays silent for a minute, or has ended, makes the test
            // fail instead of hang.
            while (!ecrivain.canReadLine())
                QVERIFY(ecrivain.waitForReadyRead(60'000));
            QCOMPARE(ecrivain.readLine(), QByteArray("enregistre\n"));
        }
        // On Unix this is a signal that the process cannot catch, so it gets no chance to finish
        // or tidy up its save. The next statement waits for its end, so the file no longer changes
        // while it is read.
        ecrivain.kill();
        QVERIFY(ecrivain.waitForFinished());

        const QByteArray octets = lireFichier(fichier);
        // With exceptions turned off, text that cannot be parsed gives a discarded value, which is
        // not an object; a file cut short therefore fails at the check below with its message.
        const Json racine = Json::parse(octets.cbegin(), octets.cend(), nullptr, false);
        QVERIFY2(racine.is_object(), "torn file");
        const Json &reprise = racine.at("reprise");
        const QString etat = QString::fromStdString(reprise.at("reference_vue").get<std::string>());
        QVERIFY(etat.toInt() >= 1);
        const QString libelle =
            QString::fromStdString(reprise.at("libelle_espace").get<std::string>());
        // The number before the hyphen must be the one in "reference_vue", and the length shows
        // that nothing is cut: in state 12 it is 2 digits, 1 hyphen and longueurLibelle letters.
        // The cookies below pass the same two checks, so parts of two states cannot go unnoticed.
        QCOMPARE(libelle.section(u'-', 0, 0), etat);
        QCOMPARE(libelle.size(), etat.size() + 1 + longueurLibelle);
        const Json &temoins = racine.at("temoins");
        QCOMPARE(int(temoins.size()), temoinsParEtat);
        for (const Json &t : temoins) {
            const QString valeur = QString::fromStdString(t.at("valeur").get<std::string>());
            QCOMPARE(valeur.section(u'-', 0, 0), etat);
            QCOMPARE(valeur.size(), etat.size() + 1 + longueurValeur);
        }
        // Each writer counts from 1 again, so the numbers of two rounds are not compared with one
        // another.
        dernierEtat = etat.toInt();
    }
    QVERIFY(dernierEtat >= 1);

    // The next start removes what the killed writes left beside the file.
    Entrepot suivant(dossier);
    // The load has to accept the file that the last killed writer left, with all its cookies,
    // which have an hour to live.
    attendre(suivant.charger());
    QCOMPARE(suivant.temoins().size(), temoinsParEtat);
    const QStringList seul{QStringLiteral("temoins.json")};
    QCOMPARE(QDir(dossier).entryList(QDir::Files | QDir::Hidden), seul);
}

int main(int argc, char *argv[])
{
    // Examined before QtTest sees the arguments, since it would not know this option. The child
    // mode must run the writer alone: with the tests, the child would start children of its own.
    if (argc == 3 && qstrcmp(argv[1], "--ecrire-sans-fin") == 0) {
        // The writer waits for its saves in an event loop, which needs an application object just
        // as the tests do.
        QCoreApplication application(argc, argv);
        return ecrireSansFin(QFile::decodeName(argv[2]));
    }
    QCoreApplication application(argc, argv);
    TstEntrepot test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_entrepot.moc"
