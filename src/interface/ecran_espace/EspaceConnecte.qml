import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Noyau
import Orvalune.Theme
import Orvalune.EcranEspace

// The connected espace: title bar, banner, the tabs and the tab bar. What it holds (tab,
// answers, banner, loading flag) lives in `etat` for as long as this screen exists, that is as
// long as the opening step stays Ouvert.
Rectangle {
    id: espace

    // The opening controller: the way to the API client, the version rows and the logout.
    property Ouverture ouverture

    readonly property EtatEspaceConnecte etat: etatEspace
    // The served reference and the last update decision, for the profile's version rows.
    readonly property VueOuverture versions: vueOuverture

    // The logout confirmation; a confirmed logout goes through the controller, whose warning, if
    // any, reaches the application window's snack bar.
    function sortir() {
        confirmation.open()
    }

    color: ThemeOrvalune.bleuNuit

    // While a load or a refresh runs, assistive technology hears the espace busy.
    Accessible.role: Accessible.Pane
    Acces.occupe: etatEspace.chargement
    // While the logout dialog is open, nothing behind it is read or offered: the dialog is
    // modal for assistive technology as it is for the finger.
    Acces.masque: confirmation.visible

    VueOuverture {
        id: vueOuverture
        ouverture: espace.ouverture
    }

    EtatEspaceConnecte {
        id: etatEspace
        objectName: "etatEspace"
        client: vueOuverture.client
    }

    // Moves to the tab numbered `numero` and gives its button the focus, however the tab was
    // chosen (click, arrow key, Enter, accessibility action): the focus never stays in the page
    // that has just been hidden.
    function allerA(numero) {
        if (numero < 0 || numero >= onglets.count)
            return
        // The focus first: the tab left stops being a stop of the Tab key once it is not shown.
        onglets.itemAt(numero).forceActiveFocus(Qt.TabFocusReason)
        etatEspace.onglet = numero
    }

    // The end of a load is heard; a failed one is heard through its banner.
    Connections {
        target: etatEspace
        function onChargementFini() {
            if (!etatEspace.chargement && etatEspace.erreur === "")
                Annonces.annoncer("Chargement terminé")
        }
    }

    Component.onCompleted: {
        etatEspace.actualiser()
        // The keyboard starts on the tab shown, so that Tab, the arrows or Enter work at once.
        const bouton = onglets.itemAt(etatEspace.onglet)
        if (bouton)
            bouton.forceActiveFocus()
    }
    // The loader that shows the espace hands the focus to the espace itself once it is built,
    // after the line above: a nameless panel, which a screen reader reads whole. The tab shown
    // takes it from there.
    onActiveFocusChanged: {
        if (activeFocus)
            onglets.itemAt(etatEspace.onglet).forceActiveFocus(Qt.TabFocusReason)
    }

    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: espace.visible && !confirmation.visible
        onActivated: etatEspace.actualiser()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Title bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: Math.max(56, barreTitre.implicitHeight + 8)
            color: ThemeOrvalune.bleuNuit

            // The name beside the brand while it fits there, else on a line of its own under it.
            GridLayout {
                id: barreTitre

                readonly property bool nomEnLigne: marqueTitre.implicitWidth
                        + prenomTitre.implicitWidth + actualiser.implicitWidth
                        + 2 * columnSpacing <= width

                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 4
                columnSpacing: 10
                rowSpacing: 0

                Titre {
                    id: marqueTitre
                    Layout.row: 0
                    Layout.column: 0
                    text: "ORVALUNE"
                    etiquette.color: ThemeOrvalune.cremeTitre
                    etiquette.font.pixelSize: ThemeOrvalune.tailleTitreBarre
                    etiquette.font.bold: true
                    etiquette.font.letterSpacing: 3
                }
                Texte {
                    id: prenomTitre
                    objectName: "prenomTitre"
                    Layout.row: barreTitre.nomEnLigne ? 0 : 1
                    Layout.column: barreTitre.nomEnLigne ? 1 : 0
                    Layout.columnSpan: barreTitre.nomEnLigne ? 1 : 3
                    Layout.bottomMargin: barreTitre.nomEnLigne ? 0 : 8
                    Layout.fillWidth: true
                    visible: etatEspace.profil.present
                    text: etatEspace.profil.prenom
                    color: ThemeOrvalune.orClair
                    font.pixelSize: ThemeOrvalune.tailleAccent
                    wrapMode: Text.Wrap
                }
                Item {
                    Layout.row: 0
                    Layout.column: 1
                    Layout.fillWidth: true
                    visible: !etatEspace.profil.present || !barreTitre.nomEnLigne
                }
                ToolButton {
                    id: actualiser
                    Layout.row: 0
                    Layout.column: 2
                    objectName: "actualiser"
                    Accessible.name: "Actualiser"
                    ToolTip.text: "Actualiser"
                    ToolTip.visible: hovered || pressed
                    ToolTip.delay: 400
                    // Stays enabled during a load: the last load to end decides what is shown.
                    onClicked: etatEspace.actualiser()
                    contentItem: Item {
                        implicitWidth: 24
                        implicitHeight: 24
                        Icone {
                            anchors.centerIn: parent
                            nom: "actualiser"
                            epaisseur: 1.8
                            couleur: ThemeOrvalune.texteClair
                        }
                    }

                    AnneauFocus {
                        anchors.margins: 2
                        rayon: width / 2
                    }
                }
            }
        }

        BandeauErreur {
            objectName: "bandeau"
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            erreur: etatEspace.erreur
        }

        // The pages, one per tab of the tab list, each from its file `Onglet<nom>.qml`: a tab
        // added to the list brings its page with it. A page is built the first time its tab is
        // shown, then kept: an espace opened and left on its first tab builds one page, and
        // the tab bar still names every tab. Each page reads what it shows from the espace it
        // is given.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Repeater {
                model: etatEspace.onglets
                Loader {
                    id: page
                    required property var modelData
                    readonly property bool montree: etatEspace.onglet === modelData.onglet

                    // Given when the page is created, so that none of its bindings sees it
                    // without its espace.
                    function construire() {
                        if (montree && !item)
                            setSource(Qt.resolvedUrl("Onglet" + modelData.nom + ".qml"), {
                                objectName: "onglet" + modelData.nom,
                                espace: espace
                            })
                    }

                    anchors.fill: parent
                    visible: montree
                    onMontreeChanged: construire()
                    Component.onCompleted: construire()
                }
            }
        }

        // Tab bar: one tab list, one stop of the Tab key (the tab shown); the arrows move
        // between tabs.
        Rectangle {
            id: barreOnglets
            objectName: "listeOnglets"
            Layout.fillWidth: true
            implicitHeight: Math.max(72, rangeeOnglets.implicitHeight + 1)
            color: ThemeOrvalune.surfaceCarte
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Onglets"

            readonly property bool etiquettesEntieres: {
                for (let i = 0; i < onglets.count; ++i) {
                    const bouton = onglets.itemAt(i)
                    if (bouton !== null && !bouton.etiquetteEntiere)
                        return false
                }
                return true
            }

            Rectangle {
                width: parent.width
                height: 1
                color: ThemeOrvalune.separateur
            }

            RowLayout {
                id: rangeeOnglets
                width: Math.min(parent.width, ThemeOrvalune.largeurColonneEspace)
                height: parent.height - 1
                x: (parent.width - width) / 2
                y: 1
                spacing: 0

                Repeater {
                    id: onglets
                    model: etatEspace.onglets
                    BoutonOnglet {
                        required property var modelData
                        required property int index
                        objectName: "boutonOnglet" + modelData.nom
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: modelData.texte
                        icone: modelData.icone
                        avecEtiquette: barreOnglets.etiquettesEntieres
                        choisi: etatEspace.onglet === modelData.onglet
                        onClicked: espace.allerA(index)
                        Keys.onLeftPressed: espace.allerA(index > 0 ? index - 1 : onglets.count - 1)
                        Keys.onRightPressed: espace.allerA((index + 1) % onglets.count)
                    }
                }
            }
        }
    }

    Dialogue {
        id: confirmation
        objectName: "confirmationSortie"
        // Tapping outside or the back key closes it without an answer.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        focus: true
        title: "Se déconnecter ?"
        topPadding: 8

        contentItem: Texte {
            text: "La session sera fermée sur le serveur, et cet appareil oubliera le code de votre espace. Vous devrez le ressaisir."
            color: ThemeOrvalune.texteClair
            font.pixelSize: ThemeOrvalune.tailleLibelle
            wrapMode: Text.Wrap
        }
        // Both answers on one row at the right; one under the other when a larger text makes
        // the row wider than the dialog.
        footer: GridLayout {
            id: reponses
            readonly property bool enLigne:
                annuler.implicitWidth + confirmer.implicitWidth + columnSpacing + 14 <= width
            columns: enLigne ? 3 : 1
            columnSpacing: 8
            rowSpacing: 0
            Item {
                visible: reponses.enLigne
                Layout.fillWidth: true
            }
            BoutonTexte {
                id: annuler
                objectName: "annulerSortie"
                text: "Annuler"
                couleur: ThemeOrvalune.orClair
                horizontalPadding: 8
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: reponses.width - 14
                Layout.rightMargin: reponses.enLigne ? 0 : 14
                Layout.bottomMargin: 8
                onClicked: confirmation.close()
            }
            BoutonTexte {
                id: confirmer
                objectName: "confirmerSortie"
                text: "Se déconnecter"
                horizontalPadding: 8
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: reponses.width - 14
                Layout.rightMargin: 14
                Layout.bottomMargin: 8
                onClicked: {
                    confirmation.close()
                    espace.ouverture.lancerSeDeconnecter()
                }
            }
        }
        // The safe answer holds the focus, so that Enter alone never logs out; Escape closes.
        onOpened: annuler.forceActiveFocus(Qt.TabFocusReason)
    }
}
