#include "modeles.h"

#include "json.h"
#include "texte_serveur.h"
#include "vers_qml.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace orvalune {

namespace {

// The first key of `cles` whose value reads as a text.
std::optional<QString> premierTexte(const Json &objet, std::initializer_list<const char *> cles)
{
    for (const char *cle : cles) {
        if (auto lu = texte(champ(objet, cle)))
            return lu;
    }
    return std::nullopt;
}

// A text a screen shows: within the bound of every server text. Identifiers, which go back to
// the server, are never cut.
std::optional<QString> affiche(std::optional<QString> lu)
{
    if (lu)
        *lu = bornerTexteServeur(std::move(*lu));
    return lu;
}

} // namespace

TypeDeCompte::TypeDeCompte(QString id, QString libelle)
    : m_id(std::move(id))
    , m_libelle(std::move(libelle))
{
}

TypeDeCompte TypeDeCompte::depuisJson(const Json &objet)
{
    return TypeDeCompte(premierTexte(objet, {"id", "cle"}).value_or(u"familial"_s),
                        affiche(texte(champ(objet, "libelle"))).value_or(u"Espace"_s));
}

QList<TypeDeCompte> TypeDeCompte::listeDepuisJson(const Json &reponse)
{
    const Json &page = champ(reponse, "page");
    const Json &source = page.is_object() && page.contains("types") ? page["types"] : page;
    QList<TypeDeCompte> types;
    for (const Json &objet : listeDeCartes(source))
        types.append(depuisJson(objet));
    return types;
}

std::optional<Espace> Espace::depuisJson(const Json &reponse)
{
    const Json &objet = carteDe(champ(reponse, "espace"));
    if (!texte(champ(objet, "id")))
        return std::nullopt;
    Espace espace;
    espace.m_present = true;
    espace.m_libelle = affiche(texte(champ(objet, "libelle"))).value_or(u"Espace"_s);
    espace.m_typeCompte = texte(champ(objet, "type_compte")).value_or(u"familial"_s);
    return espace;
}

bool Espace::ouvreLApplicationFamiliale() const
{
    return m_typeCompte != u"scolaire"_s;
}

std::optional<Membre> Membre::depuisJson(const Json &objet)
{
    auto id = premierTexte(objet, {"id", "membre_id"});
    if (!id)
        return std::nullopt;
    Membre membre;
    membre.m_id = std::move(*id);
    membre.m_prenom =
        affiche(premierTexte(objet, {"prenom", "prenom_affiche"})).value_or(u"Membre"_s);
    membre.m_role = affiche(texte(champ(objet, "role")));
    membre.m_admin = booleen(champ(objet, "admin"));
    const Json &aUnCode = champ(objet, "a_un_code");
    membre.m_aUnCode = aUnCode.is_null() || booleen(aUnCode);
    return membre;
}

std::optional<qint64> Membre::longueurCodeDepuisJson(const Json &reponse)
{
    if (const Json &brute = champ(reponse, "longueur"); !brute.is_null())
        return entier(brute);
    return std::nullopt;
}

QString Membre::secondeLigne() const
{
    if (m_admin)
        return u"Autorité parentale"_s;
    return m_role.value_or(u"Membre"_s);
}

int longueurCodeRetenue(std::optional<qint64> longueur)
{
    constexpr int parDefaut = 4;
    if (!longueur || *longueur < 1 || *longueur > 10)
        return parDefaut;
    return static_cast<int>(*longueur);
}

std::optional<OuvertureEspace> OuvertureEspace::depuisJson(const Json &reponse)
{
    auto espace = Espace::depuisJson(reponse);
    if (!espace)
        return std::nullopt;
    OuvertureEspace espaceOuvert;
    espaceOuvert.m_espace = std::move(*espace);
    for (const Json &objet : listeDeCartes(champ(reponse, "membres"))) {
        if (auto membre = Membre::depuisJson(objet))
            espaceOuvert.m_membres.append(std::move(*membre));
    }
    espaceOuvert.m_appareilMemorise = booleen(champ(reponse, "appareil_memorise"));
    return espaceOuvert;
}

