// The station's traceability queue on the demo day: saves that never wait
// for the service, a service down and then back, a queue file that cannot
// be written, and a host killed with items queued.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/query.h"
#include "dbtool/linha.h"
#include "dialogs/som.h"
#include "integration/fila.h"
#include "session/globallibrary.h"
#include "ui/operador.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

class TestFila : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    QString arquivo() const { return integracao::arquivoFila(); }
    void ligaFila()
    {
        sessao->configurar(QStringLiteral("integracao/envio"), QStringLiteral("fila"));
        sessao->configurar(QStringLiteral("integracao/fila_pausa_ms"), QStringLiteral("200"));
        sessao->configurar(QStringLiteral("integracao/fila_pausa_max_ms"), QStringLiteral("800"));
    }
    // The traceability service refusing connections, or answering again.
    void servicoFora(bool fora)
    {
        sim::ModoSimulador modo;
        modo.fora = fora;
        ecotrace->servico().defineModo(modo);
    }
    // What reached the service, in order, as "resource/sequence/banda".
    QStringList recebidos()
    {
        QStringList s;
        for (const sim::Requisicao &x : ecotrace->servico().requisicoes())
            if (!x.caminho.endsWith(QStringLiteral("/Autenticacao"))) {
                const QJsonObject o = QJsonDocument::fromJson(x.corpo).object();
                s << QStringLiteral("%1/%2/%3")
                         .arg(x.caminho.section(u'/', 2))
                         .arg(o.value(QStringLiteral("in_nr_sequencial")).toInt())
                         .arg(o.value(QStringLiteral("in_nr_banda")).toInt());
            }
        return s;
    }
    // The same for every item of the queue file, in queue order: an item
    // names its side (record and banda); its payload is built when it goes.
    QStringList itensDaFila(bool soPendentes = false)
    {
        integracao::FilaRastreabilidade f(arquivo());
        QList<integracao::ItemFila> itens = f.pendentes();
        if (!soPendentes)
            itens = f.enviados(100000) + itens;
        QStringList s;
        for (const integracao::ItemFila &i : itens) {
            const QJsonObject o = QJsonDocument::fromJson(i.payload.toUtf8()).object();
            const int sequencia = i.payload.isEmpty()
                ? fx().scalar(QStringLiteral("SELECT SEQUENCIA_ABATE FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :R"),
                              {{QStringLiteral("R"), i.registro}})
                      .toInt()
                : o.value(QStringLiteral("in_nr_sequencial")).toInt();
            s << QStringLiteral("%1/%2/%3")
                     .arg(i.operacao == TIntegracao::tiPesoResgate ? QStringLiteral("AtualizaPesoResgate") : QStringLiteral("EnviaClassificacaoAbate"))
                     .arg(sequencia)
                     .arg(i.payload.isEmpty() ? i.banda : o.value(QStringLiteral("in_nr_banda")).toInt());
        }
        return s;
    }
    int pendentes() { return itensDaFila(true).size(); }
    // Log rows by outcome.
    int linhasLog(const QString &situacao)
    {
        return fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE SITUACAO = :S"), {{QStringLiteral("S"), situacao}})
            .toInt();
    }
    QStringList identificadoresExecutados()
    {
        db::Query q(fx().conexao(), QStringLiteral("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG WHERE SITUACAO = 'Executada' "
                                                   "ORDER BY ID_INTEGRACAO_LOG"));
        q.open();
        QStringList l;
        for (int r = 0; r < q.recordCount(); ++r)
            l << q.valueAt(r, QStringLiteral("IDENTIFICADOR")).toString();
        return l;
    }
    void gravaLado(TF_ClassificacaoFinal &t, const QString &cracha, const QString &banda)
    {
        ler(t, etiqueta(cracha, banda));
        gravar(t);
    }
    // Saved, printed, ready for the next side, and nothing said.
    void verificaLinhaSegue(TF_ClassificacaoFinal &t, const QString &cracha, const QString &banda)
    {
        QCOMPARE(textos(), QStringList());
        const QString coluna = banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO");
        QCOMPARE(registro(cracha).value(coluna).toInt(), 1);
        QVERIFY(impresso(QStringLiteral("LPT1")).contains(etiqueta(cracha, banda).toLatin1()));
        QCOMPARE(t.EditCracha->text(), QString());
        QCOMPARE(dialogs::tomaUltimoSom(), QStringLiteral("ok"));
    }
    static void semDuplicados(const QStringList &l)
    {
        QCOMPARE(QSet<QString>(l.begin(), l.end()).size(), l.size());
    }

