#include "surveillance.h"

#include "decodage.h"
#include "palliatifs_qt.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace orvalune {

using std::chrono::milliseconds;

namespace {

// What a reply may hold unread: Qt's network thread stops reading once this much waits, so each
// read here copies at most this, instead of megabytes at once after the UI thread was busy.
constexpr qint64 tamponDeLecture = qint64(1) * 1024 * 1024;

} // namespace

Surveillance::Surveillance(QNetworkReply *reponse, milliseconds delai, milliseconds delaiConnexion,
                           QDeadlineTimer limite)
    : QObject(reponse)
    , m_reponse(reponse)
    , m_delai(delai)
    , m_limite(limite)
{
    m_attente.setSingleShot(true);
    m_connexion.setSingleShot(true);
    connect(&m_attente, &QTimer::timeout, this, [this] { abandonner(delaiDepasse); });
    connect(&m_connexion, &QTimer::timeout, this, [this] { abandonner(connexionExpiree); });
    // Only a new connection is waited for: a reused one emits neither of these, and a request
    // with a body device (every request here) gets no "requestSent" from Qt 6.4.
    connect(reponse, &QNetworkReply::socketStartedConnecting, this,
            [this, delaiConnexion] { m_connexion.start(delaiConnexion); });
    connect(reponse, &QNetworkReply::encrypted, this, &Surveillance::connecte);
    connect(reponse, &QNetworkReply::requestSent, this, &Surveillance::connecte);
    connect(reponse, &QNetworkReply::metaDataChanged, this, &Surveillance::teteRecue);
    connect(reponse, &QNetworkReply::readyRead, this, &Surveillance::lire);
    reponse->setReadBufferSize(tamponDeLecture);
    connect(reponse, &QNetworkReply::finished, this, &Surveillance::arreter);
    m_attente.start(attenteAvantLaTete());
}

void Surveillance::lire()
{
    const qint64 disponible = m_reponse->bytesAvailable();
    if (disponible <= 0 || !m_decompression)
        return;
    // Kept as it arrives, one piece per read: a single growing buffer would copy what it
    // already holds at each growth, megabytes at once on the UI thread for a large answer.
    const QByteArray recu = m_reponse->read(disponible);
    juger(m_decompression->ajouter(recu, m_morceaux));
}

void Surveillance::terminer()
{
    if (m_decompression)
        juger(m_decompression->terminer());
}

QList<QByteArray> Surveillance::prendreMorceaux()
{
    taille = 0;
    return std::exchange(m_morceaux, {});
}

void Surveillance::juger(Decompression::Etat etat)
{
    taille = m_decompression->taille();
    if (etat == Decompression::Etat::tropVolumineux)
        abandonner(tropVolumineux);
    else if (etat == Decompression::Etat::illisible)
        abandonner(illisible);
}

void Surveillance::abandonner(bool &cause)
{
    cause = true;
    m_morceaux.clear();
    taille = 0;
    // Nothing more is read from it.
    m_decompression.reset();
    m_reponse->abort();
}

milliseconds Surveillance::attenteAvantLaTete() const
{
    if (m_limite.isForever())
        return m_delai;
    const auto reste = std::chrono::duration_cast<milliseconds>(m_limite.remainingTimeAsDuration());
    return std::clamp(reste, milliseconds(0), m_delai);
}

void Surveillance::arreter()
{
    m_attente.stop();
    m_connexion.stop();
    m_surTete = nullptr;
}

void Surveillance::connecte()
{
    if (phase != Phase::ouverture)
        return;
    m_connexion.stop();
    phase = Phase::tete;
    m_attente.start(attenteAvantLaTete());
}

void Surveillance::teteRecue()
{
    const QVariant statut = m_reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (phase == Phase::corps || !statut.isValid())
        return;
    m_connexion.stop();
    phase = Phase::corps;
    if (palliatifs::reponseIntermediaire(statut.toInt()))
        return abandonner(intermediaire);
    if (palliatifs::teteEffacee(*m_reponse))
        return abandonner(teteIllisible);
    m_decompression = std::make_unique<Decompression>(m_reponse->rawHeader("Content-Encoding"),
                                                      tailleReponseMaximum);
    m_attente.start(m_delai);
    if (m_surTete)
        m_surTete();
}

} // namespace orvalune
