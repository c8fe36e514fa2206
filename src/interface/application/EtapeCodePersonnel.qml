import QtQuick
import Orvalune.EcransOuverture
import Orvalune.Noyau

EcranCodePersonnel {
    id: ecran

    required property Ouverture ouverture

    objectName: "ecranCodePersonnel"
    membreChoisi: ecran.ouverture.membreChoisi
    longueurCodePersonnel: ecran.ouverture.longueurCodePersonnel
    chargement: ecran.ouverture.chargement
    erreur: ecran.ouverture.erreur
    message: ecran.ouverture.message
    onValiderCodePersonnel: (code) => ecran.ouverture.lancerValiderCodePersonnel(code)
    onRevenir: ecran.ouverture.revenir()
}
