#pragma once

// Giving memory back: large values let go of on the UI thread are freed on a worker, and what
// the allocator keeps of freed memory is returned to the system after a large answer.

#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace orvalune {

// Returns to the system the freed memory that the allocator keeps for later allocations. glibc
// keeps it in every thread's arena, so the megabytes of a large answer would stay in the
// process long after it was read; elsewhere there is nothing to do.
void rendreMemoireLibre();

// Frees `valeur` on a worker of the global pool: freeing a large tree or list takes nearly as
// long as building it. With `rendreEnsuite`, the freed memory is then given back to the system.
// The worker holds nothing else, so it never keeps the application open.
template <typename Valeur>
void libererSurUnFil(Valeur valeur, bool rendreEnsuite = false)
{
    (void)QtConcurrent::run([valeur = std::move(valeur), rendreEnsuite]() mutable {
        valeur = Valeur();
        if (rendreEnsuite)
            rendreMemoireLibre();
    });
}

} // namespace orvalune
