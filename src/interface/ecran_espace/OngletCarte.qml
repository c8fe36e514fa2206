import QtQuick
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace
import Orvalune.Noyau

// "Ma carte": the member's simulated card. Its code is not part of the answer read, and nothing
// here shows or asks for it.
PageOnglet {
    id: onglet

    // The espace that places this page: its state (`espace.etat`) is what the page shows.
    property EspaceConnecte espace
    // The card of the last card answer.
    readonly property carteBancaire carte: espace.etat.carte

    vue: espace.etat.vues[EtatEspaceConnecte.Carte]

    explication: "La carte n’a pas pu être chargée."
    contenu: PageDefilante {
        id: defilement
        objectName: "carte"
        clip: true
        contentHeight: colonne.implicitHeight + 32
        Accessible.name: "Ma carte"

        Column {
            id: colonne

            readonly property carteBancaire c: onglet.carte

            width: Math.min(defilement.width - 32, ThemeOrvalune.largeurMaxColonne)
            x: (defilement.width - width) / 2
            y: 16
            spacing: 14

            Item {
                id: faceCarte
                objectName: "faceCarte"
                width: parent.width
                height: Math.max(face.implicitHeight + 40, width / 1.7)

                readonly property real r: 18

                // One stop of the keyboard, read as the card's texts in one sentence.
                activeFocusOnTab: true
                Accessible.role: Accessible.StaticText
                Accessible.name: Format.phrase(["ORVALUNE", Format.numeroCarte(colonne.c),
                                                Format.titulaireCarte(colonne.c),
                                                colonne.c.gelee ? "GELÉE" : ""])

                AnneauFocus {
                    rayon: faceCarte.r - 3
                }

                PlaqueDegradee {
                    anchors.fill: parent
                    rayon: faceCarte.r
                    bord: ThemeOrvalune.bordBoutonContour
                    debut: ThemeOrvalune.fondChamp
                    fin: ThemeOrvalune.surfaceCarte
                }

                ColumnLayout {
                    id: face
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 12

                    RowLayout {
                        Layout.fillWidth: true
                        Texte {
                            Accessible.ignored: true
                            Layout.fillWidth: true
                            text: "ORVALUNE"
                            color: ThemeOrvalune.or
                            font.pixelSize: ThemeOrvalune.tailleAccent
                            font.bold: true
                            font.letterSpacing: 3
                        }
                        Rectangle {
                            objectName: "badgeGelee"
                            visible: colonne.c.gelee
                            implicitWidth: badge.implicitWidth + 16
                            implicitHeight: badge.implicitHeight + 6
                            radius: 8
                            color: ThemeOrvalune.teinte(ThemeOrvalune.rougeErreur, 0.2)
                            Texte {
                                Accessible.ignored: true
                                id: badge
                                anchors.centerIn: parent
                                text: "GELÉE"
                                color: ThemeOrvalune.rougeErreur
                                font.pixelSize: ThemeOrvalune.tailleSurtitre
                                font.bold: true
                                font.letterSpacing: 1
                            }
                        }
                    }
                    Item { Layout.fillHeight: true }
                    Texte {
                        Accessible.ignored: true
                        objectName: "numero"
                        Layout.fillWidth: true
                        text: Format.numeroCarte(colonne.c)
                        color: ThemeOrvalune.cremeTitre
                        font.pixelSize: ThemeOrvalune.tailleGrand
                        font.letterSpacing: 2
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 12
                        elide: Text.ElideRight
                    }
                    Texte {
                        Accessible.ignored: true
                        objectName: "titulaire"
                        Layout.fillWidth: true
                        text: Format.titulaireCarte(colonne.c)
                        color: ThemeOrvalune.texteAttenue
                        font.pixelSize: ThemeOrvalune.tailleLegende
                        font.letterSpacing: 2
                        elide: Text.ElideRight
                    }
                }
            }
            LigneSimple {
                objectName: "plafond"
                width: parent.width
                visible: colonne.c.aUnPlafond
                libelle: "Plafond"
                valeur: colonne.c.aUnPlafond ? Format.texteFixe(colonne.c.plafond, 2) : ""
            }
            LigneSimple {
                objectName: "depense"
                width: parent.width
                visible: colonne.c.aUneDepense
                libelle: "Dépensé sur la période"
                valeur: colonne.c.aUneDepense ? Format.texteFixe(colonne.c.depense, 2) : ""
            }
            LigneSimple {
                objectName: "etatCarte"
                width: parent.width
                visible: colonne.c.aUnEtat
                libelle: "État"
                valeur: colonne.c.etat
            }
            Rectangle {
                objectName: "avisCarte"
                width: parent.width
                implicitHeight: avis.implicitHeight + 28
                radius: 12
                color: ThemeOrvalune.surfaceCarte
                border.width: 1
                border.color: ThemeOrvalune.filetOr
                Texte {
                    id: avis
                    x: 14
                    y: 14
                    width: parent.width - 28
                    text: "Cette carte est SIMULÉE. Elle n’existe pas, elle ne paie rien, et son code ne s’affiche jamais dans l’application — il se consulte sur le site, dans l’espace familial. C’est une règle, pas une limite technique."
                    color: ThemeOrvalune.texteAttenue
                    font.pixelSize: ThemeOrvalune.tailleNote
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
