#include "modele_instruments.h"

#include "formatage.h"
#include "textes_espace.h"

namespace orvalune {

ModeleInstruments::ModeleInstruments(QObject *parent)
    : QAbstractListModel(parent)
{
}

namespace {

// An instrument is known by its symbol: the same symbols in the same order are the same rows.
bool memesLignes(const QList<Instrument> &avant, const QList<Instrument> &apres)
{
    if (avant.size() != apres.size())
        return false;
    for (qsizetype i = 0; i < avant.size(); ++i) {
        if (avant.at(i).symbole() != apres.at(i).symbole())
            return false;
    }
    return true;
}

} // namespace

void ModeleInstruments::remplacer(QList<Instrument> instruments)
{
    if (!memesLignes(m_instruments, instruments)) {
        const bool autreTaille = instruments.size() != m_instruments.size();
        beginResetModel();
        m_instruments.swap(instruments);
        endResetModel();
        if (autreTaille)
            Q_EMIT countChanged();
        return;
    }
    m_instruments.swap(instruments);
    // One signal per run of changed rows: a refresh where every price moved costs one.
    const auto &avant = std::as_const(instruments);
    const auto &apres = std::as_const(m_instruments);
    qsizetype debut = -1;
    for (qsizetype i = 0; i <= apres.size(); ++i) {
        const bool change = i < apres.size() && !(avant.at(i) == apres.at(i));
        if (change && debut < 0)
            debut = i;
        if (!change && debut >= 0) {
            Q_EMIT dataChanged(index(static_cast<int>(debut)), index(static_cast<int>(i - 1)));
            debut = -1;
        }
    }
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
