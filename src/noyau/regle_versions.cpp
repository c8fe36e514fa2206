#include "regle_versions.h"

#include "json.h"
#include "lecteurs.h"
#include "texte_serveur.h"

#include <QSysInfo>
#include <QUrl>

#include <algorithm>

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

using namespace Qt::StringLiterals;

namespace orvalune {

namespace {

// Every text entry of the answer is read alike: null and blank texts count as missing, numbers
// and booleans as their text form, lists and objects as their compact JSON.
std::optional<QString> texteOuNull(const Json &valeur)
{
    return texte(valeur);
}

std::optional<qint64> lireNombre(std::string_view chiffres)
{
    if (chiffres.empty())
        return std::nullopt;
    for (const char c : chiffres) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    qint64 nombre = 0;
    const auto resultat =
        std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), nombre);
    if (resultat.ec != std::errc() || resultat.ptr != chiffres.data() + chiffres.size())
        return std::nullopt; // beyond 64 bits: unreadable rather than wrapped
    return nombre;
}

} // namespace

std::optional<std::array<qint64, 3>> lire(const std::optional<QString> &version)
{
    // Trimmed exactly as the server's texts are; only ASCII digits and dots can follow.
    const auto rognee = texteOuNull(Json(version.value_or(QString()).toStdString()));
    if (!rognee)
        return std::nullopt;
    const std::string octets = rognee->toStdString();
    const std::string_view vue = octets;

    const auto premierPoint = vue.find('.');
    if (premierPoint == std::string_view::npos)
        return std::nullopt;
    const auto secondPoint = vue.find('.', premierPoint + 1);
    if (secondPoint == std::string_view::npos)
        return std::nullopt;
    // A third dot lands in the last run, which then fails the digit check.
    const auto majeur = lireNombre(vue.substr(0, premierPoint));
    const auto mineur = lireNombre(vue.substr(premierPoint + 1, secondPoint - premierPoint - 1));
    const auto correctif = lireNombre(vue.substr(secondPoint + 1));
    if (!majeur || !mineur || !correctif)
        return std::nullopt;
    return std::array<qint64, 3>{*majeur, *mineur, *correctif};
}

std::optional<int> comparerVersions(const std::optional<QString> &autre, const QString &application)
{
    const auto installee = lire(application);
    const auto lue = lire(autre);
    if (!installee || !lue)
        return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) {
        if ((*installee)[i] != (*lue)[i])
            return (*installee)[i] < (*lue)[i] ? -1 : 1;
    }
    return 0;
}

