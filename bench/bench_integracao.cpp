// What the traceability hand-off costs the operator: one classification send
// (registry, credentials, token, send, log row) against the simulator, and one
// operation against a service that is down and one that is slow (three
// attempts each, bounded by the client's 1000 ms waits). The automatic
// classification query is timed the same way.
//   bench_integracao [--envios 300] [--repeticoes 3]
#include "comum.h"
#include "dbtool/demo.h"
#include "integration/apoiointegracao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace korva;
using bench::percentil;
using db::FieldType;

namespace {

// One row as the workstation's classification query gives it.
std::unique_ptr<db::RowSet> classificacao(int sequencia)
{
    // Names and types pair with the values below by position: 23 of each, so both lists must
    // change together.
    const QVector<QPair<QString, FieldType>> colunas{
        {QStringLiteral("id_acabamento"), FieldType::Integer},     {QStringLiteral("id_conformacao"), FieldType::Integer},
        {QStringLiteral("id_contusao"), FieldType::Integer},       {QStringLiteral("data_abate"), FieldType::DateTime},
        {QStringLiteral("id_destino_abate"), FieldType::Integer},  {QStringLiteral("id_destino_mercado"), FieldType::Decimal},
        {QStringLiteral("st_genero_animal"), FieldType::String},   {QStringLiteral("st_forn_cpf_cnpj"), FieldType::String},
        {QStringLiteral("id_escala_abate"), FieldType::Integer},   {QStringLiteral("id_empresa_abate"), FieldType::Integer},
        {QStringLiteral("st_forn_ie"), FieldType::String},         {QStringLiteral("id_status_integracao"), FieldType::Integer},
        {QStringLiteral("nr_banda"), FieldType::Integer},          {QStringLiteral("id_maturidade"), FieldType::Integer},
        {QStringLiteral("nr_lote_abate"), FieldType::String},      {QStringLiteral("id_raca"), FieldType::Integer},
        {QStringLiteral("nr_sequencial"), FieldType::Integer},     {QStringLiteral("nr_sequencial_final"), FieldType::Integer},
        {QStringLiteral("st_sisbov"), FieldType::String},          {QStringLiteral("st_chip"), FieldType::String},
        {QStringLiteral("peso"), FieldType::Float},                {QStringLiteral("in_dif"), FieldType::String},
        {QStringLiteral("cod_barra_ind"), FieldType::String}};
    // The sequence feeds nr_sequencial, nr_sequencial_final (sequence + 39) and cod_barra_ind,
    // zero-padded to 13 digits: 7 gives "R0000000000007".
    const QVariantList valores{3, 2, 0, QDate::currentDate(), 1, 2, QStringLiteral("MC"), QStringLiteral("12345678000190"), 345, 1,
                               QStringLiteral("123456789"), 0, 1, 2, QStringLiteral("345-2"), 1, sequencia, sequencia + 39,
                               QStringLiteral("105000123456789"), QStringLiteral("982000123456789"), 131.4, QStringLiteral("N"),
                               QStringLiteral("R%1").arg(sequencia, 13, 10, QLatin1Char('0'))};
    return teste::conjunto(colunas, {valores});
}

// todasOk stays true only if every timed call returned true; ms holds one time per call, failed
// calls included.
struct Tempos {
    QList<double> ms;
    bool todasOk = true;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int envios = bench::opcao(args, "--envios", 300);
    const int repeticoes = bench::opcao(args, "--repeticoes", 3);

    teste::BancoTeste banco;
    dbtool::OpcoesDemo o;
    o.estacao = QStringLiteral("BENCH");
    o.senhaEcotrace = QStringLiteral("bench-ecotrace");
    o.senhaIa = QStringLiteral("bench-ia");
    dbtool::gerarDemo(banco.fx(), o);
    auto conexao = banco.conectar();
    // The IA API row's id is read here so that aponta and consulta address that row.
    const int idApiIA = db::Query(*conexao, QStringLiteral("SELECT ID_API_CLASS_AUTO_CARCACA FROM KORVA_PEC.PARAMETROS "
                                                           "WHERE CODIGO_EMPRESA = 1")).scalar().toInt();

