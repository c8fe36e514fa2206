#pragma once

// Watching one exchange (one hop of a request) on the HTTP engine: the waits for the opening,
// the head and the body. The engine bounds the connection, the head, the size and the encoding;
// the waits are the client's own.

#include "moteur_http.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <functional>
#include <optional>

namespace orvalune {

class Surveillance : public QObject
{
    Q_OBJECT
public:
    // Starts the exchange. Each wait is `delai`; `limite`, the deadline of a chain of redirects,
    // bounds this hop's opening and head too.
    Surveillance(MoteurHttp &moteur, RequeteHttp requete, std::chrono::milliseconds delai,
                 QDeadlineTimer limite, QObject *parent = nullptr);
    // Cancels the exchange if it still runs.
    ~Surveillance() override;

    // `surTete` runs once, when the head of the final answer has been read.
    void quandLaTeteArrive(std::function<void(const TeteHttp &)> surTete)
    {
        m_surTete = std::move(surTete);
    }
    // Ends the exchange at once, as closed.
    void fermer();

    // Awaited by the pipeline: resumes it as soon as the exchange has ended, inside the call that
    // ended it (fermer ends every exchange before it returns).
    struct Attente
    {
        Surveillance *surveillance;
        [[nodiscard]] bool await_ready() const noexcept { return surveillance->m_fin.has_value(); }
        void await_suspend(std::coroutine_handle<> reprise) noexcept
        {
            surveillance->m_reprise = reprise;
        }
        void await_resume() const noexcept {}
    };
    [[nodiscard]] Attente fin() { return {this}; }
    // Set once the exchange has ended.
    [[nodiscard]] std::optional<FinHttp> &issue() { return m_fin; }

    bool delaiDepasse = false;
    bool ferme = false;
    // The head of the final answer, once read.
    std::optional<TeteHttp> tete;
    // Whether the jar has had this answer's cookies.
    bool temoinsRanges = false;

private:
    void terminer(FinHttp fin);
    [[nodiscard]] std::chrono::milliseconds attenteAvantLaTete() const;

    MoteurHttp &m_moteur;
    MoteurHttp::Id m_id = 0;
    std::chrono::milliseconds m_delai;
    QDeadlineTimer m_limite;
    std::function<void(const TeteHttp &)> m_surTete;
    std::optional<FinHttp> m_fin;
    std::coroutine_handle<> m_reprise;
    QTimer m_attente;
};

} // namespace orvalune
