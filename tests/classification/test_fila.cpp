// The station's traceability queue on the demo day: saves that never wait
// for the service, a service down and then back, a queue file that cannot
// be written, and a host killed with items queued.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/query.h"
#include "dbtool/linha.h"
#include "dialogs/som.h"
#include "integration/fila.h"
#include "regras/rastreabilidade.h"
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
    int sequencia(const QString &cracha) { return registro(cracha).value(QStringLiteral("SEQUENCIA_ABATE")).toInt(); }
    // The side of a demo badge as the save names it to the queue.
    regras::LadoSalvo lado(const QString &cracha, const QString &banda)
    {
        const QVariantMap r = registro(cracha);
        return {r.value(QStringLiteral("ID_REGISTRO_ABATE")), r.value(QStringLiteral("ID_LOTE_ABATE")), banda,
                QStringLiteral("Registro %1").arg(r.value(QStringLiteral("ID_REGISTRO_ABATE")).toString())};
    }
    regras::Rastreabilidade regra()
    {
        if (!parametros) {
            parametros = std::make_unique<regras::ParametrosAbate>(Global_Library->DBXConnection);
            parametros->carregar(1);
        }
        return {Global_Library->DBXConnection, *parametros, 1, false};
    }
    static void semDuplicados(const QStringList &l)
    {
        QCOMPARE(QSet<QString>(l.begin(), l.end()).size(), l.size());
    }

    std::unique_ptr<regras::ParametrosAbate> parametros;

