#include "taches.h"

#include "erreur_api.h"

#include <exception>
#include <utility>

namespace orvalune {

QCoro::Task<Resultat> sansPropager(QCoro::Task<Json> requete)
{
    Resultat resultat;
    try {
        resultat.reponse = co_await std::move(requete);
    } catch (const ErreurApi &erreur) {
        resultat.echec = erreur.message();
        resultat.echecConnu = true;
    } catch (...) {
        resultat.echec = QStringLiteral("Une erreur inattendue a interrompu la demande.");
    }
    co_return resultat;
}

QCoro::Task<Resultat> resultatImmediat(Resultat resultat)
{
    co_return resultat;
}

} // namespace orvalune
