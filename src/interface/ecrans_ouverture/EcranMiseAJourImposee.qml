import QtQuick
import QtQuick.Layouts
import Orvalune.Noyau
import Orvalune.Theme

// The forced update screen: why this version may no longer be used, what the server refused,
// where to fetch the new version and which versions are involved. It leads nowhere else and
// stays until the application closes.
Item {
    id: ecran

    // The imposed decision.
    required property decisionMiseAJour decision
    required property string versionInstallee
    // The server's base address, and its host name for the button's label.
    property string adresseSite
    property string hoteSite

    // Empty when no address is published for this platform.
    readonly property string adresseTelechargement: decision.adresseTelechargement

    // The first button has the keyboard from the start; its ring shows only once the keyboard
    // leads.
    Component.onCompleted: (boutonTelecharger.visible ? boutonTelecharger : boutonOuvrirSite)
                           .forceActiveFocus()

    QtObject {
        id: prive

        function ouvrir(adresse) {
            dialogue.adresse = adresse
            dialogue.open()
        }
    }

    DialogueAdresse {
        id: dialogue
        objectName: "dialogueAdresse"
    }

    ColonneDefilante {
        objectName: "defilementMiseAJour"
        anchors.fill: parent
        largeurMax: 560
        margeCotes: 24
        margeHautBas: 24

        Marque {
            Layout.fillWidth: true
            Layout.bottomMargin: 24
        }

        Panneau {
            objectName: "carteMiseAJour"
            couleurFond: ThemeOrvalune.teinte(ThemeOrvalune.rougeErreur, 0.12)
            couleurBord: ThemeOrvalune.teinte(ThemeOrvalune.rougeErreur, 0.55)
            padding: 18
            Layout.fillWidth: true
            Layout.bottomMargin: 20

            ColumnLayout {
                anchors.fill: parent
                spacing: 10

                RowLayout {
                    spacing: 10

                    Icone {
                        nom: "bouclier"
                        couleur: ThemeOrvalune.rougeErreur
                        Layout.alignment: Qt.AlignTop
                    }
                    Titre {
                        text: ecran.decision.titre
                        etiquette.color: ThemeOrvalune.rougeErreur
                        etiquette.font.pixelSize: ThemeOrvalune.tailleTitreCarte
                        etiquette.font.weight: ThemeOrvalune.graisseGras
                        etiquette.wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                    }
                }

                Texte {
                    text: ecran.decision.message
                    color: ThemeOrvalune.texteClair
                    font.pixelSize: ThemeOrvalune.tailleCorps
                    wrapMode: Text.Wrap
                    Accessible.name: text
                    Layout.fillWidth: true
                }

                TitreSection {
                    objectName: "titreMotif"
                    visible: ecran.decision.motif !== ""
                    text: "Ce qui a été corrigé"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                }
                Texte {
                    visible: ecran.decision.motif !== ""
                    text: ecran.decision.motif
                    color: ThemeOrvalune.texteClair
                    font.pixelSize: ThemeOrvalune.tailleCorps
                    wrapMode: Text.Wrap
                    Accessible.name: text
                    Layout.fillWidth: true
                }

                TitreSection {
                    objectName: "titreFaille"
                    visible: ecran.decision.faillePermettrait !== ""
                    text: "Ce que le défaut permettait"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                }
                Texte {
                    visible: ecran.decision.faillePermettrait !== ""
                    text: ecran.decision.faillePermettrait
                    color: ThemeOrvalune.texteClair
                    font.pixelSize: ThemeOrvalune.tailleCorps
                    wrapMode: Text.Wrap
                    Accessible.name: text
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            objectName: "blocRefus"
            visible: ecran.decision.refus.length > 0
            spacing: 6
            Layout.fillWidth: true
            Layout.bottomMargin: 20

            TitreSection {
                text: "Déclarations écartées par le serveur"
                Layout.fillWidth: true
            }
            Repeater {
                model: ecran.decision.refus

                Texte {
                    required property string modelData
                    required property int index

                    objectName: "refus" + index
                    text: "• " + modelData
                    color: ThemeOrvalune.ambreAlerte
                    font.pixelSize: ThemeOrvalune.tailleCorps
                    wrapMode: Text.Wrap
                    Accessible.name: text
                    Layout.fillWidth: true
                }
            }
        }

        BoutonPlein {
            id: boutonTelecharger
            objectName: "boutonTelecharger"
            visible: ecran.adresseTelechargement !== ""
            text: "Télécharger la nouvelle version"
            nomIcone: "telecharger"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            onClicked: prive.ouvrir(ecran.adresseTelechargement)
        }

        Panneau {
            objectName: "carteSansAdresse"
            visible: ecran.adresseTelechargement === ""
            rayon: 12
            Layout.fillWidth: true
            Layout.bottomMargin: 12

            Texte {
                anchors.fill: parent
                text: "Aucune adresse de téléchargement n’est encore publiée pour cette plateforme. Demandez le lien à la personne qui vous a remis l’application, ou ouvrez le site."
                color: ThemeOrvalune.texteClair
                font.pixelSize: ThemeOrvalune.tailleCorps
                wrapMode: Text.Wrap
                Accessible.name: text
            }
        }

        BoutonContour {
            id: boutonOuvrirSite
            objectName: "boutonOuvrirSite"
            text: "Ouvrir " + ecran.hoteSite
            nomIcone: "globe"
            Layout.bottomMargin: 22
            onClicked: prive.ouvrir(ecran.adresseSite)
        }

        LigneDiagnostic {
            objectName: "ligneVersionInstallee"
            libelle: "Version installée"
            valeur: ecran.versionInstallee
            Layout.bottomMargin: 6
        }
        LigneDiagnostic {
            objectName: "ligneVersionServie"
            libelle: "Version servie"
            valeur: ecran.decision.versionServie !== "" ? ecran.decision.versionServie : "inconnue"
            Layout.bottomMargin: 6
        }
        LigneDiagnostic {
            objectName: "ligneVersionMinimale"
            visible: ecran.decision.versionMinimaleSecurite !== ""
            libelle: "Version minimale exigée"
            valeur: ecran.decision.versionMinimaleSecurite
        }
    }
}
