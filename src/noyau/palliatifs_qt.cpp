#include "palliatifs_qt.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstring>

namespace orvalune::palliatifs {

CorpsSansRenvoi::CorpsSansRenvoi(QByteArray octets, std::function<bool()> rejouable)
    : m_octets(std::move(octets))
    , m_rejouable(std::move(rejouable))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool CorpsSansRenvoi::reset()
{
    // Called by Qt (through its network thread) before it sends the request again.
    if (!m_rejouable || !m_rejouable())
        return false;
    return QIODevice::reset();
}

qint64 CorpsSansRenvoi::readData(char *donnees, qint64 maximum)
{
    const qint64 reste = m_octets.size() - pos();
    const qint64 lus = std::min(maximum, reste);
    if (lus <= 0)
        return reste < 0 ? -1 : 0;
    std::memcpy(donnees, m_octets.constData() + pos(), static_cast<size_t>(lus));
    return lus;
}

void reglerRequete(QNetworkRequest &requete, int expirationConnexion)
{
    requete.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    requete.setRawHeader("Accept-Encoding", "gzip, deflate");
    requete.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    requete.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         expirationConnexion);
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
}

bool teteEffacee(const QNetworkReply &reponse)
{
    return reponse.rawHeaderPairs().isEmpty();
}

bool reponseIntermediaire(int statut)
{
    return statut >= 100 && statut < 200;
}

bool corpsDecoupeVideDouteux(const QNetworkReply &reponse, qsizetype taille, int statut,
                             bool corpsLu)
{
    return taille == 0 && corpsLu && statut >= 200 && statut < 300 &&
           reponse.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

void ouvrirConnexionDeReserve(QNetworkAccessManager &http, const QUrl &base,
                              const QSslConfiguration &tls)
{
    // Read when the hidden reply is made, so that one frees itself and no other does.
    const bool avant = http.autoDeleteReplies();
    http.setAutoDeleteReplies(true);
    if (base.scheme() == u"https")
        http.connectToHostEncrypted(base.host(), static_cast<quint16>(base.port(443)), tls);
    else
        http.connectToHost(base.host(), static_cast<quint16>(base.port(80)));
    http.setAutoDeleteReplies(avant);
}

} // namespace orvalune::palliatifs
