#include "entrepot.h"

#include "decodage.h"
#include "fichier_prive.h"
#include "journal.h"
#include "json.h"
#include "lecteurs.h"
#include "taches.h"

#include <QDir>
#include <QFile>

namespace orvalune {

namespace {

const QString nomFichier = QStringLiteral("temoins.json");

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

struct FichierLu
{
    bool present = false;
    ContenuEntrepot contenu;
};

FichierLu lireSansGarde(const QString &fichier)
{
    effacerProvisoires(fichier);
    FichierLu lecture;
    QByteArray octets;
    switch (lireFichierPrive(fichier, octetsMaxEntrepot, octets)) {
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
        if (creerDossierPrive(candidat) && sonder(candidat))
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
        lecture = co_await attendreSurUnFil(m_disque.get(), &lire, m_fichier);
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
    co_await attendreSurUnFil(m_disque.get(), &ecrireFichierPrive, m_fichier, std::move(octets));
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
    co_await attendreSurUnFil(m_disque.get(),
                              static_cast<bool (*)(const QString &)>(&QFile::remove), m_fichier);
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
