// The database tool's integration commands: the automatic classification
// switch of a company, the last rows of the integration log and the
// station's traceability queue.
#include "platform/qtcompat.h"
#include "db/erros.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "dbtool/integracao.h"
#include "integration/fila.h"
#include "simulators/servicosimulado.h"
#include "support/bancoteste.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace korva;

// Each test gets its own test database holding the demo generated for station ESTACAO01; held by
// pointer so init makes it and cleanup drops it per test.
class TestIntegracaoFerramenta : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::BancoTeste> banco;
    dbtool::Fixture &fx() { return banco->fx(); }

    // Inserts one log row through the database package with a fixed timestamp text; the resource
    // id is bound to both :R places, so the same number fills the first and fourth arguments.
    void linhaDeLog(int recurso, const QString &identificador, const QString &situacao, const QString &envio, const QString &mensagem)
    {
        fx().exec(QStringLiteral("BEGIN korva_mat.pkg_integracao_log.inserir_log_ecotrace(:R, '05/03/2026  07:04:09', :I, :R, :S, :E, "
                                 "NULL, :M); END;"),
                  {{QStringLiteral("R"), recurso}, {QStringLiteral("I"), identificador}, {QStringLiteral("S"), situacao},
                   {QStringLiteral("E"), envio}, {QStringLiteral("M"), mensagem}});
    }
    // Mode and API id of the company's automatic classification, read from the first row of its
    // parameters.
    QVariantMap parametros(int empresa)
    {
        db::Query q(fx().conexao(), QStringLiteral("SELECT UTILIZA_CLASS_AUTO_CARCACA, ID_API_CLASS_AUTO_CARCACA FROM KORVA_PEC.PARAMETROS "
                                                   "WHERE CODIGO_EMPRESA = :E"));
        q.bind(QStringLiteral("E"), empresa);
        q.open();
        return {{QStringLiteral("modo"), q.value(0)}, {QStringLiteral("api"), q.value(1)}};
    }

