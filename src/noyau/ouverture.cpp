#include "ouverture.h"
