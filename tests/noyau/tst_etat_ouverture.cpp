/*
 * Exercises the immutable opening state `EtatOuverture`: its step numbers, its initial value, its
 * `copier` and what remains after a logout. A test row starts from a state, passes a `Changements`
 * to `copier` and compares the result with an expected state built straight through the
 * constructor, so `copier` is not checked against itself. Static assertions add the compile-time
 * half, on which arguments convert to the wrapper types. The remaining tests check that the
 * receiver stays unchanged and that lists are shared rather than duplicated.
 */
#include "etat_ouverture.h"

#include <QTest>
#include <type_traits>

using namespace orvalune;

// Test columns store their values through Qt's metatype system, hence these declarations. The
// macro specialises a template of the global namespace, so it has to stay outside `orvalune` and
// the anonymous namespace.
Q_DECLARE_METATYPE(orvalune::Changements)
Q_DECLARE_METATYPE(orvalune::EtatPartage)
Q_DECLARE_METATYPE(orvalune::EtapeOuverture)

namespace {

// `{}` must not compile as an argument of `copier`: it would read as "empty" (or as the empty
// list) while meaning "not given".
template <typename T>
concept accepteAccoladesVides = requires(void (*f)(T))
{
    f({});
};
// Evaluated while compiling: if one of these types starts accepting `{}`, the test no longer
// builds, instead of failing at run time.
static_assert(!accepteAccoladesVides<Effacable<QString>>);
static_assert(!accepteAccoladesVides<Effacable<qint64>>);
static_assert(!accepteAccoladesVides<Remplacant<QList<Membre>>>);
static_assert(!accepteAccoladesVides<Remplacant<EtapeOuverture>>);
// Without this rule, `{}` for a flag could be taken as `false`, a real value, where the caller
// meant to leave the flag alone.
static_assert(!accepteAccoladesVides<Remplacant<bool>>);
// A length must not be truncated on its way in.
static_assert(std::is_convertible_v<int, Effacable<qint64>>);
// The language converts a double to an integer implicitly, so 4.7 would silently become 4; the
// wrapper has to refuse it, while an `int` still widens to `qint64`.
static_assert(!std::is_convertible_v<double, Effacable<qint64>>);

// The fields of a state, spelled out so that a test row can name the ones it changes.
struct Champs
{
    // The defaults match what `initial` expects of a fresh state, so an untouched `Champs`
    // describes the empty one.
    EtapeOuverture etape = EtapeOuverture::VerifierVersion;
    bool chargement = false;
    std::optional<QString> message;
    std::optional<QString> erreur;
    QList<TypeDeCompte> types;
    std::optional<Espace> espace;
    QList<Membre> membres;
    std::optional<Membre> membreChoisi;
    std::optional<qint64> longueurCodePersonnel;
    std::optional<DecisionMiseAJour> miseAJour;
    std::optional<QString> referenceServie;
};

EtatPartage construire(const Champs &c)
{
    // The one place where the constructor's positional order matters. `message` and `erreur` have
    // the same type, so swapping them would compile and mix up the two texts.
    return std::make_shared<const EtatOuverture>(
        c.etape, c.chargement, c.message, c.erreur, c.types, c.espace, c.membres, c.membreChoisi,
        c.longueurCodePersonnel, c.miseAJour, c.referenceServie);
}

// Every field set; the lists told apart from the replacement lists by their sizes.
Champs plein()
{
    // Designated initializers must follow the declaration order of `Champs`. Each value differs
    // from the default, so a field that `copier` loses shows up: the step is not the first, the
    // flag is true, the optionals are engaged and the lists hold 2 and 3 elements.
    return {.etape = EtapeOuverture::CodePersonnel,
            .chargement = true,
            .message = QStringLiteral("Cet appareil est reconnu."),
            .erreur = QStringLiteral("Code incorrect."),
            .types = QList<TypeDeCompte>(2),
            .espace = Espace(),
            .membres = QList<Membre>(3),
            .membreChoisi = Membre(),
            .longueurCodePersonnel = 6,
            .miseAJour = DecisionMiseAJour(),
            .referenceServie = QStringLiteral("ref-1")};
}

// Takes the fields by value, so the caller's base is untouched and each row states only its
// difference. The modification runs before returning, which lets the lambdas capture locals by
// reference.
template <typename Modification>
Champs avec(Champs champs, Modification modification)
{
    modification(champs);
    return champs;
}

} // namespace

