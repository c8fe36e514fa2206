// The cookie jar (storing, deleting, matching) and the ISO 8601 reader and writer behind it.

#include "iso8601.h"
#include "json.h"
#include "temoin.h"

#include <QFile>
#include <QTest>
#include <ctime>
#include <initializer_list>
#include <utility>

using namespace orvalune;
using namespace std::chrono;

namespace {

// Every jar operation below runs at this instant.
const Instant t0 = Instant{sys_days{2030y / January / 1}} + 12h;

// Builds an expected expiry by running the reader under test, so it is meant only for literals
// that the reader accepts. The assert stops a debug build at a mistyped literal before the
// optional is dereferenced.
Instant iso(const char *texte)
{
    const auto lu = lireIso8601(QString::fromLatin1(texte));
    Q_ASSERT(lu);
    return *lu;
}

// The defaults describe a cookie set by orvalune.example with neither Domain nor Path, which lets
// most rows give just a name, a value and an absolute expiry. Text goes through UTF-8, so accented
// names and values survive.
Temoin temoin(const char *nom, const char *valeur, Instant expireLe,
              const char *domaine = "orvalune.example", const char *chemin = "/",
              bool securise = false)
{
    // Positional initialisation: the order here has to follow the field order of Temoin. The two
    // dates and texts would not all be caught by the compiler if swapped, since nom, valeur,
    // domaine and chemin share one type.
    return Temoin{QString::fromUtf8(nom),     QString::fromUtf8(valeur), expireLe,
                  QString::fromUtf8(domaine), QString::fromUtf8(chemin), securise};
}

// Readable failures: one line per cookie.
QString decrire(const QList<Temoin> &temoins)
{
    // The expiry is printed by ecrireIso8601, which clamps to years 0000 to 9999, so two different
    // expiries outside that range give the same line. That is why ranger() also compares the lists
    // themselves.
    QStringList lignes;
    for (const Temoin &t : temoins) {
        lignes.append(QStringLiteral("%1=%2 | %3 | %4 | %5 | %6")
                          .arg(t.nom, t.valeur, ecrireIso8601(t.expireLe), t.domaine, t.chemin,
                               t.securise ? QStringLiteral("securise") : QStringLiteral("-")));
    }
    return lignes.join(u'\n');
}

// Each text ends at its first NUL, as for any C string. Rows that need a NUL byte or a computed
// length build their QByteArray directly instead.
QList<QByteArray> valeurs(std::initializer_list<const char *> textes)
{
    QList<QByteArray> liste;
    for (const char *texte : textes)
        liste.append(QByteArray(texte));
    return liste;
}

// The C runtime keeps its own copy of the zone rules. Changing TZ alone may leave that copy stale,
// because localtime_r, for one, is not required to read the variable again.
void relireFuseau()
{
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
}

// Sets the process's time zone for the span of one test.
class FuseauTemporaire
{
public:
    // The old value is captured in the initialiser list, before the body overwrites TZ. The
    // environment belongs to the whole process, so two of these objects must be nested and never
    // overlap in another order.
    explicit FuseauTemporaire(const QByteArray &fuseau)
        : m_ancien(qgetenv("TZ"))
        , m_avait(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", fuseau);
        relireFuseau();
    }
    ~FuseauTemporaire()
    {
        // qgetenv returns an empty array both for an unset variable and for an empty one, hence
        // the separate flag. Putting back an empty TZ where there was none could select another
        // zone than the system's default.
        if (m_avait)
            qputenv("TZ", m_ancien);
        else
            qunsetenv("TZ");
        relireFuseau();
    }
    // A copy would restore the environment a second time, possibly after another test had set its
    // own zone.
    FuseauTemporaire(const FuseauTemporaire &) = delete;
    FuseauTemporaire &operator=(const FuseauTemporaire &) = delete;

private:
    QByteArray m_ancien;
    bool m_avait;
};

} // namespace

// Qt Test runs each private slot as a test, and calls the slot with the same name plus "_data"
// first to fill its table of rows. A QFETCH must repeat the name and the type of a column exactly.
// The tests share no member state: each builds its own jar and passes the instant in, so they can
// run alone or in any order.
class TstTemoins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lireIso8601Accepte_data();
    void lireIso8601Accepte();
    void lireIso8601Refuse_data();
    void lireIso8601Refuse();
    void lireIso8601HeureLocale_data();
    void lireIso8601HeureLocale();
    void ecritureIso8601_data();
    void ecritureIso8601();
    void allerRetourGardeLesMicrosecondes();

    void ranger_data();
    void ranger();
    void rangerSansValeurNeChangeRien();
    void evictionParHote_data();
    void evictionParHote();
    void jarBorneFaceAUnServeurProdigue();

    void enTete_data();
    void enTete();
    void vivantEstStrictementApres();

    void temoinJson();
};

void TstTemoins::lireIso8601Accepte_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("utc");

    // The row name goes through "%s" because addRow takes a printf format; a percent sign in a
    // name would otherwise be read as a directive.
    const auto ligne = [](const char *nom, const char *texte, const char *utc) {
        QTest::addRow("%s", nom) << QString::fromUtf8(texte) << QString::fromLatin1(utc);
    };
    // Expected texts follow the writer's format: three decimals when the instant falls on a whole
    // millisecond, six otherwise. This is why inputs without a fraction still end in ".000Z".
    ligne("etendue Z", "2030-01-31T12:00:00Z", "2030-01-31T12:00:00.000Z");
    // The offset is subtracted to reach UTC: 12:00 at +01:00 is 11:00Z. The negative offset of the
    // "-hh" row adds instead, 12:00 at -05 giving 17:00Z.
    ligne("espace et +hh:mm", "2030-01-31 12:00:00+01:00", "2030-01-31T11:00:00.000Z");
    ligne("basique Z", "20300131T120000Z", "2030-01-31T12:00:00.000Z");
    ligne("basique +hhmm", "20300131T120000+0100", "2030-01-31T11:00:00.000Z");
    ligne("-hh", "2030-01-31T12:00:00-05", "2030-01-31T17:00:00.000Z");
    // Date and time may be in extended form while the zone is in basic form. 12:00 less 5 h 30
    // gives 06:30Z.
    ligne("+hhmm sur heure etendue", "2030-01-31T12:00:00+0530", "2030-01-31T06:30:00.000Z");
    ligne("-00:00", "2030-01-31T12:00:00-00:00", "2030-01-31T12:00:00.000Z");
    ligne("sans secondes", "2030-01-31T12:34Z", "2030-01-31T12:34:00.000Z");
    ligne("sans secondes basique", "20300131T1234Z", "2030-01-31T12:34:00.000Z");
    ligne("heure seule", "2030-01-31T12Z", "2030-01-31T12:00:00.000Z");
    ligne("minuscules", "2030-01-31t12:00:00z", "2030-01-31T12:00:00.000Z");
    ligne("fraction courte", "2030-01-31T12:00:00.5Z", "2030-01-31T12:00:00.500Z");
    ligne("fraction virgule", "2030-01-31T12:00:00,25Z", "2030-01-31T12:00:00.250Z");
    ligne("microsecondes", "2030-01-31T12:00:00.123456Z", "2030-01-31T12:00:00.123456Z");
    ligne("une microseconde", "2030-01-31T12:00:00.000001Z", "2030-01-31T12:00:00.000001Z");
    // Digits past the sixth are cut, not rounded: .1234569 gives .123456, where rounding would
    // give .123457.
    ligne("au-dela de la microseconde", "2030-01-31T12:00:00.1234569Z",
          "2030-01-31T12:00:00.123456Z");
    ligne("fraction et zone", "2030-01-31T12:00:00.75+02:00", "2030-01-31T10:00:00.750Z");
    // 23:30 plus one hour crosses midnight, so the conversion has to carry into the day, the month
    // and the year.
    ligne("zone qui change d'annee", "2030-12-31T23:30:00-01:00", "2031-01-01T00:30:00.000Z");
    ligne("29 fevrier bissextile", "2028-02-29T00:00:00Z", "2028-02-29T00:00:00.000Z");
    // Divisible by 400, so a leap year; 1900, in the refused rows, is divisible by 100 only and
    // has no 29 February.
    ligne("29 fevrier 2000", "2000-02-29T00:00:00Z", "2000-02-29T00:00:00.000Z");
    ligne("dernier instant", "9999-12-31T23:59:59.999999Z", "9999-12-31T23:59:59.999999Z");
    // In UTC this is 04:00 on 1 January of year 10000, which four digits cannot write. The result
    // is held at the last instant rather than refused.
    ligne("au-dela du dernier instant", "9999-12-31T23:00:00-05:00", "9999-12-31T23:59:59.999999Z");
    // One hour east of UTC puts this at 23:00 on the day before year 0000 begins, so it is held at
    // the first instant.
    ligne("avant le premier instant", "0000-01-01T00:00:00+01:00", "0000-01-01T00:00:00.000Z");
}

