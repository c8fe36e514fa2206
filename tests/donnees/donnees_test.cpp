#include "donnees_test.h"

#include "chemins_api.h"

#include <QFile>

namespace orvalune::test {

QByteArray donnee(QStringView nom)
{
    QFile fichier(QStringLiteral(":/donnees/").append(nom));
    if (!fichier.open(QIODevice::ReadOnly))
        qFatal("No fixture %s in tests/donnees", qPrintable(nom.toString()));
    return fichier.readAll();
}

QVariantMap FichiersDonnees::chemins()
{
    const auto texte = [](const char *chemin) { return QString::fromLatin1(chemin); };
    return {{QStringLiteral("version"), texte(chemins::version)},
            {QStringLiteral("types"), texte(chemins::types)},
            {QStringLiteral("espace"), texte(chemins::espace)},
            {QStringLiteral("typeCodeMembre"), texte(chemins::typeCodeMembre)},
            {QStringLiteral("connexionMembre"), texte(chemins::connexionMembre)},
            {QStringLiteral("deconnexion"), texte(chemins::deconnexion)},
            {QStringLiteral("etat"), texte(chemins::etat)},
            {QStringLiteral("marche"), texte(chemins::marche)},
            {QStringLiteral("carte"), texte(chemins::carte)}};
}

QString FichiersDonnees::texte(const QString &nom) const
{
    return QString::fromUtf8(donnee(nom));
}

} // namespace orvalune::test
