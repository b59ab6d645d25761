#pragma once
// The nine service resources as the plant registers them
// (KORVA_MAT.INTEGRACAO_RECURSO): one list for the demo's database, the test
// databases and the EcoTrace simulator.
namespace korva::sim {

constexpr int kApiEcoTrace = 1;
constexpr int kApiClassificacao = 2; // the automatic classification service

struct RecursoServico {
    int api;
    const char *nome;
    const char *endpoint;
    const char *metodo; // the one the EcoTrace simulator takes
};

inline constexpr RecursoServico kRecursosServico[] = {
    {kApiEcoTrace, "EnviaCorrelacionamentoAbate", "/Ecotrace/EnviaCorrelacionamentoAbate", "POST"},
    {kApiEcoTrace, "EnviaClassificacaoAbate", "/Ecotrace/EnviaClassificacaoAbate", "POST"},
    {kApiEcoTrace, "SolicitaCodigoBarras", "/Ecotrace/SolicitaCodigoBarras", "GET"},
    {kApiEcoTrace, "EscalaAbate", "/Ecotrace/EscalaAbate", "POST"},
    {kApiEcoTrace, "CancelaPeso", "/Ecotrace/CancelaPeso", "POST"},
    {kApiEcoTrace, "CancelaPesoMorto", "/Ecotrace/CancelaPesoMorto", "POST"},
    {kApiEcoTrace, "AtualizaPeso", "/Ecotrace/AtualizaPeso", "POST"},
    {kApiEcoTrace, "AtualizaPesoResgate", "/Ecotrace/AtualizaPesoResgate", "POST"},
    {kApiClassificacao, "ConsultaSequencial", "/api/grading/sequence", nullptr},
};

} // namespace korva::sim
