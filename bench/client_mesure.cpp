// orvalune_mesure: the shipped client's start-up (executerClient, as the product's main runs it)
// with the probes of mesure_demarrage. Two environment variables, read here only, point it at
// another server and root, given the way a demo build compiles them in (PEM text):
//   ORVALUNE_MESURE_ADRESSE   base address of the server
//   ORVALUNE_MESURE_CA        PEM file of a root trusted besides the system's

#include "application_orvalune.h"
#include "demarrage.h"
#include "mesure_demarrage.h"

#include <QFile>

int main(int argc, char *argv[])
{
    auto configuration = orvalune::ConfigurationClient::compilee();
    const QString adresse = qEnvironmentVariable("ORVALUNE_MESURE_ADRESSE");
    if (!adresse.isEmpty()) {
        configuration.adresseBase = adresse;
        QFile ca(qEnvironmentVariable("ORVALUNE_MESURE_CA"));
        if (ca.open(QIODevice::ReadOnly))
            configuration.autoritesSupplementairesPem = ca.readAll();
    }
    const bool attendreEtape = !adresse.isEmpty();
    return orvalune::executerClient(
        argc, argv, std::move(configuration),
        [attendreEtape](orvalune::ApplicationOrvalune &racine) {
            orvalune::mesure::suivre(racine.fenetre(), attendreEtape);
            QObject::connect(racine.ouverture(), &orvalune::Ouverture::change, &racine, [&racine] {
                if (racine.ouverture()->etape() == orvalune::EtapeOuverture::CodeEspace)
                    orvalune::mesure::etapeAtteinte();
            });
        });
}