void TstTemoins::lireIso8601Accepte()
{
    QFETCH(QString, texte);
    QFETCH(QString, utc);
    const auto lu = lireIso8601(texte);
    // QVERIFY returns from the slot on failure, so the dereference below is reached only with a
    // value.
    QVERIFY(lu);
    QCOMPARE(ecrireIso8601(*lu), utc);
}

void TstTemoins::lireIso8601Refuse_data()
{
    QTest::addColumn<QString>("texte");

    // Takes a QString rather than a C string so that the "vide" row can pass a null one.
    const auto ligne = [](const char *nom, const QString &texte) {
        QTest::addRow("%s", nom) << texte;
    };
    const auto u8 = [](const char *texte) { return QString::fromUtf8(texte); };
    ligne("vide", QString());
    ligne("blanc devant", u8(" 2030-01-31"));
    ligne("blanc derriere", u8("2030-01-31T12:00:00Z "));
    // The usual format of an Expires attribute is refused here; the ranger rows "date HTTP ..."
    // show what the jar then does with the expiry.
    ligne("date HTTP", u8("Wed, 09 Jun 2030 10:18:14 GMT"));
    ligne("mois sur un chiffre", u8("2030-1-31"));
    ligne("barres obliques", u8("2030/01/31"));
    // A date uses both hyphens or none. The time follows the same rule with its colons, as the two
    // "heure a moitie" rows show.
    ligne("date a moitie etendue", u8("2030-0131"));
    ligne("date a moitie basique", u8("203001-31"));
    ligne("30 fevrier", u8("2030-02-30"));
    ligne("29 fevrier non bissextile", u8("2029-02-29"));
    ligne("29 fevrier 1900", u8("1900-02-29"));
    ligne("31 avril", u8("2030-04-31"));
    ligne("mois 13", u8("2030-13-01"));
    ligne("mois 0", u8("2030-00-10"));
    ligne("jour 0", u8("2030-01-00"));
    ligne("annee etendue", u8("+2030-01-31"));
    ligne("annee a cinq chiffres", u8("12030-01-31"));
    // Unicode digits count as digits for QChar::isDigit, so the reader has to accept the ASCII
    // range alone.
    ligne("chiffres arabes", u8("٢٠٣٠-٠١-٣١"));
    ligne("T seul", u8("2030-01-31T"));
    ligne("autre separateur", u8("2030-01-31_12:00:00Z"));
    ligne("deux espaces", u8("2030-01-31  12:00:00Z"));
    // ISO 8601 has an hour 24 for the end of a day, and second 60 exists for leap seconds; this
    // reader takes neither.
    ligne("heure 24", u8("2030-01-31T24:00:00Z"));
    ligne("minute 60", u8("2030-01-31T12:60:00Z"));
    ligne("seconde 60", u8("2030-01-31T12:00:60Z"));
    ligne("heure sur un chiffre", u8("2030-01-31T1:00:00Z"));
    ligne("heure a moitie etendue", u8("2030-01-31T12:0000Z"));
    ligne("heure a moitie basique", u8("2030-01-31T1200:00Z"));
    ligne("fraction vide", u8("2030-01-31T12:00:00.Z"));
    // A fraction is accepted after seconds only, never as a fraction of a minute.
    ligne("fraction sans secondes", u8("2030-01-31T12:00.5Z"));
    // A date alone takes no zone. It is read as local midnight, as the row "date seule a minuit
    // local" expects.
    ligne("zone apres la date seule", u8("2030-01-31Z"));
    ligne("blanc avant la zone", u8("2030-01-31T12:00:00 Z"));
    ligne("zone sur un chiffre", u8("2030-01-31T12:00:00+1"));
    ligne("zone tronquee", u8("2030-01-31T12:00:00+01:"));
    ligne("zone avec secondes", u8("2030-01-31T12:00:00+01:00:00"));
    ligne("zone heure 24", u8("2030-01-31T12:00:00+24:00"));
    ligne("zone minute 60", u8("2030-01-31T12:00:00+01:60"));
    ligne("nom de zone", u8("2030-01-31T12:00:00 UTC"));
    // U+2212 looks like a minus sign, but only the ASCII hyphen introduces a negative offset.
    ligne("signe moins typographique", u8("2030-01-31T12:00:00\u221205:00"));
    ligne("suite inattendue", u8("2030-01-31T12:00:00Zz"));
}

void TstTemoins::lireIso8601Refuse()
{
    QFETCH(QString, texte);
    const auto lu = lireIso8601(texte);
    // On failure the message shows the instant that was wrongly read. The conditional keeps the
    // optional from being dereferenced when it is empty, whether or not the macro evaluates its
    // message on success.
    QVERIFY2(!lu, qPrintable(lu ? ecrireIso8601(*lu) : QString()));
}

