import QtQuick
import QtTest
import BancEspace
import Orvalune.EcranEspace
import Orvalune.Theme
import "donnees.js" as Donnees

// "Marché": the notice, the rows and their variations, the empty market, and a large market
// whose rows exist only on screen.
Item {
    id: scene
    width: 360
    height: 740

    Component {
        id: composantEspace
        EspaceConnecte {
            width: 360
            height: 740
        }
    }

    SignalSpy {
        id: reinitialisations
        signalName: "modelReset"
    }

    TestCase {
        id: cas
        name: "OngletMarche"
        when: windowShown

        function init() {
            Banc.reinitialiser()
        }

        function ouvrir(marche, statut) {
            Banc.repondre(Donnees.chemins.marche, Donnees.texte(marche), statut || 200)
            var espace = createTemporaryObject(composantEspace, scene,
                                               { ouverture: Banc.ouverture() })
            tryCompare(espace.etat, "chargement", false, 10000)
            mouseClick(findChild(espace, "boutonOngletMarche"))
            cas.espace = espace
            return findChild(espace, "ongletMarche")
        }

        property var espace

        function test_lignes() {
            var onglet = ouvrir(Donnees.marche)
            var liste = findChild(onglet, "listeInstruments")
            compare(liste.visible, true)
            compare(liste.count, 4)
            compare(liste.headerItem.text, "Les prix sont ceux du MARCHÉ SIMULÉ. Ils ne recopient aucun cours réel : les vraies valeurs se lisent dans l’Ilvaranne, sur le site.")
            var attendues = [
                { nom: "Airvane", detail: "AIR · Transport", prix: "1234.50", variation: "+2.35 %",
                  icone: "hausse", couleur: ThemeOrvalune.vertGain },
                { nom: "Lumen", detail: "LUM", prix: "58.20", variation: "-1.23 %",
                  icone: "baisse", couleur: ThemeOrvalune.rougeErreur },
                { nom: "ORB", detail: "ORB · Énergie", prix: "7.00", variation: "+0.00 %",
                  icone: "stable", couleur: ThemeOrvalune.texteEstompe },
                { nom: "Silvane", detail: "SIL", prix: "3.50" }
            ]
            for (var i = 0; i < attendues.length; ++i) {
                var ligne = liste.itemAtIndex(i)
                verify(ligne, "ligne " + i)
                var attendue = attendues[i]
                compare(findChild(ligne, "nom").text, attendue.nom)
                compare(findChild(ligne, "detail").text, attendue.detail)
                compare(findChild(ligne, "prix").text, attendue.prix)
                var variation = findChild(ligne, "variation")
                compare(variation.visible, attendue.variation !== undefined, attendue.nom)
                if (attendue.variation === undefined)
                    continue
                compare(variation.text, attendue.variation)
                verify(Qt.colorEqual(variation.color, attendue.couleur), attendue.nom)
                var sens = findChild(ligne, "sens")
                compare(sens.nom, attendue.icone)
                verify(Qt.colorEqual(sens.couleur, attendue.couleur), attendue.nom)
            }
        }

        // The list is one stop of the keyboard: the arrows, Page Down and Up, Home and End move
        // its current row, which holds the focus and is read with its figures.
        function test_clavier() {
            var onglet = ouvrir(Donnees.marche)
            var liste = findChild(onglet, "listeInstruments")
            verify(liste.activeFocusOnTab)
            verify(!liste.itemAtIndex(1).activeFocusOnTab)
            liste.forceActiveFocus()
            compare(liste.currentIndex, 0)
            verify(liste.itemAtIndex(0).activeFocus)
            keyClick(Qt.Key_Down)
            compare(liste.currentIndex, 1)
            verify(liste.itemAtIndex(1).activeFocus)
            compare(liste.itemAtIndex(1).Accessible.name, "Lumen, LUM, 58.20, -1.23 %")
            keyClick(Qt.Key_End)
            compare(liste.currentIndex, 3)
            keyClick(Qt.Key_Home)
            compare(liste.currentIndex, 0)
            keyClick(Qt.Key_PageDown)
            verify(liste.currentIndex > 0)
            verify(liste.currentItem.activeFocus)
        }

        // At the narrowest window a price keeps every digit: the name gives way first, onto more
        // lines, and a price wider than the card wraps inside it.
        function test_prixJamaisCoupe() {
            Banc.repondre(Donnees.chemins.marche, Donnees.texte({ instruments: [
                { symbole: "LONG", nom: "Un instrument au nom bien trop long pour une ligne",
                  prix: 1234567.89, variation: 1 },
                { symbole: "ENORME", nom: "Enorme", prix: 123456789012345678, variation: 0 }] }))
            var espace = createTemporaryObject(composantEspace, scene,
                                               { ouverture: Banc.ouverture(), width: 320 })
            tryCompare(espace.etat, "chargement", false, 10000)
            mouseClick(findChild(espace, "boutonOngletMarche"))
            var liste = findChild(espace, "listeInstruments")
            for (var i = 0; i < 2; ++i) {
                var ligne = liste.itemAtIndex(i)
                var prix = findChild(ligne, "prix")
                waitForRendering(prix)
                verify(!prix.truncated, prix.text)
                verify(prix.contentWidth <= ligne.width, prix.text)
                verify(ligne.Accessible.name.indexOf(prix.text) >= 0)
            }
            const nom = findChild(liste.itemAtIndex(0), "nom")
            verify(!nom.truncated)
            verify(nom.lineCount > 1)
            verify(findChild(liste.itemAtIndex(1), "prix").lineCount >= 1)
        }

        function test_marcheVide_data() {
            return [
                { tag: "liste vide", marche: { instruments: [] } },
                { tag: "sans instruments", marche: { cours: [1, 2] } },
                { tag: "rien d’utilisable", marche: { instruments: [3, { nom: "sans symbole" }] } }
            ]
        }

        function test_marcheVide(donnee) {
            var onglet = ouvrir(donnee.marche)
            var vide = findChild(onglet, "vide")
            compare(vide.visible, true)
            compare(findChild(vide, "explication").text, "Le marché n’a pas répondu. Les prix viennent du serveur : aucun prix n’est inventé sur l’appareil.")
            compare(findChild(vide, "reessayer").visible, false)
            compare(findChild(onglet, "listeInstruments").visible, false)
            // An answer without instruments is no failure: no banner line.
            compare(findChild(onglet.espace, "bandeau").visible, false)
        }

        function marcheDe(prefixe, prixEnPlus) {
            var instruments = []
            for (var i = 0; i < 300; ++i)
                instruments.push({ symbole: prefixe + i, prix: i + prixEnPlus, variation: 1 })
            return { instruments: instruments }
        }

        // A refresh of the same instruments updates the rows where they are: the list stays where
        // it was scrolled to and shows the new prices. Another list replaces the rows.
        function test_actualisation_data() {
            return [
                { tag: "mêmes instruments, nouveaux prix", prefixe: "G", reinitialise: false },
                { tag: "autre liste", prefixe: "H", reinitialise: true }
            ]
        }

        function test_actualisation(donnee) {
            var onglet = ouvrir(marcheDe("G", 0))
            var liste = findChild(onglet, "listeInstruments")
            tryVerify(function() { return liste.itemAtIndex(0) !== null }, 5000)
            liste.positionViewAtIndex(200, ListView.Beginning)
            tryVerify(function() { return liste.itemAtIndex(200) !== null }, 5000)
            var position = liste.contentY
            verify(position > 1000, position)

            reinitialisations.clear()
            reinitialisations.target = cas.espace.etat.instruments
            Banc.repondre(Donnees.chemins.marche, Donnees.texte(marcheDe(donnee.prefixe, 1000)))
            var fini = -1
            cas.espace.etat.chargementFini.connect(function(numero) { fini = numero })
            var numero = cas.espace.etat.actualiser()
            tryVerify(function() { return fini === numero }, 10000)
            compare(liste.count, 300)
            if (donnee.reinitialise) {
                compare(reinitialisations.count, 1)
                tryVerify(function() { return liste.itemAtIndex(0) !== null }, 5000)
                compare(findChild(liste.itemAtIndex(0), "nom").text, "H0")
                compare(liste.contentY, liste.originY - liste.topMargin)
                return
            }
            compare(liste.contentY, position)
            compare(reinitialisations.count, 0)
            var ligne = liste.itemAtIndex(200)
            verify(ligne)
            compare(findChild(ligne, "nom").text, "G200")
            compare(findChild(ligne, "prix").text, "1200.00")
        }

        function test_grandMarche() {
            var instruments = []
            for (var i = 0; i < 5000; ++i)
                instruments.push({ symbole: "G" + i, prix: i, variation: i % 3 - 1 })
            var onglet = ouvrir({ instruments: instruments })
            var liste = findChild(onglet, "listeInstruments")
            compare(liste.count, 5000)
            // Only the rows near the screen exist, at the top and at the end alike.
            function lignesCreees() {
                var nombre = 0
                var enfants = liste.contentItem.children
                for (var i = 0; i < enfants.length; ++i)
                    nombre += enfants[i].hasOwnProperty("sens") ? 1 : 0
                return nombre
            }
            // The list lays its rows out on its next polish, which a busy machine may delay.
            tryVerify(function() { return lignesCreees() > 0 }, 5000, "aucune ligne créée")
            verify(lignesCreees() < 40, lignesCreees())
            liste.positionViewAtEnd()
            tryVerify(function() { return liste.itemAtIndex(4999) !== null }, 5000,
                      "dernière ligne absente")
            var derniere = liste.itemAtIndex(4999)
            compare(findChild(derniere, "nom").text, "G4999")
            compare(findChild(derniere, "prix").text, "4999.00")
            verify(lignesCreees() > 0 && lignesCreees() < 40, lignesCreees())
        }
    }
}
