#include "modeles.h"
