import QtQuick
import QtTest
import Orvalune.Pave
import Orvalune.Theme

TestCase {
    id: cas
    name: "PaveNumerique"
    width: 400
    height: 500
    when: windowShown

    // TestCase itself is never visible: the objects under test go on the window's content.
    readonly property Item scene: Window.contentItem

    // The keypad's owner: keeps the digits the keypad reports, as the personal code screen does.
    Component {
        id: proprietaire

        Item {
            property alias pave: pave
            property string saisie
            property int validations: 0

            width: 360
            height: 480

            PaveNumerique {
                id: pave
                saisie: parent.saisie
                onSurSaisie: (nouvelle) => parent.saisie = nouvelle
                onSurValider: parent.validations += 1
            }
        }
    }

    SignalSpy {
        id: clics
        target: RetourHaptique
        signalName: "selectionDonnee"
    }

    SignalSpy {
        id: annonces
        target: Annonces
        signalName: "annonce"
    }

    function creer(proprietes) {
        clics.clear()
        return createTemporaryObject(proprietaire, scene, proprietes ?? {})
    }

    function touche(objet, nom) {
        return findChild(objet, nom)
    }

    // The ronds of a row (its Repeater is a child too).
    function cercles(rangee) {
        const resultat = []
        for (let i = 0; i < rangee.children.length; ++i) {
            if (rangee.children[i].rempli !== undefined)
                resultat.push(rangee.children[i])
        }
        return resultat
    }

    function taper(objet, chiffres) {
        for (const chiffre of chiffres)
            mouseClick(touche(objet, "touche" + chiffre))
    }

    function test_depart() {
        const objet = creer()
        compare(findChild(objet, "pointsDuCode").Accessible.name, "0 chiffre sur 4 saisi")
        for (let chiffre = 0; chiffre <= 9; ++chiffre)
            verify(touche(objet, "touche" + chiffre).enabled, "touche " + chiffre)
        verify(!touche(objet, "toucheEffacer").enabled)
        verify(!touche(objet, "toucheValider").enabled)
    }

    function test_libelles_des_touches() {
        const objet = creer()
        compare(touche(objet, "toucheEffacer").Accessible.name, "Effacer le dernier chiffre")
        compare(touche(objet, "toucheValider").Accessible.name, "Valider le code")
        compare(touche(objet, "toucheValider").texte, "OK")
        compare(touche(objet, "touche7").Accessible.name, "7")
    }

    function test_saisie_jusqu_a_la_longueur_puis_plus_rien() {
        const objet = creer()
        taper(objet, "1234")
        compare(objet.saisie, "1234")
        compare(clics.count, 4)
        verify(touche(objet, "toucheValider").enabled)
        compare(objet.validations, 0)

        // A fifth digit: no change and no click, but the key stays enabled.
        verify(touche(objet, "touche5").enabled)
        mouseClick(touche(objet, "touche5"))
        compare(objet.saisie, "1234")
        compare(clics.count, 4)

        mouseClick(touche(objet, "toucheValider"))
        compare(objet.validations, 1)
    }

    function test_effacer() {
        const objet = creer({ saisie: "1234" })
        mouseClick(touche(objet, "toucheEffacer"))
        compare(objet.saisie, "123")
        compare(clics.count, 1)
        verify(!touche(objet, "toucheValider").enabled)
        verify(touche(objet, "toucheEffacer").enabled)
        for (let i = 0; i < 3; ++i)
            mouseClick(touche(objet, "toucheEffacer"))
        compare(objet.saisie, "")
        verify(!touche(objet, "toucheEffacer").enabled)
        compare(clics.count, 4)
    }

    function test_inactif() {
        const objet = creer({ saisie: "1234" })
        objet.pave.actif = false
        for (let chiffre = 0; chiffre <= 9; ++chiffre)
            verify(!touche(objet, "touche" + chiffre).enabled, "touche " + chiffre)
        verify(!touche(objet, "toucheEffacer").enabled)
        verify(!touche(objet, "toucheValider").enabled)

        mouseClick(touche(objet, "toucheEffacer"))
        mouseClick(touche(objet, "toucheValider"))
        compare(objet.saisie, "1234")
        compare(objet.validations, 0)
        compare(clics.count, 0)
        // The ronds still show what was typed.
        compare(findChild(objet, "pointsDuCode").Accessible.name, "4 chiffres sur 4 saisis")
    }

    function test_plus_de_chiffres_que_la_longueur() {
        const objet = creer({ saisie: "123456" })
        const ronds = cercles(findChild(objet, "pointsDuCode"))
        compare(ronds.length, 4)
        compare(ronds.filter(point => point.rempli).length, 4)
        verify(touche(objet, "toucheValider").enabled)
        mouseClick(touche(objet, "touche9"))
        compare(objet.saisie, "123456")
        compare(clics.count, 0)
    }

    function test_points_suivent_la_longueur() {
        const objet = creer({ saisie: "12" })
        objet.pave.longueur = 6
        const ronds = cercles(findChild(objet, "pointsDuCode"))
        compare(ronds.length, 6)
        compare(ronds.filter(point => point.rempli).length, 2)
        verify(!touche(objet, "toucheValider").enabled)
    }

    // The physical keyboard types nothing, erases nothing and sends nothing, wherever the focus
    // is on the keypad; the keys stay reachable by the arrows and act on Space and Enter.
    function test_clavier_physique() {
        const objet = creer({ saisie: "123" })
        objet.pave.forceActiveFocus()
        for (const cle of [Qt.Key_4, Qt.Key_Backspace, Qt.Key_Return, Qt.Key_Enter])
            keyClick(cle)
        touche(objet, "touche5").forceActiveFocus()
        for (const cle of [Qt.Key_4, Qt.Key_Backspace])
            keyClick(cle)
        compare(objet.saisie, "123")
        compare(objet.validations, 0)

        // From the keypad, an arrow enters the keys; the arrows move on the grid as shown.
        objet.pave.forceActiveFocus()
        keyClick(Qt.Key_Down)
        verify(touche(objet, "touche1").activeFocus)
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Down)
        verify(touche(objet, "touche5").activeFocus)
        keyClick(Qt.Key_Space)
        compare(objet.saisie, "1235")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        verify(touche(objet, "touche0").activeFocus)
        keyClick(Qt.Key_Right)
        verify(touche(objet, "toucheValider").activeFocus)
        keyClick(Qt.Key_Return)
        compare(objet.validations, 1)
        // At an edge the focus stays.
        keyClick(Qt.Key_Right)
        keyClick(Qt.Key_Down)
        verify(touche(objet, "toucheValider").activeFocus)
    }

    // A key that does nothing is passed over by the arrows.
    function test_fleches_sautent_les_touches_inactives() {
        const objet = creer()
        touche(objet, "touche7").forceActiveFocus()
        keyClick(Qt.Key_Down)
        verify(touche(objet, "touche7").activeFocus, "erase key inactive: nowhere to go")
        touche(objet, "touche0").forceActiveFocus()
        keyClick(Qt.Key_Left)
        verify(touche(objet, "touche0").activeFocus)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Left)
        verify(touche(objet, "toucheEffacer").activeFocus)
    }

    // Each digit added or erased is heard as the new count, once; a digit that changes nothing
    // is not heard.
    function test_compte_annonce() {
        const objet = creer({ saisie: "123" })
        annonces.clear()
        mouseClick(touche(objet, "touche4"))
        tryCompare(annonces, "count", 1)
        compare(annonces.signalArguments[0][0], "4 chiffres sur 4 saisis")
        mouseClick(touche(objet, "touche5"))
        mouseClick(touche(objet, "toucheEffacer"))
        tryCompare(annonces, "count", 2)
        compare(annonces.signalArguments[1][0], "3 chiffres sur 4 saisis")
        mouseClick(touche(objet, "toucheEffacer"))
        tryCompare(annonces, "count", 3)
        mouseClick(touche(objet, "toucheEffacer"))
        tryCompare(annonces, "count", 4)
        compare(annonces.signalArguments[3][0], "1 chiffre sur 4 saisi")
    }

    Component {
        id: points

        PointsDuCode {}
    }

    function test_libelle_accessible_des_points_data() {
        return [
            { tag: "0 sur 4", saisis: 0, longueur: 4, libelle: "0 chiffre sur 4 saisi" },
            { tag: "1 sur 4", saisis: 1, longueur: 4, libelle: "1 chiffre sur 4 saisi" },
            { tag: "2 sur 4", saisis: 2, longueur: 4, libelle: "2 chiffres sur 4 saisis" },
            { tag: "3 sur 6", saisis: 3, longueur: 6, libelle: "3 chiffres sur 6 saisis" },
            { tag: "1 sur 1", saisis: 1, longueur: 1, libelle: "1 chiffre sur 1 saisi" },
            { tag: "10 sur 10", saisis: 10, longueur: 10, libelle: "10 chiffres sur 10 saisis" },
        ]
    }

    function test_libelle_accessible_des_points(donnees) {
        const rangee = createTemporaryObject(points, scene,
                                             { saisis: donnees.saisis, longueur: donnees.longueur })
        compare(rangee.Accessible.name, donnees.libelle)
        compare(rangee.Accessible.role, Accessible.StaticText)
    }
}
