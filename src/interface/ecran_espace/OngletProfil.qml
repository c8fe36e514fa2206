import QtQuick
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace
import Orvalune.Noyau

// "Profil": who is connected, what they may do, the versions, and the way out. Drawn at once from
// whatever is held: it has no waiting or failure view.
Item {
    id: onglet

    // The espace that places this page: its state (`espace.etat`) is what the page shows.
    property EspaceConnecte espace
    // The served reference and the last update decision, as the version rows show them.
    readonly property VueOuverture versions: espace.versions
    readonly property profil profil: espace.etat.profil
    readonly property pouvoirs pouvoirs: espace.etat.pouvoirs
    // Age, role and offer, those present.
    readonly property string piecesProfil: espace.etat.piecesProfil

    PageDefilante {
        id: defilement
        objectName: "profil"
        anchors.fill: parent
        clip: true
        contentHeight: colonne.implicitHeight + 32
        Accessible.name: "Profil"

        Column {
            id: colonne
            width: Math.min(defilement.width - 32, ThemeOrvalune.largeurColonneEspace)
            x: (defilement.width - width) / 2
            y: 16
            spacing: 12

            Cadre {
                objectName: "entete"
                width: parent.width
                visible: onglet.profil.present
                lecture: Format.phrase([onglet.profil.prenom, onglet.piecesProfil])

                RowLayout {
                    width: parent.width
                    spacing: 14
                    Rectangle {
                        implicitWidth: ThemeOrvalune.selonTexte(56)
                        implicitHeight: implicitWidth
                        radius: implicitWidth / 2
                        color: ThemeOrvalune.fondChamp
                        Texte {
                            objectName: "initiale"
                            // The avatar's letter repeats the name beside it.
                            Accessible.ignored: true
                            anchors.centerIn: parent
                            text: onglet.profil.initiale
                            color: ThemeOrvalune.or
                            font.pixelSize: ThemeOrvalune.tailleTitreEcran
                            font.bold: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Texte {
                            objectName: "prenom"
                            Accessible.ignored: true
                            Layout.fillWidth: true
                            text: onglet.profil.prenom
                            color: ThemeOrvalune.texteClair
                            font.pixelSize: ThemeOrvalune.tailleGrand
                            font.bold: true
                            wrapMode: Text.Wrap
                        }
                        Texte {
                            objectName: "pieces"
                            Accessible.ignored: true
                            Layout.fillWidth: true
                            text: onglet.piecesProfil
                            color: ThemeOrvalune.texteAttenue
                            font.pixelSize: ThemeOrvalune.tailleNote
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            TitreSection {
                width: parent.width
                deListe: true
                text: "Ce que je peux faire"
            }
            LigneDroit {
                objectName: "droitParental"
                width: parent.width
                libelle: "Autorité parentale"
                accorde: onglet.pouvoirs.administrateur
            }
            LigneDroit {
                objectName: "droitBancaire"
                width: parent.width
                libelle: "Pouvoirs bancaires"
                accorde: onglet.pouvoirs.pouvoirsBancaires
            }
            LigneDroit {
                objectName: "droitPhoto"
                width: parent.width
                libelle: "Photo réelle autorisée"
                accorde: onglet.pouvoirs.photoReelleAutorisee
                note: onglet.pouvoirs.mineur
                      ? "Moins de 18 ans : aucune photo réelle, dans aucune offre." : ""
            }

            TitreSection {
                width: parent.width
                deListe: true
                text: "Version"
            }
            LigneSimple {
                objectName: "versionInstallee"
                width: parent.width
                libelle: "Application installée"
                valeur: Format.versionApplication
            }
            LigneSimple {
                objectName: "versionServie"
                width: parent.width
                libelle: "Version servie par le site"
                valeur: onglet.versions ? onglet.versions.versionServie : "inconnue"
            }
            LigneSimple {
                objectName: "numeroSite"
                width: parent.width
                visible: onglet.versions ? onglet.versions.aUnNumeroSite : false
                libelle: "Numéro du site"
                valeur: onglet.versions ? onglet.versions.numeroSite : ""
            }
            Rectangle {
                id: boiteMiseAJour
                objectName: "boiteMiseAJour"

                readonly property color teinte: onglet.versions && onglet.versions.avisImpose
                                                ? ThemeOrvalune.rougeErreur : ThemeOrvalune.ambreAlerte

                readonly property bool presente: onglet.versions ? onglet.versions.aUnAvis : false

                width: parent.width
                visible: presente
                implicitHeight: textesMiseAJour.implicitHeight + 28
                radius: 12
                color: ThemeOrvalune.teinte(teinte, 0.12)

                Column {
                    id: textesMiseAJour
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 4
                    Texte {
                        objectName: "titreMiseAJour"
                        width: parent.width
                        text: boiteMiseAJour.presente ? onglet.versions.titreAvis : ""
                        color: ThemeOrvalune.texteClair
                        font.bold: true
                        font.pixelSize: ThemeOrvalune.tailleLibelle
                        wrapMode: Text.Wrap
                    }
                    Texte {
                        objectName: "motifMiseAJour"
                        width: parent.width
                        text: boiteMiseAJour.presente ? onglet.versions.motifAvis : ""
                        color: ThemeOrvalune.texteClair
                        font.pixelSize: ThemeOrvalune.tailleNote
                        wrapMode: Text.Wrap
                    }
                }
            }
            Item { width: 1; height: 4 }
            BoutonContour {
                objectName: "seDeconnecter"
                width: parent.width
                horizontalPadding: 20
                contenuAGauche: true
                text: "Se déconnecter"
                nomIcone: "sortie"
                epaisseurIcone: 1.8
                onClicked: onglet.espace.sortir()
            }
            Texte {
                width: parent.width
                topPadding: 8
                text: "ORVALUNE est un simulateur familial. Aucun argent réel, aucun pari, aucune carte réelle. Les soldes et les positions vivent sur le serveur : c’est ce qui garantit qu’un solde affiché est un solde vrai."
                color: ThemeOrvalune.texteEstompe
                font.pixelSize: ThemeOrvalune.tailleLegende
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
