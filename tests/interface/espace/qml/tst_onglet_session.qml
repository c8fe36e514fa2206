import QtQuick
import QtTest
import BancEspace
import Orvalune.EcranEspace
import Orvalune.Theme
import "donnees.js" as Donnees

// "Ma session": the choice of view, the dashboard's amounts and colours, the progress bar, the
// positions, the currency, the retry and the pull-to-refresh.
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
        name: "OngletSession"
        when: windowShown

        function init() {
            Banc.reinitialiser()
        }

        function ouvrir(etat, statut) {
            Banc.repondre(Donnees.chemins.etat,
                          typeof etat === "string" ? etat : Donnees.texte(etat), statut || 200)
            var espace = createTemporaryObject(composantEspace, scene,
                                               { ouverture: Banc.ouverture() })
            tryCompare(espace.etat, "chargement", false, 10000)
            return espace
        }

        function element(racine, chemin) {
            var item = racine
            for (var nom of chemin.split("/")) {
                item = findChild(item, nom)
                verify(item, chemin)
            }
            return item
        }

        function memeCouleur(reelle, attendue, message) {
            verify(Qt.colorEqual(reelle, attendue), message + " : " + reelle + " ≠ " + attendue)
        }

        function test_sansBord() {
            var espace = ouvrir(Donnees.avec(Donnees.etat, { bord: null }))
            var onglet = findChild(espace, "ongletSession")
            compare(element(onglet, "capitaux/montant").text, "0,00 €")
            compare(element(onglet, "aujourdhui/montant").text, "0,00 €")
            compare(element(onglet, "aujourdhui/variation").text, "+0.00 %")
            compare(element(onglet, "depuisLeDebut/montant").text, "0,00 €")
            compare(element(onglet, "liquidites/montant").text, "0,00 €")
            compare(element(onglet, "valeurPositions/montant").text, "0,00 €")
            compare(element(onglet, "barreDuMillion").visible, false)
            compare(element(onglet, "aucunePosition").visible, true)
            compare(element(onglet, "aucunePosition").text, "Aucune position ouverte. Les ordres se passent sur le site : l’écran large et le clavier rendent la saisie sûre.")
            compare(element(onglet, "commissions/valeur").text, "0,00 €")
            compare(element(onglet, "impots/valeur").text, "0,00 €")
        }

        function test_variations_data() {
            return [
                { tag: "jour nul", cle: "aujourdhui", bord: { capitaux: 10000, du_jour: 0 },
                  montant: "0,00 €", ligne: "+0.00 %", couleur: ThemeOrvalune.vertGain },
                { tag: "perte du jour", cle: "aujourdhui",
                  bord: { capitaux: 10000, du_jour: -0.0123 },
                  montant: "\u2212123,00 €", ligne: "-1.23 %", couleur: ThemeOrvalune.rougeErreur },
                { tag: "gain du jour", cle: "aujourdhui", bord: { capitaux: 12500, du_jour: 0.012 },
                  montant: "150,00 €", ligne: "+1.20 %", couleur: ThemeOrvalune.vertGain },
                { tag: "perte depuis le début", cle: "depuisLeDebut",
                  bord: { capitaux: 9000, capital_depart: 10000, performance_relative: -0.1 },
                  montant: "\u22121\u202F000,00 €", ligne: "-10.00 %",
                  couleur: ThemeOrvalune.rougeErreur },
                { tag: "montant négatif, variation positive", cle: "depuisLeDebut",
                  bord: { capitaux: 9000, capital_depart: 10000, performance_relative: 0.05 },
                  montant: "\u22121\u202F000,00 €", ligne: "+5.00 %",
                  couleur: ThemeOrvalune.vertGain }
            ]
        }

        function test_variations(donnee) {
            var espace = ouvrir(Donnees.avec(Donnees.etat, { bord: donnee.bord }))
            var chiffre = element(espace, "ongletSession/" + donnee.cle)
            compare(findChild(chiffre, "montant").text, donnee.montant)
            compare(findChild(chiffre, "variation").text, donnee.ligne)
            compare(findChild(chiffre, "variation").visible, true)
            memeCouleur(findChild(chiffre, "montant").color, donnee.couleur, "montant")
            memeCouleur(findChild(chiffre, "variation").color, donnee.couleur, "variation")
            // The amounts without variation stay in light text, without a percentage line.
            var liquidites = element(espace, "ongletSession/liquidites")
            memeCouleur(findChild(liquidites, "montant").color, ThemeOrvalune.texteClair,
                        "liquidités")
            compare(findChild(liquidites, "variation").visible, false)
        }

        function test_barreDuMillion_data() {
            return [
                { tag: "sans but", capitaux: 5000, max: 0, visible: false },
                { tag: "but négatif", capitaux: 5000, max: -10, visible: false },
                { tag: "en chemin", capitaux: 250000, max: 1000000, visible: true,
                  texte: "25.0 %", fraction: 0.25,
                  bornes: "250\u202F000,00 € sur 1\u202F000\u202F000,00 €" },
                { tag: "au-delà du but", capitaux: 1500000, max: 1000000, visible: true,
                  texte: "100.0 %", fraction: 1,
                  bornes: "1\u202F500\u202F000,00 € sur 1\u202F000\u202F000,00 €" },
                { tag: "capitaux négatifs", capitaux: -200, max: 1000000, visible: true,
                  texte: "0.0 %", fraction: 0, bornes: "\u2212200,00 € sur 1\u202F000\u202F000,00 €" }
            ]
        }

        function test_barreDuMillion(donnee) {
            var espace = ouvrir(Donnees.avecBord({ capitaux: donnee.capitaux,
                                                   capital_max: donnee.max }))
            var barre = element(espace, "ongletSession/barreDuMillion")
            compare(barre.visible, donnee.visible)
            if (!donnee.visible)
                return
            compare(findChild(barre, "pourcentage").text, donnee.texte)
            compare(findChild(barre, "bornes").text, donnee.bornes)
            var piste = findChild(barre, "piste")
            fuzzyCompare(findChild(barre, "remplissage").width, piste.width * donnee.fraction, 0.5)
        }

        function test_positions() {
            var espace = ouvrir(Donnees.avecBord({ positions: [
                { symbole: "AIR", nom: "Airvane", quantite: 1, valeur: 10, plus_value_latente: 0 },
                { symbole: "LUM", quantite: 1.5, valeur: 20, plus_value_latente: -3 },
                { quantite: -2, valeur_position: 7.5 },
                { symbole: "ORB", quantite: null, quantite_totale: 3 },
                { symbole: "SIL", quantite: 0 }
            ] }))
            var onglet = findChild(espace, "ongletSession")
            compare(findChild(onglet, "aucunePosition").visible, false)
            var attendues = [
                { titre: "Airvane", detail: "AIR · 1 part", valeur: "10,00 €", plusValue: "0,00 €",
                  couleur: ThemeOrvalune.vertGain },
                { titre: "LUM", detail: "LUM · 1.50 parts", valeur: "20,00 €",
                  plusValue: "\u22123,00 €", couleur: ThemeOrvalune.rougeErreur },
                { titre: "—", detail: "— · -2 parts", valeur: "7,50 €" },
                { titre: "ORB", detail: "ORB · 3 parts", valeur: "0,00 €" },
                { titre: "SIL", detail: "SIL · 0 part", valeur: "0,00 €" }
            ]
            for (var i = 0; i < attendues.length; ++i) {
                var ligne = findChild(onglet, "position" + i)
                verify(ligne, "position " + i)
                var attendue = attendues[i]
                compare(findChild(ligne, "titre").text, attendue.titre)
                compare(findChild(ligne, "detail").text, attendue.detail)
                compare(findChild(ligne, "valeur").text, attendue.valeur)
                var plusValue = findChild(ligne, "plusValue")
                compare(plusValue.visible, attendue.plusValue !== undefined, "position " + i)
                if (attendue.plusValue !== undefined) {
                    compare(plusValue.text, attendue.plusValue)
                    memeCouleur(plusValue.color, attendue.couleur, "position " + i)
                }
            }
        }

        function test_francsCfa() {
            var etat = Donnees.avec(Donnees.etat, {})
            etat.profil.devise_affichage = " xaf "
            etat.bord.positions = [{ symbole: "AIR", quantite: 2, valeur: 1500.5,
                                     plus_value_latente: -2499.4 }]
            var espace = ouvrir(etat)
            var onglet = findChild(espace, "ongletSession")
            compare(element(onglet, "capitaux/montant").text, "12\u202F500 FCFA")
            compare(element(onglet, "aujourdhui/montant").text, "150 FCFA")
            compare(element(onglet, "aujourdhui/variation").text, "+1.20 %")
            compare(element(onglet, "commissions/valeur").text, "13 FCFA")
            compare(element(onglet, "position0/valeur").text, "1\u202F501 FCFA")
            compare(element(onglet, "position0/plusValue").text, "\u22122\u202F499 FCFA")
            compare(element(onglet, "barreDuMillion/bornes").text,
                    "12\u202F500 FCFA sur 1\u202F000\u202F000 FCFA")
        }

        function test_echecPuisReessai() {
            var espace = ouvrir(Donnees.texte({ motif: "Session expirée." }), 401)
            var onglet = findChild(espace, "ongletSession")
            var vide = findChild(onglet, "vide")
            compare(vide.visible, true)
            compare(findChild(vide, "explication").text,
                    "Le tableau de bord n’a pas pu être chargé.")
            compare(findChild(onglet, "attente").visible, false)
            compare(findChild(onglet, "tableauDeBord"), null)

            var reessayer = findChild(vide, "reessayer")
            compare(reessayer.visible, true)
            compare(reessayer.Accessible.name, "Réessayer")
            Banc.repondre(Donnees.chemins.etat, Donnees.texte(Donnees.etat))
            var avant = Banc.nombreRequetes()
            mouseClick(reessayer)
            tryVerify(function () { return findChild(onglet, "tableauDeBord") !== null }, 10000)
            // The retry reloads the whole espace.
            compare(Banc.nombreRequetes(), avant + Banc.requetesParChargement())
            compare(vide.visible, false)
            compare(findChild(espace, "bandeau").visible, false)
        }

        function test_tirerPourActualiser() {
            var espace = ouvrir(Donnees.etat)
            var onglet = findChild(espace, "ongletSession")
            var liste = findChild(onglet, "tableauDeBord")
            var indicateur = findChild(onglet, "indicateurActualisation")
            compare(indicateur.visible, false)

            Banc.retenir(Donnees.chemins.etat)
            Banc.retenir(Donnees.chemins.marche)
            Banc.retenir(Donnees.chemins.carte)
            var avant = Banc.nombreRequetes()
            mouseDrag(liste, liste.width / 2, 40, 0, 300)
            tryVerify(function () { return Banc.nombreRequetes() === avant + Banc.requetesParChargement() }, 10000)
            // The indicator stays while the reload runs (the server holds it), over the previous
            // dashboard.
            compare(indicateur.visible, true)
            compare(indicateur.actif, true)
            compare(findChild(onglet, "tableauDeBord"), liste)

            Banc.liberer()
            tryCompare(indicateur, "visible", false, 10000)
            compare(espace.etat.chargement, false)
        }
    }
}
