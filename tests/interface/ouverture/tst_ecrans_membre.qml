import QtQuick
import QtQuick.Controls
import QtTest
import Orvalune.Banc
import Orvalune.EcransOuverture

TestCase {
    id: cas
    name: "EcransMembre"
    width: 360
    height: 740
    when: windowShown

    // TestCase itself is never visible: the objects under test go on the window's content.
    readonly property Item scene: Window.contentItem

    Component {
        id: ecranChoixMembre

        EcranChoixMembre {
            width: cas.width
            height: cas.height
        }
    }

    Component {
        id: ecranCodePersonnel

        EcranCodePersonnel {
            width: cas.width
            height: cas.height
        }
    }

    SignalSpy {
        id: choix
        signalName: "choisirMembre"
    }

    SignalSpy {
        id: retours
        signalName: "revenir"
    }

    SignalSpy {
        id: codes
        signalName: "validerCodePersonnel"
    }

    function element(parent, nom) {
        const trouve = findChild(parent, nom)
        verify(trouve, nom)
        return trouve
    }

    function choisir(proprietes) {
        const ecran = createTemporaryObject(ecranChoixMembre, scene, proprietes)
        choix.clear()
        choix.target = ecran
        retours.clear()
        retours.target = ecran
        return ecran
    }

    function saisirCode(proprietes) {
        const ecran = createTemporaryObject(ecranCodePersonnel, scene, proprietes ?? {})
        codes.clear()
        codes.target = ecran
        retours.clear()
        retours.target = ecran
        return ecran
    }

    function taper(ecran, chiffres) {
        for (const chiffre of chiffres)
            mouseClick(element(ecran, "touche" + chiffre))
    }

    // ---- Member choice ---------------------------------------------------------------------

    // What the second line says is the member record's rule; the row shows it.
    function test_ligne_de_chaque_membre_data() {
        return [
            { tag: "rôle", json: { id: "m2", prenom: "Hugo", role: "Grand frère" },
              seconde: "Grand frère", initiale: "H" },
            { tag: "initiale accentuée en capitale", json: { id: "m4", prenom: "  élodie" },
              seconde: "Membre", initiale: "É" },
        ]
    }

    function test_ligne_de_chaque_membre(donnees) {
        const ecran = choisir({ membres: [BancOuverture.membre(donnees.json)] })
        const ligne = element(ecran, "membre0")
        compare(element(ligne, "secondeLigne").text, donnees.seconde)
        compare(element(ligne, "initiale").text, donnees.initiale)
        compare(ligne.Accessible.name, ligne.membre.prenom)
    }

    function test_cadenas_des_membres_sans_code() {
        const ecran = choisir({ membres: [
            BancOuverture.membre({ id: "a", prenom: "Sans", a_un_code: false }),
            BancOuverture.membre({ id: "b", prenom: "Avec", a_un_code: true }),
        ] })
        const cadenas = element(element(ecran, "membre0"), "cadenasOuvert")
        verify(cadenas.visible)
        const infoBulle = findChild(cadenas, "infoBulleSansCode")
        compare(infoBulle.text, "Ce membre n’a pas encore de code")
        verify(!element(element(ecran, "membre1"), "cadenasOuvert").visible)

        // Hovering is noticed once the scene has caught up with the pointer.
        tryVerify(() => {
            mouseMove(cadenas, 4 + Math.random() * 10, 4 + Math.random() * 10)
            return infoBulle.visible
        })
    }

    function test_sous_titre_selon_l_espace() {
        let ecran = choisir({ membres: [] })
        compare(element(ecran, "titreCoquille").text, "Qui se connecte ?")
        verify(!element(ecran, "sousTitreCoquille").visible)

        ecran = choisir({ espace: BancOuverture.espace({ espace: { id: "e1", libelle: "Famille Martin" } }),
                          membres: [] })
        verify(element(ecran, "sousTitreCoquille").visible)
        compare(element(ecran, "sousTitreCoquille").text, "Espace « Famille Martin »")
    }

    function test_membres_dans_l_ordre_recu() {
        const prenoms = ["Zoé", "Adam", "Marc"]
        const ecran = choisir({ membres: prenoms.map((p, i) => BancOuverture.membre({ id: "m" + i,
                                                                            prenom: p })) })
        const ys = prenoms.map((p, i) => element(ecran, "membre" + i))
        for (let i = 0; i < prenoms.length; ++i)
            compare(ys[i].membre.prenom, prenoms[i])
        verify(ys[0].y < ys[1].y && ys[1].y < ys[2].y)
        compare(ys[1].y - (ys[0].y + ys[0].height), 10)
    }

    function test_toucher_un_membre_le_choisit() {
        const ecran = choisir({ membres: [BancOuverture.membre({ id: "a", prenom: "Léa" }),
                                          BancOuverture.membre({ id: "b", prenom: "Noé" })] })
        mouseClick(element(ecran, "membre1"))
        compare(choix.count, 1)
        compare(choix.signalArguments[0][0].id, "b")
        compare(choix.signalArguments[0][0].prenom, "Noé")
    }

    function test_chargement_ignore_les_membres_pas_le_retour() {
        const ecran = choisir({ chargement: true,
                                membres: [BancOuverture.membre({ id: "a", prenom: "Léa" })] })
        mouseClick(element(ecran, "membre0"))
        compare(choix.count, 0)
        verify(element(ecran, "boutonRetour").visible)
        mouseClick(element(ecran, "boutonRetour"))
        compare(retours.count, 1)
    }

    function test_message_d_appareil_reconnu() {
        const ecran = choisir({ membres: [], message: "Cet appareil est reconnu." })
        compare(element(ecran, "bandeau").style, "information")
    }

    // ---- Personal code ---------------------------------------------------------------------

    function test_titre_et_textes() {
        let ecran = saisirCode()
        compare(element(ecran, "titreCoquille").text, "Votre code")
        compare(element(ecran, "sousTitreCoquille").text,
                "Saisissez votre code personnel. Personne ne le voit, pas même le parent : il se réinitialise, il ne se lit pas.")
        compare(element(ecran, "toucheValider").texte, "OK")
        ecran = saisirCode({ membreChoisi: BancOuverture.membre({ id: "a", prenom: "Léa" }) })
        compare(element(ecran, "titreCoquille").text, "Léa")
    }

    function test_pave_centre() {
        const ecran = saisirCode()
        const pave = element(ecran, "pave")
        tryVerify(() => pave.width > 0)
        const centre = pave.mapToItem(ecran, pave.width / 2, 0).x
        fuzzyCompare(centre, ecran.width / 2, 1)
        const points = element(ecran, "pointsDuCode")
        fuzzyCompare(points.mapToItem(ecran, points.width / 2, 0).x, ecran.width / 2, 1)
    }

    // Which length is kept is the controller's rule; the keypad follows the one it is given.
    function test_longueur_data() {
        return [
            { tag: "par défaut", longueur: undefined, attendue: 4 },
            { tag: "6", longueur: 6, attendue: 6 },
            { tag: "1", longueur: 1, attendue: 1 },
            { tag: "10", longueur: 10, attendue: 10 },
        ]
    }

    function test_longueur(donnees) {
        const ecran = saisirCode(donnees.longueur === undefined
                                 ? {} : { longueurCodePersonnel: donnees.longueur })
        compare(element(ecran, "pointsDuCode").Accessible.name,
                "0 chiffre sur " + donnees.attendue + " saisi")
        taper(ecran, "1234567890".slice(0, donnees.attendue - 1))
        verify(!element(ecran, "toucheValider").enabled)
        taper(ecran, "9")
        verify(element(ecran, "toucheValider").enabled)
    }

    function test_longueur_arrivee_apres_la_saisie() {
        const ecran = saisirCode()
        taper(ecran, "12")
        ecran.longueurCodePersonnel = 6
        compare(element(ecran, "pointsDuCode").Accessible.name, "2 chiffres sur 6 saisis")
    }

    function test_ok_envoie_et_vide() {
        const ecran = saisirCode({ longueurCodePersonnel: 4 })
        taper(ecran, "2468")
        // Reaching the length does not send anything.
        compare(codes.count, 0)
        mouseClick(element(ecran, "toucheValider"))
        compare(codes.count, 1)
        compare(codes.signalArguments[0][0], "2468")
        compare(element(ecran, "pointsDuCode").Accessible.name, "0 chiffre sur 4 saisi")
        mouseClick(element(ecran, "toucheValider"))
        compare(codes.count, 1)
    }

    function test_refus_puis_clavier_de_nouveau_utilisable() {
        const ecran = saisirCode()
        taper(ecran, "1111")
        mouseClick(element(ecran, "toucheValider"))

        ecran.chargement = true
        verify(element(ecran, "indicateurChargement").visible)
        verify(!element(ecran, "touche1").enabled)
        verify(element(ecran, "boutonRetour").enabled)
        mouseClick(element(ecran, "boutonRetour"))
        compare(retours.count, 1)

        ecran.chargement = false
        ecran.erreur = "Code personnel incorrect."
        verify(!element(ecran, "indicateurChargement").visible)
        compare(element(ecran, "bandeau").style, "erreur")
        verify(element(ecran, "touche1").enabled)
        compare(element(ecran, "pointsDuCode").Accessible.name, "0 chiffre sur 4 saisi")
    }
}
