import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvalune.Theme
import Orvalune.EcranEspace
import Orvalune.Noyau

// "Ma session": the member's dashboard. A reload keeps the dashboard on screen until it ends.
PageOnglet {
    id: onglet

    // The espace that places this page: its state (`espace.etat`) is what the page shows.
    property EspaceConnecte espace
    // The dashboard of the last state answer.
    readonly property tableauDeBord tableau: espace.etat.tableau
    readonly property string devise: espace.etat.devise
    // A reload started by pulling the list has not ended yet.
    readonly property bool rafraichissement: espace.etat.rafraichissement

    vue: espace.etat.vues[EtatEspaceConnecte.Session]
    explication: "Le tableau de bord n’a pas pu être chargé."
    avecReessai: true
    // Both this and a pull reload the whole espace, not only the dashboard.
    onReessayer: espace.etat.actualiser()
    contenu: tableauDeBord

    Component {
        id: tableauDeBord

        Item {
            PageDefilante {
                id: defilement
                objectName: "tableauDeBord"
                Accessible.name: "Ma session"
                anchors.fill: parent
                clip: true
                contentHeight: colonne.implicitHeight + 32
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: {
                    if (verticalOvershoot < -70)
                        onglet.espace.etat.tirerPourActualiser()
                }

                Column {
                    id: colonne

                    readonly property tableauDeBord t: onglet.tableau
                    // Two figures side by side while their words fit; one under the other once a
                    // larger text would break them.
                    readonly property int colonnesChiffres:
                        width >= ThemeOrvalune.selonTexte(300) ? 2 : 1

                    width: Math.min(defilement.width - 32, ThemeOrvalune.largeurColonneEspace)
                    x: (defilement.width - width) / 2
                    y: 16
                    spacing: 12

                    GrandChiffre {
                        objectName: "capitaux"
                        width: parent.width
                        libelle: "Capitaux propres"
                        valeur: colonne.t.capitaux
                        devise: onglet.devise
                    }
                    GridLayout {
                        width: parent.width
                        columns: colonne.colonnesChiffres
                        columnSpacing: 12
                        rowSpacing: 12
                        Chiffre {
                            objectName: "aujourdhui"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            libelle: "Aujourd’hui"
                            valeur: colonne.t.montantDuJour
                            avecVariation: true
                            variation: colonne.t.duJour
                            devise: onglet.devise
                        }
                        Chiffre {
                            objectName: "depuisLeDebut"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            libelle: "Depuis le début"
                            valeur: colonne.t.resultatDepuisDebut
                            avecVariation: true
                            variation: colonne.t.performanceRelative
                            devise: onglet.devise
                        }
                    }
                    GridLayout {
                        width: parent.width
                        columns: colonne.colonnesChiffres
                        columnSpacing: 12
                        rowSpacing: 12
                        Chiffre {
                            objectName: "liquidites"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            libelle: "Liquidités"
                            valeur: colonne.t.liquidites
                            devise: onglet.devise
                        }
                        Chiffre {
                            objectName: "valeurPositions"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            libelle: "Valeur des positions"
                            valeur: colonne.t.valeurPositions
                            devise: onglet.devise
                        }
                    }
                    BarreDuMillion {
                        objectName: "barreDuMillion"
                        width: parent.width
                        visible: colonne.t.barreVisible
                        capitaux: colonne.t.capitaux
                        capitalMax: colonne.t.capitalMax
                        fraction: colonne.t.fractionDuMillion
                        devise: onglet.devise
                    }
                    TitreSection {
                        width: parent.width
                        deListe: true
                        text: "Mes positions"
                    }
                    Repeater {
                        model: colonne.t.positions
                        LignePosition {
                            required property positionAffichee modelData
                            required property int index
                            objectName: "position" + index
                            width: colonne.width
                            position: modelData
                            devise: onglet.devise
                        }
                    }
                    Texte {
                        objectName: "aucunePosition"
                        width: parent.width
                        visible: colonne.t.positions.length === 0
                        text: "Aucune position ouverte. Les ordres se passent sur le site : l’écran large et le clavier rendent la saisie sûre."
                        color: ThemeOrvalune.texteAttenue
                        font.pixelSize: ThemeOrvalune.tailleCorps
                        wrapMode: Text.Wrap
                    }
                    TitreSection {
                        width: parent.width
                        deListe: true
                        text: "Frais et impôts"
                    }
                    LigneSimple {
                        objectName: "commissions"
                        width: parent.width
                        libelle: "Commissions payées"
                        valeur: Format.montant(onglet.devise, colonne.t.fraisPayes)
                    }
                    LigneSimple {
                        objectName: "impots"
                        width: parent.width
                        libelle: "Impôts simulés payés"
                        valeur: Format.montant(onglet.devise, colonne.t.impotsPayes)
                    }
                    Texte {
                        width: parent.width
                        topPadding: 4
                        text: "Les impôts et les commissions sont SIMULÉS. Aucun euro réel n’est prélevé, et rien de ce qui est affiché ici n’a de valeur hors du jeu."
                        color: ThemeOrvalune.texteEstompe
                        font.pixelSize: ThemeOrvalune.tailleLegende
                        wrapMode: Text.Wrap
                    }
                }
            }

            // Pull-to-refresh: appears as the list is pulled down and stays until its reload ends.
            Rectangle {
                objectName: "indicateurActualisation"
                readonly property bool actif: onglet.rafraichissement
                anchors.horizontalCenter: parent.horizontalCenter
                y: actif ? 12 : Math.min(12, -defilement.verticalOvershoot - 40)
                width: 40
                height: 40
                radius: 20
                visible: actif || defilement.verticalOvershoot < -4
                color: ThemeOrvalune.fondChamp
                border.width: 1
                border.color: ThemeOrvalune.filetOr

                BusyIndicator {
                    anchors.fill: parent
                    anchors.margins: 4
                    running: parent.actif
                }
                Icone {
                    anchors.centerIn: parent
                    visible: !parent.actif
                    nom: "actualiser"
                    epaisseur: 1.8
                    taille: 22
                    couleur: ThemeOrvalune.or
                    rotation: Math.min(-defilement.verticalOvershoot, 70) / 70 * 270
                }
            }
        }
    }
}
