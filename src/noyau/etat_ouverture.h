#pragma once

// The opening state: where the client stands between start-up and an open espace. One immutable
// value, replaced as a whole by the controller (a fresh value or `copier`) and shared by
// reference between successive states and the screens built from them.

#include "modeles.h"
#include "regle_versions.h"

#include <QList>
#include <QObject>
#include <QString>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvalune {

// The steps live in a gadget of their own so that QML can name them (`Etape.ChoixMembre`) and
// route by name, never by position.
class EtapesOuverture
{
    Q_GADGET
public:
    enum class Etape {
        VerifierVersion,
        CodeEspace,
        ChoixMembre,
        CodePersonnel,
        Ouvert,
        Bloque,
    };
    Q_ENUM(Etape)
};
using EtapeOuverture = EtapesOuverture::Etape;

// Marks an argument of `copier` given as empty, for the fields that it can clear.
struct Effacement
{
};
inline constexpr Effacement effacer{};

namespace detail {
// A value that converts without loss: `.longueurCodePersonnel = 4.7` must not quietly become 4.
template <typename U, typename T>
concept convertibleSansPerteVers = std::constructible_from<T, U &&> &&
    (!std::is_arithmetic_v<T> || requires(U && valeur) { T{std::forward<U>(valeur)}; });
} // namespace detail

// An argument of `copier` for a field that can be cleared: not given (the default), given as
// empty (`effacer`, or an empty std::optional), or given with a value. A plain
// std::optional<std::optional<T>> would let `= std::nullopt` silently mean "not given"; for the
// same reason the default constructor is explicit, so that `.erreur = {}` does not compile.
template <typename T>
class Effacable
{
public:
    explicit Effacable() = default;
    Effacable(Effacement)
        : m_donne(true)
    {
    }
    // The constraint never admits an Effacable, so copies and moves are not hidden.
    template <detail::convertibleSansPerteVers<T> U>
    Effacable(U &&valeur) // NOLINT(bugprone-forwarding-reference-overload)
        : m_donne(true)
        , m_valeur(std::forward<U>(valeur))
    {
    }
    Effacable(std::optional<T> valeur)
        : m_donne(true)
        , m_valeur(std::move(valeur))
    {
    }

    [[nodiscard]] std::optional<T> appliquer(const std::optional<T> &actuel) const
    {
        return m_donne ? m_valeur : actuel;
    }

private:
    bool m_donne = false;
    std::optional<T> m_valeur;
};

// An argument of `copier` for a field that is never cleared: a value replaces the field, no value
// (not given, std::nullopt or an empty std::optional) keeps it. The default constructor is
// explicit because `.membres = {}` reads as "the empty list", which replaces the list: that must
// be written `QList<Membre>{}`, and `.etape = {}` or `.chargement = {}` must name their value.
template <typename T>
class Remplacant
{
public:
    explicit Remplacant() = default;
    Remplacant(std::nullopt_t) {}
    template <detail::convertibleSansPerteVers<T> U>
    Remplacant(U &&valeur) // NOLINT(bugprone-forwarding-reference-overload)
        : m_valeur(std::forward<U>(valeur))
    {
    }
    Remplacant(std::optional<T> valeur)
        : m_valeur(std::move(valeur))
    {
    }

    [[nodiscard]] T appliquer(const T &actuel) const { return m_valeur.value_or(actuel); }
    [[nodiscard]] std::optional<T> appliquer(const std::optional<T> &actuel) const
    {
        return m_valeur ? m_valeur : actuel;
    }

private:
    std::optional<T> m_valeur;
};

class EtatOuverture;
using EtatPartage = std::shared_ptr<const EtatOuverture>;

// Arguments of `copier`, in the fields' order, so that a call reads
//   etat->copier({.chargement = true, .message = effacer, .erreur = effacer})
// `{}` is refused for every field: say `effacer`, or the value meant.
struct Changements
{
    Remplacant<EtapeOuverture> etape{};
    Remplacant<bool> chargement{};
    Effacable<QString> message{};
    Effacable<QString> erreur{};
    Remplacant<QList<TypeDeCompte>> types{};
    Remplacant<Espace> espace{};
    Remplacant<QList<Membre>> membres{};
    Remplacant<Membre> membreChoisi{};
    Effacable<qint64> longueurCodePersonnel{};
    Remplacant<DecisionMiseAJour> miseAJour{};
    Remplacant<QString> referenceServie{};
};

class EtatOuverture
{
public:
    // Every field given; lists always hold a list.
    EtatOuverture(EtapeOuverture etape, bool chargement, std::optional<QString> message,
                  std::optional<QString> erreur, QList<TypeDeCompte> types,
                  std::optional<Espace> espace, QList<Membre> membres,
                  std::optional<Membre> membreChoisi, std::optional<qint64> longueurCodePersonnel,
                  std::optional<DecisionMiseAJour> miseAJour,
                  std::optional<QString> referenceServie);

    // Step VerifierVersion, not loading, empty lists, every other field empty.
    [[nodiscard]] static EtatPartage initial();
    // Back at the espace code after a logout: step CodeEspace, not loading, the account types
    // kept (they do not depend on who was connected), every other field empty.
    [[nodiscard]] static EtatPartage apresDeconnexion(QList<TypeDeCompte> types);

    [[nodiscard]] EtatPartage copier(const Changements &changements = {}) const;

    [[nodiscard]] EtapeOuverture etape() const { return m_etape; }
    [[nodiscard]] bool chargement() const { return m_chargement; }
    [[nodiscard]] const std::optional<QString> &message() const { return m_message; }
    [[nodiscard]] const std::optional<QString> &erreur() const { return m_erreur; }
    [[nodiscard]] const QList<TypeDeCompte> &types() const { return m_types; }
    [[nodiscard]] const std::optional<Espace> &espace() const { return m_espace; }
    [[nodiscard]] const QList<Membre> &membres() const { return m_membres; }
    [[nodiscard]] const std::optional<Membre> &membreChoisi() const { return m_membreChoisi; }
    [[nodiscard]] std::optional<qint64> longueurCodePersonnel() const
    {
        return m_longueurCodePersonnel;
    }
    [[nodiscard]] const std::optional<DecisionMiseAJour> &miseAJour() const { return m_miseAJour; }
    [[nodiscard]] const std::optional<QString> &referenceServie() const
    {
        return m_referenceServie;
    }

    bool operator==(const EtatOuverture &) const = default;

private:
    EtapeOuverture m_etape;
    bool m_chargement;
    std::optional<QString> m_message;
    std::optional<QString> m_erreur;
    QList<TypeDeCompte> m_types;
    std::optional<Espace> m_espace;
    QList<Membre> m_membres;
    std::optional<Membre> m_membreChoisi;
    std::optional<qint64> m_longueurCodePersonnel;
    std::optional<DecisionMiseAJour> m_miseAJour;
    std::optional<QString> m_referenceServie;
};

} // namespace orvalune
