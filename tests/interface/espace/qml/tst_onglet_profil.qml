import QtQuick
import QtTest
import BancEspace
import Orvalune.Application
import Orvalune.Noyau
import Orvalune.EcranEspace
import Orvalune.Theme
import "donnees.js" as Donnees

// "Profil": the header, the rights and the under-18 note, the versions and the update box.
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
        name: "OngletProfil"
        when: windowShown

        function init() {
            Banc.reinitialiser()
        }

        function ouvrir(etat, ouverture, statut) {
            Banc.repondre(Donnees.chemins.etat, Donnees.texte(etat), statut || 200)
            var espace = createTemporaryObject(composantEspace, scene,
                                               { ouverture: ouverture || Banc.ouverture() })
            tryCompare(espace.etat, "chargement", false, 10000)
            mouseClick(findChild(espace, "boutonOngletProfil"))
            return findChild(espace, "ongletProfil")
        }

        function droit(onglet, nom) {
            var ligne = findChild(onglet, nom)
            return { accorde: findChild(ligne, "icone").nom === "accorde",
                     note: findChild(ligne, "note").visible ? findChild(ligne, "note").text : "" }
        }

        function test_entete() {
            var onglet = ouvrir(Donnees.etat)
            compare(findChild(onglet, "entete").visible, true)
            compare(findChild(onglet, "initiale").text, "C")
            compare(findChild(onglet, "prenom").text, "Camille")
            compare(findChild(onglet, "pieces").text, "12 ans · enfant")
        }

        function test_enteteSansPieces() {
            var onglet = ouvrir({ profil: { id: "m3", prenom: " élodie" } })
            compare(findChild(onglet, "initiale").text, "É")
            compare(findChild(onglet, "prenom").text, "élodie")
            compare(findChild(onglet, "pieces").text, "")
        }

        function test_droits_data() {
            var note = "Moins de 18 ans : aucune photo réelle, dans aucune offre."
            return [
                { tag: "mineur sans photo",
                  pouvoirs: { mineur: true, photo_reelle_autorisee: false },
                  attendus: [false, false, false], note: note },
                { tag: "majeur, tout accordé",
                  pouvoirs: { administrateur: true, pouvoirs_bancaires: "1", mineur: false,
                              photo_reelle_autorisee: true },
                  attendus: [true, true, true], note: "" },
                { tag: "majeur sans photo", pouvoirs: { administrateur: 1 },
                  attendus: [true, false, false], note: "" },
                { tag: "mineur avec photo", pouvoirs: { mineur: true, photo_reelle_autorisee: true },
                  attendus: [false, false, true], note: note }
            ]
        }

        function test_droits(donnee) {
            var onglet = ouvrir(Donnees.avec(Donnees.etat, { pouvoirs: donnee.pouvoirs }))
            compare(droit(onglet, "droitParental").accorde, donnee.attendus[0])
            compare(droit(onglet, "droitBancaire").accorde, donnee.attendus[1])
            compare(droit(onglet, "droitPhoto").accorde, donnee.attendus[2])
            compare(droit(onglet, "droitPhoto").note, donnee.note)
            compare(droit(onglet, "droitParental").note, "")
            var icone = findChild(findChild(onglet, "droitParental"), "icone")
            verify(Qt.colorEqual(icone.couleur, donnee.attendus[0] ? ThemeOrvalune.vertGain
                                                                   : ThemeOrvalune.texteEstompe))
        }

        function test_sansReponseDEtat() {
            var onglet = ouvrir({ motif: "Session expirée." }, null, 401)
            compare(findChild(onglet, "entete").visible, false)
            for (var nom of ["droitParental", "droitBancaire", "droitPhoto"])
                compare(droit(onglet, nom).accorde, false)
            compare(droit(onglet, "droitPhoto").note, "")
            // The way out is always there.
            compare(findChild(onglet, "seDeconnecter").enabled, true)
            compare(findChild(onglet, "seDeconnecter").Accessible.name, "Se déconnecter")
        }

        function test_versionsSansVerification() {
            var onglet = ouvrir(Donnees.etat)
            compare(findChild(findChild(onglet, "versionInstallee"), "valeur").text,
                    Format.versionApplication)
            compare(findChild(findChild(onglet, "versionServie"), "valeur").text, "inconnue")
            compare(findChild(onglet, "numeroSite").visible, false)
            compare(findChild(onglet, "boiteMiseAJour").visible, false)
        }

        function test_miseAJour_data() {
            return [
                { tag: "rien", etape: Etape.CodeEspace,
                  version: { version: Format.versionApplication,
                             reference: Format.versionApplication + "+r7" },
                  reference: Format.versionApplication + "+r7",
                  numero: Format.versionApplication, boite: false },
                { tag: "proposer", etape: Etape.CodeEspace,
                  version: { version: "4.2.0", reference: "4.2.0+r9",
                             mise_a_jour: { nature: "mineure", motif: "Corrige l’affichage." } },
                  reference: "4.2.0+r9", numero: "4.2.0", boite: true,
                  titre: "Mise à jour disponible", motif: "Corrige l’affichage.",
                  teinte: ThemeOrvalune.ambreAlerte },
                { tag: "imposer", etape: Etape.Bloque,
                  version: { version: 42, version_minimale_securite: "4.1.0",
                             mise_a_jour: { nature: "securite", motif: "Faille corrigée." } },
                  reference: "inconnue", numero: "42", boite: true,
                  titre: "Mise à jour nécessaire", motif: "Faille corrigée.",
                  teinte: ThemeOrvalune.rougeErreur },
                { tag: "politique illisible", etape: Etape.CodeEspace, version: "pas du JSON", statut: 200,
                  reference: "inconnue", boite: false }
            ]
        }

        function test_miseAJour(donnee) {
            Banc.repondre(Donnees.chemins.version, typeof donnee.version === "string"
                          ? donnee.version : Donnees.texte(donnee.version))
            Banc.repondre(Donnees.chemins.types, Donnees.texte({ page: [] }))
            var ouverture = Banc.ouverture()
            ouverture.lancerDemarrage()
            tryCompare(ouverture, "etape", donnee.etape, 10000)
            tryCompare(ouverture, "chargement", false, 10000)

            var onglet = ouvrir(Donnees.etat, ouverture)
            compare(findChild(findChild(onglet, "versionServie"), "valeur").text, donnee.reference)
            var numero = findChild(onglet, "numeroSite")
            compare(numero.visible, donnee.numero !== undefined)
            if (donnee.numero !== undefined)
                compare(findChild(numero, "valeur").text, donnee.numero)
            var boite = findChild(onglet, "boiteMiseAJour")
            compare(boite.visible, donnee.boite)
            if (!donnee.boite)
                return
            compare(findChild(boite, "titreMiseAJour").text, donnee.titre)
            compare(findChild(boite, "motifMiseAJour").text, donnee.motif)
            verify(Qt.colorEqual(boite.color, ThemeOrvalune.teinte(donnee.teinte, 0.12)),
                   String(boite.color))
        }
    }
}
