// The operations of the traceability client against the simulators, and the
// integration log rows they leave.
#include "platform/qtcompat.h"
#include "apoiointegracao.h"

#include "integration/bancos.h"
#include "integration/http.h"
#include "support/payloadservico.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace korva;
using namespace korva::teste;
using db::FieldType;

namespace {

// The message logged, and put in the return envelope, when the server cannot be reached during
// authentication.
const QString kSocket = QStringLiteral("Autenticação falhou: Socket Error - Servidor não Localizado");

// Row i carries sequence 12 + i and band i + 1, so classificacoes(2) yields sequence 12 band 1 and
// sequence 13 band 2. The other columns are the same in every row.
std::unique_ptr<db::RowSet> classificacoes(int linhas = 1)
{
    QList<QVariantList> rows;
    for (int i = 0; i < linhas; ++i)
        rows.append({3, 2, 0, QDate(2024, 7, 27), 1, 245.5, QStringLiteral("MC"), QStringLiteral("12345678000190"),
                     QStringLiteral("345-2"), 12 + i, i + 1, QStringLiteral("N")});
    return conjunto({{QStringLiteral("id_acabamento"), FieldType::Integer},
                     {QStringLiteral("id_conformacao"), FieldType::Integer},
                     {QStringLiteral("id_contusao"), FieldType::Integer},
                     {QStringLiteral("data_abate"), FieldType::DateTime},
                     {QStringLiteral("id_destino_abate"), FieldType::Integer},
                     {QStringLiteral("peso"), FieldType::Float},
                     {QStringLiteral("st_genero_animal"), FieldType::String},
                     {QStringLiteral("st_forn_cpf_cnpj"), FieldType::String},
                     {QStringLiteral("nr_lote_abate"), FieldType::String},
                     {QStringLiteral("nr_sequencial"), FieldType::Integer},
                     {QStringLiteral("nr_banda"), FieldType::Integer},
                     {QStringLiteral("in_dif"), FieldType::String}},
                    rows);
}

// Two rows of the same lot and sequence 12, bands 1 and 2, weighing 130.25 and 128.0. Tests that
// read the current row see the first; those that read the last row see band 2.
std::unique_ptr<db::RowSet> pesos()
{
    return conjunto({{QStringLiteral("DATA_ABATE"), FieldType::DateTime},
                     {QStringLiteral("SEQUENCIA"), FieldType::Integer},
                     {QStringLiteral("CARCACA"), FieldType::Integer},
                     {QStringLiteral("PESO"), FieldType::Float},
                     {QStringLiteral("ID_LOTE_ECOTRACE"), FieldType::String}},
                    {{QDate(2024, 7, 27), 12, 1, 130.25, QStringLiteral("345-2")},
                     {QDate(2024, 7, 27), 12, 2, 128.0, QStringLiteral("345-2")}});
}

} // namespace