std::optional<Profil> Profil::depuisJson(const Json &objet)
{
    if (!texte(champ(objet, "id")))
        return std::nullopt;
    Profil profil;
    profil.m_present = true;
    profil.m_prenom = affiche(texte(champ(objet, "prenom"))).value_or(u"Profil"_s);
    if (const Json &age = champ(objet, "age"); !age.is_null())
        profil.m_age = entier(age);
    profil.m_deviseAffichage = texte(champ(objet, "devise_affichage")).value_or(u"EUR"_s);
    return profil;
}

std::optional<Profil> Profil::depuisEtat(const Json &etat)
{
    return depuisJson(carteDe(champ(etat, "profil")));
}

Pouvoirs Pouvoirs::depuisJson(const Json &valeur)
{
    const Json &objet = carteDe(valeur);
    Pouvoirs pouvoirs;
    pouvoirs.m_administrateur = booleen(champ(objet, "administrateur"));
    pouvoirs.m_pouvoirsBancaires = booleen(champ(objet, "pouvoirs_bancaires"));
    pouvoirs.m_mineur = booleen(champ(objet, "mineur"));
    pouvoirs.m_photoReelleAutorisee = booleen(champ(objet, "photo_reelle_autorisee"));
    pouvoirs.m_offre = affiche(texte(champ(objet, "offre")));
    pouvoirs.m_role = affiche(texte(champ(objet, "role")));
    return pouvoirs;
}

Pouvoirs Pouvoirs::depuisEtat(const Json &etat)
{
    return depuisJson(champ(etat, "pouvoirs"));
}

Instrument::Instrument(QString symbole, QString nom, double prix, std::optional<double> variation,
                       std::optional<QString> secteur)
    : m_symbole(std::move(symbole))
    , m_nom(std::move(nom))
    , m_prix(prix)
    , m_variation(variation)
    , m_secteur(std::move(secteur))
{
}

std::optional<Instrument> Instrument::depuisJson(const Json &objet)
{
    auto symbole = premierTexte(objet, {"symbole", "id"});
    if (!symbole)
        return std::nullopt;
    Instrument instrument;
    instrument.m_symbole = bornerTexteServeur(std::move(*symbole));
    instrument.m_nom = affiche(texte(champ(objet, "nom"))).value_or(instrument.m_symbole);
    instrument.m_prix = decimal(champ(objet, "prix"));
    // Unlike the text fields, a present "variation" wins even when it does not read as a number.
    if (const Json &variation = premierNonNul(objet, {"variation", "variation_pct"});
        !variation.is_null())
        instrument.m_variation = decimal(variation);
    instrument.m_secteur = affiche(texte(champ(objet, "secteur")));
    return instrument;
}

QVariant Instrument::variationQml() const
{
    return versQml(m_variation);
}

QVariant Instrument::secteurQml() const
{
    return versQml(m_secteur);
}

CarteBancaire CarteBancaire::depuisJson(const Json &valeur)
{
    const Json &objet = carteDe(valeur);
    CarteBancaire carte;
    carte.m_present = true;
    carte.m_numeroMasque = affiche(premierTexte(objet, {"numero_masque", "masque", "numero"}));
    carte.m_titulaire = affiche(premierTexte(objet, {"titulaire", "nom"}));
    carte.m_etat = affiche(texte(champ(objet, "etat")));
    if (const Json &plafond = champ(objet, "plafond"); !plafond.is_null())
        carte.m_plafond = decimal(plafond);
    if (const Json &depense = champ(objet, "depense"); !depense.is_null())
        carte.m_depense = decimal(depense);
    if (const Json &geler = champ(objet, "geler"); !geler.is_null())
        carte.m_geler = booleen(geler);
    return carte;
}

CarteBancaire CarteBancaire::depuisReponse(const Json &reponse)
{
    const Json &objetCarte = champ(reponse, "carte");
    return depuisJson(objetCarte.is_null() ? reponse : objetCarte);
}

bool CarteBancaire::gelee() const
{
    return m_geler.value_or(false) || m_etat == u"gelee"_s;
}

} // namespace orvalune