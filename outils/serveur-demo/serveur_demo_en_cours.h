#pragma once

// The demo server answering on a free loopback port from a thread of its own, for the programs
// that drive it in-process (tests, bench, captures). httplib stays out of this header so that
// they need not parse it just to start a server.

#include "serveur_demo.h"

#include <memory>
#include <string>

namespace orvalune::demo {

// False when the loopback has no IPv6 address (IPv6 turned off): then 127.0.0.1 alone is served.
[[nodiscard]] bool bouclageIpv6();

class ServeurDemoEnCours
{
public:
    // Already listening on return, so that a client can connect straight away.
    ServeurDemoEnCours(const std::string &certificat, const std::string &cle,
                       ConfigurationDemo configuration = {});
    ~ServeurDemoEnCours();
    ServeurDemoEnCours(const ServeurDemoEnCours &) = delete;
    ServeurDemoEnCours &operator=(const ServeurDemoEnCours &) = delete;

    // False when the certificate or the key could not be read: nothing listens then.
    [[nodiscard]] bool valide() const;
    // -1 when nothing listens (unreadable certificate or key, or no free port).
    [[nodiscard]] int port() const;

private:
    struct EnCours;
    std::unique_ptr<EnCours> m_enCours;
};

} // namespace orvalune::demo
