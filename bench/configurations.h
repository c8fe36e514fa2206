#pragma once

// The window configurations a bench of a window runs in turn, each in a process of its own:
// every scene-graph backend at every scale asked for.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <array>

struct RenduBanc
{
    // As the figures' names carry it.
    const char *nom;
    // The variable that chooses it, and its value.
    const char *variable;
    const char *valeur;
};

inline constexpr std::array<RenduBanc, 2> rendusBanc{{
    {"logiciel", "QT_QUICK_BACKEND", "software"},
    {"opengl", "QSG_RHI_BACKEND", "opengl"},
}};

// The scales to measure at: ORVALUNE_BANC_ECHELLES ("1 1.25" by default).
inline QStringList echelles()
{
    const QString demandees = qEnvironmentVariable("ORVALUNE_BANC_ECHELLES");
    const QStringList lues = demandees.split(u' ', Qt::SkipEmptyParts);
    return lues.isEmpty() ? QStringList{QStringLiteral("1"), QStringLiteral("1.25")} : lues;
}

// "x1", "x1.25": the scale as the figures' names carry it.
inline QByteArray nomEchelle(const QString &echelle)
{
    return "x" + echelle.toLatin1();
}

// This process's environment with only `rendu`'s backend chosen, at `echelle`.
inline QProcessEnvironment environnementBanc(const RenduBanc &rendu, const QString &echelle)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    for (const RenduBanc &autre : rendusBanc)
        environnement.remove(QString::fromLatin1(autre.variable));
    environnement.insert(QString::fromLatin1(rendu.variable), QString::fromLatin1(rendu.valeur));
    environnement.insert(QStringLiteral("QT_SCALE_FACTOR"), echelle);
    return environnement;
}
