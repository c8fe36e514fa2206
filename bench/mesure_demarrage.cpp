#include "mesure_demarrage.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace orvalune::mesure {

namespace {

long long maintenant()
{
    timespec instant{};
    clock_gettime(CLOCK_MONOTONIC, &instant);
    return static_cast<long long>(instant.tv_sec) * 1'000'000'000LL + instant.tv_nsec;
}

// CPU time of every thread of the process: unlike the wall time, barely moved by the machine's
// other work, hence a steadier figure to compare two builds with on a busy machine.
long long tempsProcesseur()
{
    timespec instant{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &instant);
    return static_cast<long long>(instant.tv_sec) * 1'000'000'000LL + instant.tv_nsec;
}

long long memoireResidenteKio()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Written on the UI thread, read on the render thread (threaded render loop) or the same one.
std::atomic<bool> g_etapeAtteinte{false};
std::atomic<bool> g_etapeSynchronisee{false};
std::atomic<bool> g_etapeImprimee{false};
std::atomic<bool> g_premiereImage{false};
bool g_attendreEtape = false;
bool g_memoireImprimee = false;

void finirSiTout()
{
    if (g_memoireImprimee && (!g_attendreEtape || g_etapeImprimee))
        QCoreApplication::quit();
}

} // namespace

void suivre(QQuickWindow *fenetre, bool attendreEtape)
{
    g_attendreEtape = attendreEtape;
    // Direct connections: with the threaded render loop these come from the render thread, and
    // the instant must be the swap's, not the UI thread's next turn.
    QObject::connect(
        fenetre, &QQuickWindow::afterSynchronizing, fenetre,
        [] {
            if (g_etapeAtteinte)
                g_etapeSynchronisee = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        fenetre, &QQuickWindow::frameSwapped, fenetre,
        [fenetre] {
            const long long instant = maintenant();
            if (!g_premiereImage.exchange(true)) {
                std::printf("premiere-image %lld\n", instant);
                std::printf("premiere-image-cpu %lld\n", tempsProcesseur());
                std::fflush(stdout);
                QMetaObject::invokeMethod(
                    fenetre,
                    [] {
                        QTimer::singleShot(1000, [] {
                            std::printf("memoire %lld\n", memoireResidenteKio());
                            std::fflush(stdout);
                            g_memoireImprimee = true;
                            finirSiTout();
                        });
                    },
                    Qt::QueuedConnection);
            }
            if (g_etapeSynchronisee && !g_etapeImprimee.exchange(true)) {
                std::printf("ecran-code-espace %lld\n", instant);
                std::fflush(stdout);
                QMetaObject::invokeMethod(
                    fenetre, [] { finirSiTout(); }, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
}

void etapeAtteinte()
{
    g_etapeAtteinte = true;
}

} // namespace orvalune::mesure