private slots:
    void init() { preparar(); }
    void cleanup() { encerrar(); }

    // The service down: every save goes on at once, the corner counts what
    // waits and the log holds the failed attempts. Back up: each banda
    // reaches the service once, in the order of the saves, under the
    // identifiers the save would have sent.
    void servicoForaEDepoisDeVolta()
    {
        ligaFila();
        servicoFora(true);
        auto t = abrir();
        QVERIFY(t->lblRastreabilidade->isVisible());
        QCOMPARE(t->lblRastreabilidade->text(), QStringLiteral("Rastreabilidade: 0 pendentes"));
        const QList<QPair<QString, QString>> lados = {{"1050", "A"}, {"1050", "B"}, {"1051", "A"}, {"1052", "A"}};
        for (const auto &[cracha, banda] : lados) {
            dialogs::tomaUltimoSom();
            gravaLado(*t, cracha, banda);
            verificaLinhaSegue(*t, cracha, banda);
        }
        const QStringList esperados = {"EnviaClassificacaoAbate/%1/1", "EnviaClassificacaoAbate/%1/1", "EnviaClassificacaoAbate/%1/2",
                                       "EnviaClassificacaoAbate/%2/1", "EnviaClassificacaoAbate/%3/1"};
        QStringList ordem;
        for (int i = 0; i < esperados.size(); ++i) {
            const QString cracha = i < 3 ? QStringLiteral("1050") : i == 3 ? QStringLiteral("1051") : QStringLiteral("1052");
            ordem << QString(esperados[i]).replace(QRegularExpression(QStringLiteral("%\\d")),
                                                   registro(cracha).value(QStringLiteral("SEQUENCIA_ABATE")).toString());
        }
        QCOMPARE(itensDaFila(), ordem);
        QTRY_COMPARE(t->lblRastreabilidade->text(), QStringLiteral("Rastreabilidade: 5 pendentes"));
        QVERIFY(!t->lblRastreabilidade->property("atrasada").toBool());
        QTRY_VERIFY(linhasLog(QStringLiteral("Falha na Execução")) >= 6); // two rounds of three attempts
        QCOMPARE(recebidos(), QStringList());

        // The oldest item older than the alert: the count turns red.
        {
            const QString nome = QStringLiteral("teste_fila_idade");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
                db.setDatabaseName(arquivo());
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("UPDATE FILA SET CRIADO = '%1' WHERE ID = (SELECT MIN(ID) FROM FILA)")
                                   .arg(QDateTime::currentDateTimeUtc().addSecs(-6 * 60).toString(Qt::ISODateWithMs))));
            }
            QSqlDatabase::removeDatabase(nome);
        }
        QTRY_VERIFY(t->lblRastreabilidade->property("atrasada").toBool());

        servicoFora(false);
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 15000);
        QCOMPARE(recebidos(), ordem);
        QTRY_COMPARE(t->lblRastreabilidade->text(), QStringLiteral("Rastreabilidade: 0 pendentes"));
        QVERIFY(!t->lblRastreabilidade->property("atrasada").toBool());
        QCOMPARE(identificadoresExecutados().size(), ordem.size());
        const QString lote = fx().scalar(QStringLiteral("SELECT L.ID_ORDEM_COMPRA_GADO || '-' || L.SEQUENCIA FROM KORVA_PEC.LOTE_ABATE L "
                                                        "WHERE L.ID_LOTE_ABATE = :L"),
                                         {{QStringLiteral("L"), registro(QStringLiteral("1050")).value(QStringLiteral("ID_LOTE_ABATE"))}})
                                 .toString();
        QCOMPARE(identificadoresExecutados().first(),
                 QStringLiteral("Lote %1 - Sequêncial %2 - Banda 1").arg(lote, registro(QStringLiteral("1050")).value(QStringLiteral("SEQUENCIA_ABATE")).toString()));
        // Nothing goes twice once confirmed.
        QTest::qWait(1500);
        QCOMPARE(recebidos(), ordem);
    }

    // What a closed screen left in the queue goes out when a screen opens again.
    void reabrirEnviaOQueFicou()
    {
        ligaFila();
        servicoFora(true);
        {
            auto t = abrir();
            gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
            verificaLinhaSegue(*t, QStringLiteral("1050"), QStringLiteral("A"));
            t->close();
            QVERIFY(!integracao::remetenteAtivo());
        }
        QCOMPARE(pendentes(), 1);
        servicoFora(false);
        QTest::qWait(500);
        QCOMPARE(recebidos(), QStringList());
        auto t = abrir();
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 10000);
        QCOMPARE(recebidos().size(), 1);
    }

    // A queue file that cannot be written: the save says so at size 12 and
    // sends at once, as without the queue; the line goes on.
    void arquivoDaFilaNaoGrava()
    {
        ligaFila();
        const QString pasta = sessao->pastaTemporaria() + QStringLiteral("/nao-e-arquivo");
        QVERIFY(QDir().mkpath(pasta));
        sessao->configurar(QStringLiteral("integracao/fila_arquivo"), pasta);
        auto t = abrir();
        ui::TesteDialogos::limpar();
        dialogs::tomaUltimoSom();
        gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
        QCOMPARE(ui::TesteDialogos::mostrados().size(), 1);
        QVERIFY2(textos().first().startsWith(QStringLiteral("Não foi possível gravar a fila de rastreabilidade da estação: ")),
                 qPrintable(textos().first()));
        QVERIFY(textos().first().endsWith(QStringLiteral("A rastreabilidade desta gravação será enviada agora.")));
        QCOMPARE(ui::TesteDialogos::mostrados().first().fonte, 12);
        QCOMPARE(recebidos().size(), 1);
        QCOMPARE(linhasLog(QStringLiteral("Executada")), 1);
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(dialogs::tomaUltimoSom(), QStringLiteral("ok"));
    }

    // The host killed with items queued: after its restart they reach the
    // service, none lost; what was confirmed before the kill never goes again.
    void hospedeiroMortoEReiniciado()
    {
        ligaFila();
        estacaoComo(QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("LPT1"));
        const QList<dbtool::LadoLivre> lados = dbtool::ladosLivres(fx(), 2, hoje, 5);
        QCOMPARE(lados.size(), 5);
        const QString trava = integracao::travaDaFila(arquivo());
        auto hospedeiro = [&] {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
            amb.insert(QStringLiteral("KORVA_CONFIG"), sessao->arquivoConfiguracao());
            amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p->setProcessEnvironment(amb);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(KORVA_HOSPEDEIRO), {QStringLiteral("--biblioteca"), QStringLiteral(KORVA_BIBLIOTECA),
                                                        QStringLiteral("--conexao"), QStringLiteral("-"), QStringLiteral("--empresa"),
                                                        QStringLiteral("2")});
            [&] { QVERIFY(p->waitForStarted(10000)); }();
            p->write(fx().textoConexao(2).toLocal8Bit());
            p->closeWriteChannel();
            // Its sender holds the queue once the screen is up.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trava), 20000); }();
            QTest::qWait(1500);
            return p;
        };
        auto gravado = [&](const dbtool::LadoLivre &l) {
            const QString coluna = l.banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO");
            return fx().scalar(QStringLiteral("SELECT NVL(%1, 0) FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :R").arg(coluna),
                               {{QStringLiteral("R"), l.idRegistro}})
                       .toInt()
                == 1;
        };
        // A whole carcass goes out as bandas 1 and 2, queued after the
        // commit: each read waits for its two items too.
        int itens = 0;
        auto le = [&](const dbtool::LadoLivre &l) {
            pty->enviar(l.codigo.toLatin1() + "\r");
            QTRY_VERIFY_WITH_TIMEOUT(gravado(l), 20000);
            itens += 2;
            QTRY_COMPARE_WITH_TIMEOUT(int(itensDaFila().size()), itens, 20000);
        };

        auto primeiro = hospedeiro();
        // Two sides with the service answering: sent and confirmed.
        le(lados[0]);
        le(lados[1]);
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 15000);
        const QStringList confirmados = recebidos();
        QVERIFY(!confirmados.isEmpty());
        // Three with the service down: queued, tried, failed.
        servicoFora(true);
        for (int i = 2; i < 5; ++i)
            le(lados[i]);
        QTRY_VERIFY_WITH_TIMEOUT(linhasLog(QStringLiteral("Falha na Execução")) >= 3, 15000);
        const int naFila = pendentes();
        QCOMPARE(naFila, 6);
        primeiro->kill();
        QVERIFY(primeiro->waitForFinished(10000));
        QCOMPARE(pendentes(), naFila);

        // Restarted with the service back.
        servicoFora(false);
        auto segundo = hospedeiro();
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 20000);
        QTest::qWait(500);
        segundo->kill();
        QVERIFY(segundo->waitForFinished(10000));
        const QStringList todos = recebidos();
        semDuplicados(todos);
        QCOMPARE(todos, itensDaFila());
        QCOMPARE(todos.mid(0, confirmados.size()), confirmados);
        QCOMPARE(todos.size(), confirmados.size() + naFila);
    }
};

QTEST_MAIN(TestFila)
#include "test_fila.moc"
