import QtQuick
import QtTest
import BancEspace
import Orvalune.EcranEspace
import Orvalune.Theme
import "donnees.js" as Donnees

// "Ma carte": the card face, its rows, the notice, the frozen badge, and a code never shown.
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

    TestCase {
        id: cas
        name: "OngletCarte"
        when: windowShown

        function init() {
            Banc.reinitialiser()
        }

        function ouvrir(carte, statut) {
            Banc.repondre(Donnees.chemins.carte, Donnees.texte(carte), statut || 200)
            var espace = createTemporaryObject(composantEspace, scene,
                                               { ouverture: Banc.ouverture() })
            tryCompare(espace.etat, "chargement", false, 10000)
            mouseClick(findChild(espace, "boutonOngletCarte"))
            return findChild(espace, "ongletCarte")
        }

        // Every text shown under `item`.
        function textes(item) {
            var trouves = []
            if (item.visible && typeof item.text === "string")
                trouves.push(item.text)
            for (var i = 0; i < item.children.length; ++i)
                trouves = trouves.concat(textes(item.children[i]))
            return trouves
        }

        function test_carteComplete() {
            var onglet = ouvrir(Donnees.carte)
            // "geler" false, but the state "gelee": the card is frozen.
            compare(findChild(onglet, "badgeGelee").visible, true)
            compare(findChild(onglet, "numero").text, "**** **** **** 4821")
            compare(findChild(onglet, "titulaire").text, "CAMILLE MARTIN")
            compare(findChild(findChild(onglet, "plafond"), "valeur").text, "500.00")
            compare(findChild(findChild(onglet, "depense"), "libelle").text,
                    "Dépensé sur la période")
            compare(findChild(findChild(onglet, "depense"), "valeur").text, "123.46")
            compare(findChild(findChild(onglet, "etatCarte"), "valeur").text, "gelee")
            verify(textes(onglet).indexOf("GELÉE") >= 0)
            verify(textes(onglet).indexOf("Cette carte est SIMULÉE. Elle n’existe pas, elle ne paie rien, et son code ne s’affiche jamais dans l’application — il se consulte sur le site, dans l’espace familial. C’est une règle, pas une limite technique.") >= 0)
            // The answer carried a code: nothing shows it.
            for (var texte of textes(onglet.espace))
                verify(texte.indexOf("9731") < 0, texte)
        }

        function test_carteSansChamps() {
            var onglet = ouvrir({ carte: {} })
            compare(findChild(onglet, "numero").text, "•••• •••• •••• ••••")
            compare(findChild(onglet, "titulaire").text, "—")
            compare(findChild(onglet, "badgeGelee").visible, false)
            compare(findChild(onglet, "plafond").visible, false)
            compare(findChild(onglet, "depense").visible, false)
            compare(findChild(onglet, "etatCarte").visible, false)
            compare(findChild(onglet, "avisCarte").visible, true)
        }

        function test_badge_data() {
            return [
                { tag: "active", carte: { etat: "active", geler: false }, gelee: false },
                { tag: "geler en texte 1", carte: { etat: "active", geler: "1" }, gelee: true },
                { tag: "geler vrai", carte: { geler: true }, gelee: true }
            ]
        }

        function test_badge(donnee) {
            var onglet = ouvrir({ carte: donnee.carte })
            compare(findChild(onglet, "badgeGelee").visible, donnee.gelee)
        }

        // Texts of the server that are too long for the card wrap or elide inside it, and a tag
        // in them shows as typed.
        function test_valeursLongues() {
            var longue = "gelee<b>" + "x".repeat(200) + "</b>"
            var onglet = ouvrir({ carte: { etat: longue, titulaire: "Camille " + "Martin".repeat(40),
                                           numero_masque: "**** ".repeat(30) + "4821" } })
            var face = findChild(onglet, "faceCarte")
            var ligne = findChild(onglet, "etatCarte")
            var valeur = findChild(ligne, "valeur")
            compare(valeur.text, longue)
            compare(valeur.textFormat, Text.PlainText)
            tryVerify(function() { return valeur.lineCount > 1 }, 5000, "la valeur ne passe pas à la ligne")
            verify(valeur.x >= 0 && valeur.x + valeur.width <= ligne.width + 0.5,
                   valeur.x + " + " + valeur.width + " > " + ligne.width)
            verify(valeur.contentWidth <= valeur.width + 0.5, valeur.contentWidth)
            verify(findChild(ligne, "libelle").width > 0)
            for (var nom of ["titulaire", "numero"]) {
                var texte = findChild(onglet, nom)
                verify(texte.truncated || texte.contentWidth <= texte.width + 0.5, nom)
                var droite = texte.mapToItem(face, texte.width, 0).x
                verify(droite <= face.width, nom + " : " + droite + " > " + face.width)
            }
        }

        function test_echec() {
            var onglet = ouvrir({ message: "Carte indisponible" }, 500)
            var vide = findChild(onglet, "vide")
            compare(vide.visible, true)
            compare(findChild(vide, "explication").text, "La carte n’a pas pu être chargée.")
            compare(findChild(vide, "reessayer").visible, false)
            compare(findChild(onglet, "faceCarte"), null)
        }
    }
}
