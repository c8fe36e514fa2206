#pragma once

// Records read from the server's JSON through the lenient readers (lecteurs.h). Reading never
// fails: a missing key, a null, a value of the wrong kind or an unparsable text gives an empty
// value or a fixed default. Records are immutable values (their QStrings and lists are implicitly
// shared, so copies are cheap) and are gadgets so that screens can read their fields from QML. A
// record that can be absent reaches QML default-constructed, its `present` false; a field that can
// be absent reaches QML with a boolean beside it, as a text made for it, or, for the few left, as a
// QVariant that is null when absent.

#include "json_fwd.h"
#include "lecteurs.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace orvalune {

class TypeDeCompte
{
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString libelle READ libelle CONSTANT)
public:
    TypeDeCompte() = default;
    TypeDeCompte(QString id, QString libelle);
    [[nodiscard]] static TypeDeCompte depuisJson(const Json &objet);
    // The types of the whole answer: the objects of "page", or of "page"."types" when the page
    // is an object holding it; empty when there is none.
    [[nodiscard]] static QList<TypeDeCompte> listeDepuisJson(const Json &reponse);

    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &libelle() const { return m_libelle; }
    bool operator==(const TypeDeCompte &) const = default;

private:
    QString m_id;
    QString m_libelle;
};

class Espace
{
    Q_GADGET
    // False for the default-constructed record, which stands for "no espace".
    Q_PROPERTY(bool present READ present CONSTANT)
    Q_PROPERTY(QString libelle READ libelle CONSTANT)
    Q_PROPERTY(QString typeCompte READ typeCompte CONSTANT)
public:
    Espace() = default;
    // Reads the "espace" member of the whole answer; none when its "id" reads as no text.
    [[nodiscard]] static std::optional<Espace> depuisJson(const Json &reponse);

    [[nodiscard]] bool present() const { return m_present; }
    [[nodiscard]] const QString &libelle() const { return m_libelle; }
    [[nodiscard]] const QString &typeCompte() const { return m_typeCompte; }
    [[nodiscard]] bool ouvreLApplicationFamiliale() const;
    bool operator==(const Espace &) const = default;

private:
    bool m_present = false;
    QString m_libelle;
    QString m_typeCompte;
};

class Membre
{
    Q_GADGET
    // False for the default-constructed record, which stands for "no member".
    Q_PROPERTY(bool present READ present CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString prenom READ prenom CONSTANT)
    Q_PROPERTY(bool admin READ admin CONSTANT)
    Q_PROPERTY(bool aUnCode READ aUnCode CONSTANT)
    Q_PROPERTY(QString initiale READ initiale CONSTANT)
    Q_PROPERTY(QString secondeLigne READ secondeLigne CONSTANT)
public:
    Membre() = default;
    [[nodiscard]] static std::optional<Membre> depuisJson(const Json &objet);
    // The "longueur" of a code-type answer: none when absent or null, else read as a whole number
    // (which may lie outside what a code can be: see longueurCodeRetenue).
    [[nodiscard]] static std::optional<qint64> longueurCodeDepuisJson(const Json &reponse);

    [[nodiscard]] bool present() const { return !m_id.isEmpty(); }
    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] const QString &prenom() const { return m_prenom; }
    [[nodiscard]] const std::optional<QString> &role() const { return m_role; }
    [[nodiscard]] bool admin() const { return m_admin; }
    [[nodiscard]] bool aUnCode() const { return m_aUnCode; }
    [[nodiscard]] QString initiale() const { return initialeDe(m_prenom); }
    // Under the first name: the parental authority first, then the role, else "Membre".
    [[nodiscard]] QString secondeLigne() const;
    bool operator==(const Membre &) const = default;

private:
    QString m_id;
    QString m_prenom;
    std::optional<QString> m_role;
    bool m_admin = false;
    bool m_aUnCode = true;
};

// The number of digits of a personal code: the server's length when it lies from 1 to 10, else
// four (none given, or a length no keypad can take).
[[nodiscard]] int longueurCodeRetenue(std::optional<qint64> longueur);

class OuvertureEspace
{
public:
    // None exactly when Espace::depuisJson gives none for the same answer.
    [[nodiscard]] static std::optional<OuvertureEspace> depuisJson(const Json &reponse);

    [[nodiscard]] const Espace &espace() const { return m_espace; }
    [[nodiscard]] const QList<Membre> &membres() const { return m_membres; }
    [[nodiscard]] bool appareilMemorise() const { return m_appareilMemorise; }

private:
    Espace m_espace;
    QList<Membre> m_membres;
    bool m_appareilMemorise = false;
};

