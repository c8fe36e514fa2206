import QtQuick
import QtQuick.Layouts
import Orvalune.Noyau
import Orvalune.Theme

// The member choice screen: one card per member of the espace just opened. It keeps nothing of
// its own; while an operation runs the cards ignore taps but look the same.
Coquille {
    id: ecran

    property espace espace
    // Membre records.
    property var membres: []
    property bool chargement: false
    property string erreur
    property string message

    signal choisirMembre(membre choisi)
    signal revenir()

    titre: "Qui se connecte ?"
    sousTitre: espace.present ? "Espace « " + espace.libelle + " »" : ""
    surRetour: () => ecran.revenir()

    BandeauErreur {
        objectName: "bandeau"
        erreur: ecran.erreur
        message: ecran.message
    }

    Repeater {
        model: ecran.membres

        LigneMembre {
            required property membre modelData
            required property int index

            objectName: "membre" + index
            membre: modelData
            enabled: !ecran.chargement
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            onChoisi: ecran.choisirMembre(modelData)
            // The first member has the keyboard from the start; its ring shows only once the
            // keyboard leads.
            Component.onCompleted: {
                if (index === 0)
                    forceActiveFocus()
            }
        }
    }
}
