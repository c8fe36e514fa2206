#pragma once

// The update rule: turns the server's version policy into a verdict with every text and download
// address the screens show about it. A pure function of the answer and the application version;
// the version defaults to the one CMake compiles in, tests pin their own.

#include "configuration.h"
#include "json.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace orvalune {

enum class VerdictMiseAJour { rien, proposer, imposer };

class DecisionMiseAJour
{
    Q_GADGET
    // "rien", "proposer" or "imposer": QML cannot name lower-case enumerators.
    Q_PROPERTY(QString verdict READ nomVerdict CONSTANT)
    Q_PROPERTY(QString titre READ titre CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QVariant motif READ motifQml CONSTANT)
    Q_PROPERTY(QVariant faillePermettrait READ faillePermettraitQml CONSTANT)
    Q_PROPERTY(QVariant lienAndroid READ lienAndroidQml CONSTANT)
    Q_PROPERTY(QVariant lienWindows READ lienWindowsQml CONSTANT)
    Q_PROPERTY(QVariant lienWeb READ lienWebQml CONSTANT)
    Q_PROPERTY(QVariant versionServie READ versionServieQml CONSTANT)
    Q_PROPERTY(QVariant versionMinimaleSecurite READ versionMinimaleSecuriteQml CONSTANT)
    Q_PROPERTY(QStringList refus READ refus CONSTANT)
public:
    DecisionMiseAJour() = default;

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
    [[nodiscard]] const std::optional<QString> &versionServie() const { return m_versionServie; }
    [[nodiscard]] const std::optional<QString> &versionMinimaleSecurite() const
    {
        return m_versionMinimaleSecurite;
    }
    [[nodiscard]] const QStringList &refus() const { return m_refus; }
    bool operator==(const DecisionMiseAJour &) const = default;

private:
    [[nodiscard]] QVariant motifQml() const;
    [[nodiscard]] QVariant faillePermettraitQml() const;
    [[nodiscard]] QVariant lienAndroidQml() const;
    [[nodiscard]] QVariant lienWindowsQml() const;
    [[nodiscard]] QVariant lienWebQml() const;
    [[nodiscard]] QVariant versionServieQml() const;
    [[nodiscard]] QVariant versionMinimaleSecuriteQml() const;

    friend DecisionMiseAJour deciderMiseAJour(const Json &reponse, const QString &application);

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
// -1, 0 or 1 comparing `application` with `autre`; none when either is unreadable.
[[nodiscard]] std::optional<int> comparerVersions(
    const std::optional<QString> &autre,
    const QString &application = QString::fromLatin1(configuration::versionApplication));
// Three whole numbers of "^(\d+)\.(\d+)\.(\d+)$" after trimming; none otherwise, and none when a
// number does not fit a signed 64-bit integer.
[[nodiscard]] std::optional<std::array<qint64, 3>> lire(const std::optional<QString> &version);

} // namespace orvalune
