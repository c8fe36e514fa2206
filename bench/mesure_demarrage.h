#pragma once

// Start-up probes of the bench builds (never of the shipped client). Each prints one line on
// standard output, with a CLOCK_MONOTONIC instant in nanoseconds that the runner compares with
// the instant it started the process:
//   premiere-image <ns>        the first frame has been swapped to the screen
//   memoire <KiB>              resident memory, one second after that frame
//   ecran-code-espace <ns>     the first frame that shows the espace code screen
// and the process quits once every line it waits for is out.

class QQuickWindow;

namespace orvalune::mesure {

// Follows `fenetre` for the first two lines. With `attendreEtape`, it also waits for
// etapeAtteinte() before quitting.
void suivre(QQuickWindow *fenetre, bool attendreEtape);

// To call on the UI thread once the awaited screen exists: the next frame rendered from the
// scene as it is now prints `ecran-code-espace`.
void etapeAtteinte();

} // namespace orvalune::mesure
