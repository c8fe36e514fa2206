#include "client_orvalune.h"
