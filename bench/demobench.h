#pragma once
// The demo day the benchmarks run on: today's date on the session's server,
// this workstation, both services at their simulators.
#include "db/types.h"
#include "dbtool/demo.h"
#include "session/globallibrary.h"
#include "simulators/servicosimulado.h"

namespace korva::bench {

inline dbtool::OpcoesDemo opcoesDemo(const sim::ServicoEmThread &ecotrace, const sim::ServicoEmThread &ia)
{
    dbtool::OpcoesDemo o;
    o.dia = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
    o.estacao = Global_Library->NomeEstacaoTrabalho();
    o.ecotraceUrl = ecotrace.url();
    o.iaUrl = ia.url();
    o.senhaEcotrace = QStringLiteral("bench-ecotrace");
    o.senhaIa = QStringLiteral("bench-ia");
    return o;
}

} // namespace korva::bench
