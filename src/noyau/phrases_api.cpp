#include "phrases_api.h"

#include <utility>

namespace orvalune {

QString phrase(Echec echec)
{
    switch (echec) {
    case Echec::ferme:
        return QStringLiteral("La demande a été annulée : la connexion au serveur est fermée.");
    case Echec::tempsDepasse:
        return QStringLiteral("Le serveur n’a pas répondu à temps.");
    case Echec::tls:
        return QStringLiteral("La connexion sécurisée a échoué (certificat refusé).");
    case Echec::coupure:
        return QStringLiteral("La connexion au serveur a été coupée avant la fin de la réponse.");
    case Echec::protocole:
        return QStringLiteral("Le serveur a répondu hors du protocole HTTP.");
    case Echec::autreDomaine:
        return QStringLiteral("Le serveur a renvoyé vers un autre domaine : requête refusée.");
    case Echec::tropDeRenvois:
        return QStringLiteral("Le serveur a renvoyé la demande trop de fois : requête abandonnée.");
    case Echec::teteIllisible:
        return QStringLiteral("Réponse illisible du serveur (en-tête illisible).");
    case Echec::intermediaire:
        return QStringLiteral(
            "Le serveur a donné une réponse intermédiaire inattendue : requête abandonnée.");
    case Echec::decompression:
        return QStringLiteral("Réponse illisible du serveur (décompression impossible).");
    case Echec::morceaux:
        return QStringLiteral("Réponse illisible du serveur (découpage en morceaux invalide).");
    case Echec::tropVolumineux:
        return QStringLiteral("La réponse du serveur est trop volumineuse : requête abandonnée.");
    case Echec::pasDuJson:
        return QStringLiteral("Réponse illisible du serveur (ce n’est pas du JSON).");
    case Echec::malEncode:
        return QStringLiteral("Réponse illisible du serveur (texte mal encodé).");
    case Echec::inattendue:
        return QStringLiteral("Une erreur inattendue a interrompu la demande.");
    case Echec::clientFerme:
        return QStringLiteral("Le client est fermé : demande impossible.");
    case Echec::sansEspace:
        return QStringLiteral("Le serveur a répondu sans espace : ouverture impossible.");
    case Echec::espaceScolaire:
        return QStringLiteral(
            "Cet espace est un espace scolaire : il n’ouvre pas l’espace familial.");
    case Echec::aucunMembre:
        return QStringLiteral("Cet espace n’a encore aucun membre rattaché. Ouvrez la page d’accès "
                              "du site pour en créer un.");
    }
    return {};
}

QString phrasePasDeConnexion(QString cause)
{
    if (cause.trimmed().isEmpty())
        cause = QStringLiteral("réseau indisponible");
    return QStringLiteral("Pas de connexion au serveur (") + cause + QStringLiteral(").");
}

QString phraseReponseInattendue(int statut)
{
    return QStringLiteral("Le serveur a donné une réponse inattendue (%1).").arg(statut);
}

QString phraseRefus(int statut)
{
    return QStringLiteral("Le serveur a refusé la demande (%1).").arg(statut);
}

QString phraseEchec(const QString &cause)
{
    return QStringLiteral("La demande au serveur a échoué (") + cause + QStringLiteral(").");
}

QString phraseAdresseRefusee(const QString &adresse)
{
    return QStringLiteral("Adresse refusée : ") + adresse;
}

QString phraseSessionNonFermee(const QString &cause)
{
    return QStringLiteral("La session n’a pas pu être fermée sur le serveur (") + cause +
           QStringLiteral("). Elle expirera d’elle-même.");
}

} // namespace orvalune
