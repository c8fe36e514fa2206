import QtQuick
import QtQuick.Layouts
import Orvalune.Noyau
import Orvalune.Theme

// The espace code screen: the account type, the espace code and the remember flag, sent with
// "Continuer" or the keyboard's submit key. What the user types or chooses lives here as long
// as the screen stays; the field is emptied as soon as its code is sent and when the screen
// goes away.
Coquille {
    id: ecran

    // TypeDeCompte records.
    property var types: []
    property bool chargement: false
    property string erreur
    property string message

    signal ouvrirAvecCodeEspace(string code, bool seSouvenir, string typeCompte)

    titre: "Ouvrir mon espace"
    sousTitre: "Choisissez le type de compte, puis saisissez le code de votre espace. C’est le code que vous avez reçu à la création."

    // The field is what the user comes here for; it has the keyboard at once, and again as soon
    // as an attempt has ended (after a refusal the field is empty and waits for the code).
    Component.onCompleted: champCode.forceActiveFocus()
    onChargementChanged: {
        if (!chargement)
            champCode.forceActiveFocus()
    }
    Component.onDestruction: prive.viderChamp()

    QtObject {
        id: prive

        property string typeChoisi: "familial"
        property bool seSouvenir: true

        function valider() {
            const code = champCode.text.trim()
            if (code === "")
                return
            ecran.ouvrirAvecCodeEspace(code, seSouvenir, typeChoisi)
            viderChamp()
        }

        // Assigning the text, unlike clear(), also drops the field's undo history, which
        // would otherwise keep the code.
        function viderChamp() {
            champCode.text = ""
            // Linter fault, listed in .qmllint.ini: Qt.inputMethod typed as a bare QObject.
            Qt.inputMethod.reset() // qmllint disable type
        }
    }

    BandeauErreur {
        objectName: "bandeau"
        erreur: ecran.erreur
        message: ecran.message
    }

    RangeesCentrees {
        objectName: "typesDeCompte"
        model: ecran.types
        visible: ecran.types.length > 0
        // The chips' hit areas may be taller than the chips: the rows keep at least 8 pixels
        // between the chips seen, and the hit areas never overlap.
        espacementVertical: Math.max(0, 8 - 2 * ThemeOrvalune.debordPuce)
        Accessible.role: Accessible.Grouping
        Accessible.name: "Type de compte"
        Layout.fillWidth: true
        Layout.topMargin: -ThemeOrvalune.debordPuce
        Layout.bottomMargin: 18 - ThemeOrvalune.debordPuce

        delegate: PuceType {
            required property typeDeCompte modelData

            objectName: "type_" + modelData.id
            text: modelData.libelle
            choisie: modelData.id === prive.typeChoisi
            onClicked: prive.typeChoisi = modelData.id
        }
    }

    ChampTexte {
        id: champCode
        objectName: "champCode"
        indice: "code de l’espace"
        enabled: !ecran.chargement
        horizontalAlignment: TextInput.AlignHCenter
        font.pixelSize: ThemeOrvalune.tailleGrand
        font.bold: true
        font.letterSpacing: 4
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        onAccepted: prive.valider()
    }

    CaseACocher {
        objectName: "caseSeSouvenir"
        text: "Me reconnaître sur cet appareil pendant 30 jours"
        note: "Sans cette case, l’appareil est oublié au bout de 30 minutes."
        checked: prive.seSouvenir
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        onToggled: prive.seSouvenir = checked
    }

    BoutonPlein {
        objectName: "boutonContinuer"
        text: "Continuer"
        enabled: !ecran.chargement
        enCours: ecran.chargement
        Layout.fillWidth: true
        onClicked: prive.valider()
    }
}