// Texts without a zone are read in the process's local time, so each row brings its own TZ rule.
// For the skipped hour, 02:30 is taken at the winter offset of +1, giving 01:30Z, which the clocks
// already show as 03:30.
void TstTemoins::lireIso8601HeureLocale_data()
{
    QTest::addColumn<QByteArray>("fuseau");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("utc");

    // POSIX rules rather than zone names: they do not depend on the installed time zone data.
    const QByteArray paris = "CET-1CEST,M3.5.0,M10.5.0/3";
    // POSIX offsets count westwards: "EST5" is UTC-5, so local noon is 17:00Z. In the same way
    // "XYZ-03:30" is UTC+3:30 and turns noon into 08:30Z.
    QTest::addRow("utc-5") << QByteArray("EST5") << QStringLiteral("2030-01-31T12:00:00")
                           << QStringLiteral("2030-01-31T17:00:00.000Z");
    QTest::addRow("date seule a minuit local") << QByteArray("EST5") << QStringLiteral("2030-01-31")
                                               << QStringLiteral("2030-01-31T05:00:00.000Z");
    QTest::addRow("basique utc+3:30")
        << QByteArray("XYZ-03:30") << QStringLiteral("20300131T120000")
        << QStringLiteral("2030-01-31T08:30:00.000Z");
    // The six decimals must survive the local conversion, although the C time functions work in
    // whole seconds.
    QTest::addRow("fraction locale")
        << QByteArray("EST5") << QStringLiteral("2030-01-31T12:00:00.000250")
        << QStringLiteral("2030-01-31T17:00:00.000250Z");
    // The rule in `paris` is UTC+1, with summer time at UTC+2 from the last Sunday of March to the
    // last Sunday of October. Noon is therefore 11:00Z in January and 10:00Z in July.
    QTest::addRow("heure d'hiver") << paris << QStringLiteral("2030-01-31T12:00:00")
                                   << QStringLiteral("2030-01-31T11:00:00.000Z");
    QTest::addRow("heure d'ete") << paris << QStringLiteral("2030-07-01T12:00:00")
                                 << QStringLiteral("2030-07-01T10:00:00.000Z");
    // 02:30 never shows on the clocks that night; it reads as the instant after the jump.
    QTest::addRow("heure sautee") << paris << QStringLiteral("2030-03-31T02:30:00")
                                  << QStringLiteral("2030-03-31T01:30:00.000Z");
    // In July the local offset is +2; the written Z must win, or the result would be 10:00Z.
    QTest::addRow("zone explicite malgre le fuseau")
        << paris << QStringLiteral("2030-07-01T12:00:00Z")
        << QStringLiteral("2030-07-01T12:00:00.000Z");
}

void TstTemoins::lireIso8601HeureLocale()
{
    QFETCH(QByteArray, fuseau);
    QFETCH(QString, texte);
    QFETCH(QString, utc);
#ifdef Q_OS_WIN
    // QSKIP leaves the slot at once, before the environment is touched.
    QSKIP("Qt reads the Windows zone settings, not the TZ variable");
#endif
    // A named local, so the zone holds until the slot ends. Its destructor also runs when a failed
    // QVERIFY or QCOMPARE returns early, which keeps the rule from leaking into later tests.
    const FuseauTemporaire fuseauTemporaire(fuseau);
    const auto lu = lireIso8601(texte);
    QVERIFY(lu);
    QCOMPARE(ecrireIso8601(*lu), utc);
}

void TstTemoins::ecritureIso8601_data()
{
    QTest::addColumn<Instant>("instant");
    QTest::addColumn<QString>("texte");

    // A value-initialised time point has a zero count, which is the Unix epoch.
    const Instant epoque{};
    QTest::addRow("secondes rondes") << t0 << QStringLiteral("2030-01-01T12:00:00.000Z");
    QTest::addRow("millisecondes") << t0 + 123ms << QStringLiteral("2030-01-01T12:00:00.123Z");
    QTest::addRow("microsecondes")
        << t0 + 123456us << QStringLiteral("2030-01-01T12:00:00.123456Z");
    QTest::addRow("une microseconde") << t0 + 1us << QStringLiteral("2030-01-01T12:00:00.000001Z");
    QTest::addRow("epoque") << epoque << QStringLiteral("1970-01-01T00:00:00.000Z");
    // The count of microseconds is negative here. The split into seconds and fraction has to round
    // down: -1 µs is second -1 plus 999999 µs, while truncation towards zero would give second 0
    // with a negative fraction.
    QTest::addRow("juste avant l'epoque")
        << epoque - 1us << QStringLiteral("1969-12-31T23:59:59.999999Z");
    QTest::addRow("maximal") << instantMaximal() << QStringLiteral("9999-12-31T23:59:59.999999Z");
    QTest::addRow("minimal") << instantMinimal() << QStringLiteral("0000-01-01T00:00:00.000Z");
    // One year past the last instant is still well inside a 64-bit count of microseconds, so this
    // checks the writer's clamp and not an overflow.
    QTest::addRow("au-dela du maximal")
        << instantMaximal() + hours{24 * 365} << QStringLiteral("9999-12-31T23:59:59.999999Z");
    QTest::addRow("en deca du minimal")
        << instantMinimal() - 1us << QStringLiteral("0000-01-01T00:00:00.000Z");
}

void TstTemoins::ecritureIso8601()
{
    QFETCH(Instant, instant);
    QFETCH(QString, texte);
    QCOMPARE(ecrireIso8601(instant), texte);
}

void TstTemoins::allerRetourGardeLesMicrosecondes()
{
    // A braced list in a range-for needs one single element type, so now() is cast to the
    // microseconds of Instant. The cast also drops the finer digits some system clocks give, which
    // the text could not carry.
    for (const Instant instant :
         {t0 + 1us, t0 + 999999us, t0 + 500ms, Instant{} - 1us, instantMinimal(), instantMaximal(),
          time_point_cast<microseconds>(system_clock::now())}) {
        const QString texte = ecrireIso8601(instant);
        // Comparing optionals makes an unreadable text fail the check as well, without
        // dereferencing anything. The values cover both output widths, a time before the epoch and
        // the two limits.
        QCOMPARE(lireIso8601(texte), std::optional<Instant>(instant));
    }
}