// Qt Test runs the private slots in declaration order and pairs a test with its rows by name:
// `copier_data` feeds `copier`. Renaming one without the other leaves the test without its data.
class TestEtatOuverture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void etapes_data();
    void etapes();
    void initial();
    void copier_data();
    void copier();
    void copierLaisseLeRecepteur();
    void copierPartageLesListes();
    void apresDeconnexion();
};

// Pins the integer behind each step. If the enumerators are numbered implicitly, inserting one
// before `CodePersonnel` moves it from 3 to 4 and its row fails.
void TestEtatOuverture::etapes_data()
{
    QTest::addColumn<EtapeOuverture>("etape");
    QTest::addColumn<int>("indice");
    QTest::addRow("verifierVersion") << EtapeOuverture::VerifierVersion << 0;
    QTest::addRow("codeEspace") << EtapeOuverture::CodeEspace << 1;
    QTest::addRow("choixMembre") << EtapeOuverture::ChoixMembre << 2;
    QTest::addRow("codePersonnel") << EtapeOuverture::CodePersonnel << 3;
    QTest::addRow("ouvert") << EtapeOuverture::Ouvert << 4;
    QTest::addRow("bloque") << EtapeOuverture::Bloque << 5;
}

void TestEtatOuverture::etapes()
{
    QFETCH(EtapeOuverture, etape);
    QFETCH(int, indice);
    QCOMPARE(static_cast<int>(etape), indice);
}

void TestEtatOuverture::initial()
{
    const EtatPartage etat = EtatOuverture::initial();
    // A failed check returns from the test at once, so a null pointer stops here before being
    // dereferenced below.
    QVERIFY(etat);
    QCOMPARE(etat->etape(), EtapeOuverture::VerifierVersion);
    QCOMPARE(etat->chargement(), false);
    QVERIFY(etat->types().isEmpty());
    QVERIFY(etat->membres().isEmpty());
    QVERIFY(!etat->message());
    QVERIFY(!etat->erreur());
    QVERIFY(!etat->espace());
    QVERIFY(!etat->membreChoisi());
    QVERIFY(!etat->longueurCodePersonnel());
    QVERIFY(!etat->miseAJour());
    QVERIFY(!etat->referenceServie());
}