private slots:
    void init() { preparar(); }
    void cleanup()
    {
        parametros.reset();
        encerrar();
    }

    // One item the service refuses, inside a 200 answer or with an error
    // status round after round: it is parked as refused (its own state, in
    // the tool bar), never marked sent, and the items behind it go on.
    // Resent by IT once the service takes it, it goes.
    void recusadoNaoSeguraOsOutros_data()
    {
        QTest::addColumn<int>("status");     // 0: 200 with "success" false
        QTest::addColumn<int>("rodadas");    // rounds before it is parked
        QTest::newRow("success false num 200") << 0 << 1;
        QTest::newRow("erro 422 em toda rodada") << 422 << 2;
    }
    void recusadoNaoSeguraOsOutros()
    {
        QFETCH(int, status);
        QFETCH(int, rodadas);
        ligaFila();
        sessao->configurar(QStringLiteral("integracao/fila_rodadas_max"), QStringLiteral("2"));
        sim::ModoSimulador modo;
        modo.recusaSequencia = sequencia(QStringLiteral("1051"));
        modo.recusaStatus = status;
        ecotrace->servico().defineModo(modo);
        auto t = abrir();
        for (const QString &cracha : {QStringLiteral("1050"), QStringLiteral("1051"), QStringLiteral("1052")}) {
            dialogs::tomaUltimoSom();
            gravaLado(*t, cracha, QStringLiteral("A"));
            verificaLinhaSegue(*t, cracha, QStringLiteral("A"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
        const QStringList outros = {QStringLiteral("EnviaClassificacaoAbate/%1/1").arg(sequencia(QStringLiteral("1050"))),
                                    QStringLiteral("EnviaClassificacaoAbate/%1/1").arg(sequencia(QStringLiteral("1052")))};
        QStringList entregues = recebidos();
        entregues.removeAll(QStringLiteral("EnviaClassificacaoAbate/%1/1").arg(sequencia(QStringLiteral("1051"))));
        QCOMPARE(entregues, outros);
        integracao::FilaRastreabilidade f(arquivo());
        const QList<integracao::ItemFila> recusados = f.recusados();
        QCOMPARE(recusados.size(), 1);
        QCOMPARE(recusados.first().rodadas, rodadas);
        QVERIFY2(recusados.first().ultimaFalha.contains(QStringLiteral("não pertence a lote aberto")), qPrintable(recusados.first().ultimaFalha));
        QCOMPARE(f.enviados(10).size(), 2);
        // One row per attempt: one round of one row for a refusal inside a 200, three per round for an error status.
        QCOMPARE(linhasLog(QStringLiteral("Falha na Execução")), status ? 3 * rodadas : 1);
        QTRY_COMPARE(t->lblRastreabilidade->text(), QStringLiteral("Rastreabilidade: 0 pendentes, 1 recusado"));
        QVERIFY(t->lblRastreabilidade->property("atrasada").toBool());

        // IT: the service takes it now; sent again with the tool's resend.
        ecotrace->servico().defineModo(sim::ModoSimulador());
        QCOMPARE(f.reenviaRecusados(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
        QTRY_COMPARE_WITH_TIMEOUT(f.enviados(10).size(), 3, 45000);
        QCOMPARE(recebidos().last(), QStringLiteral("EnviaClassificacaoAbate/%1/1").arg(sequencia(QStringLiteral("1051"))));
        QTRY_COMPARE(t->lblRastreabilidade->text(), QStringLiteral("Rastreabilidade: 0 pendentes"));
    }

    // An item waiting in the queue sends the side as it is when it goes,
    // never the snapshot of its save; a second item of the same side that
    // the send covered is closed with it, not sent again.
    void enviaOEstadoDaHoraDoEnvio()
    {
        ligaFila();
        servicoFora(true);
        auto t = abrir();
        gravaLado(*t, QStringLiteral("1050"), QStringLiteral("A"));
        verificaLinhaSegue(*t, QStringLiteral("1050"), QStringLiteral("A"));
        QTRY_VERIFY(linhasLog(QStringLiteral("Falha na Execução")) >= 3); // tried while the service is down
        // Another station corrects the side meanwhile (quality 4), and queues its own item.
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("ID_QUALIDADE"), 4}});
        QList<integracao::ItemFila> outro = regra().itensDaFila(lado(QStringLiteral("1050"), QStringLiteral("A")));
        integracao::FilaRastreabilidade(arquivo()).enfileira(outro);
        QCOMPARE(pendentes(), 2);
        servicoFora(false);
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
        QTest::qWait(500);
        const QList<sim::Requisicao> envios = [&] {
            QList<sim::Requisicao> l;
            for (const sim::Requisicao &x : ecotrace->servico().requisicoes())
                if (x.caminho.endsWith(QStringLiteral("/EnviaClassificacaoAbate")))
                    l << x;
            return l;
        }();
        QCOMPARE(envios.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(envios.first().corpo).object().value(QStringLiteral("in_id_acabamento")).toInt(), 4);
        integracao::FilaRastreabilidade f(arquivo());
        const QList<integracao::ItemFila> todos = f.todos();
        QCOMPARE(todos.size(), 2);
        QCOMPARE(todos[0].estado, integracao::estados::enviado);
        QCOMPARE(todos[1].estado, integracao::estados::substituido);
    }

    // A save of a side still uncommitted when an older item of that side is
    // read for its send, committed while that send waits for its answer:
    // the send did not carry it, so its item is not closed with it and goes
    // in a round of its own, with the state it committed.
    void reservaConfirmadaDuranteOEnvio()
    {
        ligaFila();
        sim::ModoSimulador lento;
        lento.atrasoMs = 700;
        ecotrace->servico().defineModo(lento);
        const QString cracha = QStringLiteral("1050");
        alteraRegistro(cracha, {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("ID_QUALIDADE"), 3}});
        QList<integracao::ItemFila> antigo = regra().itensDaFila(lado(cracha, QStringLiteral("A")));
        integracao::FilaRastreabilidade(arquivo()).enfileira(antigo);
        // The next save of the side, reserved before its commit.
        regras::ReservaFila nova = regra().reserva(lado(cracha, QStringLiteral("A")));
        QCOMPARE(nova.falha, QString());
        QCOMPARE(nova.ids.size(), 1);
        auto emEnvio = [&] { return integracao::FilaRastreabilidade(arquivo()).todos().first().iniciado.isValid(); };
        integracao::iniciaRemetente();
        QTRY_VERIFY_WITH_TIMEOUT(emEnvio(), 10000);
        alteraRegistro(cracha, {{QStringLiteral("ID_QUALIDADE"), 4}});
        regra().entrega(lado(cracha, QStringLiteral("A")), [](const QString &m) { QFAIL(qPrintable(m)); }, &nova);
        QVERIFY(emEnvio()); // confirmed before the older send's answer
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
        integracao::paraRemetente();
        const QList<integracao::ItemFila> todos = integracao::FilaRastreabilidade(arquivo()).todos();
        QCOMPARE(todos.size(), 2);
        QCOMPARE(todos[0].estado, integracao::estados::enviado);
        QCOMPARE(todos[1].estado, integracao::estados::enviado);
        QList<int> qualidades;
        for (const sim::Requisicao &x : ecotrace->servico().requisicoes())
            if (x.caminho.endsWith(QStringLiteral("/EnviaClassificacaoAbate")))
                qualidades << QJsonDocument::fromJson(x.corpo).object().value(QStringLiteral("in_id_acabamento")).toInt();
        QCOMPARE(qualidades, (QList<int>{3, 4}));
    }

    // A station killed after the plant's commit and before the queue's
    // confirmation: the items recorded before the commit are found at the
    // next start and sent; those of a save that never committed find
    // nothing to send and close empty. A rollback removes its items.
    void janelaEntreOsCommits_data()
    {
        QTest::addColumn<bool>("gravou");
        QTest::newRow("morta depois do commit da planta") << true;
        QTest::newRow("morta antes do commit da planta") << false;
    }
    void janelaEntreOsCommits()
    {
        QFETCH(bool, gravou);
        ligaFila();
        const QString cracha = QStringLiteral("1050");
        // What a killed station's reservation leaves in its file.
        QList<integracao::ItemFila> itens = regra().itensDaFila(lado(cracha, QStringLiteral("A")));
        QCOMPARE(itens.size(), 1);
        itens[0].estado = integracao::estados::reservado;
        integracao::FilaRastreabilidade(arquivo()).enfileira(itens);
        if (gravou)
            alteraRegistro(cracha, {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("ID_QUALIDADE"), 3}});
        // Killed here: nothing confirms. A rollback's removal in another save does not touch it.
        regras::ReservaFila outra = regra().reserva(lado(QStringLiteral("1051"), QStringLiteral("A")));
        QCOMPARE(outra.falha, QString());
        QCOMPARE(outra.ids.size(), 1);
        QCOMPARE(integracao::FilaRastreabilidade(arquivo()).todos().size(), 2);
        regras::Rastreabilidade::cancela(outra);
        QCOMPARE(integracao::FilaRastreabilidade(arquivo()).todos().size(), 1);
        QCOMPARE(pendentes(), 0); // reserved, not yet the sender's
        // The next start.
        integracao::iniciaRemetente();
        QTRY_VERIFY_WITH_TIMEOUT(integracao::FilaRastreabilidade(arquivo()).todos().first().estado != integracao::estados::pendente
                                     && integracao::FilaRastreabilidade(arquivo()).todos().first().estado != integracao::estados::reservado,
                                 10000);
        integracao::paraRemetente();
        const integracao::ItemFila item = integracao::FilaRastreabilidade(arquivo()).todos().first();
        QCOMPARE(item.estado, gravou ? integracao::estados::enviado : integracao::estados::vazio);
        QCOMPARE(recebidos(), gravou ? QStringList{QStringLiteral("EnviaClassificacaoAbate/%1/1").arg(sequencia(cracha))} : QStringList());
    }

    // A damaged queue file: moved aside and kept, its readable items
    // recovered into a new file and sent; the operator and the tool say so.
    void arquivoDanificado_data()
    {
        QTest::addColumn<QString>("dano");
        QTest::addColumn<int>("recuperados");
        QTest::newRow("índice estragado") << "indice" << 2;
        QTest::newRow("não é um banco") << "lixo" << 0;
    }
    void arquivoDanificado()
    {
        QFETCH(QString, dano);
        QFETCH(int, recuperados);
        ligaFila();
        servicoFora(true);
        {
            QList<integracao::ItemFila> itens = regra().itensDaFila(lado(QStringLiteral("1050"), QStringLiteral("B")));
            alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("CLASSIFICADO_BANDA_B"), 1}});
            integracao::FilaRastreabilidade(arquivo()).enfileira(itens);
        }
        QCOMPARE(pendentes(), 2);
        {
            // Everything in the main file, then the damage.
            const QString nome = QStringLiteral("teste_fila_dano");
            int pagina = 0, tamanho = 0;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
                db.setDatabaseName(arquivo());
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
                QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
                QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'FILA_ESTADO'")) && q.next());
                pagina = q.value(0).toInt();
                QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
                tamanho = q.value(0).toInt();
            }
            QSqlDatabase::removeDatabase(nome);
            QFile f(arquivo());
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (dano == u"lixo") {
                f.resize(0);
                f.write(QByteArray(8192, 'x'));
            } else {
                QVERIFY(f.seek(qint64(pagina - 1) * tamanho));
                f.write(QByteArray(tamanho, char(0x5A)));
            }
        }
        servicoFora(false);
        QStringList vistos;
        ui::TesteDialogos::aoMostrar([&](const ui::DialogoMostrado &d) { vistos << d.texto; });
        auto t = abrir();
        QTRY_VERIFY(!integracao::estadoFila().aviso.isEmpty());
        QVERIFY2(integracao::estadoFila().aviso.contains(QStringLiteral("%1 item(ns) a enviar recuperado(s)").arg(recuperados)),
                 qPrintable(integracao::estadoFila().aviso));
        const QStringList guardados = integracao::filasDanificadas(arquivo());
        QCOMPARE(guardados.size(), 1);
        QVERIFY(QFileInfo(guardados.first()).size() > 0);
        QTRY_VERIFY(vistos.join(u'|').contains(QStringLiteral("A fila de rastreabilidade estava danificada")));
        ui::TesteDialogos::aoMostrar(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(recebidos().size(), recuperados, 45000);
        QVERIFY(t->lblRastreabilidade->text().contains(QStringLiteral("fila danificada guardada")));
        // The next saves queue and go as usual.
        gravaLado(*t, QStringLiteral("1051"), QStringLiteral("A"));
        QTRY_COMPARE_WITH_TIMEOUT(recebidos().size(), recuperados + 1, 45000);
    }

    // A sound file that cannot be read now (another connection holds it
    // locked) is not damaged: nothing is moved aside, and its items are
    // there once the other lets go. Waits out the file's busy timeout.
    void arquivoOcupadoNaoEDanificado()
    {
        ligaFila();
        {
            QList<integracao::ItemFila> itens = regra().itensDaFila(lado(QStringLiteral("1050"), QStringLiteral("A")));
            integracao::FilaRastreabilidade(arquivo()).enfileira(itens);
        }
        QCOMPARE(pendentes(), 1);
        const QString nome = QStringLiteral("teste_fila_ocupada");
        QString aviso;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
            db.setDatabaseName(arquivo());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("UPDATE FILA SET RODADAS = RODADAS")));
            aviso = integracao::recuperaFilaDanificada(arquivo());
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(nome);
        QCOMPARE(aviso, QString());
        QCOMPARE(integracao::filasDanificadas(arquivo()), QStringList());
        QCOMPARE(pendentes(), 1);
    }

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
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
        // Banda 1 of 1050 was queued by its side A and again by its side B:
        // built when it goes, one send carries both, in the order of the saves.
        ordem.removeAt(1);
        QCOMPARE(recebidos(), ordem);
        QCOMPARE(itensDaFila(), ordem);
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
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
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

    // The host killed while items are being sent (the service slow, a send
    // in flight): after its restart every item reaches the service; what was
    // confirmed before the kill never goes again. The one in flight may
    // reach it twice (delivery is at least once), and its second send has a
    // log row of its own naming the interrupted attempt.
    void hospedeiroMortoDuranteEnvio()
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
            [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trava), 45000); }();
            QTest::qWait(1500);
            return p;
        };
        auto gravado = [&](const dbtool::LadoLivre &l) {
            return fx().scalar(QStringLiteral("SELECT NVL(CLASSIFICADO, 0) FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :R"),
                               {{QStringLiteral("R"), l.idRegistro}})
                       .toInt()
                == 1;
        };
        auto emEnvio = [&] {
            for (const integracao::ItemFila &i : integracao::FilaRastreabilidade(arquivo()).pendentes())
                if (i.iniciado.isValid())
                    return true;
            return false;
        };

        auto primeiro = hospedeiro();
        // Two sides with the service answering: sent and confirmed.
        for (int i = 0; i < 2; ++i) {
            pty->enviar(lados[i].codigo.toLatin1() + "\r");
            QTRY_VERIFY_WITH_TIMEOUT(gravado(lados[i]), 45000);
        }
        // The side's items are confirmed just after its commit: wait for
        // what the service received, not for an empty list of pending ones.
        QTRY_COMPARE_WITH_TIMEOUT(recebidos().size(), 4, 45000);
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
        const QStringList confirmados = recebidos();
        QCOMPARE(confirmados.size(), 4);
        // Three more with each answer taking 700 ms (within the 1 s bound):
        // killed with a send on the wire.
        sim::ModoSimulador lento;
        lento.atrasoMs = 700;
        ecotrace->servico().defineModo(lento);
        for (int i = 2; i < 5; ++i) {
            pty->enviar(lados[i].codigo.toLatin1() + "\r");
            QTRY_VERIFY_WITH_TIMEOUT(gravado(lados[i]), 45000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(emEnvio(), 45000);
        QTest::qWait(300); // the request is at the service, its answer not yet back
        primeiro->kill();
        QVERIFY(primeiro->waitForFinished(10000));
        const int naFila = pendentes();
        QVERIFY2(naFila > 0 && naFila <= 6, qPrintable(QString::number(naFila)));
        QVERIFY(emEnvio());
        const int linhasAntes = linhasLog(QStringLiteral("Falha na Execução"));

        // Restarted with the service back to normal.
        ecotrace->servico().defineModo(sim::ModoSimulador());
        auto segundo = hospedeiro();
        QTRY_COMPARE_WITH_TIMEOUT(pendentes(), 0, 45000);
        QTest::qWait(500);
        segundo->kill();
        QVERIFY(segundo->waitForFinished(10000));
        const QStringList todos = recebidos();
        QCOMPARE(todos.mid(0, confirmados.size()), confirmados);
        // Every item of the queue reached the service; the only repeat is
        // the one on the wire at the kill.
        QStringList unicos = todos;
        unicos.removeDuplicates();
        QCOMPARE(unicos, itensDaFila());
        QCOMPARE(unicos.size(), 10);
        QVERIFY(todos.size() - unicos.size() <= 1);
        // The interrupted attempt's own row.
        QCOMPARE(linhasLog(QStringLiteral("Falha na Execução")), linhasAntes + 1);
        QCOMPARE(fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE MENSAGEM_RETORNO LIKE 'Envio interrompido em %'"))
                     .toInt(),
                 1);
    }
};

QTEST_MAIN(TestFila)
#include "test_fila.moc"