// Each row gives the request address, the expected host, the jar before, the received values, the
// jar after and the expected return value. The expiry drives the outcome: a future one stores, a
// past one deletes, and without one a non-empty value does nothing while an empty value deletes.
void TstTemoins::ranger_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("hoteAttendu");
    QTest::addColumn<QList<Temoin>>("avant");
    QTest::addColumn<QList<QByteArray>>("valeurs");
    QTest::addColumn<QList<Temoin>>("apres");
    QTest::addColumn<bool>("change");

    const QString adresse = QStringLiteral("https://orvalune.example/api/acces/espace");
    const QString sousDomaine = QStringLiteral("https://app.orvalune.example/api/acces/espace");
    const QString hote = QStringLiteral("orvalune.example");
    const QString hoteSous = QStringLiteral("app.orvalune.example");
    const Temoin ancien = temoin("sid", "ancien", t0 + 24h);
    const Temoin autre = temoin("autre", "x", t0 + 24h);
    // Same name as `ancien` but another domain, path and flag. It shows which operations go by the
    // name alone and which leave such a second entry in place.
    const Temoin ailleurs = temoin("sid", "ailleurs", t0 + 24h, ".orvalune.example", "/api", true);
    // A typed empty list: the stream operator deduces the column type from its operand, which a
    // bare pair of braces does not have.
    const QList<Temoin> vide;
    const auto sid = [](const char *valeur, Instant expire) {
        return temoin("sid", valeur, expire);
    };

    // Keeping
    QTest::addRow("sans expiration rien n'est garde ni efface")
        << adresse << hote << QList{ancien} << valeurs({"sid=abc; Path=/; HttpOnly"})
        << QList{ancien} << false;
    QTest::addRow("max-age") << adresse << hote << vide << valeurs({"sid=abc; Max-Age=3600"})
                             << QList{sid("abc", t0 + 1h)} << true;
    // An unreadable Expires clears the expiry that Max-Age had set. The cookie then has a value
    // and no expiry, so nothing is stored. In the next row the order is reversed and Max-Age sets
    // the expiry last.
    QTest::addRow("date HTTP apres max-age efface l'expiration")
        << adresse << hote << vide
        << valeurs({"sid=abc; Max-Age=3600; Expires=Wed, 09 Jun 2030 10:18:14 GMT"}) << vide
        << false;
    QTest::addRow("date HTTP avant max-age")
        << adresse << hote << vide
        << valeurs({"sid=abc; Expires=Wed, 09 Jun 2030 10:18:14 GMT; Max-Age=3600"})
        << QList{sid("abc", t0 + 1h)} << true;
    QTest::addRow("expires ISO") << adresse << hote << vide
                                 << valeurs({"sid=abc; Expires=2030-06-01T08:00:00+02:00"})
                                 << QList{sid("abc", iso("2030-06-01T06:00:00Z"))} << true;
    // Blanks around an attribute's value are trimmed before the date is read; the reader itself
    // refuses them.
    QTest::addRow("expires ISO microsecondes")
        << adresse << hote << vide << valeurs({"sid=abc; expires= 2030-06-01T08:00:00.000001Z "})
        << QList{sid("abc", iso("2030-06-01T08:00:00.000001Z"))} << true;
    // Attributes apply in the order written and the last readable one wins. RFC 6265 instead
    // prefers Max-Age in either order, so do not reorder the handling on that basis: the next row
    // expects Expires to win.
    QTest::addRow("max-age apres expires l'emporte")
        << adresse << hote << vide << valeurs({"sid=abc; Expires=2031-01-01T00:00:00Z; Max-Age=60"})
        << QList{sid("abc", t0 + 60s)} << true;
    QTest::addRow("expires apres max-age l'emporte")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=60; Expires=2031-01-01T00:00:00Z"})
        << QList{sid("abc", iso("2031-01-01T00:00:00Z"))} << true;
    // Unlike Expires, an unreadable Max-Age leaves the expiry alone. "1e3", the empty text and
    // "60s" are each skipped, so the 2031 date stays.
    QTest::addRow("max-age illisible garde l'expiration")
        << adresse << hote << vide
        << valeurs({"sid=abc; Expires=2031-01-01T00:00:00Z; Max-Age=1e3; Max-Age=; Max-Age=60s"})
        << QList{sid("abc", iso("2031-01-01T00:00:00Z"))} << true;
    QTest::addRow("max-age signe plus")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=+60"})
        << QList{sid("abc", t0 + 60s)} << true;
    // Thirty digits overflow a 64-bit integer. The number must still count as very large, not as
    // unreadable, and ends at the last instant.
    QTest::addRow("max-age demesure borne au dernier instant")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=999999999999999999999999999999"})
        << QList{sid("abc", instantMaximal())} << true;
    // This is 2^63 - 1: it fits a 64-bit integer as seconds, but multiplying it by a million for
    // microseconds would overflow. The bound has to apply before the conversion.
    QTest::addRow("max-age au plafond des entiers")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=9223372036854775807"})
        << QList{sid("abc", instantMaximal())} << true;
    // The sign must survive the overflow. A huge negative age is in the past and deletes, where a
    // wrapped value could land in the future and store.
    QTest::addRow("max-age negatif demesure efface")
        << adresse << hote << QList{ancien, autre}
        << valeurs({"sid=abc; Max-Age=-999999999999999999999999999999"}) << QList{autre} << true;
    QTest::addRow("noms d'attributs sans casse, valeurs telles quelles")
        << adresse << hote << vide << valeurs({"sid=abc; MAX-AGE=60; PATH=/Api; SECURE; HTTPONLY"})
        << QList{temoin("sid", "abc", t0 + 60s, "orvalune.example", "/Api", true)} << true;
    // The cookie's name and value are trimmed and the quotes belong to the value. The expected
    // path remains "/": with a blank before its "=", "Path = /x" is not taken as a Path attribute.
    QTest::addRow("blancs retires, guillemets gardes")
        << adresse << hote << vide << valeurs({"  sid  =  \"a b\"  ;   Max-Age=60  ;  Path = /x "})
        << QList{sid("\"a b\"", t0 + 60s)} << true;
    // Only the bare word Secure sets the flag; the cookie itself is still stored, with the flag
    // off.
    QTest::addRow("secure avec une valeur ignore")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=60; Secure=1"})
        << QList{sid("abc", t0 + 60s)} << true;
    // The empty Path comes last and replaces "/api" with the default instead of being skipped.
    QTest::addRow("chemin vide devient /")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=60; Path=/api; Path="})
        << QList{sid("abc", t0 + 60s)} << true;
    QTest::addRow("chemin") << adresse << hote << vide
                            << valeurs({"sid=abc; Max-Age=60; Path= /api "})
                            << QList{temoin("sid", "abc", t0 + 60s, "orvalune.example", "/api")}
                            << true;
    // Only the first "=" separates name from value; later ones belong to the value.
    QTest::addRow("valeur avec =") << adresse << hote << vide << valeurs({"jeton=a=b; Max-Age=60"})
                                   << QList{temoin("jeton", "a=b", t0 + 60s)} << true;
    // Each element of the list is one cookie. A comma is ordinary text, and HTTP dates contain one
    // too, so splitting on commas would break such values.
    QTest::addRow("jamais coupee aux virgules")
        << adresse << hote << vide << valeurs({"sid=a, autre=b; Max-Age=60"})
        << QList{sid("a, autre=b", t0 + 60s)} << true;
    // An empty value does not by itself delete: with a future expiry it is stored and replaces the
    // old one. Compare "valeur vide sans expiration efface" below.
    QTest::addRow("valeur vide avec expiration future gardee")
        << adresse << hote << QList{ancien} << valeurs({"sid=; Max-Age=3600"})
        << QList{sid("", t0 + 1h)} << true;

    // Ignored values
    QTest::addRow("sans = ignore")
        << adresse << hote << QList{ancien} << valeurs({"sid; Max-Age=60", "sid", ""})
        << QList{ancien} << false;
    // The second value carries Max-Age=0, yet without a name it must not delete anything.
    QTest::addRow("nom vide ignore")
        << adresse << hote << QList{ancien} << valeurs({"=abc; Max-Age=60", "  =; Max-Age=0"})
        << QList{ancien} << false;

    // Deleting
    QTest::addRow("valeur vide et max-age 0 efface")
        << adresse << hote << QList{ancien, autre} << valeurs({"sid=; Max-Age=0"}) << QList{autre}
        << true;
    QTest::addRow("max-age negatif efface")
        << adresse << hote << QList{ancien, autre} << valeurs({"sid=abc; Max-Age=-1"})
        << QList{autre} << true;
    // A past expiry deletes whatever the value holds.
    QTest::addRow("max-age 0 avec valeur efface")
        << adresse << hote << QList{ancien} << valeurs({"sid=abc; Max-Age=0"}) << vide << true;
    // A date alone means local midnight, so the exact instant depends on the machine's zone. The
    // year 2000 is far enough before t0 for this not to matter.
    QTest::addRow("expires passe efface")
        << adresse << hote << QList{ancien} << valeurs({"sid=abc; Expires=2000-01-01"}) << vide
        << true;
    QTest::addRow("valeur vide sans expiration efface")
        << adresse << hote << QList{ancien, autre} << valeurs({"sid="}) << QList{autre} << true;
    // Deletion goes by name alone and removes `ailleurs` too, although its domain, path and flag
    // differ. No copy under another domain or path is left to be sent later.
    QTest::addRow("efface toutes les entrees du nom, tous domaines et chemins")
        << adresse << hote << QList{ancien, autre, ailleurs} << valeurs({"sid="}) << QList{autre}
        << true;
    // The return value tells whether the jar was modified, not whether the value was understood.
    QTest::addRow("effacer l'absent ne change rien")
        << adresse << hote << QList{autre} << valeurs({"sid=; Max-Age=0"}) << QList{autre} << false;
    // Cookie names are case-sensitive, unlike attribute names.
    QTest::addRow("nom compare exactement")
        << adresse << hote << QList{ancien} << valeurs({"SID="}) << QList{ancien} << false;

    // Several values
    QTest::addRow("la derniere valeur du meme nom decide")
        << adresse << hote << vide << valeurs({"sid=a; Max-Age=60", "sid=b; Max-Age=120"})
        << QList{sid("b", t0 + 120s)} << true;
    // The jar is empty before and after, yet the result is true: a change is counted as each value
    // is applied, not by comparing the two ends.
    QTest::addRow("gardee puis effacee dans la meme reponse")
        << adresse << hote << vide << valeurs({"sid=a; Max-Age=60", "sid=; Max-Age=0"}) << vide
        << true;
    // Replacing keeps the position and a new name goes to the end. Order matters twice: it is the
    // order of the cookies in the header, and it breaks ties at eviction.
    QTest::addRow("remplacement a sa place")
        << adresse << hote << QList{autre, ancien, temoin("z", "1", t0 + 1h)}
        << valeurs({"sid=neuf; Max-Age=60", "nouveau=1; Max-Age=60"})
        << QList{autre, sid("neuf", t0 + 60s), temoin("z", "1", t0 + 1h),
                 temoin("nouveau", "1", t0 + 60s)}
        << true;
    // Storing touches one entry where deletion touches every entry of the name: `ailleurs` keeps
    // its own value.
    QTest::addRow("seul le premier du nom est remplace")
        << adresse << hote << QList{ancien, autre, ailleurs} << valeurs({"sid=neuf; Max-Age=60"})
        << QList{sid("neuf", t0 + 60s), autre, ailleurs} << true;

    // Domain
    QTest::addRow("domaine sans attribut: hote de la requete")
        << sousDomaine << hoteSous << vide << valeurs({"sid=abc; Max-Age=60"})
        << QList{temoin("sid", "abc", t0 + 60s, "app.orvalune.example")} << true;
    QTest::addRow("domaine egal a l'hote")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=60; Domain=orvalune.example"})
        << QList{sid("abc", t0 + 60s)} << true;
    // The leading dot is kept as received and not normalised, so ".orvalune.example" and
    // "orvalune.example" are two different stored domains.
    QTest::addRow("domaine avec point garde tel quel")
        << adresse << hote << vide << valeurs({"sid=abc; Max-Age=60; domain= .orvalune.example "})
        << QList{temoin("sid", "abc", t0 + 60s, ".orvalune.example")} << true;
    // A host may set a cookie for its parent domain, and the parent is what gets stored, not the
    // host.
    QTest::addRow("domaine parent") << sousDomaine << hoteSous << vide
                                    << valeurs({"sid=abc; Max-Age=60; Domain=orvalune.example"})
                                    << QList{sid("abc", t0 + 60s)} << true;
    QTest::addRow("domaine parent avec point")
        << sousDomaine << hoteSous << vide
        << valeurs({"sid=abc; Max-Age=60; Domain=.orvalune.example"})
        << QList{temoin("sid", "abc", t0 + 60s, ".orvalune.example")} << true;
    // An empty Domain refuses the whole cookie instead of falling back to the host, in contrast
    // with the empty Path above.
    QTest::addRow("domaine vide ignore")
        << adresse << hote << QList{ancien} << valeurs({"sid=abc; Max-Age=60; Domain="})
        << QList{ancien} << false;
    QTest::addRow("domaine point seul ignore")
        << adresse << hote << QList{ancien} << valeurs({"sid=abc; Max-Age=60; Domain=."})
        << QList{ancien} << false;
    // Domains are compared as written, without folding case.
    QTest::addRow("domaine en majuscules ignore")
        << adresse << hote << QList{ancien}
        << valeurs({"sid=abc; Max-Age=60; Domain=Orvalune.Example"}) << QList{ancien} << false;
    QTest::addRow("autre domaine ignore")
        << adresse << hote << QList{ancien}
        << valeurs({"sid=abc; Max-Age=60; Domain=autre.example"}) << QList{ancien} << false;
    // "valune.example" is a textual suffix of "orvalune.example", but the cut does not fall on a
    // dot, so it is no parent domain.
    QTest::addRow("suffixe sans point ignore")
        << adresse << hote << QList{ancien}
        << valeurs({"sid=abc; Max-Age=60; Domain=valune.example"}) << QList{ancien} << false;
    QTest::addRow("sous-domaine de l'hote ignore")
        << adresse << hote << QList{ancien}
        << valeurs({"sid=abc; Max-Age=60; Domain=app.orvalune.example"}) << QList{ancien} << false;
    // The domain check comes before deletion too; otherwise a value for a foreign domain could
    // remove the host's cookie by name.
    QTest::addRow("effacement hors domaine ignore")
        << adresse << hote << QList{ancien} << valeurs({"sid=; Max-Age=0; Domain=autre.example"})
        << QList{ancien} << false;
    // Size: name and value together, in UTF-8 bytes.
    const QByteArray v4093(4093, 'v');
    // 3 bytes of "sid" plus 4093 make 4096, the largest size kept. The "=" and the attributes are
    // not counted.
    QTest::addRow("nom et valeur de 4096 octets gardes")
        << adresse << hote << vide << QList<QByteArray>{"sid=" + v4093 + "; Max-Age=60"}
        << QList{sid(v4093.constData(), t0 + 60s)} << true;
    QTest::addRow("4097 octets ignores")
        << adresse << hote << QList{ancien} << QList<QByteArray>{"sid=" + v4093 + "v; Max-Age=60"}
        << QList{ancien} << false;
    // 3 + 4092 + 2 bytes make 4097, although there are only 4096 characters. Counting after
    // conversion to QString would let this one in.
    QTest::addRow("octets UTF-8, pas caracteres")
        << adresse << hote << QList{ancien}
        << QList<QByteArray>{"sid=" + v4093.first(4092) + "\xc3\xa9; Max-Age=60"} << QList{ancien}
        << false;
    // The size limit comes before deletion as well: an oversized value has no effect at all.
    QTest::addRow("effacement trop long ignore")
        << adresse << hote << QList{ancien} << QList<QByteArray>{"sid=" + v4093 + "v; Max-Age=0"}
        << QList{ancien} << false;

    // Control characters other than HTAB, and invalid UTF-8, refuse the whole value before it
    // can replace or delete anything: none of them may reach the "cookie" header.
    for (const auto &[nom, octets] : std::initializer_list<std::pair<const char *, QByteArray>>{
             {"CR dans la valeur", QByteArray("sid=x\rX-Injecte: 1; Max-Age=60")},
             {"LF dans la valeur", QByteArray("sid=x\nX-Injecte: 1; Max-Age=60")},
             {"NUL dans la valeur", QByteArray("sid=x") + '\0' + "y; Max-Age=60"},
             {"DEL dans la valeur", QByteArray("sid=x\x7fy; Max-Age=60")},
             {"ESC dans le nom", QByteArray("s\x1bid=x; Max-Age=60")},
             {"CR dans un attribut", QByteArray("sid=x; Path=/a\rb; Max-Age=60")},
             {"CR dans un effacement", QByteArray("sid=\r; Max-Age=0")},
             {"UTF-8 invalide dans la valeur", QByteArray("sid=\xff; Max-Age=60")},
             {"UTF-8 tronque dans le nom", QByteArray("s\xc3=x; Max-Age=60")},
             {"surrogat encode", QByteArray("sid=\xed\xa0\x80; Max-Age=60")},
         }) {
        // These values each have a readable Max-Age, so only the bytes can explain the refusal,
        // and `ancien` must survive. The check has to precede trimming: a CR is white space, and
        // "sid=\r" once trimmed would become an empty value that deletes. The last case encodes
        // U+D800, a surrogate that UTF-8 forbids.
        QTest::addRow("%s refuse", nom) << adresse << hote << QList{ancien}
                                        << QList<QByteArray>{octets} << QList{ancien} << false;
    }
    QTest::addRow("HTAB admis") << adresse << hote << vide << valeurs({"sid=a\tb; Max-Age=3600"})
                                << QList{sid("a\tb", t0 + 1h)} << true;
    QTest::addRow("UTF-8 valide et '=' admis")
        << adresse << hote << vide << valeurs({"sid=é=😀; Max-Age=3600"})
        << QList{sid("é=😀", t0 + 1h)} << true;
    // RFC 6265bis: a Domain or Path attribute over 1,024 bytes is ignored, not the cookie.
    const QByteArray chemin1024 = '/' + QByteArray(1023, 'p');
    // One slash plus 1023 letters is exactly 1024 bytes, the longest Path accepted.
    QTest::addRow("chemin de 1024 octets garde")
        << adresse << hote << vide << QList<QByteArray>{"sid=a; Max-Age=3600; Path=" + chemin1024}
        << QList{temoin("sid", "a", t0 + 1h, "orvalune.example", chemin1024.constData())} << true;
    // The oversized Path is skipped as if absent, so the earlier "/api" stays and is not reset to
    // "/".
    QTest::addRow("chemin de 1025 octets ignore")
        << adresse << hote << vide
        << QList<QByteArray>{"sid=a; Max-Age=3600; Path=/api; Path=" + chemin1024 + 'p'}
        << QList{temoin("sid", "a", t0 + 1h, "orvalune.example", "/api")} << true;
    // 1008 letters plus the 17 bytes of ".orvalune.example" make 1025. The attribute is dropped
    // before the domain check, so the cookie takes the host as its domain; a shorter subdomain
    // here would refuse the cookie.
    const QByteArray domaine1025 = QByteArray(1008, 'd') + ".orvalune.example";
    QTest::addRow("domaine de 1025 octets ignore")
        << adresse << hote << vide
        << QList<QByteArray>{"sid=a; Max-Age=3600; Domain=" + domaine1025}
        << QList{sid("a", t0 + 1h)} << true;

    // The value is well formed, but the request went to autre.example while the jar serves
    // orvalune.example. The answer changes nothing, not even under the requesting host's own name.
    QTest::addRow("hote attendu decide, pas celui de la requete")
        << QStringLiteral("https://autre.example/api") << hote << QList{ancien}
        << valeurs({"sid=abc; Max-Age=60"}) << QList{ancien} << false;
}

