#pragma once

// JSON trees with everything needed to build, read and write them.

#include "json_fwd.h"

#include <nlohmann/json.hpp>
