#include "options.h"
#include "serveur_demo.h"
#include "serveur_demo_en_cours.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace orvalune::demo;

int main(int argc, char **argv)
{
    OptionsServeur defaut;
    defaut.certificat = SERVEUR_DEMO_CERTIFICAT;
    defaut.cle = SERVEUR_DEMO_CLE;
    const auto lecture = lireOptions({argv + 1, argv + argc}, defaut);
    if (!lecture.options) {
        std::cerr << lecture.erreur << "\nVoir serveur-demo --help.\n";
        return 2;
    }
    const OptionsServeur &options = *lecture.options;
    if (options.aide) {
        std::cout << texteAide(defaut);
        return 0;
    }
    for (const auto &fichier : {options.certificat, options.cle}) {
        if (!std::filesystem::is_regular_file(fichier)) {
            std::cerr << "Fichier introuvable : " << fichier
                      << "\nConstruisez la cible serveur-demo (elle crée les certificats), ou "
                         "donnez --certificat et --cle.\n";
            return 1;
        }
    }

    // Signals go to one waiting thread, which stops the server cleanly; the pool's threads,
    // created later, inherit the mask.
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGINT);
    sigaddset(&signaux, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signaux, nullptr);

    ServeurDemo demo(ConfigurationDemo{options.miseAJour, options.instruments, {}});
    // One listener per loopback address on the same port: "localhost" resolves to ::1 as well as
    // 127.0.0.1 on many machines. Loopback only, never every interface.
    const auto nouveau = [&options, &demo] {
        auto serveur =
            std::make_unique<httplib::SSLServer>(options.certificat.c_str(), options.cle.c_str());
        // SO_REUSEADDR only: httplib's default also sets SO_REUSEPORT, which would let a second
        // demo server share the port silently instead of failing.
        serveur->set_socket_options([](socket_t prise) {
            int oui = 1;
            setsockopt(prise, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        });
        demo.installer(*serveur);
        return serveur;
    };
    std::unique_ptr<httplib::SSLServer> ipv4 = nouveau();
    std::unique_ptr<httplib::SSLServer> ipv6 = nouveau();
    if (!ipv4->is_valid() || !ipv6->is_valid()) {
        std::cerr << "Certificat ou clé illisible : " << options.certificat << ", " << options.cle
                  << "\n";
        return 1;
    }

    const bool ipv6Servi = bouclageIpv6();
    int port = -1;
    if (options.port == 0) {
        // A port free on 127.0.0.1 may be taken on ::1: try a few.
        for (int essai = 0; essai < 20 && port <= 0; ++essai) {
            const int libre = ipv4->bind_to_any_port("127.0.0.1");
            if (libre <= 0)
                break;
            if (!ipv6Servi || ipv6->bind_to_port("::1", libre)) {
                port = libre;
            } else {
                ipv4 = nouveau();
                ipv6 = nouveau();
            }
        }
    } else if (ipv4->bind_to_port("127.0.0.1", options.port) &&
               (!ipv6Servi || ipv6->bind_to_port("::1", options.port))) {
        port = options.port;
    }
    if (port <= 0) {
        std::cerr << "Impossible d’écouter sur 127.0.0.1 et ::1 (port " << options.port
                  << ") : le port est peut-être déjà pris (voir --port).\n";
        return 1;
    }

    bool reussiIpv6 = true;
    std::thread filIpv6;
    if (ipv6Servi) {
        filIpv6 = std::thread([&ipv6, &reussiIpv6] { reussiIpv6 = ipv6->listen_after_bind(); });
        // stop() is ignored until a loop runs: the signal must find both running.
        while (!ipv6->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::thread([&ipv4, &ipv6, signaux] {
        int signal = 0;
        sigwait(&signaux, &signal);
        while (!ipv4->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ipv4->stop();
        ipv6->stop();
    }).detach();

    std::cout << "Serveur de démonstration : https://localhost:" << port << std::endl;
    const bool reussiIpv4 = ipv4->listen_after_bind();
    if (filIpv6.joinable()) {
        ipv6->stop();
        filIpv6.join();
    }
    return reussiIpv4 && reussiIpv6 ? 0 : 1;
}
