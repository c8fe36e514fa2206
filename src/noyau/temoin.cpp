#include "temoin.h"