void TestEtatOuverture::copier_data()
{
    QTest::addColumn<EtatPartage>("depart");
    QTest::addColumn<Changements>("changements");
    QTest::addColumn<EtatPartage>("attendu");

    const Champs p = plein();
    const Champs v;
    const EtatPartage etatPlein = construire(p);
    const EtatPartage etatVide = construire(v);
    const QString autreTexte = QStringLiteral("Nouveau texte.");

    // The same object serves as start and expectation: `copier` must return an equal state, though
    // `copier()` below also requires a distinct one.
    QTest::addRow("sans argument, état plein") << etatPlein << Changements{} << etatPlein;
    QTest::addRow("sans argument, état vide") << etatVide << Changements{} << etatVide;

    // Fields that `copier` can clear: not given keeps, `effacer` clears, a value replaces.
    QTest::addRow("message vidé") << etatPlein << Changements{.message = effacer}
                                  << construire(avec(p, [](Champs &c) { c.message.reset(); }));
    // For a clearable field an empty optional counts as given and clears, just like `effacer`. For
    // `referenceServie` further down, the same argument keeps the value.
    QTest::addRow("message vidé par un optional vide")
        << etatPlein << Changements{.message = std::optional<QString>()}
        << construire(avec(p, [](Champs &c) { c.message.reset(); }));
    QTest::addRow("message remplacé")
        << etatPlein << Changements{.message = autreTexte}
        << construire(avec(p, [&](Champs &c) { c.message = autreTexte; }));
    QTest::addRow("message donné sur un état vide")
        << etatVide << Changements{.message = autreTexte}
        << construire(avec(v, [&](Champs &c) { c.message = autreTexte; }));
    QTest::addRow("erreur vidée") << etatPlein << Changements{.erreur = effacer}
                                  << construire(avec(p, [](Champs &c) { c.erreur.reset(); }));
    QTest::addRow("erreur remplacée")
        << etatPlein << Changements{.erreur = autreTexte}
        << construire(avec(p, [&](Champs &c) { c.erreur = autreTexte; }));
    // Clearing an absent value is accepted and changes nothing.
    QTest::addRow("erreur vide reste vide")
        << etatVide << Changements{.erreur = effacer} << etatVide;
    QTest::addRow("longueur vidée")
        << etatPlein << Changements{.longueurCodePersonnel = effacer}
        << construire(avec(p, [](Champs &c) { c.longueurCodePersonnel.reset(); }));
    // The literal is an `int`, so this row relies on the widening conversion asserted at the top;
    // 6 becomes 4.
    QTest::addRow("longueur remplacée")
        << etatPlein << Changements{.longueurCodePersonnel = 4}
        << construire(avec(p, [](Champs &c) { c.longueurCodePersonnel = 4; }));
    QTest::addRow("longueur vidée par un optional vide")
        << etatPlein << Changements{.longueurCodePersonnel = std::optional<qint64>()}
        << construire(avec(p, [](Champs &c) { c.longueurCodePersonnel.reset(); }));
    // Several changes in one call apply independently, and `false` counts as a value given, not as
    // an absent argument.
    QTest::addRow("message et erreur vidés, chargement levé")
        << etatPlein << Changements{.chargement = false, .message = effacer, .erreur = effacer}
        << construire(avec(p, [](Champs &c) {
               c.chargement = false;
               c.message.reset();
               c.erreur.reset();
           }));

    // Fields never cleared through `copier`: an empty argument keeps the value.
    QTest::addRow("espace, membre, décision et référence vides gardés")
        << etatPlein
        << Changements{.espace = std::nullopt,
                       .membreChoisi = std::optional<Membre>(),
                       .miseAJour = std::optional<DecisionMiseAJour>(),
                       .referenceServie = std::optional<QString>()}
        << etatPlein;
    QTest::addRow("espace, membre, décision et référence donnés")
        << etatVide
        << Changements{.espace = Espace(),
                       .membreChoisi = Membre(),
                       .miseAJour = DecisionMiseAJour(),
                       .referenceServie = autreTexte}
        << construire(avec(v, [&](Champs &c) {
               c.espace = Espace();
               c.membreChoisi = Membre();
               c.miseAJour = DecisionMiseAJour();
               c.referenceServie = autreTexte;
           }));
    QTest::addRow("référence remplacée")
        << etatPlein << Changements{.referenceServie = autreTexte}
        << construire(avec(p, [&](Champs &c) { c.referenceServie = autreTexte; }));
    QTest::addRow("étape et chargement vides gardés")
        << etatPlein
        << Changements{.etape = std::optional<EtapeOuverture>(),
                       .chargement = std::optional<bool>()}
        << etatPlein;
    // Both replacements are the zero values of their types, so testing an argument for truth
    // instead of presence would keep the old step and flag.
    QTest::addRow("étape et chargement remplacés")
        << etatPlein << Changements{.etape = EtapeOuverture::VerifierVersion, .chargement = false}
        << construire(avec(p, [](Champs &c) {
               c.etape = EtapeOuverture::VerifierVersion;
               c.chargement = false;
           }));
    QTest::addRow("listes vides en optional gardées")
        << etatPlein
        << Changements{.types = std::optional<QList<TypeDeCompte>>(),
                       .membres = std::optional<QList<Membre>>()}
        << etatPlein;
    // An empty list is a value, unlike the empty optional of the previous row: the sizes go from 2
    // and 3 to 0.
    QTest::addRow("listes vides remplacent")
        << etatPlein << Changements{.types = QList<TypeDeCompte>(), .membres = QList<Membre>()}
        << construire(avec(p, [](Champs &c) {
               c.types.clear();
               c.membres.clear();
           }));
    // One list grows from 2 to 5 and the other shrinks from 3 to 1, so keeping, appending or
    // swapping would give other sizes.
    QTest::addRow("listes remplacées")
        << etatPlein << Changements{.types = QList<TypeDeCompte>(5), .membres = QList<Membre>(1)}
        << construire(avec(p, [](Champs &c) {
               c.types = QList<TypeDeCompte>(5);
               c.membres = QList<Membre>(1);
           }));
}