class TestEcoTrace : public QObject {
    Q_OBJECT

private slots:
    // Every test runs under the Brazilian Portuguese locale, yet payload numbers must still use a
    // dot, as "245.50" shows below.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void enviaClassificacao()
    {
        IntegracaoTeste t;
        auto ds = classificacoes();
        // The expected payload comes from the same builder and map the client uses, taken before
        // the send moves the cursor.
        const QString payload = MontaObjetoJSON(ds.get(), MapaClassificacaoAbate());
        auto eco = t.cliente();
        QVERIFY(eco->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        // The send walks the set to its end, one request per row.
        QVERIFY(ds->eof());

        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/EnviaClassificacaoAbate"));
        QCOMPARE(pedidos.size(), 1);
        const sim::Requisicao &r = pedidos[0];
        QCOMPARE(r.metodo, QStringLiteral("POST"));
        QCOMPARE(r.token, QStringLiteral("valido"));
        QCOMPARE(r.cabecalho(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
        QCOMPARE(r.cabecalho(QStringLiteral("Content-type")), QStringLiteral("application/json"));
        // The body on the wire must match the builder's output byte for byte.
        QCOMPARE(QString::fromUtf8(r.corpo), payload);
        // Besides the exact text, the member names received must be exactly the ones the payload
        // declaration lists.
        QCOMPARE(membrosRecebidos(r.corpo, kPayloadClassificacao), nomesDoPayload(kPayloadClassificacao));
        QVERIFY(payload.contains(QLatin1String("\"in_peso\":\"245.50\"")));

        const auto log = t.log();
        QCOMPARE(log.size(), 1);
        const LinhaLog &l = log[0];
        // Resource 12 is the classification resource; the key is the row's sequence, 12.
        QCOMPARE(l.recurso, 12);
        QCOMPARE(l.chave, 12);
        QCOMPARE(l.situacao, QStringLiteral("Executada"));
        QCOMPARE(l.mensagem, QStringLiteral("EnviaClassificacaoAbate recebido"));
        QCOMPARE(l.envio, payload);
        // The log's return column holds the same text the client exposes as MSGRetorno.
        QCOMPARE(l.retorno.toString(), eco->MSGRetorno);
        // The identifier is built from the row: lot 345-2, sequence 12, band 1.
        QCOMPARE(l.identificador, QStringLiteral("Lote 345-2 - Sequêncial 12 - Banda 1"));
        // Two spaces separate date and time, the same format dataHoraDoLog checks directly.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}  \\d\\d:\\d\\d:\\d\\d$")).match(l.datahora).hasMatch(),
                 qPrintable(l.datahora));
    }

    void dataHoraDoLog()
    {
        // 5 March 2026 07:04:09 gives day and month first, each padded to two digits, and two
        // spaces before the time.
        QCOMPARE(TFMXEcoTrace::FormataDataHoraLog(QDateTime(QDate(2026, 3, 5), QTime(7, 4, 9))),
                 QStringLiteral("05/03/2026  07:04:09"));
    }

    void doisRegistrosDuasEnviadas()
    {
        IntegracaoTeste t;
        auto ds = classificacoes(2);
        // Two rows give two POSTs, one per row, each carrying that row's band.
        QVERIFY(t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/EnviaClassificacaoAbate"));
        QCOMPARE(pedidos.size(), 2);
        QVERIFY(pedidos[0].corpo.contains("\"in_nr_banda\":1"));
        QVERIFY(pedidos[1].corpo.contains("\"in_nr_banda\":2"));
        // Each send asked for its own token.
        QCOMPARE(t.ecotrace.servico().tokensEmitidos().size(), 2);
        QCOMPARE(t.log().size(), 2);
    }

    void semConjuntoNadaAcontece()
    {
        IntegracaoTeste t;
        // A null set returns false before any authentication, request or log row.
        QVERIFY(!t.cliente()->EnviaClassificaoAbateEcotraceMETODO(nullptr));
        QVERIFY(t.ecotrace.servico().requisicoes().isEmpty());
        QVERIFY(t.log().isEmpty());
    }

    void servidorInalcancavelTresTentativas()
    {
        IntegracaoTeste t;
        // Points the EcoTrace API at an address where nothing listens, so authentication fails at
        // the socket level.
        t.ecotraceInalcancavel();
        auto ds = classificacoes();
        const QString payload = MontaObjetoJSON(ds.get(), MapaClassificacaoAbate());
        QVERIFY(!t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        const auto log = t.log();
        // The client tries three times and logs each attempt with the payload it meant to send.
        QCOMPARE(log.size(), 3);
        for (const LinhaLog &l : log) {
            QCOMPARE(l.mensagem, kSocket);
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            QCOMPARE(l.envio, payload);
            // The return column is a JSON envelope whose "msg" repeats the logged message.
            QCOMPARE(QJsonDocument::fromJson(l.retorno.toString().toUtf8()).object().value(QLatin1String("msg")).toString(), kSocket);
        }
    }

    void falhasDoServico_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("fora do ar") << 0 << kSocket;
        // The delay set below (1500 ms) exceeds the 1000 ms read bound named here; %1 is filled
        // with the simulator's port.
        QTest::newRow("lento") << 1 << "Autenticação falhou: Tempo de espera da resposta de 127.0.0.1:%1 esgotado (1000 ms)";
        QTest::newRow("token recusado") << 2 << "Usuário ou senha inválidos";
        QTest::newRow("token sem o campo") << 3 << "A resposta da autenticação não tem o campo \"token\"";
    }
    // Each failure mode breaks authentication, so all three attempts log the same message and the
    // operation's own path is never called.
    void falhasDoServico()
    {
        QFETCH(int, modo);
        QFETCH(QString, mensagem);
        IntegracaoTeste t;
        sim::ModoSimulador m;
        m.fora = modo == 0;
        m.atrasoMs = modo == 1 ? 1500 : 0;
        m.tokenRecusado = modo == 2;
        m.tokenSemCampo = modo == 3;
        t.modoEcoTrace(m);
        auto ds = pesos();
        QVERIFY(!t.cliente()->AtualizaPesoResgateEcotraceMETODO(ds.get()));
        // The expected message gets the port only when it contains %1, that is, only for the slow
        // case.
        QCOMPARE(t.mensagensDoLog(), vezes(3, mensagem.contains(u"%1") ? mensagem.arg(t.ecotrace.porta()) : mensagem));
        QVERIFY(IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/AtualizaPesoResgate")).isEmpty());
    }

    // The read bound holds to the tens of milliseconds: an answer twice as
    // late as the bound never gets through.
    void limiteDeLeitura()
    {
        // A 600 ms delay against a 300 ms read bound: the answer is twice as late as allowed.
        IntegracaoTeste t;
        sim::ModoSimulador m;
        m.atrasoMs = 600;
        t.modoEcoTrace(m);
        integracao::SessaoHttp sessao;
        sessao.limites.lerMs = 300;
        try {
            // Even the authentication path times out; the error carries host, port and the bound
            // in milliseconds.
            sessao.executa("POST", t.ecotrace.url() + QStringLiteral("/Ecotrace/Autenticacao"), {}, "{}");
            QFAIL("a resposta atrasada passou do limite de leitura");
        } catch (const integracao::ErroTransporte &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Tempo de espera da resposta de 127.0.0.1:%1 esgotado (300 ms)").arg(t.ecotrace.porta()));
        }
    }

    void corposDeErro_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<QString>("mensagem");
        // The "error" member wins over "message" and "code" when all three are present.
        QTest::newRow("error") << 500 << "{\"error\":\"Lote inexistente\",\"message\":\"m\",\"code\":1}" << "Lote inexistente";
        QTest::newRow("message") << 400 << "{\"message\":\"Peso inválido\",\"code\":7}" << "Peso inválido";
        // Without "error" or "message", "code" is used whether it is text or a number (42 becomes
        // "42").
        QTest::newRow("code texto") << 422 << "{\"code\":\"E42\"}" << "E42";
        QTest::newRow("code número") << 409 << "{\"code\":42}" << "42";
        // JSON without any of the three members, or a body that is not JSON, is logged whole.
        QTest::newRow("JSON sem os três") << 500 << "{\"detalhe\":\"x\"}" << "{\"detalhe\":\"x\"}";
        QTest::newRow("não JSON") << 502 << "<html>Bad Gateway</html>" << "<html>Bad Gateway</html>";
        // Escaped quotes in the message come out unescaped in the log, yet the return envelope
        // must still parse.
        QTest::newRow("aspas na mensagem") << 500 << "{\"error\":\"campo \\\"peso\\\" inválido\"}" << "campo \"peso\" inválido";
        // An empty error body gives an empty message, still logged three times.
        QTest::newRow("vazio") << 404 << "" << "";
    }
    void corposDeErro()
    {
        QFETCH(int, status);
        QFETCH(QString, corpo);
        QFETCH(QString, mensagem);
        IntegracaoTeste t;
        // The simulator answers the send with this status and body while authentication still
        // succeeds.
        t.modoEcoTrace(modoComFalha(status, corpo.toUtf8()));
        auto ds = classificacoes();
        QVERIFY(!t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        const auto log = t.log();
        QCOMPARE(log.size(), 3);
        for (const LinhaLog &l : log) {
            QCOMPARE(l.mensagem, mensagem);
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            // The envelope stays valid JSON whatever the message holds.
            QVERIFY(!l.retorno.isNull());
            QCOMPARE(QJsonDocument::fromJson(l.retorno.toString().toUtf8()).object().value(QLatin1String("msg")).toString(), mensagem);
        }
        // Every attempt authenticated again.
        QCOMPARE(IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/Autenticacao")).size(), 3);
        QCOMPARE(IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/EnviaClassificacaoAbate")).size(), 3);
    }

    void respostasQueNaoSaoOEnvelope_data()
    {
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("retornoNulo");
        QTest::addColumn<bool>("entregue"); // what the operation tells its caller
        // With status 200 a body that is not JSON is logged as a failure carrying the raw text.
        QTest::newRow("não JSON") << "Recebido" << 1 << "Falha na Execução" << "Recebido" << true << false;
        // An empty body leaves no log row at all, and the operation still reports not delivered.
        QTest::newRow("vazia") << "" << 0 << "" << "" << true << false;
        // JSON without "msg" counts as delivered; the whole body becomes the message.
        QTest::newRow("JSON sem msg") << "{\"ok\":1,\"success\":true}" << 1 << "Executada" << "{\"ok\":1,\"success\":true}" << false << true;
        // "success" must be the JSON boolean true; the text "false", false itself, or an empty
        // string are all refusals.
        QTest::newRow("success em texto") << "{\"msg\":\"x\",\"success\":\"false\"}" << 1 << "Falha na Execução" << "x" << false << false;
        QTest::newRow("success falso") << "{\"msg\":\"lote fechado\",\"success\":false}" << 1 << "Falha na Execução" << "lote fechado" << false
                                       << false;
        QTest::newRow("success vazio") << "{\"msg\":\"x\",\"success\":\"\"}" << 1 << "Falha na Execução" << "x" << false << false;
    }
    void respostasQueNaoSaoOEnvelope()
    {
        QFETCH(QString, corpo);
        QFETCH(int, linhas);
        QFETCH(QString, situacao);
        QFETCH(QString, mensagem);
        QFETCH(bool, retornoNulo);
        QFETCH(bool, entregue);
        IntegracaoTeste t;
        t.modoEcoTrace(modoComFalha(200, corpo.toUtf8()));
        auto ds = classificacoes();
        // The request completed: no second attempt; an answer that is no
        // acknowledgement is a refusal, never "sent".
        auto cliente = t.cliente();
        // The return value and UltimoResultado must agree: true means Enviado, false means
        // Recusado.
        QCOMPARE(cliente->EnviaClassificaoAbateEcotraceMETODO(ds.get()), entregue);
        QCOMPARE(cliente->UltimoResultado(), entregue ? ResultadoEnvio::Enviado : ResultadoEnvio::Recusado);
        // A completed request, even one refused, is never retried.
        QCOMPARE(IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/EnviaClassificacaoAbate")).size(), 1);
        const auto log = t.log();
        QCOMPARE(log.size(), linhas);
        if (linhas) {
            QCOMPARE(log[0].situacao, situacao);
            QCOMPARE(log[0].mensagem, mensagem);
            QCOMPARE(log[0].retorno.isNull(), retornoNulo);
        }
    }

    void logDiretamente_data()
    {
        QTest::addColumn<bool>("porNome");
        QTest::addColumn<QString>("recebido");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("mensagem");
        // The client writes the log row itself from a given answer, either through a connection or
        // through a database name registered beforehand.
        QTest::newRow("sucesso") << false << "{\"msg\":\"ok\",\"success\":true}" << 1 << "Executada" << "ok";
        // Whitespace only counts as empty: no row.
        QTest::newRow("só espaços") << false << "  \n" << 0 << "" << "";
        // IA answers use "code": false marks success and true marks failure, and either way the
        // whole body is the message.
        QTest::newRow("IA, code false") << false << "{\"code\":false,\"data\":{}}" << 1 << "Executada" << "{\"code\":false,\"data\":{}}";
        QTest::newRow("IA, code true") << false << "{\"code\":true,\"message\":\"x\"}" << 1 << "Falha na Execução"
                                       << "{\"code\":true,\"message\":\"x\"}";
        QTest::newRow("por nome, error") << true << "{\"error\":\"e\",\"success\":false}" << 1 << "Falha na Execução" << "e";
        // By name, an answer with neither "msg" nor "error", or without "success", writes no row.
        QTest::newRow("por nome, sem msg nem error") << true << "{\"x\":1,\"success\":true}" << 0 << "" << "";
        QTest::newRow("por nome, sem success") << true << "{\"msg\":\"ok\"}" << 0 << "" << "";
        // By name, text that is not JSON is logged as a failure carrying the text.
        QTest::newRow("por nome, não JSON") << true << "texto" << 1 << "Falha na Execução" << "texto";
    }
    void logDiretamente()
    {
        QFETCH(bool, porNome);
        QFETCH(QString, recebido);
        QFETCH(int, linhas);
        QFETCH(QString, situacao);
        QFETCH(QString, mensagem);
        IntegracaoTeste t;
        // The name must be registered before the client uses it and is unregistered with nullptr
        // afterwards, so later tests do not find it.
        integracao::RegistraBanco(QStringLiteral("LOGTESTE"), t.conexao.get());
        TFMXEcoTrace eco;
        if (porNome)
            eco.setDataBaseNameLog(QStringLiteral("LOGTESTE"));
        else
            eco.setSQLConexao(t.conexao.get());
        eco.Identificador = QStringLiteral("Item 1");
        // Choosing the AtualizaPeso resource makes the row carry resource 17.
        eco.RecursoAPI()->AtualizaPeso();
        eco.GravaLogIntegracao(QStringLiteral("enviado"), recebido);
        integracao::RegistraBanco(QStringLiteral("LOGTESTE"), nullptr);
        const auto log = t.log();
        QCOMPARE(log.size(), linhas);
        if (linhas) {
            QCOMPARE(log[0].situacao, situacao);
            QCOMPARE(log[0].mensagem, mensagem);
            QCOMPARE(log[0].envio, QStringLiteral("enviado"));
            QCOMPARE(log[0].identificador, QStringLiteral("Item 1"));
            QCOMPARE(log[0].recurso, 17);
        }
    }

    void logNuncaLevanta()
    {
        IntegracaoTeste t;
        auto eco = t.cliente();
        // With the connection closed, and then with no connection at all, writing the log must not
        // throw; the test passes if neither call raises.
        t.conexao->close();
        eco->GravaLogIntegracao(QStringLiteral("a"), QStringLiteral("{\"msg\":\"ok\",\"success\":true}"));
        TFMXEcoTrace semConexao;
        semConexao.GravaLogIntegracao(QStringLiteral("a"), QStringLiteral("b"));
    }

    void recursoNaoCadastradoLevantaSemLog()
    {
        IntegracaoTeste t;
        // Removing the classification resource row makes the lookup fail before any token or
        // request.
        db::Query(*t.conexao, QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'EnviaClassificacaoAbate'")).exec();
        auto ds = classificacoes();
        try {
            t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get());
            QFAIL("não levantou");
        } catch (const Erro &e) {
            // The error names the resource, then a fixed "not found/not registered" text.
            QCOMPARE(e.mensagem(), QStringLiteral("EnviaClassificacaoAbate , Recurso não encontrado/não cadastrado"));
        }
        QVERIFY(t.log().isEmpty());
        QVERIFY(t.ecotrace.servico().requisicoes().isEmpty());
    }

    void enviosPadrao_data()
    {
        QTest::addColumn<int>("operacao");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("corpo");
        // Resgate and AtualizaPeso send the current row (band 1); only the resgate body also
        // carries the lot.
        QTest::newRow("resgate de peso, linha atual")
            << 0 << "/Ecotrace/AtualizaPesoResgate"
            << "{\"in_dt_abate\":\"2024-07-27\",\"in_nr_sequencial\":12,\"in_nr_banda\":1,\"in_peso\":\"130.25\","
               "\"in_nr_lote_abate\":\"345-2\"}";
        QTest::newRow("atualiza peso, linha atual")
            << 1 << "/Ecotrace/AtualizaPeso"
            << "{\"in_dt_abate\":\"2024-07-27\",\"in_nr_sequencial\":12,\"in_nr_banda\":1,\"in_peso\":\"130.25\"}";
        // CancelaPeso sends the last row instead, so its body has band 2.
        QTest::newRow("cancela peso, última linha")
            << 2 << "/Ecotrace/CancelaPeso"
            << "{\"in_dt_abate\":\"2024-07-27\",\"in_nr_sequencial\":12,\"in_nr_banda\":2,\"in_nr_lote_abate\":\"345-2\"}";
    }
    void enviosPadrao()
    {
        QFETCH(int, operacao);
        QFETCH(QString, caminho);
        QFETCH(QString, corpo);
        IntegracaoTeste t;
        // The set is left on its first row, which the two weight updates read.
        auto ds = pesos(); // on its first row
        auto eco = t.cliente();
        const bool ok = operacao == 0 ? eco->AtualizaPesoResgateEcotraceMETODO(ds.get())
            : operacao == 1           ? eco->AtualizaPesoEcotraceMETODO(ds.get())
                                      : eco->CancelaPesoEcotraceMETODO(ds.get());
        QVERIFY(ok);
        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, caminho);
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].metodo, QStringLiteral("POST"));
        QCOMPARE(QString::fromUtf8(pedidos[0].corpo), corpo);
        // Each operation has its own payload declaration, and the names received are checked
        // against it.
        const Payload &esperado = operacao == 0 ? kPayloadPesoResgate : operacao == 1 ? kPayloadAtualizaPeso : kPayloadCancelaPeso;
        QCOMPARE(membrosRecebidos(pedidos[0].corpo, esperado), nomesDoPayload(esperado));
        QCOMPARE(t.log().size(), 1);
        QCOMPARE(t.log()[0].situacao, QStringLiteral("Executada"));
    }

    void falhaDeMontagem_data()
    {
        QTest::addColumn<int>("operacao");
        QTest::addColumn<QString>("metodo");
        QTest::newRow("resgate") << 0 << "AtualizaPesoResgateMETODO";
        QTest::newRow("atualiza") << 1 << "AtualizaPesoMETODO";
        QTest::newRow("cancela") << 2 << "CancelaPesoMETODO";
        QTest::newRow("escala") << 3 << "EscalaAbateEcotraceMETODO";
    }
    void falhaDeMontagem()
    {
        QFETCH(int, operacao);
        QFETCH(QString, metodo);
        IntegracaoTeste t;
        // A set with only a PESO column and no rows makes building the JSON fail.
        auto vazio = conjunto({{QStringLiteral("PESO"), FieldType::Float}}, {});
        auto eco = t.cliente();
        const bool ok = operacao == 0 ? eco->AtualizaPesoResgateEcotraceMETODO(vazio.get())
            : operacao == 1           ? eco->AtualizaPesoEcotraceMETODO(vazio.get())
            : operacao == 2           ? eco->CancelaPesoEcotraceMETODO(vazio.get())
                                      : eco->EscalaAbateEcotraceMETODO(vazio.get(), nullptr);
        // The failure is logged once, with the method's name in both the sent and return columns,
        // and nothing reaches the server.
        QVERIFY(!ok);
        const auto log = t.log();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].envio, QStringLiteral("Problema com a geração do JSON em ") + metodo);
        QCOMPARE(log[0].retorno.toString(),
                 QStringLiteral("{\"msg\":\"Não foi possível gerar o JSON em %1.\",\"success\":false}").arg(metodo));
        QVERIFY(t.ecotrace.servico().requisicoes().isEmpty());
    }

    void codigoDeBarras()
    {
        IntegracaoTeste t;
        auto ds = conjunto({{QStringLiteral("dt_abate"), FieldType::DateTime},
                            {QStringLiteral("nr_sequencial"), FieldType::Integer},
                            {QStringLiteral("nr_lote_abate"), FieldType::String},
                            {QStringLiteral("nr_lado"), FieldType::Integer},
                            {QStringLiteral("ID_CARCACA_PESAGEM"), FieldType::Integer}},
                           {{QDate(2024, 7, 27), 12, QStringLiteral("345-2"), 1, 9001},
                            {QDate(2024, 7, 27), 12, QStringLiteral("345-2"), 2, 9001}});
        // The cursor is moved to the end on purpose; the client goes back to the first row and
        // sends one GET per row.
        ds->last(); // the request starts from the first row anyway
        // This client has only a registered database name, not a connection, which is the case
        // where it stores the returned records.
        integracao::RegistraBanco(QStringLiteral("BARRAS"), t.conexao.get());
        TFMXEcoTrace eco;
        eco.CodigoEmpresaAutenticacao = 1;
        eco.setDataBaseNameLog(QStringLiteral("BARRAS"));
        QVERIFY(eco.SolicitaCodigoBarrasEcotraceMETODO(ds.get()));
        integracao::RegistraBanco(QStringLiteral("BARRAS"), nullptr);

        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/SolicitaCodigoBarras"));
        QCOMPARE(pedidos.size(), 2);
        // The query string keeps the column order of the request: date, sequence, lot, side.
        QCOMPARE(pedidos[0].linha(), QStringLiteral("GET /Ecotrace/SolicitaCodigoBarras?in_dt_abate=2024-07-27&in_nr_sequencial=12"
                                                    "&in_nr_lote_abate=345-2&in_nr_lado=1"));
        QCOMPARE(pedidos[0].token, QStringLiteral("valido"));
        const auto log = t.log();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].mensagem, QStringLiteral("Código Solicitado com Sucesso"));
        QCOMPARE(log[0].identificador, QStringLiteral("Sequência: 12 Banda: 1 Lote: 345-2"));
        QCOMPARE(log[1].identificador, QStringLiteral("Sequência: 12 Banda: 2 Lote: 345-2"));
        // The sent column holds only the query string, without the path.
        QCOMPARE(log[0].envio, QStringLiteral("in_dt_abate=2024-07-27&in_nr_sequencial=12&in_nr_lote_abate=345-2&in_nr_lado=1"));
        // Resource 13 is the barcode request.
        QCOMPARE(log[0].recurso, 13);

        // By database name the record is kept.
        db::Query q(*t.conexao, QStringLiteral("SELECT ID_CARCACA_PESAGEM, CODIGO_BARRA, DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, "
                                               "PESO_CARCACA, NUMERO_LADO FROM KORVA_PEC.CARCACA_PESAGEM_ECOTRACE ORDER BY NUMERO_LADO"));
        q.open();
        QCOMPARE(q.recordCount(), 2);
        q.first();
        QCOMPARE(q.value(0).toInt(), 9001);
        // Side 1's record; the ORDER BY on NUMERO_LADO puts it first.
        QCOMPARE(q.value(1).toString(), QStringLiteral("7892024072712") + QStringLiteral("1"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("27/07/2024"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("12"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("345-2"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("268.30"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("1"));
    }

    void codigoDeBarrasComValoresCodificados()
    {
        IntegracaoTeste t;
        auto ds = conjunto({{QStringLiteral("dt_abate"), FieldType::DateTime},
                            {QStringLiteral("nr_sequencial"), FieldType::Integer},
                            {QStringLiteral("nr_lote_abate"), FieldType::String},
                            {QStringLiteral("nr_lado"), FieldType::Integer}},
                           {{QVariant(), 7, QStringLiteral("A&B=1 2"), 1}});
        auto eco = t.cliente();
        eco->SolicitaCodigoBarrasEcotraceMETODO(ds.get());
        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/SolicitaCodigoBarras"));
        QCOMPARE(pedidos.size(), 1);
        // A null date is sent as the word null, and the lot's &, = and space are percent-encoded.
        QCOMPARE(pedidos[0].consulta, QStringLiteral("in_dt_abate=null&in_nr_sequencial=7&in_nr_lote_abate=A%26B%3D1%202&in_nr_lado=1"));
        // With a connection the record is only logged.
        QCOMPARE(db::Query(*t.conexao, QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM_ECOTRACE")).scalar().toInt(), 0);
    }

    void codigoDeBarrasSemRecursoSaoTresFalhas()
    {
        IntegracaoTeste t;
        db::Query(*t.conexao, QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'SolicitaCodigoBarras'")).exec();
        auto ds = conjunto({{QStringLiteral("nr_sequencial"), FieldType::Integer}}, {{5}});
        // Unlike the classification send, a missing barcode resource does not raise; it is logged
        // as three failures and gives false.
        QVERIFY(!t.cliente()->SolicitaCodigoBarrasEcotraceMETODO(ds.get()));
        QCOMPARE(t.mensagensDoLog(), vezes(3, QStringLiteral("SolicitaCodigoBarras , Recurso não encontrado/não cadastrado")));
        // The identifier falls back to band 0 and an empty lot when those columns are missing.
        QCOMPARE(t.log()[0].identificador, QStringLiteral("Sequência: 5 Banda: 0 Lote: "));
    }

    void consultaSequencialIA()
    {
        IntegracaoTeste t;
        sim::ModoSimulador m;
        // The simulator answers with this grading id, which must come back in the caller's string.
        m.gradingId = 3;
        t.modoIA(m);
        auto eco = t.cliente(kIdApiIA);
        QString retorno;
        // The sequence is sent as given, leading zeros and all.
        QVERIFY(eco->ConsultaSequencialMETODO_IA(QDate(2024, 7, 27), QStringLiteral("0012"), 2, retorno));
        const auto pedidos = IntegracaoTeste::pedidos(t.ia, QStringLiteral("/api/"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].linha(), QStringLiteral("GET /api/grading/sequence?sequenceNr=0012&sideNr=2&slaughterDt=2024-07-27"));
        // The simulator records the Authorization header masked; the token itself is checked on
        // its own.
        QCOMPARE(pedidos[0].cabecalho(QStringLiteral("Authorization")), QStringLiteral("Bearer ***"));
        QCOMPARE(pedidos[0].token, QStringLiteral("valido"));
        const QJsonObject r = QJsonDocument::fromJson(retorno.toUtf8()).object();
        // The default of true makes the check fail if "code" is missing.
        QCOMPARE(r.value(QLatin1String("code")).toBool(true), false);
        QCOMPARE(r.value(QLatin1String("data")).toObject().value(QLatin1String("gradingId")).toInt(), 3);
        // The IA query goes only to the IA simulator, never to EcoTrace.
        QVERIFY(t.ecotrace.servico().requisicoes().isEmpty());
        const auto log = t.log();
        QCOMPARE(log.size(), 1);
        // Resource 21 is the IA sequence query; the sent column holds the query string.
        QCOMPARE(log[0].recurso, 21);
        QCOMPARE(log[0].envio, QStringLiteral("sequenceNr=0012&sideNr=2&slaughterDt=2024-07-27"));
        QCOMPARE(log[0].situacao, QStringLiteral("Executada"));
    }

    void falhasDaConsultaIA_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("mensagem");
        // A 404 with an empty body gives "Erro desconhecido" as the message.
        QTest::newRow("404 vazio") << 0 << "O Serviço (/api/grading/sequence) falhou. Código: 404 Mensagem: Erro desconhecido";
        QTest::newRow("500 com message") << 1 << "O Serviço (/api/grading/sequence) falhou. Código: 500 Mensagem: Modelo indisponível";
        // A refused token reports its 401 in the authentication message rather than the service
        // one.
        QTest::newRow("token recusado") << 2 << "Autenticação falhou. Código: 401 Mensagem: Usuário ou senha inválidos";
    }
    void falhasDaConsultaIA()
    {
        QFETCH(int, modo);
        QFETCH(QString, mensagem);
        IntegracaoTeste t;
        sim::ModoSimulador m;
        m.status = modo == 0 ? 404 : modo == 1 ? 500 : 0;
        m.corpo = modo == 1 ? QByteArray("{\"code\":true,\"message\":\"Modelo indisponível\"}") : QByteArray();
        m.tokenRecusado = modo == 2;
        t.modoIA(m);
        // The out string starts filled, to show that a failed query clears it.
        QString retorno = QStringLiteral("antigo");
        QVERIFY(!t.cliente(kIdApiIA)->ConsultaSequencialMETODO_IA(QDate(2024, 7, 27), QStringLiteral("12"), 1, retorno));
        QVERIFY(retorno.isEmpty());
        QCOMPARE(t.mensagensDoLog(), vezes(3, mensagem));
    }

    void consultaIAForaDoAr()
    {
        IntegracaoTeste t;
        sim::ModoSimulador m;
        m.fora = true;
        t.modoIA(m);
        QString retorno;
        QVERIFY(!t.cliente(kIdApiIA)->ConsultaSequencialMETODO_IA(QDate(2024, 7, 27), QStringLiteral("12"), 1, retorno));
        const QStringList mensagens = t.mensagensDoLog();
        QCOMPARE(mensagens.size(), 3);
        // For IA an unreachable server's message starts with "Socket Error", without the
        // authentication prefix the EcoTrace case carries.
        QVERIFY2(mensagens[0].startsWith(QLatin1String("Socket Error")), qPrintable(mensagens[0]));
    }

    void escalaDeAbate()
    {
        IntegracaoTeste t;
        // Two escala rows, the first with accented text and a slash in the e-mail, the second with
        // no e-mail.
        auto escala = conjunto({{QStringLiteral("NUMERO_ORDEM_PRODUCAO"), FieldType::String},
                                {QStringLiteral("DATA_ABATE"), FieldType::DateTime},
                                {QStringLiteral("NOME_PRODUTOR"), FieldType::String},
                                {QStringLiteral("E_MAIL"), FieldType::String}},
                               {{QStringLiteral("OP-1"), QDate(2024, 7, 27), QStringLiteral("João Conceição"), QStringLiteral("a/b@x.br")},
                                {QStringLiteral("OP-2"), QDate(2024, 7, 27), QStringLiteral("Fazenda São José"), QString()}});
        // One note set, attached to every escala object.
        auto notas = conjunto({{QStringLiteral("CHAVE_ACESSO"), FieldType::String}, {QStringLiteral("SERIE"), FieldType::String}},
                              {{QStringLiteral("3524 0001"), QStringLiteral("1")}});
        QVERIFY(t.cliente()->EscalaAbateEcotraceMETODO(escala.get(), notas.get()));
        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/EscalaAbate"));
        QCOMPARE(pedidos.size(), 1);
        const QString corpo = QString::fromUtf8(pedidos[0].corpo);
        QVERIFY2(corpo.contains(QStringLiteral("\"prod_nome_razaosocial\":\"João Conceição\"")), qPrintable(corpo));
        QVERIFY(corpo.contains(QStringLiteral("\"prod_email\":\"a/b@x.br\"")));
        QVERIFY(!corpo.contains(QLatin1String("\\u")));
        const QList<Parte> objetos = partesDoTexto(pedidos[0].corpo);
        QCOMPARE(objetos.size(), 2);
        for (const Parte &o : objetos) {
            QCOMPARE(membrosRecebidos(o.valor, kPayloadEscala), nomesDoPayload(kPayloadEscala));
            // The notes array is the last member of each object, and each note is checked against
            // its own payload declaration.
            for (const Parte &nota : partesDoTexto(partesDoTexto(o.valor).last().valor))
                QCOMPARE(membrosRecebidos(nota.valor, kPayloadNotaFiscal), nomesDoPayload(kPayloadNotaFiscal));
        }
        const QJsonArray lista = QJsonDocument::fromJson(pedidos[0].corpo).array();
        QCOMPARE(lista.size(), 2);
        // The "x" default makes the check fail if faz_nome is missing; it must be present as an
        // empty string.
        QCOMPARE(lista[1].toObject().value(QLatin1String("faz_nome")).toString(QStringLiteral("x")), QString());
        for (const QJsonValue &v : lista) {
            const QJsonArray nf = v.toObject().value(QLatin1String("notas_fiscais")).toArray();
            QCOMPARE(nf.size(), 1);
            QCOMPARE(nf[0].toObject().value(QLatin1String("chave")).toString(), QStringLiteral("3524 0001"));
        }
        // The log stores the exact body that was sent.
        QCOMPARE(t.log()[0].envio, corpo);
    }

    void escalaComFalhaDeComunicacao()
    {
        IntegracaoTeste t;
        t.modoEcoTrace(modoComFalha(503, "{\"error\":\"Manutenção\"}"));
        auto escala = conjunto({{QStringLiteral("SIGLA"), FieldType::String}}, {{QStringLiteral("MI")}});
        QVERIFY(!t.cliente()->EscalaAbateEcotraceMETODO(escala.get(), nullptr));
        // The server's "error" text follows a fixed message and a carriage return, repeated for
        // all three attempts.
        QCOMPARE(t.mensagensDoLog(),
                 vezes(3, QStringLiteral("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                                               "Por favor, contacte o Setor de TI!\rManutenção")));
    }

    void correlacionamento()
    {
        IntegracaoTeste t;
        auto ds = conjunto({{QStringLiteral("nr_lote_abate"), FieldType::String}, {QStringLiteral("nr_sequencial"), FieldType::Integer}},
                           {{QStringLiteral("345-2"), 12}});
        QVERIFY(t.cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(ds.get()));
        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/EnviaCorrelacionamentoAbate"));
        QCOMPARE(pedidos.size(), 1);
        // Columns the set lacks go out as defaults: null date, empty strings, zero numbers.
        QCOMPARE(QString::fromUtf8(pedidos[0].corpo),
                 QStringLiteral("{\"v_dt_abate\":null,\"v_forn_cpf_cnpj\":\"\",\"v_forn_ie\":\"\",\"v_forn_nfes\":\"\","
                                "\"v_nr_lote_abate\":\"345-2\",\"v_nr_sequencial\":12,\"v_nr_sequencial_final\":0,\"v_nr_escala_abate\":0}"));
        QCOMPARE(membrosRecebidos(pedidos[0].corpo, kPayloadCorrelacionamento), nomesDoPayload(kPayloadCorrelacionamento));

        // After the third failure the correlation raises.
        t.modoEcoTrace(modoComFalha(500, "{\"error\":\"Duplicado\"}"));
        auto eco = t.cliente();
        try {
            eco->EnviaCorrelacionamentoAbateEcotraceMETODO(ds.get());
            QFAIL("não levantou");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Duplicado"));
        }
        // One success plus three failed attempts make four log rows.
        QCOMPARE(t.log().size(), 4);

        // A missing resource is logged, with "success" as text, and gives false.
        db::Query(*t.conexao, QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 11")).exec();
        QVERIFY(!t.cliente()->EnviaCorrelacionamentoAbateEcotraceMETODO(ds.get()));
        const LinhaLog ultima = t.log().last();
        QCOMPARE(ultima.envio, QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"));
        QCOMPARE(ultima.retorno.toString(),
                 QStringLiteral("{\"msg\":\"EnviaCorrelacionamentoAbate , Recurso não encontrado/não cadastrado\",\"success\":\"false\"}"));
    }

    void cancelaPesoMorto()
    {
        IntegracaoTeste t;
        QVERIFY(t.cliente()->CancelaPesoMortoEcotraceMETODO());
        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/Ecotrace/CancelaPesoMorto"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].metodo, QStringLiteral("POST"));
        // The POST carries an empty body.
        QVERIFY(pedidos[0].corpo.isEmpty());
        QCOMPARE(t.log().size(), 1);

        // Without a token: three failed tries and the operation's own row.
        t.ecotraceInalcancavel();
        QVERIFY(!t.cliente()->CancelaPesoMortoEcotraceMETODO());
        const auto log = t.log();
        // One earlier success, three failed token tries and one row for the operation make five.
        QCOMPARE(log.size(), 5);
        QCOMPARE(log.last().envio, QStringLiteral("Problema com a geração do Token"));

        // A failed request is raised, not retried.
        t.defineUrl(kIdApiEcoTrace, t.ecotrace.url());
        t.modoEcoTrace(modoComFalha(500, "{\"error\":\"Peso já cancelado\"}"));
        QVERIFY_THROWS_EXCEPTION(Erro, t.cliente()->CancelaPesoMortoEcotraceMETODO());
        // The raised request adds no log rows: the count stays at five.
        QCOMPARE(t.log().size(), 5);
    }

    void segredosNaoVaoParaOLog()
    {
        IntegracaoTeste t;
        auto ds = classificacoes();
        QVERIFY(t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        t.modoEcoTrace(modoComFalha(401, "{\"error\":\"Token expirado\"}"));
        ds->first();
        QVERIFY(!t.cliente()->EnviaClassificaoAbateEcotraceMETODO(ds.get()));
        QString ia;
        QVERIFY(t.cliente(kIdApiIA)->ConsultaSequencialMETODO_IA(QDate(2024, 7, 27), QStringLiteral("1"), 1, ia));
        QStringList segredos = t.ecotrace.servico().tokensEmitidos() + t.ia.servico().tokensEmitidos();
        // One token for the first send, three for the three retries after the 401, and one for the
        // IA query.
        QCOMPARE(segredos.size(), 5);
        // The JSON-escaped password, with its surrounding quotes cut off, is checked as well as
        // the raw passwords and every token.
        segredos << kSenhaEcoTrace << kSenhaIA << integracao::textoJSON(kSenhaEcoTrace).mid(1).chopped(1);
        const auto log = t.log();
        // One success, three failures and one IA row make five.
        QCOMPARE(log.size(), 5);
        for (const LinhaLog &l : log)
            for (const QString &s : segredos)
                for (const QString &campo : {l.envio, l.retorno.toString(), l.mensagem, l.identificador})
                    QVERIFY2(!campo.contains(s), qPrintable(campo));
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestEcoTrace)
#include "test_ecotrace.moc"