void TstTemoins::ranger()
{
    QFETCH(QString, adresse);
    QFETCH(QString, hoteAttendu);
    QFETCH(QList<Temoin>, avant);
    QFETCH(QList<QByteArray>, valeurs);
    QFETCH(QList<Temoin>, apres);
    QFETCH(bool, change);

    // rangerTemoins edits the list in place, so the fetched column is left as it was.
    QList<Temoin> temoins = avant;
    QCOMPARE(rangerTemoins(temoins, QUrl(adresse), valeurs, hoteAttendu, t0), change);
    // The text comparison comes first because its failure message is readable. The equality check
    // after it catches what the text hides, such as expiries clamped to the same date.
    QCOMPARE(decrire(temoins), decrire(apres));
    QVERIFY(temoins == apres);
}

// Eviction happens once a host would exceed its bound, 50 in these rows. The cookie that expires
// first leaves, and the earliest in the list leaves when expiries are equal.
void TstTemoins::evictionParHote_data()
{
    // The jar holds `avant` (cookies "a0", "a1", ... in this order, with these expiries in hours
    // after t0; a negative count of hours marks a cookie of another host), then receives one
    // answer setting `nouveau` (name "n") with Max-Age `heuresNouveau` hours.
    QTest::addColumn<QList<int>>("avant");
    QTest::addColumn<int>("heuresNouveau");
    QTest::addColumn<QStringList>("evinces");

    // Parentheses matter: QList<int>(50, 1) holds fifty ones, while braces would make a list of
    // the two numbers 50 and 1.
    const auto memes = [](int nombre, int heures) { return QList<int>(nombre, heures); };
    // 49 held plus the new one make 50: the bound itself is allowed.
    QTest::addRow("sous la borne rien ne part") << memes(49, 1) << 1 << QStringList{};
    QTest::addRow("egalite: le plus ancien part")
        << memes(50, 1) << 1 << QStringList{QStringLiteral("a0")};
    // Fifty held plus one make 51, so one must go: a7 at 2 h, ahead of a30 at 3 h and the new one
    // at 4 h. The lambda is called on the spot to build the list inside the row.
    QTest::addRow("celui qui expire d'abord part") << [&] {
        auto l = memes(50, 5);
        l[7] = 2;
        l[30] = 3;
        return l;
    }() << 4 << QStringList{QStringLiteral("a7")};
    // The new cookie joins the others before the choice is made and may itself be the victim. The
    // jar then ends as it began, yet evictionParHote() still expects true.
    QTest::addRow("le nouveau part s'il expire le premier")
        << memes(50, 5) << 1 << QStringList{QStringLiteral("n")};
    // a10 and the new cookie both expire at 1 h. Position decides, and the new one, being last,
    // stays.
    QTest::addRow("egalite avec le nouveau: le plus ancien part") << [&] {
        auto l = memes(50, 5);
        l[10] = 1;
        return l;
    }() << 1 << QStringList{QStringLiteral("a10")};
    // Cookies of another host (read from a file written for another base address) serve no
    // request: they go, and the host's own are bounded as before.
    const auto autres = [](qsizetype debut, qsizetype nombre) {
        // Lists consecutive names: autres(49, 20) gives a49 to a68.
        QStringList noms;
        for (qsizetype i = debut; i < debut + nombre; ++i)
            noms.append(QStringLiteral("a%1").arg(i));
        return noms;
    };
    // The 20 foreign cookies are dropped before counting, leaving 49 + 1 = 50. Were they counted,
    // some of the host's own would be evicted too.
    QTest::addRow("les temoins d'un autre hote partent")
        << memes(49, 1) + memes(20, -1) << 1 << autres(49, 20);
    // a0 to a19 are foreign and go. The host's own are a20 to a69 at 3 h plus the new one at 4 h,
    // 51 in all, so a20, the oldest of those expiring first, goes as well.
    QTest::addRow("sans prendre la place des siens")
        << memes(20, -1) + memes(50, 3) << 4 << autres(0, 20) + QStringList{QStringLiteral("a20")};
}

