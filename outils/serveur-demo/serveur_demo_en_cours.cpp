#include "serveur_demo_en_cours.h"

#include <chrono>
#include <httplib.h>
#include <thread>
#include <utility>

namespace orvalune::demo {

struct ServeurDemoEnCours::EnCours
{
    EnCours(const std::string &certificat, const std::string &cle, ConfigurationDemo configuration)
        : demo(std::move(configuration))
        , http(certificat.c_str(), cle.c_str())
    {
    }

    // Declared before the HTTP server, which must not outlive the routes it was given.
    ServeurDemo demo;
    httplib::SSLServer http;
    std::thread fil;
    int port = -1;
};

ServeurDemoEnCours::ServeurDemoEnCours(const std::string &certificat, const std::string &cle,
                                       ConfigurationDemo configuration)
    : m_enCours(std::make_unique<EnCours>(certificat, cle, std::move(configuration)))
{
    EnCours &enCours = *m_enCours;
    if (!enCours.http.is_valid())
        return;
    enCours.demo.installer(enCours.http);
    enCours.port = enCours.http.bind_to_any_port("127.0.0.1");
    if (enCours.port <= 0) {
        enCours.port = -1;
        return;
    }
    enCours.fil = std::thread([&http = enCours.http] { http.listen_after_bind(); });
    // stop() is ignored until the loop runs: wait for it so that the destructor can join.
    while (!enCours.http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServeurDemoEnCours::~ServeurDemoEnCours()
{
    m_enCours->http.stop();
    if (m_enCours->fil.joinable())
        m_enCours->fil.join();
}

bool ServeurDemoEnCours::valide() const
{
    return m_enCours->http.is_valid();
}

int ServeurDemoEnCours::port() const
{
    return m_enCours->port;
}

} // namespace orvalune::demo
