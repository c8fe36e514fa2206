#pragma once

// The update rule: turns the server's version policy into a verdict with every text and download
// address the screens show about it. A pure function of the answer and the application version;
// the version defaults to the one CMake compiles in, tests pin their own.

#include "configuration.h"
#include "json_fwd.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace orvalune {

// A download address longer than this counts as missing: real ones, signed ones included, stay
// far below.
inline constexpr qsizetype caracteresMaxLien = 65536;

enum class VerdictMiseAJour { rien, proposer, imposer };

class DecisionMiseAJour
{
    Q_GADGET
    // False for the default-constructed decision, which stands for "no policy read".
    Q_PROPERTY(bool present READ present CONSTANT)
    // "rien", "proposer" or "imposer": QML cannot name lower-case enumerators.
    Q_PROPERTY(QString verdict READ nomVerdict CONSTANT)
    Q_PROPERTY(QString titre READ titre CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    // The optional texts reach QML empty when absent: the readers never give an empty text.
    Q_PROPERTY(QString motif READ motifAffiche CONSTANT)
    Q_PROPERTY(QString faillePermettrait READ faillePermettraitAffichee CONSTANT)
    Q_PROPERTY(QString adresseTelechargement READ adresseTelechargementIci CONSTANT)
    Q_PROPERTY(QString versionServie READ versionServieAffichee CONSTANT)
    Q_PROPERTY(QString versionMinimaleSecurite READ versionMinimaleSecuriteAffichee CONSTANT)
    Q_PROPERTY(QStringList refus READ refus CONSTANT)
public:
    DecisionMiseAJour() = default;

    [[nodiscard]] bool present() const { return m_present; }
    [[nodiscard]] VerdictMiseAJour verdict() const { return m_verdict; }
    [[nodiscard]] QString nomVerdict() const;
    [[nodiscard]] const QString &titre() const { return m_titre; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const std::optional<QString> &motif() const { return m_motif; }
    [[nodiscard]] const std::optional<QString> &faillePermettrait() const
    {
        return m_faillePermettrait;
    }
    [[nodiscard]] const std::optional<QString> &lienAndroid() const { return m_lienAndroid; }
    [[nodiscard]] const std::optional<QString> &lienWindows() const { return m_lienWindows; }
    [[nodiscard]] const std::optional<QString> &lienWeb() const { return m_lienWeb; }
    // The address to download from on `systeme` (as QSysInfo::productType names it): the
    // Android link on Android, the Windows link everywhere else, the web page when that link is
    // missing; empty when there is none.
    [[nodiscard]] QString adresseTelechargement(const QString &systeme) const;
    [[nodiscard]] const std::optional<QString> &versionServie() const { return m_versionServie; }
    [[nodiscard]] const std::optional<QString> &versionMinimaleSecurite() const
    {
        return m_versionMinimaleSecurite;
    }
    [[nodiscard]] const QStringList &refus() const { return m_refus; }
    bool operator==(const DecisionMiseAJour &) const = default;

private:
    [[nodiscard]] QString motifAffiche() const { return m_motif.value_or(QString()); }
    [[nodiscard]] QString faillePermettraitAffichee() const
    {
        return m_faillePermettrait.value_or(QString());
    }
    [[nodiscard]] QString adresseTelechargementIci() const;
    [[nodiscard]] QString versionServieAffichee() const
    {
        return m_versionServie.value_or(QString());
    }
    [[nodiscard]] QString versionMinimaleSecuriteAffichee() const
    {
        return m_versionMinimaleSecurite.value_or(QString());
    }

    friend DecisionMiseAJour deciderMiseAJour(const Json &reponse, const QString &application);

    bool m_present = false;
    VerdictMiseAJour m_verdict = VerdictMiseAJour::rien;
    QString m_titre;
    QString m_message;
    std::optional<QString> m_motif;
    std::optional<QString> m_faillePermettrait;
    std::optional<QString> m_lienAndroid;
    std::optional<QString> m_lienWindows;
    std::optional<QString> m_lienWeb;
    std::optional<QString> m_versionServie;
    std::optional<QString> m_versionMinimaleSecurite;
    QStringList m_refus;
};

[[nodiscard]] DecisionMiseAJour deciderMiseAJour(
    const Json &reponse,
    const QString &application = QString::fromLatin1(configuration::versionApplication));
// The "reference" of a version answer: a non-empty text kept as received (untrimmed, within the
// bound of server texts); none otherwise.
[[nodiscard]] std::optional<QString> lireReferenceServie(const Json &reponse);
// -1, 0 or 1 comparing `application` with `autre`; none when either is unreadable.
[[nodiscard]] std::optional<int> comparerVersions(
    const std::optional<QString> &autre,
    const QString &application = QString::fromLatin1(configuration::versionApplication));
// Three whole numbers of "^(\d+)\.(\d+)\.(\d+)$" after trimming; none otherwise, and none when a
// number does not fit a signed 64-bit integer.
[[nodiscard]] std::optional<std::array<qint64, 3>> lire(const std::optional<QString> &version);

} // namespace orvalune
