pragma Singleton
import QtQuick

// What a sighted user sees appear and a screen reader user must hear: a refusal, a warning, the
// count of digits typed, a screen's title, the end of a load. Screens call `annoncer`; the
// window's live announcer (AnnonceurVocal) says it. Sentences asked for in the same pass of the
// event loop are said together, after the focus has settled, so that no announcement cuts the
// next one short and none is said before the control the user lands on.
QtObject {
    id: annonces

    // Emitted once per pass, with every sentence asked for in it, in order.
    signal annonce(string texte)

    property var _enAttente: []

    function annoncer(texte) {
        if (texte === "")
            return
        if (annonces._enAttente.length === 0)
            Qt.callLater(annonces._publier)
        if (annonces._enAttente.indexOf(texte) < 0)
            annonces._enAttente.push(texte)
    }

    // A screen's title goes before whatever else the screen shows as it opens.
    function annoncerTitre(texte) {
        annonces.annoncer(texte)
        const i = annonces._enAttente.indexOf(texte)
        if (i > 0) {
            annonces._enAttente.splice(i, 1)
            annonces._enAttente.unshift(texte)
        }
    }

    function _publier() {
        const phrases = annonces._enAttente
        annonces._enAttente = []
        // A title has no full stop of its own: one goes between it and what follows.
        let texte = ""
        for (const phrase of phrases) {
            if (texte !== "")
                texte += /[.?!:…]$/.test(texte) ? " " : ". "
            texte += phrase
        }
        if (texte !== "")
            annonces.annonce(texte)
    }
}
