import QtQuick
import QtQuick.Layouts

// The banner at the top of a screen's controls: the error in red when there is one, else the
// message in cyan, else nothing at all (it then takes no space).
Rectangle {
    id: bandeau

    property string erreur
    property string message

    // "erreur", "information" or "" (hidden); tests and assistive technologies read it.
    readonly property string style: erreur !== "" ? "erreur" : message !== "" ? "information" : ""
    readonly property string texte: erreur !== "" ? erreur : message
    readonly property color couleur: style === "erreur" ? ThemeOrvalune.rougeErreur
                                                        : ThemeOrvalune.cyanInfo

    visible: style !== ""
    // Heard as it appears or changes, wherever the focus is.
    onTexteChanged: Annonces.annoncer(texte)
    Component.onCompleted: Annonces.annoncer(texte)
    implicitHeight: ligne.implicitHeight + 2 * 12
    radius: 12
    color: ThemeOrvalune.teinte(couleur, 0.13)
    border.width: 1
    border.color: ThemeOrvalune.teinte(couleur, 0.5)
    Layout.fillWidth: true
    Layout.bottomMargin: 16
    Accessible.role: style === "erreur" ? Accessible.AlertMessage : Accessible.StaticText
    Accessible.name: texte
    Accessible.ignored: style === ""

    RowLayout {
        id: ligne
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Icone {
            objectName: "iconeBandeau"
            nom: bandeau.style === "erreur" ? "erreur" : "ampoule"
            couleur: bandeau.couleur
            taille: ThemeOrvalune.selonTexte(22)
            Layout.alignment: Qt.AlignTop
        }

        // The banner carries the text for assistive technology.
        Texte {
            objectName: "texteBandeau"
            Accessible.ignored: true
            text: bandeau.texte
            color: bandeau.couleur
            font.pixelSize: ThemeOrvalune.tailleCorps
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
        }
    }
}
