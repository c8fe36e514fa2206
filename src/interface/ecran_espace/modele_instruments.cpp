#include "modele_instruments.h"

#include "formatage.h"
#include "memoire.h"
#include "textes_espace.h"

#include <algorithm>
#include <utility>

namespace orvalune {

ModeleInstruments::ModeleInstruments(QObject *parent)
    : QAbstractListModel(parent)
{
}

namespace {

// A large previous list is freed on a worker. When a large list first arrives, what its load
// left free (the body, the reader's leftovers) is given back to the system there too; on a
// refresh it is kept, since the next refresh reuses it rather than fault it in again on the UI
// thread.
void liberer(QList<Instrument> &&ancienne, qsizetype nouvelle)
{
    const bool ancienneVolumineuse = ancienne.size() >= ModeleInstruments::listeVolumineuse;
    const bool arrivee = !ancienneVolumineuse && nouvelle >= ModeleInstruments::listeVolumineuse;
    if (!ancienneVolumineuse && !arrivee)
        return;
    // Their texts may be shared with the screen's items: freeing them from another thread only
    // drops this list's references.
    libererSurUnFil(std::move(ancienne), arrivee);
}

bool memesValeurs(const Instrument &avant, const Instrument &apres)
{
    return avant.prix() == apres.prix() && avant.variation() == apres.variation() &&
           avant.nom() == apres.nom() && avant.secteur() == apres.secteur();
}

} // namespace

ModeleInstruments::Difference ModeleInstruments::comparer(const QList<Instrument> &avant,
                                                          const QList<Instrument> &apres)
{
    // An instrument is known by its symbol: the same symbols in the same order are the same rows.
    // One pass tells the shape and, row by row, what changed.
    Difference difference;
    if (avant.size() != apres.size())
        return difference;
    int debut = -1;
    for (qsizetype i = 0; i <= apres.size(); ++i) {
        const bool fin = i == apres.size();
        if (!fin && avant.at(i).symbole() != apres.at(i).symbole())
            return {};
        const bool change = !fin && !memesValeurs(avant.at(i), apres.at(i));
        if (change && debut < 0)
            debut = static_cast<int>(i);
        if (!change && debut >= 0) {
            difference.changees.append({debut, static_cast<int>(i) - 1});
            debut = -1;
        }
    }
    if (difference.changees.size() > plagesMaximum) {
        difference.changees = {
            {difference.changees.constFirst().first, difference.changees.constLast().second}};
    }
    difference.memesLignes = true;
    return difference;
}

void ModeleInstruments::remplacer(QList<Instrument> instruments)
{
    const Difference difference = comparer(m_instruments, instruments);
    appliquer(std::move(instruments), difference);
}

void ModeleInstruments::remplacer(QList<Instrument> instruments, const Difference &difference,
                                  quint64 version)
{
    if (version != m_version) {
        remplacer(std::move(instruments));
        return;
    }
    appliquer(std::move(instruments), difference);
}

void ModeleInstruments::appliquer(QList<Instrument> instruments, const Difference &difference)
{
    ++m_version;
    if (!difference.memesLignes) {
        const bool autreTaille = instruments.size() != m_instruments.size();
        beginResetModel();
        m_instruments.swap(instruments);
        endResetModel();
        liberer(std::move(instruments), m_instruments.size());
        if (autreTaille)
            Q_EMIT countChanged();
        return;
    }
    m_instruments.swap(instruments);
    liberer(std::move(instruments), m_instruments.size());
    // One signal per run of changed rows: a refresh where every price moved costs one.
    for (const auto &[premiere, derniere] : std::as_const(difference.changees))
        Q_EMIT dataChanged(index(premiere), index(derniere));
}

int ModeleInstruments::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_instruments.size());
}

QVariant ModeleInstruments::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Instrument &instrument = m_instruments.at(index.row());
    const std::optional<double> variation = instrument.variation();
    switch (role) {
    case RoleNom:
        return instrument.nom();
    case RoleDetail:
        return detailInstrument(instrument.symbole(), instrument.secteur());
    case RolePrix:
        return texteFixe(instrument.prix(), 2);
    case RoleAVariation:
        return variation.has_value();
    case RoleVariation:
        return variation ? ligneVariationPourcent(*variation) : QString();
    case RoleSens:
        if (!variation || *variation == 0)
            return 0;
        return *variation > 0 ? 1 : -1;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModeleInstruments::roleNames() const
{
    return {
        {RoleNom, "nom"},
        {RoleDetail, "detail"},
        {RolePrix, "prix"},
        {RoleAVariation, "aVariation"},
        {RoleVariation, "variation"},
        {RoleSens, "sens"},
    };
}

} // namespace orvalune