void TstTemoins::evictionParHote()
{
    QFETCH(QList<int>, avant);
    QFETCH(int, heuresNouveau);
    QFETCH(QStringList, evinces);

    QList<Temoin> temoins;
    for (qsizetype i = 0; i < avant.size(); ++i) {
        // The index runs over the whole list, foreign cookies included, which is what the names in
        // `evinces` rely on. The array is a named variable so that the pointer from constData()
        // stays valid.
        const QByteArray nom = "a" + QByteArray::number(i);
        // Only the sign of a negative count is used: foreign cookies expire at t0 + 1 h whatever
        // the number.
        temoins.append(avant[i] < 0 ? temoin(nom.constData(), "1", t0 + 1h, "autre.example")
                                    : temoin(nom.constData(), "1", t0 + hours{avant[i]}));
    }
    // Copied before the call, since rangerTemoins modifies `temoins`. The new cookie is added at
    // the end and the evicted names are then removed, which also covers the row where "n" itself
    // goes.
    QList<Temoin> attendus = temoins;
    attendus.append(temoin("n", "1", t0 + hours{heuresNouveau}));
    attendus.removeIf([&](const Temoin &t) { return evinces.contains(t.nom); });

    QVERIFY(rangerTemoins(temoins, QUrl(QStringLiteral("https://orvalune.example/")),
                          {"n=1; Max-Age=" + QByteArray::number(heuresNouveau * 3600)},
                          QStringLiteral("orvalune.example"), t0));
    QCOMPARE(decrire(temoins), decrire(attendus));
}

