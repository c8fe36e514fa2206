import QtQuick
import Orvalune.EcransOuverture
import Orvalune.Noyau

EcranMiseAJourImposee {
    id: ecran

    required property Ouverture ouverture

    objectName: "ecranMiseAJourImposee"
    decision: ecran.ouverture.miseAJour
    versionInstallee: ecran.ouverture.versionApplication
}
