// The traceability service (EcoTrace) on loopback: token at /Ecotrace/Autenticacao,
// every registered resource under /Ecotrace/. See servicosimulado.h and --ajuda.
#include "simulators/servicosimulado.h"

int main(int argc, char **argv) { return korva::sim::executaSimulador(korva::sim::TipoServico::EcoTrace, argc, argv); }
