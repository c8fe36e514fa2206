#include "serveur_demo_en_cours.h"

#include <chrono>
#include <httplib.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace orvalune::demo {

bool bouclageIpv6()
{
    const int prise = socket(AF_INET6, SOCK_STREAM, 0);
    if (prise < 0)
        return false;
    sockaddr_in6 adresse{};
    adresse.sin6_family = AF_INET6;
    adresse.sin6_addr = in6addr_loopback;
    const bool lie = bind(prise, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) == 0;
    close(prise);
    return lie;
}

struct ServeurDemoEnCours::EnCours
{
    EnCours(const std::string &certificat, const std::string &cle, ConfigurationDemo configuration)
        : demo(std::move(configuration))
        , certificat(certificat)
        , cle(cle)
    {
    }

    std::unique_ptr<httplib::SSLServer> nouveau()
    {
        auto serveur = std::make_unique<httplib::SSLServer>(certificat.c_str(), cle.c_str());
        // Without SO_REUSEPORT, so that a port held on ::1 by someone else makes the bind fail.
        serveur->set_socket_options([](socket_t prise) {
            int oui = 1;
            setsockopt(prise, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        });
        demo.installer(*serveur);
        return serveur;
    }

    // Declared before the HTTP servers, which must not outlive the routes they were given.
    ServeurDemo demo;
    std::string certificat;
    std::string cle;
    // On 127.0.0.1 and ::1, same port: "localhost" may resolve to either first.
    std::unique_ptr<httplib::SSLServer> ipv4;
    std::unique_ptr<httplib::SSLServer> ipv6;
    std::thread filIpv4;
    std::thread filIpv6;
    int port = -1;
};

ServeurDemoEnCours::ServeurDemoEnCours(const std::string &certificat, const std::string &cle,
                                       ConfigurationDemo configuration)
    : m_enCours(std::make_unique<EnCours>(certificat, cle, std::move(configuration)))
{
    EnCours &enCours = *m_enCours;
    enCours.ipv4 = enCours.nouveau();
    enCours.ipv6 = enCours.nouveau();
    if (!enCours.ipv4->is_valid())
        return;
    const bool ipv6Servi = bouclageIpv6();
    for (int essai = 0; essai < 20 && enCours.port <= 0; ++essai) {
        const int libre = enCours.ipv4->bind_to_any_port("127.0.0.1");
        if (libre <= 0)
            break;
        if (!ipv6Servi || enCours.ipv6->bind_to_port("::1", libre)) {
            enCours.port = libre;
        } else {
            enCours.ipv4 = enCours.nouveau();
            enCours.ipv6 = enCours.nouveau();
        }
    }
    if (enCours.port <= 0) {
        enCours.port = -1;
        return;
    }
    const auto demarrer = [](httplib::SSLServer &serveur) {
        std::thread fil([&serveur] { serveur.listen_after_bind(); });
        // stop() is ignored until the loop runs: wait for it so that the destructor can join.
        while (!serveur.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return fil;
    };
    enCours.filIpv4 = demarrer(*enCours.ipv4);
    if (ipv6Servi)
        enCours.filIpv6 = demarrer(*enCours.ipv6);
}

ServeurDemoEnCours::~ServeurDemoEnCours()
{
    for (auto *serveur : {m_enCours->ipv4.get(), m_enCours->ipv6.get()}) {
        if (serveur != nullptr)
            serveur->stop();
    }
    for (auto *fil : {&m_enCours->filIpv4, &m_enCours->filIpv6}) {
        if (fil->joinable())
            fil->join();
    }
}

bool ServeurDemoEnCours::valide() const
{
    return m_enCours->ipv4 && m_enCours->ipv4->is_valid();
}

int ServeurDemoEnCours::port() const
{
    return m_enCours->port;
}

} // namespace orvalune::demo