void TstTemoins::jarBorneFaceAUnServeurProdigue()
{
    // 20 answers of 97 new cookies of 1 KB each, on the host and its parent domain.
    const QUrl adresse(QStringLiteral("https://app.orvalune.example/api"));
    const QString hote = QStringLiteral("app.orvalune.example");
    const QByteArray kilo(1000, 'k');
    QList<Temoin> temoins;
    for (int reponse = 0; reponse < 20; ++reponse) {
        QList<QByteArray> valeurs;
        for (int i = 0; i < 97; ++i) {
            // Odd numbers are set on the parent domain and even ones on the host. The bound must
            // count both together, as both are sent to this host; a bound for each domain would
            // let twice as many in.
            valeurs.append("r" + QByteArray::number(reponse) + "c" + QByteArray::number(i) + '=' +
                           kilo + "; Max-Age=3600" + (i % 2 ? "; Domain=orvalune.example" : ""));
        }
        QVERIFY(rangerTemoins(temoins, adresse, valeurs, hote, t0));
        // One answer already exceeds the bound, so the size reaches it at the first pass and has
        // to stay there after each of the next 19.
        QCOMPARE(temoins.size(), qMin(97 * (reponse + 1), int(temoinsMaxParHote)));
    }
    // The latest stored are kept, in order.
    QCOMPARE(temoins.front().nom, QStringLiteral("r19c47"));
    // The expiries are all equal, so the oldest leave first and the last 50 of the 97 in the final
    // answer remain: 47 to 96.
    QCOMPARE(temoins.back().nom, QStringLiteral("r19c96"));
    const auto enTete = orvalune::enTeteCookie(temoins, adresse, true, t0);
    QVERIFY(enTete);
    // Each kept cookie takes 6 characters of name ("r19c47"), one "=" and 1000 of value, with "; "
    // between two neighbours. For 50 cookies that is 50 × 1007 + 49 × 2 = 50448, so the header's
    // length is bounded as well.
    QCOMPARE(enTete->size(), temoinsMaxParHote * (6 + 1 + 1000) + (temoinsMaxParHote - 1) * 2);
}

// An answer without any cookie must report no change, which a caller can use to tell that the jar
// is as before.
void TstTemoins::rangerSansValeurNeChangeRien()
{
    QList<Temoin> temoins{temoin("sid", "abc", t0 + 1h)};
    QVERIFY(!rangerTemoins(temoins, QUrl(QStringLiteral("https://orvalune.example/")), {},
                           QStringLiteral("orvalune.example"), t0));
    QCOMPARE(temoins.size(), 1);
}

