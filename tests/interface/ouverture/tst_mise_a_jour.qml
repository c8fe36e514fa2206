import QtQuick
import QtTest
import Orvalune.Banc
import Orvalune.EcransOuverture

TestCase {
    id: cas
    name: "EcranMiseAJourImposee"
    width: 360
    height: 740
    when: windowShown

    // TestCase itself is never visible: the objects under test go on the window's content.
    readonly property Item scene: Window.contentItem

    Component {
        id: ecranMiseAJour

        EcranMiseAJourImposee {
            versionInstallee: "3.9.7"
            adresseSite: "https://orvalune.example"
            hoteSite: "orvalune.example"
        }
    }

    // The decision the update rule gives to version 3.9.7 for a version answer: imposed by a
    // security minimum unless `racine` says otherwise; `miseAJour` is the answer's "mise_a_jour".
    function decision(miseAJour, racine) {
        return BancOuverture.decision(Object.assign({ version: "4.2.0", version_minimale_securite: "4.1.0",
                                             mise_a_jour: miseAJour ?? {} }, racine ?? {}),
                             "3.9.7")
    }

    function creer(miseAJour, racine, proprietes) {
        return createTemporaryObject(ecranMiseAJour, scene,
                                     Object.assign({ decision: decision(miseAJour, racine),
                                                     width: cas.width, height: cas.height },
                                                   proprietes ?? {}))
    }

    function element(parent, nom) {
        const trouve = findChild(parent, nom)
        verify(trouve, nom)
        return trouve
    }

    // Which address this system gets is the update rule's; the screen offers the one it gives.
    function test_adresse_de_telechargement() {
        const ecran = creer({ ou_telecharger: { android: "https://a.example/orvalune.apk",
                                                windows: "https://w.example/orvalune.exe",
                                                web: "https://web.example/telecharger" } })
        const bouton = element(ecran, "boutonTelecharger")
        verify(bouton.visible)
        verify(!element(ecran, "carteSansAdresse").visible)
        compare(bouton.text, "Télécharger la nouvelle version")

        mouseClick(bouton)
        const dialogue = element(ecran, "dialogueAdresse")
        tryVerify(() => dialogue.opened)
        compare(dialogue.title, "Adresse à ouvrir")
        verify(ecran.decision.adresseTelechargement !== "")
        compare(element(dialogue, "texteAdresse").text, ecran.decision.adresseTelechargement)
        dialogue.close()
        tryVerify(() => !dialogue.visible)
    }

    function test_sans_aucune_adresse() {
        const ecran = creer()
        verify(!element(ecran, "boutonTelecharger").visible)
        verify(element(ecran, "carteSansAdresse").visible)
        const site = element(ecran, "boutonOuvrirSite")
        verify(site.visible)
        compare(site.text, "Ouvrir orvalune.example")

        mouseClick(site)
        const dialogue = element(ecran, "dialogueAdresse")
        tryVerify(() => dialogue.opened)
        compare(element(dialogue, "texteAdresse").text, "https://orvalune.example")
    }

    function test_sections_de_la_carte_data() {
        return [
            { tag: "ni motif ni défaut", changements: {}, motif: false, faille: false },
            { tag: "défaut seul", changements: { faille_permettrait: "Lire le code des autres." },
              motif: false, faille: true },
            { tag: "les deux", changements: { motif: "Contrôle du code renforcé.",
                                              faille_permettrait: "Lire le code des autres." },
              motif: true, faille: true },
        ]
    }

    function test_sections_de_la_carte(donnees) {
        const ecran = creer(donnees.changements)
        compare(element(ecran, "titreMotif").visible, donnees.motif)
        // Written as a sentence, for assistive technology; shown in capitals.
        compare(element(ecran, "titreMotif").text, "Ce qui a été corrigé")
        compare(element(ecran, "titreMotif").etiquette.font.capitalization, Font.AllUppercase)
        compare(element(ecran, "titreMotif").Accessible.role, Accessible.Heading)
        compare(element(ecran, "titreMotif").niveau, 2)
        compare(element(ecran, "titreFaille").visible, donnees.faille)
        compare(element(ecran, "titreFaille").text, "Ce que le défaut permettait")
    }

    function test_refus() {
        let ecran = creer()
        verify(!element(ecran, "blocRefus").visible)
        compare(findChild(ecran, "refus0"), null)

        ecran = creer({ refus: ["plateforme inconnue", "version mal formée", "canal « bêta »"] })
        verify(element(ecran, "blocRefus").visible)
        compare(element(ecran, "refus0").text, "• plateforme inconnue")
        compare(element(ecran, "refus1").text, "• version mal formée")
        compare(element(ecran, "refus2").text, "• canal « bêta »")
        compare(findChild(ecran, "refus3"), null)
    }

    function test_table_des_versions() {
        let ecran = creer()
        compare(element(element(ecran, "ligneVersionInstallee"), "valeur").text, "3.9.7")
        compare(element(element(ecran, "ligneVersionServie"), "valeur").text, "4.2.0")
        verify(element(ecran, "ligneVersionMinimale").visible)
        compare(element(element(ecran, "ligneVersionMinimale"), "valeur").text, "4.1.0")

        // Imposed by the closing of the session, with no version in the answer.
        ecran = creer({ nature: "securite", peut_fermer_session: true },
                      { version: null, version_minimale_securite: null })
        verify(element(ecran, "ligneVersionServie").visible)
        compare(element(element(ecran, "ligneVersionServie"), "valeur").text, "inconnue")
        verify(!element(ecran, "ligneVersionMinimale").visible)
    }

    function test_avis_du_simulateur_toujours_la() {
        verify(element(creer(), "avisSimulateur").visible)
    }

    // At 360 × 480 the screen is taller than its frame: each button that Tab reaches, the first
    // one included, is scrolled into view whole.
    function test_tab_montre_chaque_bouton_data() {
        const detail = { motif: "Contrôle du code renforcé.",
                         faille_permettrait: "Lire le code des autres membres de l’espace.",
                         refus: ["plateforme inconnue", "version mal formée"] }
        return [
            { tag: "avec adresse",
              changements: Object.assign({ ou_telecharger: { web: "https://web.example/t" } },
                                         detail),
              boutons: ["boutonTelecharger", "boutonOuvrirSite"] },
            { tag: "sans adresse", changements: detail, boutons: ["boutonOuvrirSite"] },
        ]
    }

    function test_tab_montre_chaque_bouton(donnees) {
        const ecran = creer(donnees.changements, undefined, { height: 480 })
        const cadre = element(ecran, "defilementMiseAJour")
        tryVerify(() => cadre.contentHeight > cadre.height + 100)
        const atteints = []
        // The keyboard leads from here: the first Tab after a pointer would only show the ring.
        keyClick(Qt.Key_Shift)
        for (let i = 0; i <= donnees.boutons.length; ++i) {
            if (i > 0)
                keyClick(Qt.Key_Tab)
            const bouton = ecran.Window.activeFocusItem
            verify(bouton)
            atteints.push(bouton.objectName)
            const haut = () => bouton.mapToItem(cadre, 0, 0).y
            tryVerify(() => haut() >= 0 && haut() + bouton.height <= cadre.height, 5000,
                      bouton.objectName + " from " + haut() + " to " + (haut() + bouton.height))
        }
        // Back to the first: nothing else on the screen takes the focus.
        compare(atteints, donnees.boutons.concat([donnees.boutons[0]]))
    }

    function test_copier_puis_fermer() {
        const ecran = creer({ ou_telecharger: { web: "https://web.example/telecharger" } })
        PressePapiers.copier("avant")
        const dialogue = element(ecran, "dialogueAdresse")

        mouseClick(element(ecran, "boutonTelecharger"))
        tryVerify(() => dialogue.opened)
        compare(element(dialogue, "boutonFermer").Accessible.name, "Fermer")
        mouseClick(element(dialogue, "boutonFermer"))
        tryVerify(() => !dialogue.visible)
        compare(BancOuverture.pressePapiers(), "avant")

        mouseClick(element(ecran, "boutonTelecharger"))
        tryVerify(() => dialogue.opened)
        compare(element(dialogue, "boutonCopier").Accessible.name, "Copier")
        mouseClick(element(dialogue, "boutonCopier"))
        tryVerify(() => !dialogue.visible)
        compare(BancOuverture.pressePapiers(), "https://web.example/telecharger")
    }
}
