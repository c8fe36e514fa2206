#pragma once

// Every sentence the API client fails with, in one table. The screens show them unchanged.

#include <QString>

namespace orvalune {

enum class Echec {
    ferme,
    tempsDepasse,
    tls,
    coupure,
    protocole,
    autreDomaine,
    tropDeRenvois,
    teteIllisible,
    intermediaire,
    decompression,
    morceaux,
    tropVolumineux,
};

[[nodiscard]] QString phrase(Echec echec);

// The sentences that quote something.
[[nodiscard]] QString phrasePasDeConnexion(QString cause);
[[nodiscard]] QString phraseReponseInattendue(int statut);
[[nodiscard]] QString phraseRefus(int statut);
[[nodiscard]] QString phraseEchec(const QString &cause);
[[nodiscard]] QString phraseAdresseRefusee(const QString &adresse);

} // namespace orvalune
