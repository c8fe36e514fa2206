import QtQuick
import Orvalune.EcransOuverture
import Orvalune.Noyau

EcranCodeEspace {
    id: ecran

    required property Ouverture ouverture

    objectName: "ecranCodeEspace"
    types: ecran.ouverture.types
    chargement: ecran.ouverture.chargement
    erreur: ecran.ouverture.erreur
    message: ecran.ouverture.message
    onOuvrirAvecCodeEspace: (code, seSouvenir, typeCompte) => ecran.ouverture
                            .lancerOuvrirAvecCodeEspace(code, seSouvenir, typeCompte)
}
