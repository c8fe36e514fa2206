#include "options.h"
#include "serveur_demo.h"

#include <csignal>
#include <filesystem>
#include <httplib.h>
#include <iostream>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>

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

    httplib::SSLServer serveur(options.certificat.c_str(), options.cle.c_str());
    if (!serveur.is_valid()) {
        std::cerr << "Certificat ou clé illisible : " << options.certificat << ", " << options.cle
                  << "\n";
        return 1;
    }
    // SO_REUSEADDR only: httplib's default also sets SO_REUSEPORT, which would let a second demo
    // server share the port silently instead of failing.
    serveur.set_socket_options([](socket_t prise) {
        int oui = 1;
        setsockopt(prise, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    });
    ServeurDemo demo(ConfigurationDemo{options.miseAJour, options.instruments, {}});
    demo.installer(serveur);

    int port = options.port;
    if (port == 0) {
        port = serveur.bind_to_any_port("127.0.0.1");
    } else if (!serveur.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        std::cerr << "Impossible d’écouter sur 127.0.0.1:" << options.port
                  << " : le port est peut-être déjà pris (voir --port).\n";
        return 1;
    }

    std::thread([&serveur, signaux] {
        int signal = 0;
        sigwait(&signaux, &signal);
        serveur.stop();
    }).detach();

    std::cout << "Serveur de démonstration : https://localhost:" << port << std::endl;
    return serveur.listen_after_bind() ? 0 : 1;
}
