import QtQuick
import Orvalune.EcransOuverture
import Orvalune.Noyau

EcranChoixMembre {
    id: ecran

    required property Ouverture ouverture

    objectName: "ecranChoixMembre"
    espace: ecran.ouverture.espace
    membres: ecran.ouverture.membres
    chargement: ecran.ouverture.chargement
    erreur: ecran.ouverture.erreur
    message: ecran.ouverture.message
    onChoisirMembre: (membre) => ecran.ouverture.lancerChoisirMembre(membre)
    onRevenir: ecran.ouverture.revenir()
}
