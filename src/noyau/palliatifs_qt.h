#pragma once

// Every workaround of a fault of Qt 6.4's HTTP client, in one place. Each entry names the fault it
// fences, the test that shows it, and the Qt version that fixes it when one is known (none of them
// is fixed in a release this project builds with, so none depends on QT_VERSION).

#include <QByteArray>
#include <QIODevice>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvalune::palliatifs {

// FAULT: Qt 6.4 sends a request again, up to 3 more times and whatever its method, when the
// connection closes before or inside the answer's head (QHttpNetworkConnectionChannel's
// reconnect attempts): a POST of a personal code reached the server 4 times, and the answer to a
// copy came back as the answer. Qt asks the body to rewind before each new copy and gives up with
// ContentReSendError when it cannot; this body rewinds only when `rejouable` says so, which the
// pipeline allows once for a GET whose kept-alive connection was found closed, and after a head
// (Qt rewinds the body of a 307 or 308 it does not follow). Qt's own buffering of the body is
// turned off (see reglerRequete) so that this device is the one asked. What it costs: every
// request, a GET too, carries a body device, so a GET goes out with "Content-Length: 0", and Qt
// 6.4 then emits no requestSent (the pipeline watches other signals). Qt does not say whether any
// byte of the answer had come when a kept-alive connection closed: a GET cut inside the head on a
// reused connection goes once more too.
// TEST: tst_transport coupureAvantLaTete, connexionGardeePuisFermee. FIXED IN: none known.
class CorpsSansRenvoi : public QIODevice
{
public:
    CorpsSansRenvoi(QByteArray octets, std::function<bool()> rejouable);
    [[nodiscard]] qint64 size() const override { return m_octets.size(); }
    bool reset() override;

protected:
    qint64 readData(char *donnees, qint64 maximum) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_octets;
    std::function<bool()> m_rejouable;
};

// The settings every request of the pipeline carries, each against one fault or habit of Qt 6.4:
// - HTTP/1.1 only. FAULT: with HTTP/2 allowed, Qt 6.4 tries the host's addresses on one
//   connection, and once it falls back to HTTP/1.1 a connection cut while the body is read is
//   taken for the losing half of an IPv4/IPv6 race: the error is swallowed and the reply never
//   ends. TEST: tst_client coupureDuCorps. FIXED IN: none known.
// - Redirects by hand (the pipeline follows them one checked hop at a time). FAULT: Qt 6.4's
//   own following sends the first request again (a POST too) and ends chains of three hops as a
//   success. TEST: tst_client renvoiSurLeMemeHote, renvoisSansFin. FIXED IN: none known.
// - Its own Accept-Encoding, so that Qt leaves the body as sent and Decompression expands it.
//   FAULT: Qt 6.4 takes a gzip stream cut after a flush (no end, no checksum) for a whole body,
//   and its guard against expanding bodies aborts while the status still says 200.
//   TEST: tst_transport compression, tst_client reponseTropVolumineuse. FIXED IN: none known.
// - The body is never buffered by Qt, so that CorpsSansRenvoi decides about copies.
// - Kept-alive connections expire after `expirationConnexion`: a connection a mobile network
//   dropped silently would otherwise cost the next request its whole wait (Qt keeps idle
//   connections 120 s). TEST: tst_transport connexionInactiveFermee.
// - Qt's cookie jar is bypassed: cookies go through the client's jar only.
void reglerRequete(QNetworkRequest &requete, int expirationConnexion);

// FAULT: Qt 6.4 drops a head of more than about a hundred fields whole and reports a status with
// no field at all: the cookies are lost and the body cannot be trusted. A head without a single
// field is taken for such a loss (every server sends at least a date or a length).
// TEST: tst_client reponsesDefectueuses("plus de 100 champs d’en-tête"). FIXED IN: none known.
[[nodiscard]] bool teteEffacee(const QNetworkReply &reponse);

// FAULT: Qt 6.4 skips a "100 Continue" but ends the reply at any other interim answer (102, 103
// …), reporting it with its fields as if it were the answer; the final answer is lost. HTTP asks
// clients to skip them. Qt cannot be made to read on: such a reply fails, its fields (cookies
// included) are ignored. TEST: tst_transport reponsesIntermediaires (expected to fail on the
// value while this stands), changementDeProtocole. FIXED IN: none known.
[[nodiscard]] bool reponseIntermediaire(int statut);

// FAULT: Qt 6.4 reads a chunk size it cannot parse ("zz", "-5") as the last chunk and reports a
// complete, empty answer; a valid empty chunked body ("0\r\n\r\n") looks the same. Only where
// the body is read and the status says success may such an answer fail, as the one doubtful case.
// TEST: tst_client reponsesDefectueuses("taille de morceau zz"), tst_transport corpsVides.
// FIXED IN: none known.
[[nodiscard]] bool corpsDecoupeVideDouteux(const QNetworkReply &reponse, qsizetype taille,
                                           int statut, bool corpsLu);

// FAULT: Qt 6.4 races an IPv4 and an IPv6 connection to a host that has both kinds of address, and
// the requests made meanwhile stay queued until the first answer has ended (for ever when that
// answer waits for them). Any new request makes Qt look at its queue again: a spare connection is
// the one that sends nothing. Its hidden reply frees itself once done (the manager keeps the
// pipeline's replies). TEST: tst_client troisDemandesEnMemeTemps, repliquesLiberees.
// FIXED IN: none known.
void ouvrirConnexionDeReserve(QNetworkAccessManager &http, const QUrl &base,
                              const QSslConfiguration &tls);

} // namespace orvalune::palliatifs