class Profil
{
    Q_GADGET
    // False for the profile of no state answer (a default-constructed one).
    Q_PROPERTY(bool present READ present CONSTANT)
    Q_PROPERTY(QString prenom READ prenom CONSTANT)
    Q_PROPERTY(bool aUnAge READ aUnAge CONSTANT)
    // 0 without an age.
    Q_PROPERTY(qint64 age READ ageQml CONSTANT)
    Q_PROPERTY(QString deviseAffichage READ deviseAffichage CONSTANT)
    Q_PROPERTY(QString initiale READ initiale CONSTANT)
public:
    Profil() = default;
    [[nodiscard]] static std::optional<Profil> depuisJson(const Json &objet);
    // Reads the "profil" member of the whole state answer.
    [[nodiscard]] static std::optional<Profil> depuisEtat(const Json &etat);

    [[nodiscard]] bool present() const { return m_present; }
    [[nodiscard]] const QString &prenom() const { return m_prenom; }
    [[nodiscard]] std::optional<qint64> age() const { return m_age; }
    [[nodiscard]] bool aUnAge() const { return m_age.has_value(); }
    [[nodiscard]] const QString &deviseAffichage() const { return m_deviseAffichage; }
    [[nodiscard]] QString initiale() const { return initialeDe(m_prenom); }
    bool operator==(const Profil &) const = default;

private:
    [[nodiscard]] qint64 ageQml() const { return m_age.value_or(0); }

    bool m_present = false;
    QString m_prenom;
    std::optional<qint64> m_age;
    QString m_deviseAffichage;
};

class Pouvoirs
{
    Q_GADGET
    Q_PROPERTY(bool administrateur READ administrateur CONSTANT)
    Q_PROPERTY(bool pouvoirsBancaires READ pouvoirsBancaires CONSTANT)
    Q_PROPERTY(bool mineur READ mineur CONSTANT)
    Q_PROPERTY(bool photoReelleAutorisee READ photoReelleAutorisee CONSTANT)
    Q_PROPERTY(bool aUneOffre READ aUneOffre CONSTANT)
    // Empty without an offer.
    Q_PROPERTY(QString offre READ offreQml CONSTANT)
    Q_PROPERTY(bool aUnRole READ aUnRole CONSTANT)
    // Empty without a role.
    Q_PROPERTY(QString role READ roleQml CONSTANT)
public:
    Pouvoirs() = default;
    [[nodiscard]] static Pouvoirs depuisJson(const Json &valeur);
    // Reads the "pouvoirs" member of the whole state answer.
    [[nodiscard]] static Pouvoirs depuisEtat(const Json &etat);

    [[nodiscard]] bool administrateur() const { return m_administrateur; }
    [[nodiscard]] bool pouvoirsBancaires() const { return m_pouvoirsBancaires; }
    [[nodiscard]] bool mineur() const { return m_mineur; }
    [[nodiscard]] bool photoReelleAutorisee() const { return m_photoReelleAutorisee; }
    [[nodiscard]] const std::optional<QString> &offre() const { return m_offre; }
    [[nodiscard]] bool aUneOffre() const { return m_offre.has_value(); }
    [[nodiscard]] const std::optional<QString> &role() const { return m_role; }
    [[nodiscard]] bool aUnRole() const { return m_role.has_value(); }
    bool operator==(const Pouvoirs &) const = default;

private:
    [[nodiscard]] QString offreQml() const { return m_offre.value_or(QString()); }
    [[nodiscard]] QString roleQml() const { return m_role.value_or(QString()); }

    bool m_administrateur = false;
    bool m_pouvoirsBancaires = false;
    bool m_mineur = false;
    bool m_photoReelleAutorisee = false;
    std::optional<QString> m_offre;
    std::optional<QString> m_role;
};

class Instrument
{
    Q_GADGET
    Q_PROPERTY(QString symbole READ symbole CONSTANT)
    Q_PROPERTY(QString nom READ nom CONSTANT)
    Q_PROPERTY(double prix READ prix CONSTANT)
    Q_PROPERTY(QVariant variation READ variationQml CONSTANT)
    Q_PROPERTY(QVariant secteur READ secteurQml CONSTANT)
public:
    Instrument() = default;
    Instrument(QString symbole, QString nom, double prix, std::optional<double> variation,
               std::optional<QString> secteur);
    [[nodiscard]] static std::optional<Instrument> depuisJson(const Json &objet);

