import QtQuick
import Orvalune.Theme

// The window's one live announcer. Orca 43 speaks an object that appears only when its role is
// notification (or tooltip), wherever the focus is; an alert or a changed text elsewhere than the
// focus is dropped. So each announcement shows this notification anew with its sentence, and the
// focus stays where the user works. It draws nothing.
Item {
    id: annonceur

    property string texte

    width: 1
    height: 1
    visible: false
    Accessible.role: Accessible.Notification
    Accessible.name: annonceur.texte

    function dire(phrase) {
        annonceur.visible = false
        annonceur.texte = phrase
        annonceur.visible = true
    }

    Connections {
        target: Annonces
        function onAnnonce(texte) {
            annonceur.dire(texte)
        }
    }
}
