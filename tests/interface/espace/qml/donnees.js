.pragma library

// Answers of the server for the connected espace, as the tests script them.

var etat = {
    profil: { id: "m1", prenom: "Camille", age: 12, devise_affichage: "EUR" },
    pouvoirs: { administrateur: false, pouvoirs_bancaires: false, mineur: true,
                photo_reelle_autorisee: false, role: "enfant", offre: null },
    bord: {
        capitaux: 12500, capital_depart: 10000, du_jour: 0.012, performance_relative: 0.25,
        liquidites: 2500, valeur_positions: 10000, capital_max: 1000000,
        positions: [
            { symbole: "AIR", nom: "Airvane", quantite: 10, valeur: 6000, plus_value_latente: 250 },
            { symbole: "LUM", nom: "Lumen", quantite: 1, valeur: 4000, plus_value_latente: -120 }
        ],
        frais_payes: 12.5, impots_payes: 30
    }
}

var marche = {
    instruments: [
        { symbole: "AIR", nom: "Airvane", secteur: "Transport", prix: 1234.5, variation: 2.345 },
        { symbole: "LUM", nom: "Lumen", prix: 58.2, variation: -1.234 },
        { symbole: "ORB", secteur: "Énergie", prix: 7, variation: 0 },
        { symbole: "SIL", nom: "Silvane", prix: 3.5 }
    ]
}

var carte = {
    carte: { numero_masque: "**** **** **** 4821", titulaire: "camille martin", plafond: 500,
             depense: 123.456, geler: false, etat: "gelee", code: "9731" }
}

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
