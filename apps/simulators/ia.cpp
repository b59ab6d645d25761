// The automatic classification service on loopback: token at /auth/get-token,
// quality query at /api/grading/sequence. See servicosimulado.h and --ajuda.
#include "simulators/servicosimulado.h"

int main(int argc, char **argv) { return korva::sim::executaSimulador(korva::sim::TipoServico::ClassificacaoIA, argc, argv); }
