import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Noyau
import Orvalune.Pave
import Orvalune.Theme

// The personal code screen: the chosen member types their code on the keypad and sends it with
// "OK". The digits live here, and are dropped as soon as they are sent and when the screen
// goes away.
Coquille {
    id: ecran

    property membre membreChoisi
    // The number of digits, as the controller decided it.
    property int longueurCodePersonnel: 4
    property bool chargement: false
    property string erreur
    property string message

    signal validerCodePersonnel(string code)
    signal revenir()

    titre: membreChoisi.present ? membreChoisi.prenom : "Votre code"
    sousTitre: "Saisissez votre code personnel. Personne ne le voit, pas même le parent : il se réinitialise, il ne se lit pas."
    surRetour: () => ecran.revenir()

    // The keypad has the keyboard at once, and again once the server has answered.
    Component.onCompleted: pave.forceActiveFocus()
    onChargementChanged: {
        if (!chargement)
            pave.forceActiveFocus()
    }
    Component.onDestruction: prive.saisie = ""

    QtObject {
        id: prive

        property string saisie

        function valider() {
            if (saisie.length < ecran.longueurCodePersonnel)
                return
            const code = saisie
            saisie = ""
            ecran.validerCodePersonnel(code)
        }
    }

    BandeauErreur {
        objectName: "bandeau"
        erreur: ecran.erreur
        message: ecran.message
    }

    BusyIndicator {
        objectName: "indicateurChargement"
        visible: ecran.chargement
        running: ecran.chargement
        implicitWidth: 40
        implicitHeight: 40
        padding: 0
        // The dimmed keypad already says that the code is being examined.
        Accessible.ignored: true
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 16
    }

    PaveNumerique {
        id: pave
        objectName: "pave"
        longueur: ecran.longueurCodePersonnel
        saisie: prive.saisie
        actif: !ecran.chargement
        libelleValider: "OK"
        // A nested layout fills the width by default, which would pin the keypad to the left.
        Layout.fillWidth: false
        Layout.alignment: Qt.AlignHCenter
        onSurSaisie: (saisie) => prive.saisie = saisie
        onSurValider: prive.valider()
    }
}
