import QtQuick
import Orvalune.Application
import Orvalune.Noyau
import Orvalune.EcranEspace
import Orvalune.EcransOuverture

// Shows the one screen of the current opening step. The loader replaces the screen only when
// the step changes, so a screen keeps what the user typed or chose through every other change
// of the state, and a new step starts on a fresh screen.
Item {
    id: racine

    required property Ouverture ouverture
    property string adresseSite
    property string hoteSite

    Loader {
        objectName: "ecranCourant"
        anchors.fill: parent
        focus: true
        sourceComponent: {
            switch (racine.ouverture.etape) {
            case Etape.CodeEspace:
                return codeEspace
            case Etape.ChoixMembre:
                return choixMembre
            case Etape.CodePersonnel:
                return codePersonnel
            case Etape.Ouvert:
                return ouvert
            case Etape.Bloque:
                return bloque
            default:
                return verification
            }
        }
    }

    Component {
        id: verification

        EcranDeVerification {}
    }

    Component {
        id: codeEspace

        EcranCodeEspace {
            objectName: "ecranCodeEspace"
            types: racine.ouverture.types
            chargement: racine.ouverture.chargement
            erreur: racine.ouverture.erreur
            message: racine.ouverture.message
            onOuvrirAvecCodeEspace: (code, seSouvenir, typeCompte) => racine.ouverture
                                    .lancerOuvrirAvecCodeEspace(code, seSouvenir, typeCompte)
        }
    }

    Component {
        id: choixMembre

        EcranChoixMembre {
            objectName: "ecranChoixMembre"
            espace: racine.ouverture.espace
            membres: racine.ouverture.membres
            chargement: racine.ouverture.chargement
            erreur: racine.ouverture.erreur
            message: racine.ouverture.message
            onChoisirMembre: (membre) => racine.ouverture.lancerChoisirMembre(membre)
            onRevenir: racine.ouverture.revenir()
        }
    }

    Component {
        id: codePersonnel

        EcranCodePersonnel {
            objectName: "ecranCodePersonnel"
            membreChoisi: racine.ouverture.membreChoisi
            longueurCodePersonnel: racine.ouverture.longueurCodePersonnel
            chargement: racine.ouverture.chargement
            erreur: racine.ouverture.erreur
            message: racine.ouverture.message
            onValiderCodePersonnel: (code) => racine.ouverture.lancerValiderCodePersonnel(code)
            onRevenir: racine.ouverture.revenir()
        }
    }

    // Step "ouvert": the connected espace. The loader keeps it, and what it has loaded, for as
    // long as the step stays "ouvert".
    Component {
        id: ouvert

        EspaceConnecte {
            objectName: "espaceConnecte"
            ouverture: racine.ouverture
        }
    }

    Component {
        id: bloque

        EcranMiseAJourImposee {
            objectName: "ecranMiseAJourImposee"
            decision: racine.ouverture.miseAJour
            versionInstallee: racine.ouverture.versionApplication
            adresseSite: racine.adresseSite
            hoteSite: racine.hoteSite
        }
    }
}
