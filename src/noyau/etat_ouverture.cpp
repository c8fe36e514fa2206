#include "etat_ouverture.h"
