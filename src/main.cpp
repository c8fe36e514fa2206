// ORVALUNE: the client's entry point. Everything else lives in the root it starts.

#include "demarrage.h"

int main(int argc, char *argv[])
{
    return orvalune::executerClient(argc, argv);
}
