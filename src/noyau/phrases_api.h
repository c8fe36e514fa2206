#pragma once

// Every failure sentence of the core, in one table: those the API client fails with, those of
// answers that cannot be read, and those of the opening operations. The screens show them
// unchanged.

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
    pasDuJson,
    malEncode,
    // A request ended by a failure of no known kind.
    inattendue,
    // The opening operations.
    clientFerme,
    sansEspace,
    espaceScolaire,
    aucunMembre,
};

[[nodiscard]] QString phrase(Echec echec);

// The sentences that quote something.
[[nodiscard]] QString phrasePasDeConnexion(QString cause);
[[nodiscard]] QString phraseReponseInattendue(int statut);
[[nodiscard]] QString phraseRefus(int statut);
[[nodiscard]] QString phraseEchec(const QString &cause);
[[nodiscard]] QString phraseAdresseRefusee(const QString &adresse);
[[nodiscard]] QString phraseSessionNonFermee(const QString &cause);

} // namespace orvalune
