.pragma library
.import Orvalune.DonneesTest 1.0 as Module

// Answers of the server for the connected espace, as the tests script them: the common ones are
// the files of tests/donnees/.

// The API paths of tests/donnees/chemins_api.h.
var chemins = Module.FichiersDonnees.chemins

var etat = JSON.parse(Module.FichiersDonnees.texte("etat.json"))

var marche = JSON.parse(Module.FichiersDonnees.texte("marche.json"))

var carte = JSON.parse(Module.FichiersDonnees.texte("carte.json"))

function texte(objet) {
    return JSON.stringify(objet)
}

// A copy of `objet` with the entries of `changements` put over it.
function avec(objet, changements) {
    var copie = JSON.parse(JSON.stringify(objet))
    for (var cle in changements)
        copie[cle] = changements[cle]
    return copie
}

function avecBord(changements) {
    var copie = avec(etat, {})
    for (var cle in changements)
        copie.bord[cle] = changements[cle]
    return copie
}
