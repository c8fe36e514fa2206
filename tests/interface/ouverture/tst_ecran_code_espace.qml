import QtQuick
import QtTest
import Orvalune.Banc
import Orvalune.EcransOuverture

TestCase {
    id: cas
    name: "EcranCodeEspace"
    width: 360
    height: 740
    when: windowShown

    // TestCase itself is never visible: the objects under test go on the window's content.
    readonly property Item scene: Window.contentItem

    Component {
        id: ecranCodeEspace

        EcranCodeEspace {
            width: cas.width
            height: cas.height
            types: BancOuverture.typesDeSecours()
        }
    }

    SignalSpy {
        id: envois
        signalName: "ouvrirAvecCodeEspace"
    }

    function creer(proprietes) {
        const ecran = createTemporaryObject(ecranCodeEspace, scene, proprietes ?? {})
        envois.clear()
        envois.target = ecran
        return ecran
    }

    function element(ecran, nom) {
        const trouve = findChild(ecran, nom)
        verify(trouve, nom)
        return trouve
    }

    function test_textes() {
        const ecran = creer()
        compare(element(ecran, "titreCoquille").text, "Ouvrir mon espace")
        compare(element(ecran, "sousTitreCoquille").text,
                "Choisissez le type de compte, puis saisissez le code de votre espace. C’est le code que vous avez reçu à la création.")
        verify(!element(ecran, "boutonRetour").visible)
        verify(element(ecran, "avisSimulateur").visible)
        const champ = element(ecran, "champCode")
        compare(champ.indice, "code de l’espace")
        // The hint sits where the code will be typed: across the field, centred.
        const indice = element(champ, "indiceChamp")
        compare(indice.text, "code de l’espace")
        compare(indice.width, champ.width - champ.leftPadding - champ.rightPadding)
        compare(indice.horizontalAlignment, Text.AlignHCenter)
        compare(element(ecran, "boutonContinuer").Accessible.name, "Continuer")
        compare(element(ecran, "caseSeSouvenir").Accessible.name,
                "Me reconnaître sur cet appareil pendant 30 jours")
        verify(element(ecran, "type_familial").choisie)
        verify(element(ecran, "caseSeSouvenir").checked)
    }

    function test_avis_du_simulateur_dans_son_cadre_data() {
        return [{ tag: "téléphone", largeur: 360 }, { tag: "étroit", largeur: 250 },
                { tag: "portable", largeur: 1366 }]
    }

    // The notice keeps all its lines inside its box, however narrow the column.
    function test_avis_du_simulateur_dans_son_cadre(donnees) {
        const ecran = creer()
        ecran.width = 1366
        ecran.width = donnees.largeur
        const avis = element(ecran, "avisSimulateur")
        tryVerify(() => avis.height >= avis.contentHeight + avis.topPadding + avis.bottomPadding)
        verify(avis.width <= element(ecran, "colonneCoquille").width)
        verify(avis.mapToItem(ecran, 0, 0).x >= 0)
    }

    function test_code_vide_ou_blanc_rien_n_est_envoye_data() {
        return [{ tag: "vide", code: "" }, { tag: "espaces", code: "   " },
                { tag: "tabulation", code: "\t " }]
    }

    function test_code_vide_ou_blanc_rien_n_est_envoye(donnees) {
        const ecran = creer()
        element(ecran, "champCode").text = donnees.code
        mouseClick(element(ecran, "boutonContinuer"))
        compare(envois.count, 0)
        verify(!element(ecran, "bandeau").visible)
    }

    function test_code_rogne_envoye_puis_champ_vide() {
        const ecran = creer()
        const champ = element(ecran, "champCode")
        champ.forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        for (const lettre of "ab")
            keyClick(lettre)
        keyClick(Qt.Key_Space)
        keyClick("C")
        keyClick(Qt.Key_1)
        keyClick(Qt.Key_Space)
        compare(champ.text, "  ab C1 ")

        mouseClick(element(ecran, "boutonContinuer"))
        compare(envois.count, 1)
        compare(envois.signalArguments[0][0], "ab C1")
        compare(envois.signalArguments[0][1], true)
        compare(envois.signalArguments[0][2], "familial")
        compare(champ.text, "")
        // Nothing of the code is left to bring back.
        verify(!champ.canUndo)

        // A second press before the screen is redrawn finds nothing to send.
        mouseClick(element(ecran, "boutonContinuer"))
        compare(envois.count, 1)
    }

    function test_entree_equivaut_au_bouton_data() {
        return [{ tag: "Entrée", touche: Qt.Key_Return }, { tag: "pavé", touche: Qt.Key_Enter }]
    }

    function test_entree_equivaut_au_bouton(donnees) {
        const ecran = creer()
        const champ = element(ecran, "champCode")
        champ.forceActiveFocus()
        champ.text = " FAM-42 "
        keyClick(donnees.touche)
        compare(envois.count, 1)
        compare(envois.signalArguments[0][0], "FAM-42")
        compare(champ.text, "")
        keyClick(donnees.touche)
        compare(envois.count, 1)
    }

    function test_au_clavier() {
        const ecran = creer()
        const champ = element(ecran, "champCode")
        champ.forceActiveFocus()
        champ.text = "ABC"
        // The keyboard leads from here: the first Tab after a pointer would only show the ring.
        keyClick(Qt.Key_Shift)
        keyClick(Qt.Key_Tab)
        verify(element(ecran, "caseSeSouvenir").activeFocus)
        keyClick(Qt.Key_Space)
        verify(!element(ecran, "caseSeSouvenir").checked)
        keyClick(Qt.Key_Tab)
        verify(element(ecran, "boutonContinuer").activeFocus)
        keyClick(Qt.Key_Space)
        compare(envois.count, 1)
        compare(envois.signalArguments[0][1], false)

        // Backwards from the field: the last account type, which Space chooses.
        champ.forceActiveFocus()
        keyClick(Qt.Key_Backtab)
        const ecole = element(ecran, "type_scolaire")
        verify(ecole.activeFocus)
        keyClick(Qt.Key_Space)
        verify(ecole.choisie)
    }

    function test_chargement() {
        const ecran = creer({ chargement: true })
        const champ = element(ecran, "champCode")
        const bouton = element(ecran, "boutonContinuer")
        verify(!champ.enabled)
        verify(!bouton.enabled)
        verify(element(bouton, "indicateurBouton").visible)
        compare(element(bouton, "indicateurBouton").width, 22)

        // The choices and the check box still react.
        mouseClick(element(ecran, "type_individuel"))
        verify(element(ecran, "type_individuel").choisie)
        verify(!element(ecran, "type_familial").choisie)
        mouseClick(element(ecran, "caseSeSouvenir"))
        verify(!element(ecran, "caseSeSouvenir").checked)

        ecran.chargement = false
        verify(champ.enabled)
        verify(bouton.enabled)
        verify(!element(bouton, "indicateurBouton").visible)
    }

    function test_choix_et_case_transmis() {
        const ecran = creer()
        mouseClick(element(ecran, "type_associatif"))
        mouseClick(element(ecran, "caseSeSouvenir"))
        element(ecran, "champCode").text = "ASSO 7"
        mouseClick(element(ecran, "boutonContinuer"))
        compare(envois.count, 1)
        compare(envois.signalArguments[0][0], "ASSO 7")
        compare(envois.signalArguments[0][1], false)
        compare(envois.signalArguments[0][2], "associatif")
    }

    function test_choisir_le_type_deja_choisi_le_garde() {
        const ecran = creer()
        mouseClick(element(ecran, "type_familial"))
        mouseClick(element(ecran, "type_familial"))
        verify(element(ecran, "type_familial").choisie)
    }

    function test_sans_type_familial_rien_n_est_choisi() {
        const ecran = creer({ types: [BancOuverture.typeDeCompte({ id: "prive", libelle: "Privé" }),
                                      BancOuverture.typeDeCompte({ id: "club", libelle: "Club" })] })
        verify(!element(ecran, "type_prive").choisie)
        verify(!element(ecran, "type_club").choisie)
        element(ecran, "champCode").text = "X1"
        mouseClick(element(ecran, "boutonContinuer"))
        compare(envois.signalArguments[0][2], "familial")
    }

    function test_sans_aucun_type() {
        const ecran = creer({ types: [] })
        verify(!element(ecran, "typesDeCompte").visible)
        compare(findChild(ecran, "type_familial"), null)
        element(ecran, "champCode").text = "X1"
        mouseClick(element(ecran, "boutonContinuer"))
        compare(envois.signalArguments[0][2], "familial")
    }

    function test_etat_local_survit_a_une_erreur() {
        const ecran = creer()
        mouseClick(element(ecran, "type_universitaire"))
        mouseClick(element(ecran, "caseSeSouvenir"))
        element(ecran, "champCode").text = "FAUX"
        mouseClick(element(ecran, "boutonContinuer"))
        compare(envois.count, 1)

        // What the controller does next: loading, then a refusal.
        ecran.chargement = true
        ecran.chargement = false
        ecran.erreur = "Code d’espace inconnu."

        const bandeau = element(ecran, "bandeau")
        verify(bandeau.visible)
        compare(bandeau.style, "erreur")
        compare(element(ecran, "champCode").text, "")
        verify(element(ecran, "type_universitaire").choisie)
        verify(!element(ecran, "caseSeSouvenir").checked)
    }

    function test_message_en_information() {
        const ecran = creer({ message: "Le serveur ne répond pas." })
        compare(element(ecran, "bandeau").style, "information")
        ecran.erreur = "Types indisponibles."
        compare(element(ecran, "bandeau").style, "erreur")
    }

    function test_choix_replies_et_centres() {
        const ecran = creer()
        const rangees = element(ecran, "typesDeCompte")
        const puces = ["familial", "individuel", "universitaire", "associatif", "scolaire"]
                .map(id => element(ecran, "type_" + id))
        tryVerify(() => rangees.height > puces[0].height)

        // Group the choices by line, then check that each line is centred and the lines at least
        // 8 pixels apart.
        const lignes = {}
        for (const puce of puces)
            (lignes[puce.y] = lignes[puce.y] ?? []).push(puce)
        const ys = Object.keys(lignes).map(Number).sort((a, b) => a - b)
        verify(ys.length >= 2, "the five choices do not fit on one line of a phone")
        // At least 8 pixels between the chips seen, each inside a hit area of 48 pixels, and no
        // two hit areas overlapping.
        verify(puces[0].height >= 48)
        verify(ys[1] - ys[0] >= puces[0].height - puces[0].topInset - puces[0].bottomInset + 8)
        verify(ys[1] - ys[0] >= puces[0].height)
        for (const y of ys) {
            const ligne = lignes[y].sort((a, b) => a.x - b.x)
            const gauche = ligne[0].x
            const droite = rangees.width - (ligne[ligne.length - 1].x + ligne[ligne.length - 1].width)
            fuzzyCompare(gauche, droite, 1)
            for (let i = 1; i < ligne.length; ++i)
                fuzzyCompare(ligne[i].x - (ligne[i - 1].x + ligne[i - 1].width), 8, 0.01)
        }
    }

    function test_champ_vide_quand_l_ecran_s_en_va() {
        const ecran = creer()
        const champ = element(ecran, "champCode")
        champ.text = "SECRET-1"
        let texteALaFin = null
        ecran.Component.destruction.connect(() => texteALaFin = champ.text)
        ecran.destroy()
        tryVerify(() => texteALaFin !== null)
        compare(texteALaFin, "")
    }
}