    [[nodiscard]] const QString &symbole() const { return m_symbole; }
    [[nodiscard]] const QString &nom() const { return m_nom; }
    [[nodiscard]] double prix() const { return m_prix; }
    [[nodiscard]] std::optional<double> variation() const { return m_variation; }
    [[nodiscard]] const std::optional<QString> &secteur() const { return m_secteur; }
    bool operator==(const Instrument &) const = default;

private:
    [[nodiscard]] QVariant variationQml() const;
    [[nodiscard]] QVariant secteurQml() const;

    QString m_symbole;
    QString m_nom;
    double m_prix = 0;
    std::optional<double> m_variation;
    std::optional<QString> m_secteur;
};

} // namespace orvalune

// Every member moves as plain bytes (Qt's strings do, and so do optionals of them): lists of
// instruments grow and shrink without a move per element.
Q_DECLARE_TYPEINFO(orvalune::Instrument, Q_RELOCATABLE_TYPE);

namespace orvalune {

class CarteBancaire
{
    Q_GADGET
    // False for the card of no card answer (a default-constructed one).
    Q_PROPERTY(bool present READ present CONSTANT)
    // Each optional field: a boolean beside a value that is empty (or 0, or false) without it.
    Q_PROPERTY(bool aUnNumeroMasque READ aUnNumeroMasque CONSTANT)
    Q_PROPERTY(QString numeroMasque READ numeroMasqueQml CONSTANT)
    Q_PROPERTY(bool aUnTitulaire READ aUnTitulaire CONSTANT)
    Q_PROPERTY(QString titulaire READ titulaireQml CONSTANT)
    Q_PROPERTY(bool aUnEtat READ aUnEtat CONSTANT)
    Q_PROPERTY(QString etat READ etatQml CONSTANT)
    Q_PROPERTY(bool aUnPlafond READ aUnPlafond CONSTANT)
    Q_PROPERTY(double plafond READ plafondQml CONSTANT)
    Q_PROPERTY(bool aUneDepense READ aUneDepense CONSTANT)
    Q_PROPERTY(double depense READ depenseQml CONSTANT)
    Q_PROPERTY(bool gelee READ gelee CONSTANT)
public:
    CarteBancaire() = default;
    [[nodiscard]] static CarteBancaire depuisJson(const Json &valeur);
    // The whole card answer: the card is its "carte" member when that is present and not null,
    // and the answer itself otherwise.
    [[nodiscard]] static CarteBancaire depuisReponse(const Json &reponse);

    [[nodiscard]] bool present() const { return m_present; }
    [[nodiscard]] const std::optional<QString> &numeroMasque() const { return m_numeroMasque; }
    [[nodiscard]] bool aUnNumeroMasque() const { return m_numeroMasque.has_value(); }
    [[nodiscard]] const std::optional<QString> &titulaire() const { return m_titulaire; }
    [[nodiscard]] bool aUnTitulaire() const { return m_titulaire.has_value(); }
    [[nodiscard]] const std::optional<QString> &etat() const { return m_etat; }
    [[nodiscard]] bool aUnEtat() const { return m_etat.has_value(); }
    [[nodiscard]] std::optional<double> plafond() const { return m_plafond; }
    [[nodiscard]] bool aUnPlafond() const { return m_plafond.has_value(); }
    [[nodiscard]] std::optional<double> depense() const { return m_depense; }
    [[nodiscard]] bool aUneDepense() const { return m_depense.has_value(); }
    [[nodiscard]] std::optional<bool> geler() const { return m_geler; }
    [[nodiscard]] bool gelee() const;
    bool operator==(const CarteBancaire &) const = default;

private:
    [[nodiscard]] QString numeroMasqueQml() const { return m_numeroMasque.value_or(QString()); }
    [[nodiscard]] QString titulaireQml() const { return m_titulaire.value_or(QString()); }
    [[nodiscard]] QString etatQml() const { return m_etat.value_or(QString()); }
    [[nodiscard]] double plafondQml() const { return m_plafond.value_or(0); }
    [[nodiscard]] double depenseQml() const { return m_depense.value_or(0); }

    bool m_present = false;
    std::optional<QString> m_numeroMasque;
    std::optional<QString> m_titulaire;
    std::optional<QString> m_etat;
    std::optional<double> m_plafond;
    std::optional<double> m_depense;
    std::optional<bool> m_geler;
};

} // namespace orvalune
