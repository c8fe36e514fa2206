#include "banc_ouverture.h"

#include "json.h"
#include "modeles.h"
#include "ouverture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvalune::test {

QVariant BancOuverture::membre(const QVariantMap &json) const
{
    const QByteArray octets = QJsonDocument(QJsonObject::fromVariantMap(json)).toJson();
    const auto lu = Membre::depuisJson(Json::parse(octets.cbegin(), octets.cend()));
    return lu ? QVariant::fromValue(*lu) : QVariant();
}

Espace BancOuverture::espace(const QVariantMap &reponse) const
{
    const QByteArray octets = QJsonDocument(QJsonObject::fromVariantMap(reponse)).toJson();
    return Espace::depuisJson(Json::parse(octets.cbegin(), octets.cend())).value_or(Espace());
}

TypeDeCompte BancOuverture::typeDeCompte(const QVariantMap &json) const
{
    const QByteArray octets = QJsonDocument(QJsonObject::fromVariantMap(json)).toJson();
    return TypeDeCompte::depuisJson(Json::parse(octets.cbegin(), octets.cend()));
}

DecisionMiseAJour BancOuverture::decision(const QVariantMap &reponse,
                                          const QString &application) const
{
    const QByteArray octets = QJsonDocument(QJsonObject::fromVariantMap(reponse)).toJson();
    return deciderMiseAJour(Json::parse(octets.cbegin(), octets.cend()), application);
}

QVariantList BancOuverture::typesDeSecours() const
{
    QVariantList types;
    for (const TypeDeCompte &type : Ouverture::typesDeSecours())
        types.append(QVariant::fromValue(type));
    return types;
}

QString BancOuverture::pressePapiers() const
{
    return QGuiApplication::clipboard()->text();
}

} // namespace orvalune::test