namespace {

// A text the screens show, within the bound of every server text.
std::optional<QString> borne(std::optional<QString> texte)
{
    if (texte)
        *texte = bornerTexteServeur(std::move(*texte));
    return texte;
}

// A link is opened and copied whole, never bounded like a sentence (a signed download address
// runs past a thousand characters): only what a screen shows of it is. It counts as missing only
// when opening it would be unsafe: a scheme other than https or http, a control character, or a
// size no real address has.
std::optional<QString> lien(const Json &valeur)
{
    auto lu = texteOuNull(valeur);
    if (!lu)
        return lu;
    const bool controle = std::any_of(lu->cbegin(), lu->cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    const QString schema = QUrl(*lu).scheme();
    if (lu->size() > caracteresMaxLien || controle ||
        (!schema.isEmpty() && schema != u"https"_s && schema != u"http"_s))
        return std::nullopt;
    return lu;
}

} // namespace

DecisionMiseAJour deciderMiseAJour(const Json &reponse, const QString &application)
{
    const Json &miseAJour = champ(reponse, "mise_a_jour");
    const Json objet = miseAJour.is_object() ? miseAJour : Json::object();
    const Json &ouTelecharger = champ(objet, "ou_telecharger");
    const Json telechargement = ouTelecharger.is_object() ? ouTelecharger : Json::object();

    QStringList refus;
    if (const Json &liste = champ(objet, "refus"); liste.is_array()) {
        for (const Json &element : liste) {
            if (auto lu = texteOuNull(element))
                refus.append(bornerTexteServeur(std::move(*lu)));
        }
    }

    const QString nature = texteOuNull(champ(objet, "nature")).value_or(u"aucune"_s);
    const QString natureDeclaree = texteOuNull(champ(objet, "nature_declaree")).value_or(nature);
    const auto motifMiseAJour = borne(texteOuNull(champ(objet, "motif")));
    const auto failleMiseAJour = borne(texteOuNull(champ(objet, "faille_permettrait")));
    const auto messageServeur = borne(texteOuNull(champ(objet, "message")));

    const auto versionSite = texteOuNull(champ(reponse, "version"));
    const auto minimum = texteOuNull(champ(reponse, "version_minimale_securite"));

    DecisionMiseAJour decision;
    decision.m_present = true;
    decision.m_versionServie = borne(versionSite);
    decision.m_refus = refus;

    const auto lireLiens = [&] {
        decision.m_lienAndroid = lien(champ(telechargement, "android"));
        decision.m_lienWindows = lien(champ(telechargement, "windows"));
        decision.m_lienWeb = lien(champ(telechargement, "web"));
    };

    if (minimum && comparerVersions(minimum, application).value_or(0) < 0) {
        const Json &motifMinimum = champ(reponse, "version_minimale_securite_motif");
        const auto motif = borne(texteOuNull(champ(motifMinimum, "motif")));
        const auto faille = borne(texteOuNull(champ(motifMinimum, "faille_permettrait")));
        decision.m_verdict = VerdictMiseAJour::imposer;
        decision.m_titre = u"Mise à jour nécessaire"_s;
        decision.m_message = u"Cette version de l’application ne peut plus être utilisée. "
                             u"Une version corrigée est disponible."_s;
        decision.m_motif = motif ? motif : motifMiseAJour;
        decision.m_faillePermettrait = faille ? faille : failleMiseAJour;
        lireLiens();
        decision.m_versionMinimaleSecurite = borne(minimum);
        return decision;
    }

    if (nature == u"aucune"_s) {
        decision.m_verdict = VerdictMiseAJour::rien;
        decision.m_titre = u"À jour"_s;
        return decision;
    }

    // Only the JSON value true: a text "true" or a 1 from a careless server must not lock anyone
    // out of the application.
    const bool fermeture = champ(objet, "peut_fermer_session").is_boolean() &&
                           champ(objet, "peut_fermer_session").get<bool>();
    decision.m_verdict = fermeture ? VerdictMiseAJour::imposer : VerdictMiseAJour::proposer;
    if (fermeture)
        decision.m_titre = u"Mise à jour de sécurité"_s;
    else if (natureDeclaree == u"securite"_s)
        decision.m_titre = u"Mise à jour recommandée"_s;
    else
        decision.m_titre = u"Mise à jour disponible"_s;
    if (messageServeur)
        decision.m_message = *messageServeur;
    else if (fermeture)
        decision.m_message = u"Une mise à jour de sécurité est disponible. Elle corrige un défaut "
                             u"qui peut mettre vos données en danger."_s;
    else
        decision.m_message = u"Une nouvelle version de ORVALUNE est disponible."_s;
    decision.m_motif = motifMiseAJour;
    if (fermeture)
        decision.m_faillePermettrait = failleMiseAJour;
    lireLiens();
    decision.m_versionMinimaleSecurite = borne(minimum);
    return decision;
}

QString DecisionMiseAJour::nomVerdict() const
{
    switch (m_verdict) {
    case VerdictMiseAJour::rien:
        return u"rien"_s;
    case VerdictMiseAJour::proposer:
        return u"proposer"_s;
    case VerdictMiseAJour::imposer:
        return u"imposer"_s;
    }
    return u"rien"_s;
}

QString DecisionMiseAJour::adresseTelechargement(const QString &systeme) const
{
    const auto &propre = systeme == u"android"_s ? m_lienAndroid : m_lienWindows;
    return propre.value_or(m_lienWeb.value_or(QString()));
}

QString DecisionMiseAJour::adresseTelechargementIci() const
{
    return adresseTelechargement(QSysInfo::productType());
}

std::optional<QString> lireReferenceServie(const Json &reponse)
{
    if (const Json &brute = champ(reponse, "reference");
        brute.is_string() && !brute.get_ref<const std::string &>().empty())
        return bornerTexteServeur(QString::fromStdString(brute.get<std::string>()));
    return std::nullopt;
}

} // namespace orvalune
