import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Orvalune.EcransOuverture

TestCase {
    id: cas
    name: "Coquille"
    width: 1000
    height: 740
    when: windowShown

    // TestCase itself is never visible: the objects under test go on the window's content.
    readonly property Item scene: Window.contentItem

    Component {
        id: coquille

        Coquille {
            property alias controle: controle

            width: cas.width
            height: cas.height
            titre: "Titre"

            Rectangle {
                id: controle
                implicitHeight: 40
                Layout.fillWidth: true
            }
        }
    }

    function element(parent, nom) {
        const trouve = findChild(parent, nom)
        verify(trouve, nom)
        return trouve
    }

    function test_sans_retour_ni_sous_titre() {
        const cadre = createTemporaryObject(coquille, scene)
        verify(!element(cadre, "boutonRetour").visible)
        verify(!element(cadre, "sousTitreCoquille").visible)
        const avecRetour = createTemporaryObject(coquille, scene,
                                                 { surRetour: () => {}, sousTitre: "Sous-titre" })
        verify(element(avecRetour, "boutonRetour").visible)
        verify(element(avecRetour, "sousTitreCoquille").visible)

        // Without them, the brand mark is at the top of the column and the controls follow the
        // title directly.
        const titre = element(cadre, "titreCoquille")
        const titreAvec = element(avecRetour, "titreCoquille")
        tryVerify(() => titreAvec.y > titre.y)
        const ecartSans = cadre.controle.mapToItem(null, 0, 0).y - titre.mapToItem(null, 0, 0).y
        const ecartAvec = avecRetour.controle.mapToItem(null, 0, 0).y
                - titreAvec.mapToItem(null, 0, 0).y
        verify(ecartAvec > ecartSans)
    }

    function test_retour_appelle_l_action() {
        let appels = 0
        const cadre = createTemporaryObject(coquille, scene, { surRetour: () => ++appels })
        compare(element(cadre, "boutonRetour").Accessible.name, "Retour")
        mouseClick(element(cadre, "boutonRetour"))
        compare(appels, 1)
    }

    function test_colonne_de_520_centree() {
        const cadre = createTemporaryObject(coquille, scene)
        const colonne = element(cadre, "colonneCoquille")
        compare(colonne.width, 520)
        compare(colonne.x, (1000 - 520) / 2)
        compare(cadre.controle.width, 520)

        cadre.width = 360
        compare(colonne.width, 360 - 2 * 22)
        compare(colonne.x, 22)
    }

    function test_fenetre_basse_tout_defile() {
        const cadre = createTemporaryObject(coquille, scene)
        cadre.width = 360
        cadre.height = 300
        cadre.controle.implicitHeight = 600
        const defilement = element(cadre, "defilementCoquille")
        tryVerify(() => defilement.contentHeight > 600 + defilement.height)
        defilement.contentY = defilement.contentHeight - defilement.height
        const marque = element(cadre, "avisSimulateur")
        verify(marque.mapToItem(defilement, 0, marque.height).y < 0,
               "the brand mark scrolls out of view with the rest")
    }
}