// `https` is a column of its own because enTeteCookie takes it as an argument beside the address;
// the rows keep the two consistent.
void TstTemoins::enTete_data()
{
    QTest::addColumn<QList<Temoin>>("temoins");
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<bool>("https");
    QTest::addColumn<QString>("attendu"); // empty: no header

    const QString espace = QStringLiteral("https://orvalune.example/api/acces/espace");
    const Temoin a = temoin("a", "1", t0 + 1h);
    const Temoin b = temoin("b", "2", t0 + 1h);

    QTest::addRow("aucun temoin") << QList<Temoin>{} << espace << true << QString();
    QTest::addRow("ordre de la liste")
        << QList{a, b} << espace << true << QStringLiteral("a=1; b=2");
    QTest::addRow("ordre de la liste inverse")
        << QList{b, a} << espace << true << QStringLiteral("b=2; a=1");
    // A cookie whose expiry equals the present instant is already expired, the same strict rule
    // that vivantEstStrictementApres() checks.
    QTest::addRow("expire a l'instant meme saute")
        << QList{temoin("vieux", "0", t0), a} << espace << true << QStringLiteral("a=1");
    QTest::addRow("tous expires") << QList{temoin("vieux", "0", t0 - 1s)} << espace << true
                                  << QString();
    // The name and "=" are sent even when nothing follows, so a stored empty value differs from a
    // missing cookie.
    QTest::addRow("valeur vide envoyee")
        << QList{temoin("v", "", t0 + 1h)} << espace << true << QStringLiteral("v=");

    const Temoin securise = temoin("s", "1", t0 + 1h, "orvalune.example", "/", true);
    QTest::addRow("securise en https")
        << QList{securise, a} << espace << true << QStringLiteral("s=1; a=1");
    // Only the secure cookie is dropped on plain http; the others still go out.
    QTest::addRow("securise jamais en http")
        << QList{securise, a} << QStringLiteral("http://orvalune.example/api/acces/espace") << false
        << QStringLiteral("a=1");

    const Temoin acces = temoin("acces", "1", t0 + 1h, "orvalune.example", "/api/acces");
    QTest::addRow("prefixe de chemin")
        << QList{acces} << espace << true << QStringLiteral("acces=1");
    QTest::addRow("hors du chemin")
        << QList{acces} << QStringLiteral("https://orvalune.example/api/etat") << true << QString();
    // The path test is a plain text prefix: "/api" matches "/apiv2". RFC 6265 would also ask for a
    // "/" at the boundary, so replacing the comparison by that rule changes which cookies are
    // sent.
    QTest::addRow("prefixe de texte simple")
        << QList{temoin("api", "1", t0 + 1h, "orvalune.example", "/api")}
        << QStringLiteral("https://orvalune.example/apiv2") << true << QStringLiteral("api=1");
    // The empty text is a prefix of any path.
    QTest::addRow("chemin vide va partout")
        << QList{temoin("c", "1", t0 + 1h, "orvalune.example", "")}
        << QStringLiteral("https://orvalune.example/x") << true << QStringLiteral("c=1");
    // QUrl gives an empty path for this address. It has to be read as "/", or the default cookie
    // path "/" would not be a prefix of it.
    QTest::addRow("adresse sans chemin vaut /")
        << QList{a} << QStringLiteral("https://orvalune.example") << true << QStringLiteral("a=1");
    QTest::addRow("chemin sensible a la casse")
        << QList{temoin("c", "1", t0 + 1h, "orvalune.example", "/API")} << espace << true
        << QString();

    // With its leading dot the domain matches both the bare host and its subdomains.
    const Temoin parent = temoin("p", "1", t0 + 1h, ".orvalune.example");
    QTest::addRow("domaine avec point sur l'hote")
        << QList{parent} << espace << true << QStringLiteral("p=1");
    QTest::addRow("domaine avec point sur un sous-domaine")
        << QList{parent} << QStringLiteral("https://app.orvalune.example/api") << true
        << QStringLiteral("p=1");
    QTest::addRow("domaine d'un sous-domaine pas a l'hote")
        << QList{temoin("s", "1", t0 + 1h, "app.orvalune.example")} << espace << true << QString();
    // An empty domain would be a suffix of any host, so it needs an explicit refusal.
    QTest::addRow("domaine vide jamais envoye")
        << QList{temoin("v", "1", t0 + 1h, "")} << espace << true << QString();
    // QUrl gives the host in lower case and the comparison is exact, so a domain with a capital
    // cannot match.
    QTest::addRow("domaine en majuscules jamais envoye")
        << QList{temoin("m", "1", t0 + 1h, "Orvalune.example")} << espace << true << QString();
    QTest::addRow("suffixe sans point")
        << QList{temoin("s", "1", t0 + 1h, "valune.example")} << espace << true << QString();
    // The secure cookie falls to plain http and "x" to its domain; the three others match and keep
    // their relative order.
    QTest::addRow("seuls les temoins qui passent, dans l'ordre")
        << QList{a, securise, acces, temoin("x", "1", t0 + 1h, "autre.example"), b}
        << QStringLiteral("http://orvalune.example/api/acces/espace") << false
        << QStringLiteral("a=1; acces=1; b=2");
}

void TstTemoins::enTete()
{
    QFETCH(QList<Temoin>, temoins);
    QFETCH(QString, adresse);
    QFETCH(bool, https);
    QFETCH(QString, attendu);

    const auto enTete = orvalune::enTeteCookie(temoins, QUrl(adresse), https, t0);
    QCOMPARE(enTete.value_or(QString()), attendu);
    // value_or above makes a missing header and an empty one look alike. This line tells them
    // apart: with nothing to send there must be no header at all, not an empty one.
    QCOMPARE(enTete.has_value(), !attendu.isEmpty());
}

void TstTemoins::vivantEstStrictementApres()
{
    QVERIFY(temoin("a", "1", t0 + 1us).vivant(t0));
    QVERIFY(!temoin("a", "1", t0).vivant(t0));
    QVERIFY(!temoin("a", "1", t0 - 1us).vivant(t0));
    // Without an argument vivant() goes by the current time. The margins, an hour ahead and a
    // second behind, leave room for the time that passes between the two clock readings.
    QVERIFY(temoin("a", "1", maintenant() + 1h).vivant());
    QVERIFY(!temoin("a", "1", maintenant() - 1s).vivant());
}

void TstTemoins::temoinJson()
{
    // The accent, the "=" inside the value and 1500 µs, written .001500, each exercise a
    // conversion that could lose something.
    const Temoin t = temoin("sid", "é=1", t0 + 1500us, ".orvalune.example", "/api", false);
    // A byte comparison, so it fixes the key order, the absence of spaces and the unescaped UTF-8.
    // The keys are not in alphabetical order: the JSON object has to keep the order of insertion.
    QCOMPARE(QByteArray::fromStdString(t.versJson().dump()),
             QByteArray(R"({"nom":"sid","valeur":"é=1","expire_le":"2030-01-01T12:00:00.001500Z",)"
                        R"("domaine":".orvalune.example","chemin":"/api","securise":false})"));
    QCOMPARE(Temoin::depuisJson(t.versJson()), std::optional<Temoin>(t));
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstTemoins)
#include "tst_temoins.moc"
