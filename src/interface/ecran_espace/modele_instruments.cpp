#include "modele_instruments.h"

#include "formatage.h"
#include "textes_espace.h"

namespace orvalune {

ModeleInstruments::ModeleInstruments(QObject *parent)
    : QAbstractListModel(parent)
{
}

QList<Instrument> ModeleInstruments::lireMarche(const Json &reponse)
{
    const auto entrees = listeDeCartes(champ(reponse, "instruments"));
    QList<Instrument> instruments;
    instruments.reserve(entrees.size());
    for (const Json &entree : entrees) {
        if (auto instrument = Instrument::depuisJson(entree))
            instruments.append(std::move(*instrument));
    }
    return instruments;
}

void ModeleInstruments::remplacer(QList<Instrument> instruments)
{
    const bool autreTaille = instruments.size() != m_instruments.size();
    beginResetModel();
    m_instruments = std::move(instruments);
    endResetModel();
    if (autreTaille)
        Q_EMIT countChanged();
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