    sim::ServicoEmThread ecotrace(sim::TipoServico::EcoTrace);
    sim::ServicoEmThread ia(sim::TipoServico::ClassificacaoIA);

    auto envia = [&](int sequencia) {
        auto ds = classificacao(sequencia);
        // A client is built for each call, so its construction is part of every timed send.
        return teste::clienteDaEstacao(*conexao)->EnviaClassificaoAbateEcotraceMETODO(ds.get());
    };
    auto consulta = [&](int sequencia) {
        QString retorno;
        return teste::clienteDaEstacao(*conexao, idApiIA)
            ->ConsultaSequencialMETODO_IA(QDate::currentDate(), QString::number(sequencia), 1, retorno);
    };
    // The API rows, pointed at a simulator or at a port nobody listens on.
    auto aponta = [&](const QString &urlEcoTrace, const QString &urlIA) {
        // The CASE keeps every other row's URL; if idApiIA were 1, the first WHEN wins and that
        // row gets the EcoTrace URL.
        db::Query(*conexao, QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = CASE ID_INTEGRACAO_API WHEN 1 THEN :E "
                                           "WHEN :ID_IA THEN :I ELSE URL END"))
            .bind(QStringLiteral("E"), urlEcoTrace)
            .bind(QStringLiteral("I"), urlIA)
            .bind(QStringLiteral("ID_IA"), idApiIA)
            .exec();
    };
    // Each call asks for a free port, so the service looks down as a connection with nobody
    // listening.
    auto inalcancavel = [] { return QStringLiteral("http://127.0.0.1:%1").arg(teste::portaLivre()); };
    auto mede = [](int vezes, const std::function<bool(int)> &f) {
        Tempos t;
        QElapsedTimer relogio;
        for (int i = 0; i < vezes; ++i) {
            relogio.start();
            // f runs before the && so every call is made and timed even after an earlier failure.
            t.todasOk = f(i + 1) && t.todasOk;
            t.ms.append(relogio.nsecsElapsed() / 1e6);
        }
        return t;
    };
    auto imprime = [](const char *o_que, const Tempos &t, bool esperado) {
        std::printf("%-44s n=%-4d mediana %8.2f ms  p99 %8.2f ms  máx %8.2f ms  %s\n", o_que, int(t.ms.size()), percentil(t.ms, 50),
                    percentil(t.ms, 99), percentil(t.ms, 100), t.todasOk == esperado ? "" : "(RESULTADO INESPERADO)");
    };

    aponta(ecotrace.url(), ia.url());
    // The warm-up results are thrown away.
    mede(20, envia); // warm-up: caches, first connections
    const quint64 antes = conexao->statementCount();
    const Tempos normal = mede(envios, envia);
    // The statements counted over the measured sends, divided by the send count, give the commands
    // per send.
    const double comandos = double(conexao->statementCount() - antes) / envios;
    imprime("envio da classificação (simulador)", normal, true);
    std::printf("%-44s %.1f comandos no banco por envio\n", "", comandos);
    imprime("consulta da qualidade IA (simulador)", mede(envios, consulta), true);

    // Both services point at unreachable ports, so each call fails after the client's attempts.
    aponta(inalcancavel(), inalcancavel());
    imprime("envio, serviço fora do ar (3 tentativas)", mede(repeticoes, envia), false);
    imprime("consulta IA, serviço fora do ar", mede(repeticoes, consulta), false);

    // Back to the simulators before the delay is set; 1500 ms is past the client's 1000 ms wait,
    // so failures are expected.
    aponta(ecotrace.url(), ia.url());
    sim::ModoSimulador lento;
    lento.atrasoMs = 1500;
    ecotrace.servico().defineModo(lento);
    ia.servico().defineModo(lento);
    imprime("envio, serviço lento 1500 ms (3 tentativas)", mede(repeticoes, envia), false);
    imprime("consulta IA, serviço lento 1500 ms", mede(repeticoes, consulta), false);
    return 0;
}
