#include "entrepot.h"