void TestEtatOuverture::copier()
{
    QFETCH(EtatPartage, depart);
    QFETCH(Changements, changements);
    QFETCH(EtatPartage, attendu);

    const EtatPartage copie = depart->copier(changements);
    QVERIFY(copie);
    // Compares addresses, not contents: even without any change, `copier` must return a new
    // object.
    QVERIFY(copie != depart);
    // Fields are compared one by one first, so that a failure names the field at fault. Lists are
    // compared by size and some optionals by presence; the final equality compares the states as a
    // whole.
    QCOMPARE(copie->etape(), attendu->etape());
    QCOMPARE(copie->chargement(), attendu->chargement());
    QCOMPARE(copie->message(), attendu->message());
    QCOMPARE(copie->erreur(), attendu->erreur());
    QCOMPARE(copie->types().size(), attendu->types().size());
    QCOMPARE(copie->espace().has_value(), attendu->espace().has_value());
    QCOMPARE(copie->membres().size(), attendu->membres().size());
    QCOMPARE(copie->membreChoisi().has_value(), attendu->membreChoisi().has_value());
    QCOMPARE(copie->longueurCodePersonnel(), attendu->longueurCodePersonnel());
    QCOMPARE(copie->miseAJour().has_value(), attendu->miseAJour().has_value());
    QCOMPARE(copie->referenceServie(), attendu->referenceServie());
    QVERIFY(*copie == *attendu);
}

void TestEtatOuverture::copierLaisseLeRecepteur()
{
    const EtatPartage depart = construire(plein());
    // A copy by value, because a second pointer to the same object would change along with it and
    // prove nothing.
    const EtatOuverture avant = *depart;
    const EtatPartage copie = depart->copier({.etape = EtapeOuverture::Ouvert,
                                              .chargement = false,
                                              .message = effacer,
                                              .erreur = QStringLiteral("Autre."),
                                              .membres = QList<Membre>(),
                                              .longueurCodePersonnel = effacer});
    QVERIFY(*depart == avant);
    // Guards against a `copier` that ignores its argument, which would satisfy the check on the
    // receiver.
    QVERIFY(!(*copie == avant));
    QVERIFY(*depart->copier() == avant);
}

void TestEtatOuverture::copierPartageLesListes()
{
    const EtatPartage depart = construire(plein());
    const EtatPartage copie = depart->copier({.chargement = false, .erreur = effacer});
    // `isSharedWith` looks at the underlying storage, not at equal elements, so a deep copy of the
    // list would fail here.
    QVERIFY(copie->types().isSharedWith(depart->types()));
    QVERIFY(copie->membres().isSharedWith(depart->membres()));

    // A list given to `copier` is taken as it is, not duplicated.
    const QList<Membre> membres(4);
    const EtatPartage remplace = depart->copier({.membres = membres});
    QVERIFY(remplace->membres().isSharedWith(membres));
    QVERIFY(remplace->types().isSharedWith(depart->types()));
}

void TestEtatOuverture::apresDeconnexion()
{
    // Whatever was held before, only the account types survive a logout.
    const EtatPartage avant = construire(plein());
    const EtatPartage apres = EtatOuverture::apresDeconnexion(avant->types());
    // With an empty list, the comparison below would pass even if `apresDeconnexion` dropped its
    // argument.
    QVERIFY(!avant->types().isEmpty());
    // The expected state starts from `initial`, so a message, member or reference left over from
    // `avant` would break the equality. The step is `CodeEspace`, not the initial
    // `VerifierVersion`.
    QVERIFY(*apres == *EtatOuverture::initial()->copier(
                          {.etape = EtapeOuverture::CodeEspace, .types = avant->types()}));
    QVERIFY(apres->types().isSharedWith(avant->types()));
}

// Runs the tests under a `QCoreApplication`, without a display. The moc output is included after
// it because a `Q_OBJECT` class defined in a source file needs its generated code in that same
// file.
QTEST_GUILESS_MAIN(TestEtatOuverture)
#include "tst_etat_ouverture.moc"
