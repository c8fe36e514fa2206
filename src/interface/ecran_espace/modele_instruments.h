#pragma once

// The instruments of the last market answer, as rows of the market tab. The list view asks only
// for the rows on screen, and their texts are made when asked, so a large market costs one
// Instrument per entry and nothing per row off screen.

#include "modeles.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

#include <utility>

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

    // What a new list changes against the one shown: the same symbols in the same order are the
    // same rows, and then only the runs of rows whose values moved need redrawing.
    struct Difference
    {
        bool memesLignes = false;
        // First and last row of each run of changed rows, in order; past `plagesMaximum` runs,
        // one run from the first changed row to the last.
        QList<std::pair<int, int>> changees;
    };
    // Each run costs the view a pass over its rows: prices moving here and there over a large
    // market would otherwise cost thousands of passes on the UI thread.
    static constexpr qsizetype plagesMaximum = 64;

    // From this size on, a list is compared and freed away from the UI thread: a hundred
    // thousand instruments take milliseconds to walk or to free, a frame's worth of that thread.
    static constexpr qsizetype listeVolumineuse = 10000;

    explicit ModeleInstruments(QObject *parent = nullptr);

    // Pure, so that a large list can be compared on a worker thread.
    [[nodiscard]] static Difference comparer(const QList<Instrument> &avant,
                                             const QList<Instrument> &apres);

    // A list of the same instruments in the same order (a refresh of the market) updates the
    // rows that changed in place, so that the view keeps its position; any other list replaces
    // the rows.
    void remplacer(QList<Instrument> instruments);
    // The same with the difference already worked out by `comparer` against `instruments()` of
    // version `version`; a difference against any other version is ignored and worked out again.
    void remplacer(QList<Instrument> instruments, const Difference &difference, quint64 version);
    [[nodiscard]] const QList<Instrument> &instruments() const { return m_instruments; }
    // Changes each time the list is replaced.
    [[nodiscard]] quint64 version() const { return m_version; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void appliquer(QList<Instrument> instruments, const Difference &difference);

    QList<Instrument> m_instruments;
    quint64 m_version = 0;
};

} // namespace orvalune
