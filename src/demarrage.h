#pragma once

// The client's start-up, in one place for the shipped executable's main and the start-up
// bench's own main: the bench measures the very path users get, and only its main knows of the
// measurement.

#include "application_orvalune.h"

#include <functional>

namespace orvalune {

// Makes the application object, installs the fonts and the style, builds the root with
// `configuration`, then runs the event loop until the window closes and returns the exit code.
// `apresLancement`, when given, sees the root once its window exists, before its first frame.
int executerClient(int &argc, char **argv,
                   ConfigurationClient configuration = ConfigurationClient::compilee(),
                   const std::function<void(ApplicationOrvalune &)> &apresLancement = {});

} // namespace orvalune
