// Credentials of an integration API and the three token requests, against
// the simulators.
#include "apoiointegracao.h"

#include "integration/autenticacao.h"
#include "integration/bancos.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::teste;

namespace {

// Runs f and returns the message of the Erro it throws, so the tests can compare failure texts
// with QCOMPARE. If f returns normally, the marker text "(não levantou)" comes back and the
// comparison fails visibly. Exceptions of other types are not caught here and leave the test.
QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Erro &e) {
        return e.mensagem();
    }
    return QStringLiteral("(não levantou)");
}

} // namespace

// Each test builds its own IntegracaoTeste, so the database rows, the simulators and their
// recorded requests start fresh in every case.
class TestAutenticacao : public QObject {
    Q_OBJECT

private slots:
    // These rows fix how SeparaURL splits a URL. Without a port, the port is empty. A path after
    // the port stays partly in the port, as with "18080/api/". Without "//" the first character is
    // lost, so "servidor:8080" gives "ervidor".
    void separaURL_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("porta");
        QTest::newRow("host:porta") << "http://127.0.0.1:18080" << "127.0.0.1" << "18080";
        QTest::newRow("host") << "https://ecotrace.com.br" << "ecotrace.com.br" << "";
        QTest::newRow("host:porta/caminho") << "http://127.0.0.1:18080/api/v1/rastreio" << "127.0.0.1" << "18080/api/";
        QTest::newRow("sem //") << "servidor:8080" << "ervidor" << "8080";
        QTest::newRow("vazia") << "" << "" << "";
    }
    void separaURL()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(QString, porta);
        QString h, p;
        TFMXAutenticacao::SeparaURL(url, h, p);
        QCOMPARE(h, host);
        QCOMPARE(p, porta);
    }

    // An empty erro means PortaInteira must return 18080. Otherwise erro is the expected message
    // for a port text that is not an integer: the same port strings that separaURL shows SeparaURL
    // producing.
    void portaInteira_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("erro"); // empty: the port is 18080
        QTest::newRow("com porta") << "http://127.0.0.1:18080" << "";
        QTest::newRow("sem porta") << "http://127.0.0.1" << "'' não é um valor inteiro válido";
        QTest::newRow("porta e caminho") << "http://127.0.0.1:18080/api/v1" << "'18080/api/' não é um valor inteiro válido";
    }
    void portaInteira()
    {
        QFETCH(QString, url);
        QFETCH(QString, erro);
        IntegracaoTeste t;
        t.defineUrl(kIdApiEcoTrace, url);
        // The constructor reads the EcoTrace API row (idApi 0, name ECOTRACE, company 1) after
        // defineUrl has changed its URL, so PortaInteira sees the new port.
        TFMXAutenticacao a(*t.conexao, 0, QStringLiteral("ECOTRACE"), 1);
        if (erro.isEmpty()) {
            QCOMPARE(a.PortaInteira(), 18080);
        } else {
            QCOMPARE(erroDe([&] { a.PortaInteira(); }), erro);
            // With a default argument, PortaInteira returns that value instead of throwing on a
            // port that is not an integer.
            QCOMPARE(a.PortaInteira(0), 0);
        }
    }

    void credenciaisDaLinha()
    {
        IntegracaoTeste t;
        TFMXAutenticacao a(*t.conexao, 0, QStringLiteral("ECOTRACE"), 1);
        // The CNPJ is the company row's CGC "12.345.678/0001-90" reduced to its digits. HOST and
        // PORTA come from splitting BASEURL.
        QCOMPARE(a.CNPJ, QStringLiteral("12345678000190"));
        QCOMPARE(a.EMAIL, QStringLiteral("integracao@korva.com.br"));
        QCOMPARE(a.SENHA, kSenhaEcoTrace);
        QCOMPARE(a.BASEURL, t.ecotrace.url());
        QCOMPARE(a.HOST, QStringLiteral("127.0.0.1"));
        QCOMPARE(a.PORTA, QString::number(t.ecotrace.porta()));
        // A connection makes IsDBX true. setDBNAME switches to a named database and clears
        // SQLCONNECTION, and setSQLCONNECTION switches back and clears DBNAME.
        QVERIFY(a.IsDBX());
        QCOMPARE(a.SQLCONNECTION(), t.conexao.get());
        a.setDBNAME(QStringLiteral("OUTRO"));
        QVERIFY(!a.IsDBX());
        QCOMPARE(a.SQLCONNECTION(), nullptr);
        a.setSQLCONNECTION(t.conexao.get());
        QVERIFY(a.IsDBX());
        QCOMPARE(a.DBNAME(), QString());
    }

    // With idApi 0 the row is chosen by name regardless of case, so "EcoTrace" matches "ECOTRACE".
    // A nonzero id picks its row whatever name is passed. When no row matches, the fields stay
    // empty instead of raising an error.
    void escolhaDaLinha_data()
    {
        QTest::addColumn<int>("idApi");
        QTest::addColumn<QString>("nomeNaTabela");
        QTest::addColumn<QString>("email");
        QTest::newRow("0 com o nome em outra caixa") << 0 << "EcoTrace" << "integracao@korva.com.br";
        QTest::newRow("identificador, qualquer nome") << kIdApiIA << "EcoTrace" << "ia@korva.com.br";
        QTest::newRow("0 sem linha com o nome") << 0 << "RASTREIO" << "";
        QTest::newRow("identificador sem linha") << 99 << "ECOTRACE" << "";
    }
    void escolhaDaLinha()
    {
        QFETCH(int, idApi);
        QFETCH(QString, nomeNaTabela);
        QFETCH(QString, email);
        IntegracaoTeste t;
        // Renames the EcoTrace API row in the fixture before the constructor reads it.
        t.banco.fx().update(QStringLiteral("KORVA_MAT.INTEGRACAO_API"), QStringLiteral("ID_INTEGRACAO_API"), kIdApiEcoTrace,
                            {{QStringLiteral("NOME"), nomeNaTabela}});
        TFMXAutenticacao a(*t.conexao, idApi, QStringLiteral("ECOTRACE"), 1);
        QCOMPARE(a.EMAIL, email);
        // When no row matched, the URL, password and host are empty as well as the e-mail.
        if (email.isEmpty())
            QVERIFY(a.BASEURL.isEmpty() && a.SENHA.isEmpty() && a.HOST.isEmpty());
    }

    void empresaSemLinhaDaCnpjVazio()
    {
        IntegracaoTeste t;
        // Company 77 has no EMPRESA row, so the CNPJ comes back empty and no error is raised.
        QCOMPARE(TFMXAutenticacao(*t.conexao, 0, QStringLiteral("ECOTRACE"), 77).CNPJ, QString());
    }

    void porNomeDeBancoExigeUrl()
    {
        IntegracaoTeste t;
        // Binds the name RASTREIO to the test connection, so the constructor that takes a database
        // name can reach it. That constructor leaves IsDBX false.
        integracao::RegistraBanco(QStringLiteral("RASTREIO"), t.conexao.get());
        TFMXAutenticacao a(QStringLiteral("RASTREIO"), 0, QStringLiteral("ECOTRACE"), 1);
        QCOMPARE(a.DBNAME(), QStringLiteral("RASTREIO"));
        QVERIFY(!a.IsDBX());
        // A URL made only of blanks counts as missing: the constructor throws a message that names
        // the API.
        t.defineUrl(kIdApiEcoTrace, QStringLiteral("  "));
        QCOMPARE(erroDe([&] { TFMXAutenticacao(QStringLiteral("RASTREIO"), 0, QStringLiteral("ECOTRACE"), 1); }),
                 QStringLiteral("Atenção! URL não informada na API ECOTRACE"));
        // Binds the name to nullptr again, so the registry keeps no pointer to t's connection,
        // which is destroyed when the test ends.
        integracao::RegistraBanco(QStringLiteral("RASTREIO"), nullptr);
    }

    // ---- token requests ----

    void tokenEcoTrace()
    {
        IntegracaoTeste t;
        // The IA row now points at port 1, so any use of it would fail. The token must still come
        // from the EcoTrace simulator.
        t.defineUrl(kIdApiIA, QStringLiteral("http://127.0.0.1:1")); // the EcoTrace token ignores IdApiIntegracao
        auto eco = t.cliente(kIdApiIA);
        const QString token = eco->AutenticacaoExceptionEcoTraceMETODO();
        // The simulator issued exactly one token, and it is the one returned.
        QCOMPARE(t.ecotrace.servico().tokensEmitidos(), QStringList{token});
        const auto pedidos = IntegracaoTeste::pedidos(t.ecotrace, QStringLiteral("/"));
        QCOMPARE(pedidos.size(), 1);
        const sim::Requisicao &r = pedidos.first();
        QCOMPARE(r.linha(), QStringLiteral("POST /Ecotrace/Autenticacao"));
        QCOMPARE(r.cabecalho(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
        QCOMPARE(r.cabecalho(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        // Members in order, the CNPJ as digits, the password as the writer escapes it.
        QCOMPARE(QString::fromUtf8(r.corpo),
                 QStringLiteral("{\"cnpj\":\"12345678000190\",\"email\":\"integracao@korva.com.br\",\"password\":\"***\"}"));
        // Asking for a token by itself writes nothing to INTEGRACAO_LOG.
        QVERIFY(t.log().isEmpty());
    }

    // The "error" member wins over "message". A body that is not JSON, or JSON with neither
    // member, gets the prefix "Autenticação falhou: ". A 200 answer must be a JSON object that has
    // "token".
    void falhasDoTokenEcoTrace_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<bool>("recusado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("recusado, error") << 0 << "" << true << "Usuário ou senha inválidos";
        QTest::newRow("message") << 403 << "{\"message\":\"Conta bloqueada\"}" << false << "Conta bloqueada";
        QTest::newRow("error antes de message") << 400 << "{\"message\":\"m\",\"error\":\"e\"}" << false << "e";
        QTest::newRow("não JSON") << 502 << "Bad Gateway" << false << "Autenticação falhou: Bad Gateway";
        QTest::newRow("JSON sem error nem message") << 500 << "{\"code\":9}" << false << "Autenticação falhou: {\"code\":9}";
        QTest::newRow("200 sem token") << 200 << "{\"msg\":\"ok\"}" << false << "A resposta da autenticação não tem o campo \"token\"";
        QTest::newRow("200 não JSON") << 200 << "ok" << false << "A resposta da autenticação não é um objeto JSON";
    }
    void falhasDoTokenEcoTrace()
    {
        QFETCH(int, status);
        QFETCH(QString, corpo);
        QFETCH(bool, recusado);
        QFETCH(QString, mensagem);
        IntegracaoTeste t;
        // "token" makes only the token requests fail. tokenRecusado is set afterwards, on the
        // returned mode.
        sim::ModoSimulador m = modoComFalha(status, corpo.toUtf8(), QStringLiteral("token"));
        m.tokenRecusado = recusado;
        t.modoEcoTrace(m);
        auto eco = t.cliente();
        QCOMPARE(erroDe([&] { eco->AutenticacaoExceptionEcoTraceMETODO(); }), mensagem);
    }

    void tokenVazioQuandoARespostaVemVazia()
    {
        IntegracaoTeste t;
        t.modoEcoTrace(modoComFalha(200, {}, QStringLiteral("token")));
        // An empty 200 body yields an empty token, not the missing-field error that {"msg":"ok"}
        // gets.
        QCOMPARE(t.cliente()->AutenticacaoExceptionEcoTraceMETODO(), QString());
    }

    void servidorInalcancavel()
    {
        IntegracaoTeste t;
        // Points the row at a loopback port with nobody listening, so the connection itself fails.
        // The error is reported with the same prefix, and nothing is logged.
        t.ecotraceInalcancavel();
        auto eco = t.cliente();
        QCOMPARE(erroDe([&] { eco->AutenticacaoExceptionEcoTraceMETODO(); }),
                 QStringLiteral("Autenticação falhou: Socket Error - Servidor não Localizado"));
        QVERIFY(t.log().isEmpty());
    }

    void httpsVerificaOCertificado()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        // Without openssl no test certificate can be made, so the test is skipped instead of
        // failing.
        if (openssl.isEmpty())
            QSKIP("openssl não instalado: sem certificado de teste");
        QTemporaryDir pasta;
        const QString cert = pasta.filePath(QStringLiteral("cert.pem")), chave = pasta.filePath(QStringLiteral("chave.pem"));
        QProcess gera;
        gera.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                             QStringLiteral("-nodes"), QStringLiteral("-keyout"), chave, QStringLiteral("-out"), cert,
                             QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        QVERIFY(gera.waitForFinished(30000) && gera.exitCode() == 0);
        sim::ServicoEmThread seguro(sim::TipoServico::EcoTrace, {}, cert, chave);
        QVERIFY(seguro.url().startsWith(QLatin1String("https://")));
        IntegracaoTeste t;
        t.defineUrl(kIdApiEcoTrace, seguro.url());
        // A certificate nobody vouches for is refused before anything is sent.
        const QString erro = erroDe([&] { t.cliente()->AutenticacaoExceptionEcoTraceMETODO(); });
        QVERIFY2(erro.startsWith(QStringLiteral("Autenticação falhou: Falha na conexão segura com 127.0.0.1:%1: ").arg(seguro.porta())),
                 qPrintable(erro));
        // After the fixed prefix comes the TLS library's own text, so only the word "certificate"
        // is checked.
        QVERIFY2(erro.contains(QLatin1String("certificate")), qPrintable(erro));
        // The handshake was refused before any HTTP request reached the simulator.
        QVERIFY(seguro.servico().requisicoes().isEmpty());
    }

    // AutenticacaoEcoTraceMETODO does not throw. It returns an empty token and logs each of its
    // three failed attempts.
    void variantesQueTentaTresVezes()
    {
        IntegracaoTeste t;
        t.ecotraceInalcancavel();
        auto eco = t.cliente();
        eco->RecursoAPI()->CancelaPesoMorto();
        QCOMPARE(eco->AutenticacaoEcoTraceMETODO(), QString());
        const auto log = t.log();
        QCOMPARE(log.size(), 3);
        for (const LinhaLog &l : log) {
            QCOMPARE(l.envio, QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
            QCOMPARE(l.mensagem, QStringLiteral("Socket Error - Servidor não Localizado"));
            QCOMPARE(l.situacao, QStringLiteral("Falha na Execução"));
            // Resource 16 is 11 + 5 under idRecursoTeste: the EcoTrace resource at position 5 of
            // kRecursosServico.
            QCOMPARE(l.recurso, 16);
        }
        // Up again: one try, a token, nothing more logged.
        t.defineUrl(kIdApiEcoTrace, t.ecotrace.url());
        QVERIFY(!eco->AutenticacaoEcoTraceMETODO().isEmpty());
        // The single successful attempt adds no log rows, so the count stays at 3.
        QCOMPARE(t.log().size(), 3);
    }

    // The _IA variant uses the row of IdApiIntegracao, which here is the IA simulator. It posts
    // the e-mail and password to /auth/get-token and sends nothing to EcoTrace.
    void tokenIA()
    {
        IntegracaoTeste t;
        auto eco = t.cliente(kIdApiIA);
        const QString token = eco->AutenticacaoExceptionEcoTraceMETODO_IA();
        QCOMPARE(t.ia.servico().tokensEmitidos(), QStringList{token});
        const auto pedidos = IntegracaoTeste::pedidos(t.ia, QStringLiteral("/"));
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].linha(), QStringLiteral("POST /auth/get-token"));
        QCOMPARE(QString::fromUtf8(pedidos[0].corpo), QStringLiteral("{\"email\":\"ia@korva.com.br\",\"password\":\"***\"}"));
        QCOMPARE(pedidos[0].cabecalho(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        QVERIFY(t.ecotrace.servico().requisicoes().isEmpty());
    }

    void falhasDoTokenIA_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("corpo");
        QTest::addColumn<QString>("mensagem");
        // Any status other than 200 fails with the code and the "message" member. An empty body
        // gives "Erro desconhecido" after a double space, and 201 counts as a failure.
        QTest::newRow("401 com message") << 401 << "{\"message\":\"Senha expirada\"}"
                                         << "Autenticação falhou. Código: 401 Mensagem: Senha expirada";
        QTest::newRow("401 vazio") << 401 << "" << "Autenticação falhou. Código: 401 Mensagem:  Erro desconhecido";
        QTest::newRow("201 não é 200") << 201 << "{\"message\":\"criado\"}" << "Autenticação falhou. Código: 201 Mensagem: criado";
        QTest::newRow("200 sem token") << 200 << "{\"message\":\"ok\"}" << "A resposta da autenticação não tem o campo \"token\"";
    }
    void falhasDoTokenIA()
    {
        QFETCH(int, status);
        QFETCH(QString, corpo);
        QFETCH(QString, mensagem);
        IntegracaoTeste t;
        t.modoIA(modoComFalha(status, corpo.toUtf8(), QStringLiteral("token")));
        auto eco = t.cliente(kIdApiIA);
        QCOMPARE(erroDe([&] { eco->AutenticacaoExceptionEcoTraceMETODO_IA(); }), mensagem);
    }
};

// No widgets are needed, so a QCoreApplication-based main is enough.
QTEST_GUILESS_MAIN(TestAutenticacao)
#include "test_autenticacao.moc"
