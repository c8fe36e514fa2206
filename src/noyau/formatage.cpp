#include "formatage.h"
