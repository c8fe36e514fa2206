#include "iso8601.h"

#include <QDateTime>
#include <algorithm>

namespace orvalune {

using namespace std::chrono;

namespace {

// Reads the text from left to right; every reader moves on only when it succeeds.
class Curseur
{
public:
    explicit Curseur(QStringView texte)
        : m_texte(texte)
    {
    }

    [[nodiscard]] bool fini() const { return m_position == m_texte.size(); }
    [[nodiscard]] bool voitChiffre() const
    {
        return !fini() && m_texte[m_position] >= u'0' && m_texte[m_position] <= u'9';
    }

    bool lire(QChar c)
    {
        if (fini() || m_texte[m_position] != c)
            return false;
        ++m_position;
        return true;
    }

    // Exactly `nombre` ASCII digits (QChar::isDigit would take other scripts' digits too).
    std::optional<int> chiffres(int nombre)
    {
        if (m_texte.size() - m_position < nombre)
            return std::nullopt;
        int valeur = 0;
        for (int i = 0; i < nombre; ++i) {
            const QChar c = m_texte[m_position + i];
            if (c < u'0' || c > u'9')
                return std::nullopt;
            valeur = valeur * 10 + (c.unicode() - u'0');
        }
        m_position += nombre;
        return valeur;
    }

    // A run of one digit or more, as microseconds; digits past the sixth are dropped.
    std::optional<int> fraction()
    {
        if (!voitChiffre())
            return std::nullopt;
        int valeur = 0;
        int lus = 0;
        while (voitChiffre()) {
            if (lus < 6) {
                valeur = valeur * 10 + (m_texte[m_position].unicode() - u'0');
                ++lus;
            }
            ++m_position;
        }
        for (; lus < 6; ++lus)
            valeur *= 10;
        return valeur;
    }

private:
    QStringView m_texte;
    qsizetype m_position = 0;
};

struct Horaire
{
    int heure = 0;
    int minute = 0;
    int seconde = 0;
    int microseconde = 0;
};

std::optional<year_month_day> lireDate(Curseur &curseur)
{
    const auto annee = curseur.chiffres(4);
    if (!annee)
        return std::nullopt;
    const bool etendue = curseur.lire(u'-');
    const auto mois = curseur.chiffres(2);
    if (!mois || (etendue && !curseur.lire(u'-')))
        return std::nullopt;
    const auto jour = curseur.chiffres(2);
    if (!jour)
        return std::nullopt;
    const year_month_day date{year{*annee}, month{static_cast<unsigned>(*mois)},
                              day{static_cast<unsigned>(*jour)}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

// hh, hh:mm, hh:mm:ss or hhmm, hhmmss, the fraction only after the seconds.
std::optional<Horaire> lireHoraire(Curseur &curseur)
{
    Horaire horaire;
    const auto heure = curseur.chiffres(2);
    if (!heure)
        return std::nullopt;
    horaire.heure = *heure;
    const bool etendue = curseur.lire(u':');
    if (etendue || curseur.voitChiffre()) {
        const auto minute = curseur.chiffres(2);
        if (!minute)
            return std::nullopt;
        horaire.minute = *minute;
        if ((etendue && curseur.lire(u':')) || (!etendue && curseur.voitChiffre())) {
            const auto seconde = curseur.chiffres(2);
            if (!seconde)
                return std::nullopt;
            horaire.seconde = *seconde;
            if (curseur.lire(u'.') || curseur.lire(u',')) {
                const auto fraction = curseur.fraction();
                if (!fraction)
                    return std::nullopt;
                horaire.microseconde = *fraction;
            }
        }
    }
    if (horaire.heure > 23 || horaire.minute > 59 || horaire.seconde > 59)
        return std::nullopt;
    return horaire;
}

// Z, ±hh, ±hhmm or ±hh:mm, as the offset to add to UTC; none at the end of the text (local
// time); an empty optional inside means the zone is malformed.
std::optional<std::optional<seconds>> lireZone(Curseur &curseur)
{
    if (curseur.fini())
        return std::optional<seconds>{};
    if (curseur.lire(u'Z') || curseur.lire(u'z'))
        return std::optional<seconds>{0s};
    int signe = 0;
    if (curseur.lire(u'+'))
        signe = 1;
    else if (curseur.lire(u'-'))
        signe = -1;
    else
        return std::nullopt;
    const auto heures = curseur.chiffres(2);
    if (!heures)
        return std::nullopt;
    int minutesLues = 0;
    if (!curseur.fini()) {
        curseur.lire(u':');
        const auto lues = curseur.chiffres(2);
        if (!lues)
            return std::nullopt;
        minutesLues = *lues;
    }
    if (*heures > 23 || minutesLues > 59)
        return std::nullopt;
    return std::optional<seconds>{signe * (hours{*heures} + minutes{minutesLues})};
}

qint64 decalageLocal(sys_seconds instant)
{
    const auto millisecondes = duration_cast<milliseconds>(instant.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(millisecondes, Qt::LocalTime).offsetFromUtc();
}

// The UTC instant of a wall-clock reading in the system's zone. QDateTime cannot be built from
// year 0 and marks times in a daylight-saving gap invalid, so the offset is found by probing:
// a reading that skipped forward is taken as the later instant, like the clocks did.
sys_seconds depuisHeureLocale(sys_seconds lue)
{
    const seconds premier{decalageLocal(lue)};
    const sys_seconds essai = lue - premier;
    const seconds second{decalageLocal(essai)};
    if (second == premier)
        return essai;
    const sys_seconds autre = lue - second;
    if (seconds{decalageLocal(autre)} == second)
        return autre;
    return std::max(essai, autre);
}

} // namespace

Instant maintenant()
{
    return time_point_cast<microseconds>(system_clock::now());
}

Instant instantMinimal()
{
    return Instant{sys_days{year{0} / January / 1}};
}

Instant instantMaximal()
{
    return Instant{sys_days{year{9999} / December / 31}} + 24h - 1us;
}

std::optional<Instant> lireIso8601(QStringView texte)
{
    Curseur curseur(texte);
    const auto date = lireDate(curseur);
    if (!date)
        return std::nullopt;

    Horaire horaire;
    std::optional<seconds> zone;
    if (!curseur.fini()) {
        if (!curseur.lire(u'T') && !curseur.lire(u't') && !curseur.lire(u' '))
            return std::nullopt;
        const auto lu = lireHoraire(curseur);
        if (!lu)
            return std::nullopt;
        horaire = *lu;
        const auto luZone = lireZone(curseur);
        if (!luZone || !curseur.fini())
            return std::nullopt;
        zone = *luZone;
    }

    const sys_seconds lue =
        sys_days{*date} + hours{horaire.heure} + minutes{horaire.minute} + seconds{horaire.seconde};
    const sys_seconds utc = zone ? lue - *zone : depuisHeureLocale(lue);
    // A zone can push a reading at the ends of the four-digit years just outside them.
    return std::clamp(Instant{utc} + microseconds{horaire.microseconde}, instantMinimal(),
                      instantMaximal());
}

QString ecrireIso8601(Instant instant)
{
    instant = std::clamp(instant, instantMinimal(), instantMaximal());
    const sys_days jour = floor<days>(instant);
    const year_month_day date{jour};
    const hh_mm_ss horaire{instant - jour};
    const auto micro = static_cast<int>(horaire.subseconds().count());
    QString texte = QString::asprintf(
        "%04d-%02u-%02uT%02d:%02d:%02d.%03d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(horaire.hours().count()), static_cast<int>(horaire.minutes().count()),
        static_cast<int>(horaire.seconds().count()), micro / 1000);
    if (micro % 1000 != 0)
        texte += QString::asprintf("%03d", micro % 1000);
    texte += u'Z';
    return texte;
}

} // namespace orvalune
