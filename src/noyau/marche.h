#pragma once

// The market answer, read straight from its bytes into instruments: no tree is built, so a market
// of 100,000 instruments costs its records and little more. Pure (no network, no event loop), so
// that it can run on a worker thread.

#include "decodage.h"
#include "modeles.h"

#include <QByteArrayView>
#include <QList>

namespace orvalune {

// The instruments of "instruments", in the order of the answer; entries that are not objects or
// give no instrument (Instrument::depuisJson) are dropped. A body that is blank, not an object or
// without a list of instruments gives an empty list. What decoderJson followed by
// Instrument::depuisJson on each entry would give, with the same bounds and the same sentences.
[[nodiscard]] CorpsLu<QList<Instrument>> lireMarche(QByteArrayView corps);

} // namespace orvalune
