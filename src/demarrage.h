#pragma once

// The client's start-up, in one place for the shipped executable's main and the start-up
// bench's own main: the bench measures the very path users get, and only its main knows of the
// measurement. Declarations only, so that main.cpp depends on no header of the core.

#include <functional>

namespace orvalune {

class ApplicationOrvalune;
struct ConfigurationClient;

// The shipped client: the configuration compiled in, nothing else.
int executerClient(int &argc, char **argv);

// Makes the application object, installs the fonts and the style, builds the root with
// `configuration`, then runs the event loop until the window closes and returns the exit code.
// `apresLancement`, when given, sees the root once its window exists, before its first frame.
int executerClient(int &argc, char **argv, ConfigurationClient configuration,
                   const std::function<void(ApplicationOrvalune &)> &apresLancement);

} // namespace orvalune