private slots:
    void init()
    {
        banco = std::make_unique<teste::BancoTeste>();
        dbtool::OpcoesDemo o;
        o.estacao = QStringLiteral("ESTACAO01");
        o.senhaEcotrace = QStringLiteral("senha-ecotrace");
        dbtool::gerarDemo(fx(), o);
    }
    void cleanup() { banco.reset(); }

    // The queue listed with what failed; resent from the tool when no station
    // holds it, only brought forward while one does.
    void filaListadaEReenviada()
    {
        // A simulated service on its own thread; pointing the integration's URL at it makes every
        // send reach the simulator, whose requests are counted below.
        sim::ServicoEmThread eco(sim::TipoServico::EcoTrace);
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :U WHERE NOME = 'ECOTRACE'"), {{QStringLiteral("U"), eco.url()}});
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("FilaRastreabilidade.db"));
        QList<integracao::ItemFila> itens;
        // Two items of one sequence, bands 1 and 2, each payload carrying its band so the requests
        // can be told apart later.
        for (int banda : {1, 2}) {
            integracao::ItemFila i;
            i.empresa = 1;
            i.identificador = QStringLiteral("Lote 12-1 - Sequêncial 7 - Banda %1").arg(banda);
            i.payload = QStringLiteral("{\"in_nr_sequencial\":7,\"in_nr_banda\":%1}").arg(banda);
            itens << i;
        }
        {
            integracao::FilaRastreabilidade f(arquivo);
            f.enfileira(itens);
            // The first item fails with its next try an hour ahead; the true flag marks it as
            // unanswered, which per estadoDaFila's legend holds the items behind it.
            f.marcaFalha(itens[0].id, QStringLiteral("Autenticação falhou: Socket Error - Servidor não Localizado"),
                         QDateTime::currentDateTime().addSecs(3600), true);
        }
        QFile::Permissions dono = QFile::ReadOwner | QFile::WriteOwner;
        // With the user bits masked out exactly owner read and write remain: no group, others or
        // execute bits on the queue file.
        QCOMPARE(QFile::permissions(arquivo) & ~(QFile::ReadUser | QFile::WriteUser), dono);
        // Asked for no sent items, the listing still shows both pending, the failed round and its
        // message.
        QString lista = dbtool::listaFila(arquivo, 0);
        QVERIFY2(lista.contains(QStringLiteral(": 2 pendente(s)")), qPrintable(lista));
        QVERIFY(lista.contains(QStringLiteral("1 rodada(s) sem sucesso")));
        QVERIFY(lista.contains(QStringLiteral("Servidor não Localizado")));
        QVERIFY(lista.contains(QStringLiteral("Lote 12-1 - Sequêncial 7 - Banda 2")));
        {
            // Holding the queue's lock as a station would: reenviaFila then sends nothing, reports
            // -1 and only clears the head item's next-try time so the station sends it at once.
            QLockFile estacao(integracao::travaDaFila(arquivo));
            QVERIFY(estacao.tryLock(0));
            int enviados = 0;
            integracao::reenviaFila(arquivo, fx().conexao(), enviados);
            QCOMPARE(enviados, -1);
            QCOMPARE(eco.servico().requisicoes().size(), 0);
            QVERIFY(!integracao::FilaRastreabilidade(arquivo).pendentes().first().proxima.isValid());
        }
        int enviados = 0;
        // The lock went with its scope, so the tool sends both items itself.
        integracao::reenviaFila(arquivo, fx().conexao(), enviados);
        QCOMPARE(enviados, 2);
        QList<int> bandas;
        // Only the classification sends are kept, and their bands must come in queue order, 1 then
        // 2.
        for (const sim::Requisicao &r : eco.servico().requisicoes())
            if (r.caminho.endsWith(QStringLiteral("/EnviaClassificacaoAbate")))
                bandas << QJsonDocument::fromJson(r.corpo).object().value(QStringLiteral("in_nr_banda")).toInt();
        QCOMPARE(bandas, (QList<int>{1, 2}));
        // Each send is logged in the database as Executada under its item's identifier.
        QCOMPARE(fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Executada' "
                                            "AND IDENTIFICADOR LIKE 'Lote 12-1 - %'")).toInt(),
                 2);
        // Five sent items asked for: both now show a send time and none is pending.
        lista = dbtool::listaFila(arquivo, 5);
        QVERIFY2(lista.contains(QStringLiteral(": 0 pendente(s)")), qPrintable(lista));
        QCOMPARE(lista.count(QStringLiteral("enviado em")), 2);
    }

    // An item closed by a later send of its side is listed with what was
    // sent: IT who resent it sees where it went, not a gap.
    void itemCobertoListadoComOsEnviados()
    {
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("FilaRastreabilidade.db"));
        QList<integracao::ItemFila> itens;
        // Two items for the same side: identifier, record, lot and band all equal.
        for (int n = 0; n < 2; ++n) {
            integracao::ItemFila i;
            i.empresa = 1;
            i.identificador = QStringLiteral("Lote 12-2 - Sequêncial 38 - Banda 1");
            i.registro = 278;
            i.lote = 12;
            i.banda = 1;
            itens << i;
        }
        integracao::FilaRastreabilidade f(arquivo);
        f.enfileira(itens);
        // Marking the first as sent, bounded by limiteDeCobertura, returns the ids it covered:
        // here only the later item of the same side.
        QCOMPARE(f.marcaEnviado(itens[0], f.limiteDeCobertura()), QList<qint64>{itens[1].id});
        const QString lista = dbtool::listaFila(arquivo, 5);
        QVERIFY2(lista.contains(QStringLiteral("Últimos enviados (2):")), qPrintable(lista));
        // The covered item is listed among the sent, pointing at the item it went with; only one
        // row carries a real send time.
        QVERIFY(lista.contains(QStringLiteral("#%1  ").arg(itens[1].id)));
        QVERIFY(lista.contains(QStringLiteral(": Enviado com o item #%1\n").arg(itens[0].id)));
        QCOMPARE(lista.count(QStringLiteral("    enviado em ")), 1);
        QCOMPARE(lista.count(QStringLiteral("    coberto em ")), 1);
    }

    // A queue file written by an earlier program opens with its items: the
    // columns it lacks added, each item's state from its send time; then
    // it is marked as current and takes new items.
    void arquivoDeVersaoAnterior_data()
    {
        QTest::addColumn<QString>("tabela");
        // The first schema: no state column, so whether an item was sent shows only in ENVIADO.
        const QString primeira = QStringLiteral("CREATE TABLE FILA (ID INTEGER PRIMARY KEY AUTOINCREMENT, CRIADO TEXT NOT NULL, "
                                                "EMPRESA INTEGER NOT NULL, OPERACAO TEXT NOT NULL, IDENTIFICADOR TEXT, "
                                                "PAYLOAD TEXT NOT NULL, RODADAS INTEGER NOT NULL DEFAULT 0, PROXIMA TEXT, "
                                                "ULTIMA_FALHA TEXT, ENVIADO TEXT)");
        QTest::newRow("primeira versão") << primeira;
        // Later schemas are built from the first by replacing its last column, adding the
        // remaining columns in two steps.
        QTest::newRow("com estado, sem as últimas colunas")
            << QString(primeira).replace(QStringLiteral("ENVIADO TEXT)"), QStringLiteral("ENVIADO TEXT, ESTADO TEXT, REGISTRO REAL, "
                                                                                         "LOTE REAL, BANDA INTEGER, DIF INTEGER)"));
        QTest::newRow("todas as colunas, sem versão")
            << QString(primeira).replace(QStringLiteral("ENVIADO TEXT)"),
                                         QStringLiteral("ENVIADO TEXT, ESTADO TEXT, REGISTRO REAL, LOTE REAL, BANDA INTEGER, "
                                                        "DIF INTEGER, SEM_RESPOSTA INTEGER, INICIADO TEXT)"));
    }
    void arquivoDeVersaoAnterior()
    {
        QFETCH(QString, tabela);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("FilaRastreabilidade.db"));
        // Rows get an ESTADO value only when the schema has that column.
        const bool comEstado = tabela.contains(QStringLiteral("ESTADO"));
        // Raw QSQLITE connection named "antiga"; the inner scope ends the database and query
        // handles before removeDatabase, which Qt needs to drop the connection without a
        // still-in-use warning.
        auto bruto = [&](const std::function<void(QSqlQuery &)> &faz) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("antiga"));
                db.setDatabaseName(arquivo);
                QVERIFY(db.open());
                QSqlQuery q(db);
                faz(q);
            }
            QSqlDatabase::removeDatabase(QStringLiteral("antiga"));
        };
        bruto([&](QSqlQuery &q) {
            QVERIFY2(q.exec(tabela), qPrintable(q.lastError().text()));
            const QString estados = comEstado ? QStringLiteral(", ESTADO") : QString();
            // Two rows: one with a send time, one with NULL.
            for (const QString &linha : {QStringLiteral("'2026-03-05T10:00:00.000Z', 1, 'EnviaClassificacaoAbate', 'Lote 1 - enviado', '{\"a\":1}', "
                                                        "'2026-03-05T10:00:01.000Z'"),
                                         QStringLiteral("'2026-03-05T10:00:02.000Z', 1, 'AtualizaPesoResgate', 'Lote 1 - pendente', '{\"a\":2}', NULL")}) {
                // Where ESTADO exists its text follows the send time: NULL gives "pendente", a
                // time gives "enviado".
                const QString estado = !comEstado ? QString() : linha.endsWith(u"NULL") ? QStringLiteral(", 'pendente'") : QStringLiteral(", 'enviado'");
                // %1 adds the ESTADO column name, %2 the row's values and %3 its state value.
                QVERIFY2(q.exec(QStringLiteral("INSERT INTO FILA (CRIADO, EMPRESA, OPERACAO, IDENTIFICADOR, PAYLOAD, ENVIADO%1) VALUES (%2%3)")
                                    .arg(estados, linha, estado)),
                         qPrintable(q.lastError().text()));
            }
        });
        {
            integracao::FilaRastreabilidade f(arquivo);
            const QList<integracao::ItemFila> pendentes = f.pendentes();
            QCOMPARE(pendentes.size(), 1);
            QCOMPARE(pendentes[0].identificador, QStringLiteral("Lote 1 - pendente"));
            // The operation text AtualizaPesoResgate maps to tiPesoResgate.
            QCOMPARE(pendentes[0].operacao, TIntegracao::tiPesoResgate);
            QCOMPARE(pendentes[0].payload, QStringLiteral("{\"a\":2}"));
            // Columns the old file lacked read as defaults: not marked unanswered.
            QVERIFY(!pendentes[0].semResposta);
            QCOMPARE(f.enviados(10).size(), 1);
            QCOMPARE(f.enviados(10)[0].estado, integracao::estados::enviado);
            const integracao::EstadoFila e = f.estado();
            QCOMPARE(e.pendentes, 1);
            // The oldest time shown is the pending item's creation, not the sent one's.
            QCOMPARE(e.maisAntigo, QDateTime::fromString(QStringLiteral("2026-03-05T10:00:02.000Z"), Qt::ISODateWithMs));
            // A new item using the new columns, failed as unanswered and marked started, written
            // into the upgraded file.
            QList<integracao::ItemFila> novo{integracao::ItemFila()};
            novo[0].empresa = 1;
            novo[0].registro = 278;
            novo[0].lote = 12;
            novo[0].banda = 2;
            f.enfileira(novo);
            f.marcaFalha(novo[0].id, QStringLiteral("sem resposta"), QDateTime::currentDateTime().addSecs(60), true);
            f.marcaIniciado(novo[0].id, QStringLiteral("Lote 12"));
        }
        bruto([&](QSqlQuery &q) {
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QVERIFY(q.value(0).toInt() > 0);
            q.finish();
            QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'FILA_ESTADO'")));
            QVERIFY(q.next());
        });
        // Opened again as a current file: the same items, the new one whole.
        integracao::FilaRastreabilidade f(arquivo);
        // Reopened as a current file: the old pending item first, then the new one with every
        // field it was given.
        const QList<integracao::ItemFila> pendentes = f.pendentes();
        QCOMPARE(pendentes.size(), 2);
        QCOMPARE(pendentes[1].registro.toInt(), 278);
        QCOMPARE(pendentes[1].banda, 2);
        QVERIFY(pendentes[1].semResposta);
        QVERIFY(pendentes[1].iniciado.isValid());
        // All three items are kept: the sent, the old pending and the new one.
        QCOMPARE(f.todos().size(), 3);
    }

    // What the screen shows of the queue: counts, the head item's age and
    // failure, and when the next pass has something to send. Each item is
    // "." (due now), "+N" (paused N s for its own answer), "!N" (paused N s,
    // the service did not answer: it holds the ones behind it), "-N" (a
    // pause that ended N s ago), "r" (refused) or "s" (sent).
    void estadoDaFila_data()
    {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<int>("pendentes");
        QTest::addColumn<int>("recusados");
        QTest::addColumn<int>("proxima"); // seconds from now; -1: now
        QTest::newRow("vazia") << QStringList{} << 0 << 0 << -1;
        QTest::newRow("só enviados e recusados") << QStringList{"s", "r", "s", "r"} << 0 << 2 << -1;
        QTest::newRow("um item a enviar") << QStringList{"."} << 1 << 0 << -1;
        QTest::newRow("pausas próprias: a menor") << QStringList{"+60", "+30", "+90"} << 3 << 0 << 30;
        // "!60" holds the two behind it, so neither its "+10" nor the due "." goes sooner: next
        // pass in 60 s.
        QTest::newRow("serviço fora segura os de trás") << QStringList{"!60", "+10", "."} << 3 << 0 << 60;
        // A pause ahead of the holder still counts: min(90, 120) gives 90, and "+5" behind the
        // holder waits.
        QTest::newRow("pausa antes do que segura") << QStringList{"+90", "!120", "+5"} << 3 << 0 << 90;
        QTest::newRow("menor pausa antes do que segura") << QStringList{"+90", "+40", "!120", "."} << 4 << 0 << 40;
        // An item behind a pause of its own is not held, so something is due now.
        QTest::newRow("um atrás de pausa própria vai já") << QStringList{"+60", "."} << 2 << 0 << -1;
        QTest::newRow("pausa vencida") << QStringList{"+60", "-10"} << 2 << 0 << -1;
        // The holder's pause ended 5 s ago, so it holds nothing and is itself due now.
        QTest::newRow("o que segura já venceu") << QStringList{"!-5", "+30"} << 2 << 0 << -1;
        // Sent and refused items are skipped: "+50" against "!70" gives 50, "+10" is held, and the
        // one "r" counts as refused.
        QTest::newRow("enviados e recusados no meio") << QStringList{"s", "+50", "r", "!70", "s", "+10"} << 3 << 1 << 50;
    }
    void estadoDaFila()
    {
        QFETCH(QStringList, itens);
        QFETCH(int, pendentes);
        QFETCH(int, recusados);
        QFETCH(int, proxima);
        QTemporaryDir pasta;
        integracao::FilaRastreabilidade f(pasta.filePath(QStringLiteral("FilaRastreabilidade.db")));
        // Queued with times that go back: the oldest shown is the head item's.
        const QDateTime agora = QDateTime::currentDateTime();
        QList<integracao::ItemFila> lista;
        for (int n = 0; n < itens.size(); ++n)
            lista << integracao::ItemFila();
        for (int n = 0; n < lista.size(); ++n) {
            lista[n].empresa = 1;
            lista[n].payload = QStringLiteral("{\"n\":%1}").arg(n);
            // Even n goes back n minutes, odd n goes back n+10: items 0, 1, 2 go back 0, 11 and 2
            // minutes, so the oldest item is not the head and maisAntigo must still be the head's.
            lista[n].criado = agora.addSecs(-60 * (n % 2 ? n + 10 : n));
        }
        f.enfileira(lista);
        int cabeca = -1;
        for (int n = 0; n < itens.size(); ++n) {
            const QString &i = itens[n];
            if (i == u"s")
                f.marcaEnviado(lista[n], lista[n].id);
            else if (i == u"r")
                f.marcaRecusado(lista[n].id, QStringLiteral("recusado %1").arg(n));
            else if (i != u".")
                f.marcaFalha(lista[n].id, QStringLiteral("falha %1").arg(n), agora.addSecs(i.mid(i.startsWith(u'!') ? 1 : 0).toInt()),
                             i.startsWith(u'!'));
            // The head is the first item neither sent nor refused, or -1 when there is none.
            if (cabeca < 0 && i != u"s" && i != u"r")
                cabeca = n;
        }
        const integracao::EstadoFila e = f.estado();
        QCOMPARE(e.pendentes, pendentes);
        QCOMPARE(e.recusados, recusados);
        QCOMPARE(e.maisAntigo, cabeca < 0 ? QDateTime() : lista[cabeca].criado);
        // A due head "." has no failure text; any failed head shows its own "falha n".
        QCOMPARE(e.ultimaFalha, cabeca < 0 || itens[cabeca] == u"." ? QString() : QStringLiteral("falha %1").arg(cabeca));
        QCOMPARE(e.proxima, proxima < 0 ? QDateTime() : agora.addSecs(proxima));
    }

    // On and off per company; a company without a classification API gets the
    // one that answers the quality query.
    void modoDaClassificacaoAutomatica()
    {
        dbtool::defineClassificacaoAutomatica(fx(), 1, true);
        // Switching company 1 on sets mode 2 and API 2, and leaves company 2 at mode 0.
        QCOMPARE(parametros(1).value(QStringLiteral("modo")).toInt(), 2);
        QCOMPARE(parametros(1).value(QStringLiteral("api")).toInt(), 2);
        QCOMPARE(parametros(2).value(QStringLiteral("modo")).toInt(), 0);
        dbtool::defineClassificacaoAutomatica(fx(), 2, true);
        QCOMPARE(parametros(2).value(QStringLiteral("modo")).toInt(), 2);
        QCOMPARE(parametros(2).value(QStringLiteral("api")).toInt(), 2);
        dbtool::defineClassificacaoAutomatica(fx(), 1, false);
        QCOMPARE(parametros(1).value(QStringLiteral("modo")).toInt(), 0);
        // For company 9 the call throws Erro.
        QVERIFY_THROWS_EXCEPTION(Erro, dbtool::defineClassificacaoAutomatica(fx(), 9, true));
    }

    // The last rows, oldest first, with the resource's name.
    void ultimasLinhas()
    {
        // An empty log gives a text beginning "Nenhuma chamada".
        QVERIFY(dbtool::ultimasIntegracoes(fx(), 5).startsWith(QStringLiteral("Nenhuma chamada")));
        const int envio = fx().scalar(QStringLiteral("SELECT ID_INTEGRACAO_RECURSO FROM KORVA_MAT.INTEGRACAO_RECURSO "
                                                     "WHERE NOME_RECURSO = 'EnviaClassificacaoAbate'"))
                              .toInt();
        linhaDeLog(envio, QStringLiteral("Lote 1-1 - Sequêncial 1 - Banda 1"), QStringLiteral("Executada"), QStringLiteral("{\"in_nr_banda\":1}"),
                   QStringLiteral("primeira"));
        linhaDeLog(envio, QStringLiteral("Lote 1-1 - Sequêncial 2 - Banda 1"), QStringLiteral("Executada"), QStringLiteral("{\"in_nr_banda\":1}"),
                   QStringLiteral("segunda"));
        // Resource 0 matches no resource row and is listed as "(sem recurso)".
        linhaDeLog(0, QStringLiteral("Registro 7 - Sequêncial 2 - Banda A"), QStringLiteral("Falha na Execução"),
                   QStringLiteral("Problema na preparação do envio em EnviaClassificacaoEcoTrace"), QStringLiteral("terceira"));
        // Asking for two rows keeps the newest two, printed oldest first.
        const QString duas = dbtool::ultimasIntegracoes(fx(), 2);
        QVERIFY2(!duas.contains(QStringLiteral("primeira")), qPrintable(duas));
        QVERIFY(duas.indexOf(QStringLiteral("segunda")) < duas.indexOf(QStringLiteral("terceira")));
        QVERIFY(duas.contains(QStringLiteral("EnviaClassificacaoAbate  Executada")));
        QVERIFY(duas.contains(QStringLiteral("(sem recurso)  Falha na Execução")));
        QVERIFY(duas.contains(QStringLiteral("Registro 7 - Sequêncial 2 - Banda A")));
        // Every row after the first starts a line with "#", so the count of "\n#" plus one is the
        // number of rows: 3 of the 50 asked for.
        QCOMPARE(dbtool::ultimasIntegracoes(fx(), 50).count(QStringLiteral("\n#")) + 1, 3);
    }

    // Whatever a row may quote, no password or token reaches the screen.
    void segredosMascarados_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mascarado");
        // Each row pairs a text with its masked form: the value after a password, token or
        // access-token key, or after Bearer, becomes ***, while the word token inside a message is
        // kept.
        QTest::newRow("senha") << "{\"email\":\"a@b\",\"password\":\"s3gr\\\"edo\"}" << "{\"email\":\"a@b\",\"password\":\"***\"}";
        QTest::newRow("token") << "{\"token\": \"sim-0123abcd\",\"msg\":\"ok\"}" << "{\"token\": \"***\",\"msg\":\"ok\"}";
        QTest::newRow("cabeçalho") << "x-access-token: abc; {\"X-Access-Token\":\"abc\"}" << "x-access-token: ***; {\"X-Access-Token\":\"***\"}";
        QTest::newRow("portador") << "Authorization: Bearer eyJhbGciOi.x-y" << "Authorization: Bearer ***";
        QTest::newRow("nada a esconder") << "{\"in_nr_banda\":1,\"msg\":\"token expirado\"}" << "{\"in_nr_banda\":1,\"msg\":\"token expirado\"}";
    }
    void segredosMascarados()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mascarado);
        QCOMPARE(dbtool::mascaraSegredos(texto), mascarado);
        // The same text goes in as both the sent body and the response, and the listing must show
        // each of them masked.
        linhaDeLog(1, QStringLiteral("x"), QStringLiteral("Falha na Execução"), texto, texto);
        const QString listado = dbtool::ultimasIntegracoes(fx(), 1);
        QVERIFY(listado.contains(QStringLiteral("enviado:  ") + mascarado));
        QVERIFY(listado.contains(QStringLiteral("resposta: ") + mascarado));
    }
};

// A full application object is created here, unlike the tool tests' GUI-less main.
QTEST_MAIN(TestIntegracaoFerramenta)
#include "test_integracao.moc"
