import QtQuick
import QtQuick.Layouts
import QtTest
import Orvalune.Theme

TestCase {
    id: cas
    name: "BandeauErreur"
    width: 400
    height: 400
    when: windowShown

    // TestCase itself is never visible: the objects under test go on the window's content.
    readonly property Item scene: Window.contentItem

    Component {
        id: colonneAvecBandeau

        ColumnLayout {
            property alias bandeau: bandeau
            property alias suivant: suivant

            width: 360
            spacing: 0

            BandeauErreur {
                id: bandeau
            }
            Rectangle {
                id: suivant
                implicitHeight: 20
                Layout.fillWidth: true
            }
        }
    }

    function test_sans_texte_ne_prend_aucune_place() {
        const colonne = createTemporaryObject(colonneAvecBandeau, scene)
        compare(colonne.bandeau.visible, false)
        compare(colonne.suivant.y, 0)

        colonne.bandeau.message = "Cet appareil est reconnu."
        tryVerify(() => colonne.suivant.y >= colonne.bandeau.height + 16)
        colonne.bandeau.message = ""
        tryCompare(colonne.suivant, "y", 0)
    }

    function test_style_data() {
        return [
            { tag: "erreur seule", erreur: "Code inconnu.", message: "", style: "erreur",
              texte: "Code inconnu.", icone: "erreur", couleur: ThemeOrvalune.rougeErreur },
            { tag: "erreur et message : l’erreur seule", erreur: "Code inconnu.",
              message: "Appareil reconnu.", style: "erreur", texte: "Code inconnu.",
              icone: "erreur", couleur: ThemeOrvalune.rougeErreur },
            { tag: "message seul", erreur: "", message: "Appareil reconnu.",
              style: "information", texte: "Appareil reconnu.", icone: "ampoule",
              couleur: ThemeOrvalune.cyanInfo },
        ]
    }

    function test_style(donnees) {
        const colonne = createTemporaryObject(colonneAvecBandeau, scene)
        colonne.bandeau.erreur = donnees.erreur
        colonne.bandeau.message = donnees.message

        verify(colonne.bandeau.visible)
        compare(colonne.bandeau.style, donnees.style)
        const texte = findChild(colonne.bandeau, "texteBandeau")
        compare(texte.text, donnees.texte)
        verify(Qt.colorEqual(texte.color, donnees.couleur))
        const icone = findChild(colonne.bandeau, "iconeBandeau")
        compare(icone.nom, donnees.icone)
        verify(Qt.colorEqual(icone.couleur, donnees.couleur))
        verify(Qt.colorEqual(colonne.bandeau.border.color,
                             ThemeOrvalune.teinte(donnees.couleur, 0.5)))
        compare(colonne.bandeau.Accessible.name, donnees.texte)
    }

    function test_texte_long_replie_icone_en_haut() {
        const colonne = createTemporaryObject(colonneAvecBandeau, scene)
        colonne.bandeau.erreur = "Le serveur a répondu sans espace : ouverture impossible. "
                + "Réessayez dans un instant, ou demandez le bon code à la personne qui a créé l’espace."
        const texte = findChild(colonne.bandeau, "texteBandeau")
        tryVerify(() => texte.lineCount > 1)
        const icone = findChild(colonne.bandeau, "iconeBandeau")
        verify(icone.y < texte.y + texte.height / 2)
        verify(colonne.bandeau.height > icone.height + 24)
    }
}
