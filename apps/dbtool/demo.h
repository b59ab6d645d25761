#pragma once
#include "dbtool/fixture.h"

namespace korva::dbtool {

struct OpcoesDemo {
    QDate dia = QDate::currentDate();  // the demo slaughter day ("today")
    QString estacao;                   // this machine's workstation name
    QString portaLeitor = QStringLiteral("COM5");
    QString ecotraceUrl = QStringLiteral("http://127.0.0.1:18080");
    QString iaUrl = QStringLiteral("http://127.0.0.1:18081");
    QString senhaEcotrace;             // service credentials kept in the integration rows
    QString senhaIa;
    // Company 1 classifies before weighing (the list of classified sides not
    // yet weighed is what "Estornar" reverses), so the demo's scales have only
    // weighed classified sides. Tests of the weighing match ask for weighings
    // waiting for their classification too.
    bool pesagensSemClassificacao = false;
    // Company 2's slaughter of the day (carcasses, in lots of 20), and the
    // printer port of its station (empty: the screen asks for it once).
    int carcacasEmpresa2 = 60;
    QString portaEmpresa2;
};

// Catalogues, companies, stations, layouts and the demo slaughter day, in
// one transaction of its own.
void gerarDemo(Fixture &f, const OpcoesDemo &opcoes);

// A long history before the demo day: days of slaughter, all classified and
// weighed, for the benchmarks. Returns the number of carcasses written.
qint64 gerarHistorico(Fixture &f, const QDate &ate, int dias, int carcacasPorDia);

// A short summary of what the database holds, and of the given slaughter day
// (for the README's first command).
QString resumoBanco(Fixture &f, const QDate &dia);

} // namespace korva::dbtool
