#pragma once

// The member's dashboard as the session tab shows it, read from the "bord" member of the state
// answer. Every key goes through the lenient readers, so a missing or unreadable value reads as
// 0 and nothing here fails. The only figures derived on the device are the day's amount, the
// result since the start and the progress toward the capital target.

#include "json_fwd.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>

#include <optional>

namespace orvalune {

// The share of the capital target reached, limited to 0..1; 0 without a target above zero.
[[nodiscard]] double fractionDuMillion(double capitaux, double capitalMax);
// "1 part", "1.50 parts", "-2 parts".
[[nodiscard]] QString texteParts(double quantite);

class PositionAffichee
{
    Q_GADGET
    Q_PROPERTY(QString titre READ titre CONSTANT)
    Q_PROPERTY(QString symbole READ symbole CONSTANT)
    Q_PROPERTY(double quantite READ quantite CONSTANT)
    // "AIR · 1.50 parts".
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(double valeur READ valeur CONSTANT)
    // False when the server gave no unrealised gain; `plusValueLatente` then reads 0.
    Q_PROPERTY(bool aUnePlusValue READ aUnePlusValue CONSTANT)
    Q_PROPERTY(double plusValueLatente READ plusValueLatenteQml CONSTANT)
public:
    PositionAffichee() = default;
    [[nodiscard]] static PositionAffichee depuisJson(const Json &position);

    [[nodiscard]] const QString &titre() const { return m_titre; }
    [[nodiscard]] const QString &symbole() const { return m_symbole; }
    [[nodiscard]] double quantite() const { return m_quantite; }
    [[nodiscard]] QString detail() const;
    [[nodiscard]] double valeur() const { return m_valeur; }
    [[nodiscard]] std::optional<double> plusValueLatente() const { return m_plusValueLatente; }
    [[nodiscard]] bool aUnePlusValue() const { return m_plusValueLatente.has_value(); }

private:
    [[nodiscard]] double plusValueLatenteQml() const { return m_plusValueLatente.value_or(0); }

    QString m_titre;
    QString m_symbole;
    double m_quantite = 0;
    double m_valeur = 0;
    std::optional<double> m_plusValueLatente;
};

class TableauDeBord
{
    Q_GADGET
    // False for the dashboard of no state answer (a default-constructed one).
    Q_PROPERTY(bool present READ present CONSTANT)
    Q_PROPERTY(double capitaux READ capitaux CONSTANT)
    Q_PROPERTY(double duJour READ duJour CONSTANT)
    Q_PROPERTY(double montantDuJour READ montantDuJour CONSTANT)
    Q_PROPERTY(double resultatDepuisDebut READ resultatDepuisDebut CONSTANT)
    Q_PROPERTY(double performanceRelative READ performanceRelative CONSTANT)
    Q_PROPERTY(double liquidites READ liquidites CONSTANT)
    Q_PROPERTY(double valeurPositions READ valeurPositions CONSTANT)
    Q_PROPERTY(double capitalMax READ capitalMax CONSTANT)
    Q_PROPERTY(bool barreVisible READ barreVisible CONSTANT)
    Q_PROPERTY(double fractionDuMillion READ fractionDuMillion CONSTANT)
    // PositionAffichee values, in the order of the answer.
    Q_PROPERTY(QVariantList positions READ positionsQml CONSTANT)
    Q_PROPERTY(double fraisPayes READ fraisPayes CONSTANT)
    Q_PROPERTY(double impotsPayes READ impotsPayes CONSTANT)
public:
    TableauDeBord() = default;
    // Takes the whole state answer and reads its "bord".
    [[nodiscard]] static TableauDeBord depuisEtat(const Json &etat);

    [[nodiscard]] bool present() const { return m_present; }

    [[nodiscard]] double capitaux() const { return m_capitaux; }
    [[nodiscard]] double capitalDepart() const { return m_capitalDepart; }
    [[nodiscard]] double duJour() const { return m_duJour; }
    [[nodiscard]] double montantDuJour() const { return m_duJour * m_capitaux; }
    [[nodiscard]] double resultatDepuisDebut() const { return m_capitaux - m_capitalDepart; }
    [[nodiscard]] double performanceRelative() const { return m_performanceRelative; }
    [[nodiscard]] double liquidites() const { return m_liquidites; }
    [[nodiscard]] double valeurPositions() const { return m_valeurPositions; }
    [[nodiscard]] double capitalMax() const { return m_capitalMax; }
    [[nodiscard]] bool barreVisible() const { return m_capitalMax > 0; }
    [[nodiscard]] double fractionDuMillion() const;
    [[nodiscard]] const QList<PositionAffichee> &positions() const { return m_positions; }
    [[nodiscard]] double fraisPayes() const { return m_fraisPayes; }
    [[nodiscard]] double impotsPayes() const { return m_impotsPayes; }

private:
    [[nodiscard]] QVariantList positionsQml() const;

    bool m_present = false;
    double m_capitaux = 0;
    double m_capitalDepart = 0;
    double m_duJour = 0;
    double m_performanceRelative = 0;
    double m_liquidites = 0;
    double m_valeurPositions = 0;
    double m_capitalMax = 0;
    QList<PositionAffichee> m_positions;
    double m_fraisPayes = 0;
    double m_impotsPayes = 0;
};

} // namespace orvalune
