#include "regle_versions.h"
