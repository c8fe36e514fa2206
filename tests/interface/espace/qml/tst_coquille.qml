import QtQuick
import QtQuick.Controls
import QtTest
import BancEspace
import Orvalune.Application
import Orvalune.Noyau
import Orvalune.EcranEspace
import "donnees.js" as Donnees

// The shell: first display, title bar, banner, tabs, reload and logout.
Item {
    id: scene
    width: 360
    height: 740

TestCase {
    id: cas
    name: "Coquille"
    when: windowShown

    Component {
        id: composantEspace
        EspaceConnecte {
            width: 360
            height: 740
        }
    }

    function init() {
        Banc.reinitialiser()
    }

    function creer(ouverture) {
        var espace = createTemporaryObject(composantEspace, scene,
                                           { ouverture: ouverture || Banc.ouverture() })
        verify(espace)
        return espace
    }

    function attendreChargement(espace) {
        tryCompare(espace.etat, "chargement", false, 10000)
    }

    // A reload run to its end: whatever the screen sent before it has reached the server by then,
    // so that a test can check what was not sent without waiting for a guessed delay.
    function barriere(espace) {
        espace.etat.actualiser()
        attendreChargement(espace)
    }

    // `onglet` is an EtatEspaceConnecte.Onglet; its button is named by the tab's name.
    function choisirOnglet(espace, onglet) {
        var bouton = findChild(espace, "boutonOnglet" + espace.etat.onglets[onglet].nom)
        verify(bouton)
        mouseClick(bouton)
        compare(espace.etat.onglet, onglet)
    }

    function test_premierAffichage() {
        Banc.retenir(Donnees.chemins.etat)
        Banc.retenir(Donnees.chemins.marche)
        Banc.retenir(Donnees.chemins.carte)
        var espace = creer()
        tryVerify(function () { return Banc.nombreRequetes() >= Banc.requetesParChargement() }, 10000)
        compare(espace.etat.chargement, true)
        compare(findChild(espace, "bandeau").visible, false)

        var attentes = [[EtatEspaceConnecte.Session, "ongletSession"],
                        [EtatEspaceConnecte.Marche, "ongletMarche"],
                        [EtatEspaceConnecte.Carte, "ongletCarte"]]
        for (var [choisi, page] of attentes) {
            choisirOnglet(espace, choisi)
            var onglet = findChild(espace, page)
            compare(findChild(onglet, "attente").visible, true, page)
            compare(findChild(onglet, "vide").visible, false, page)
        }
        // The profile tab shows at once: no header, and no right granted.
        choisirOnglet(espace, EtatEspaceConnecte.Profil)
        var profil = findChild(espace, "ongletProfil")
        compare(findChild(profil, "entete").visible, false)
        for (var droit of ["droitParental", "droitBancaire", "droitPhoto"])
            compare(findChild(findChild(profil, droit), "icone").nom, "refuse")
        compare(findChild(findChild(profil, "droitPhoto"), "note").visible, false)

        // The refresh button stays enabled during the load.
        compare(findChild(espace, "actualiser").enabled, true)

        Banc.liberer()
        attendreChargement(espace)
        compare(findChild(espace, "prenomTitre").text, "Camille")
        compare(findChild(profil, "entete").visible, true)
    }

    function test_barreDOnglets() {
        var espace = creer()
        attendreChargement(espace)
        var onglets = [
            { onglet: EtatEspaceConnecte.Session, bouton: "boutonOngletSession",
              texte: "Ma session", icone: "portefeuille" },
            { onglet: EtatEspaceConnecte.Marche, bouton: "boutonOngletMarche",
              texte: "Marché", icone: "graphique" },
            { onglet: EtatEspaceConnecte.Carte, bouton: "boutonOngletCarte",
              texte: "Ma carte", icone: "carte" },
            { onglet: EtatEspaceConnecte.Profil, bouton: "boutonOngletProfil",
              texte: "Profil", icone: "personne" }]
        var requetes = Banc.nombreRequetes()
        for (var choisi of onglets) {
            var bouton = findChild(espace, choisi.bouton)
            compare(bouton.Accessible.name, choisi.texte)
            mouseClick(bouton)
            compare(espace.etat.onglet, choisi.onglet)
            for (var onglet of onglets) {
                var autre = findChild(espace, onglet.bouton)
                var icone = findChild(autre, "icone")
                compare(icone.nom, onglet.icone)
                compare(icone.plein, onglet === choisi)
                compare(autre.choisi, onglet === choisi)
            }
        }
        // Choosing a tab never asks the server: only the reload's requests arrive.
        barriere(espace)
        compare(Banc.nombreRequetes(), requetes + Banc.requetesParChargement())
        compare(findChild(espace, "actualiser").Accessible.name, "Actualiser")
        // F5 and Ctrl+R work, and the tooltip says what the button does.
        compare(findChild(espace, "actualiser").ToolTip.text, "Actualiser")
    }

    // A page is built the first time its tab is shown, with what the espace already holds, and
    // is kept when its tab is left.
    function test_pagesBatiesALaPremiereVisite() {
        var espace = creer()
        attendreChargement(espace)
        verify(findChild(espace, "ongletSession").visible)
        for (var nom of ["Marche", "Carte", "Profil"])
            compare(findChild(espace, "onglet" + nom), null, nom)

        choisirOnglet(espace, EtatEspaceConnecte.Carte)
        var carte = findChild(espace, "ongletCarte")
        verify(carte.visible)
        compare(carte.vue, Affichage.Contenu)
        compare(findChild(espace, "ongletMarche"), null)

        choisirOnglet(espace, EtatEspaceConnecte.Session)
        compare(findChild(espace, "ongletCarte"), carte)
        verify(!carte.visible)
    }

    // A server's sentence is text, never markup: a tag shows as typed, and the banner keeps one
    // line per failure even when a line carries a tag.
    function test_bandeauTexteBrut() {
        Banc.repondre(Donnees.chemins.etat, Donnees.texte({ message: "<b>gelee</b>" }), 503)
        Banc.repondre(Donnees.chemins.marche, Donnees.texte({ message: "Le marché dort." }), 503)
        var espace = creer()
        attendreChargement(espace)
        var bandeau = findChild(espace, "bandeau")
        compare(bandeau.erreur, "Ma session : <b>gelee</b>\nLe marché : Le marché dort.")
        var texte = findChild(bandeau, "texteBandeau")
        compare(texte.textFormat, Text.PlainText)
        compare(texte.text, bandeau.erreur)
        compare(texte.lineCount, 2)
        // The tag's letters take their room: they are drawn, not read as markup.
        var mesure = Qt.createQmlObject("import QtQuick; Text { text: \"Ma session : gelee\" }",
                                        scene)
        mesure.font = texte.font
        verify(texte.contentWidth > mesure.contentWidth, texte.contentWidth + " ≤ " + mesure.contentWidth)
        mesure.destroy()
    }

    function test_bandeauDUnEchec() {
        Banc.repondre(Donnees.chemins.marche, Donnees.texte({ message: "Le marché dort." }), 503)
        var espace = creer()
        attendreChargement(espace)
        var bandeau = findChild(espace, "bandeau")
        compare(bandeau.visible, true)
        compare(bandeau.erreur, "Le marché : Le marché dort.")

        choisirOnglet(espace, EtatEspaceConnecte.Marche)
        var marche = findChild(espace, "ongletMarche")
        compare(findChild(marche, "vide").visible, true)
        compare(findChild(findChild(marche, "vide"), "reessayer").visible, false)
        // The other tabs show their answers.
        choisirOnglet(espace, EtatEspaceConnecte.Session)
        compare(findChild(findChild(espace, "ongletSession"), "tableauDeBord").visible, true)
        choisirOnglet(espace, EtatEspaceConnecte.Carte)
        verify(findChild(findChild(espace, "ongletCarte"), "faceCarte"))
    }

    function test_deuxEchecsDansLOrdre() {
        Banc.repondre(Donnees.chemins.etat, Donnees.texte({ motif: "Session expirée." }), 401)
        Banc.repondre(Donnees.chemins.carte, "", 500)
        var espace = creer()
        attendreChargement(espace)
        compare(findChild(espace, "bandeau").erreur,
                "Ma session : Session expirée.\nMa carte : Le serveur a refusé la demande (500).")
        compare(findChild(espace, "prenomTitre").visible, false)
    }

    function test_rechargementGardeLesDonnees() {
        var espace = creer()
        attendreChargement(espace)
        choisirOnglet(espace, EtatEspaceConnecte.Marche)
        var liste = findChild(findChild(espace, "ongletMarche"), "listeInstruments")
        compare(liste.visible, true)

        Banc.repondre(Donnees.chemins.marche, Donnees.texte({ message: "Le marché dort." }), 503)
        Banc.retenir(Donnees.chemins.etat)
        Banc.retenir(Donnees.chemins.marche)
        Banc.retenir(Donnees.chemins.carte)
        var avant = Banc.nombreRequetes()
        mouseClick(findChild(espace, "actualiser"))
        tryVerify(function () { return Banc.nombreRequetes() >= avant + Banc.requetesParChargement() }, 10000)
        compare(espace.etat.chargement, true)
        // The previous answers stay on screen until the reload ends.
        compare(liste.visible, true)
        compare(liste.count, 4)
        choisirOnglet(espace, EtatEspaceConnecte.Session)
        compare(findChild(findChild(espace, "ongletSession"), "tableauDeBord").visible, true)
        choisirOnglet(espace, EtatEspaceConnecte.Marche)

        Banc.liberer()
        attendreChargement(espace)
        compare(liste.visible, false)
        compare(findChild(findChild(espace, "ongletMarche"), "vide").visible, true)
        compare(findChild(espace, "bandeau").erreur, "Le marché : Le marché dort.")
    }

    function test_sortieAnnulee() {
        var ouverture = Banc.ouverture()
        var espace = creer(ouverture)
        attendreChargement(espace)
        choisirOnglet(espace, EtatEspaceConnecte.Profil)
        var dialogue = findChild(espace, "confirmationSortie")
        var etape = ouverture.etape

        // "Annuler", then a dismissal with the back key: no answer either way.
        mouseClick(findChild(espace, "seDeconnecter"))
        tryCompare(dialogue, "opened", true)
        compare(dialogue.header.text, "Se déconnecter ?")
        compare(dialogue.contentItem.text, "La session sera fermée sur le serveur, et cet appareil oubliera le code de votre espace. Vous devrez le ressaisir.")
        var annuler = findChild(dialogue.footer, "annulerSortie")
        compare(annuler.Accessible.name, "Annuler")
        mouseClick(annuler)
        tryCompare(dialogue, "visible", false)

        mouseClick(findChild(espace, "seDeconnecter"))
        tryCompare(dialogue, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(dialogue, "visible", false)

        barriere(espace)
        compare(Banc.nombreRequetesVers(Donnees.chemins.deconnexion), 0)
        compare(ouverture.etape, etape)
        compare(espace.etat.onglet, EtatEspaceConnecte.Profil)
        compare(findChild(espace, "prenomTitre").text, "Camille")
    }

    SignalSpy {
        id: avertissements
        signalName: "avertissementDeconnexion"
    }

    function test_sortieConfirmeeSansServeur() {
        var ouverture = Banc.ouvertureInjoignable()
        var espace = creer(ouverture)
        attendreChargement(espace)
        // Nothing could be loaded: one line per resource, in order.
        var lignes = findChild(espace, "bandeau").erreur.split("\n")
        compare(lignes.length, Banc.requetesParChargement())
        verify(lignes[0].startsWith("Ma session : Pas de connexion au serveur ("), lignes[0])
        verify(lignes[1].startsWith("Le marché : Pas de connexion au serveur ("), lignes[1])
        verify(lignes[2].startsWith("Ma carte : Pas de connexion au serveur ("), lignes[2])

        avertissements.clear()
        avertissements.target = ouverture
        choisirOnglet(espace, EtatEspaceConnecte.Profil)
        var dialogue = findChild(espace, "confirmationSortie")
        mouseClick(findChild(espace, "seDeconnecter"))
        tryCompare(dialogue, "opened", true)
        var confirmer = findChild(dialogue.footer, "confirmerSortie")
        compare(confirmer.Accessible.name, "Se déconnecter")
        mouseClick(confirmer)

        // The opening returns to the espace code step, and the warning goes out for the window's
        // snack bar.
        avertissements.wait(20000)
        compare(ouverture.etape, Etape.CodeEspace)
        var avertissement = avertissements.signalArguments[0][0]
        verify(avertissement.startsWith("La session n’a pas pu être fermée sur le serveur (Pas de connexion au serveur ("),
               avertissement)
        verify(avertissement.endsWith("). Elle expirera d’elle-même."), avertissement)
    }
}
}
