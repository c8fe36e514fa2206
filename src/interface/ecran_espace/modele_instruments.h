#pragma once

// The instruments of the last market answer, as rows of the market tab. The list view asks only
// for the rows on screen, and their texts are made when asked, so a large market costs one
// Instrument per entry and nothing per row off screen.

#include "modeles.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

namespace orvalune {

class ModeleInstruments : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by EtatEspaceConnecte")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        RoleNom = Qt::UserRole + 1,
        // Symbol, then " · " and the sector when there is one.
        RoleDetail,
        // Fixed-point text with 2 decimals, no currency.
        RolePrix,
        RoleAVariation,
        // "+2.35 %", "-1.23 %"; empty without a variation.
        RoleVariation,
        // 1 rising, 0 flat or no variation, -1 falling.
        RoleSens,
    };
    Q_ENUM(Role)

    explicit ModeleInstruments(QObject *parent = nullptr);

    // A list of the same instruments in the same order (a refresh of the market) updates the
    // rows that changed in place, so that the view keeps its position; any other list replaces
    // the rows.
    void remplacer(QList<Instrument> instruments);
    [[nodiscard]] const QList<Instrument> &instruments() const { return m_instruments; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Instrument> m_instruments;
};

} // namespace orvalune
