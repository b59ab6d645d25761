// Two stations on one embedded database, each with its own connection in a
// thread of its own, writing at the same moment: nobody waits for a lock
// that the other holds while it waits, and what a station is told matches
// what was written.
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/query.h"
#include "support/duasestacoes.h"

#include <QSemaphore>
#include <QtTest>

using namespace korva;

namespace {

const QString kMarcaLayoutSemBloco = QStringLiteral(
    "UPDATE KORVA_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = SYSDATE WHERE ID_LAYOUT_EXP = 1 "
    "AND EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID)");

} // namespace

class TestConcorrencia : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::BancoTeste> banco;

    int valor(const QString &coluna, int id)
    {
        return banco->fx()
            .scalar(QStringLiteral("SELECT %1 FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID").arg(coluna),
                    {{QStringLiteral("ID"), id}})
            .toInt();
    }

private slots:
    void init()
    {
        banco = std::make_unique<teste::BancoTeste>();
        teste::preparaDuasEstacoes(*banco, 200);
    }
    void cleanup()
    {
        db::EmbeddedEngine::setLimiteEsperaMs(60000);
        banco.reset();
    }

    // One station commits its save while the other, outside a transaction,
    // writes a row after reading the rows the save changed. Read first and
    // then wait to write, the second would hold the first's commit and both
    // would wait until the limit.
    void escritaForaDaTransacaoNaoPrendeOCommit_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("bloco") << teste::kMarcaLayout;
        QTest::newRow("comando") << kMarcaLayoutSemBloco;
    }
    void escritaForaDaTransacaoNaoPrendeOCommit()
    {
        QFETCH(QString, sql);
        db::EmbeddedEngine::setLimiteEsperaMs(3000);
        QSemaphore segurando;
        QString erroDaOutra;
        teste::Estacao outra([&] {
            auto c = banco->conectar();
            c->startTransaction();
            db::Query(*c, QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 2")).exec();
            segurando.release();
            QThread::msleep(300);
            try {
                c->commit();
            } catch (const Erro &e) {
                erroDaOutra = e.mensagem();
                c->rollback();
            }
        });
        outra.start();
        segurando.acquire();
        auto c = banco->conectar();
        QString erro;
        try {
            db::Query(*c, sql).bind(QStringLiteral("ID"), 1).exec();
        } catch (const Erro &e) {
            erro = e.mensagem();
        }
        outra.wait();
        QCOMPARE(erroDaOutra, QString());
        QCOMPARE(erro, QString());
        QCOMPARE(valor(QStringLiteral("CLASSIFICADO"), 2), 1);
        QVERIFY(!banco->fx().scalar(QStringLiteral("SELECT DATA_UTILIZACAO FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 1")).isNull());
    }

    // Another station holds the lock for over a second: the wait is shown
    // while it lasts and taken down when it ends, whatever waited (the start
    // of a transaction waits through the same handler as a statement).
    void esperaMostradaSoEnquantoDura_data()
    {
        QTest::addColumn<bool>("transacao");
        QTest::newRow("início da transação") << true;
        QTest::newRow("comando fora dela") << false;
    }
    void esperaMostradaSoEnquantoDura()
    {
        QFETCH(bool, transacao);
        QSemaphore segurando;
        teste::Estacao outra([&] {
            auto c = banco->conectar();
            c->startTransaction();
            db::Query(*c, QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 2")).exec();
            segurando.release();
            QThread::msleep(1300);
            c->commit();
        });
        outra.start();
        segurando.acquire();
        auto c = banco->conectar();
        QList<int> avisos;
        c->aoEsperarBloqueio = [&](int segundos) { avisos << segundos; };
        const QString sql = QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 1");
        if (transacao) {
            c->startTransaction();
            QVERIFY(avisos.contains(1)); // a second went by
            QCOMPARE(avisos.last(), -1);
            avisos.clear();
            db::Query(*c, sql).exec();
            c->commit();
            QCOMPARE(avisos, QList<int>()); // the lock was taken at the start
        } else {
            db::Query(*c, sql).exec();
            QVERIFY(avisos.contains(1));
            QCOMPARE(avisos.last(), -1);
        }
        outra.wait();
    }

    // Sixty pairs of saves at the same moment, each followed by its printer
    // marks: every save is written and the station is told so, or nothing
    // is written and it is told that.
    void paresDeGravacoes()
    {
        db::EmbeddedEngine::setLimiteEsperaMs(5000);
        const int pares = 60;
        QStringList erros[2];
        QList<int> gravados[2];
        teste::paresSimultaneos(*banco, pares, [&](db::Connection &c, int n, int par) {
            const int id = teste::ladoDoPar(2, par, n).id;
            try {
                teste::gravaBanda(c, id, QStringLiteral("AB"));
                gravados[n] << id;
                teste::marcaImpressao(c, id);
            } catch (const Erro &e) {
                erros[n] << QStringLiteral("%1: %2").arg(id).arg(e.mensagem());
            }
        });
        QCOMPARE(erros[0] + erros[1], QStringList());
        for (int n : {0, 1}) {
            QCOMPARE(gravados[n].size(), pares);
            for (int id : gravados[n]) {
                QCOMPARE(valor(QStringLiteral("CLASSIFICADO"), id), 1);
                QCOMPARE(valor(QStringLiteral("IMPRIMIU"), id), 1);
            }
        }
        QCOMPARE(banco->fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'TESTE'")).toInt(), 2 * pares);
    }

    // Pairs of saves at the same moment as the line makes them, each followed
    // by its printer marks: company 2, two carcasses of a lot; company 1,
    // side A at one station and side B of the same carcass at the other; and
    // both stations on the same side. Each save is written and its station
    // told so, or nothing of it is written and it is told that; none waits
    // more than a second for the other (the limit: a longer wait is refused).
    void paresDasDuasEmpresas_data()
    {
        QTest::addColumn<int>("empresa"); // 0: the same side at both stations
        QTest::newRow("empresa 2, duas carcaças do lote") << 2;
        QTest::newRow("empresa 1, banda A e banda B da carcaça") << 1;
        QTest::newRow("o mesmo lado nas duas estações") << 0;
    }
    void paresDasDuasEmpresas()
    {
        QFETCH(int, empresa);
        db::EmbeddedEngine::setLimiteEsperaMs(1000);
        const int pares = 60;
        struct Gravacao {
            teste::LadoDoPar lado;
            bool gravou;
        };
        QList<Gravacao> ditas[2];
        QStringList erros[2];
        teste::paresSimultaneos(*banco, pares, [&](db::Connection &c, int n, int par) {
            const teste::LadoDoPar lado = empresa ? teste::ladoDoPar(empresa, par, n) : teste::ladoDoPar(1, par, 0);
            try {
                const bool gravou = teste::gravaBanda(c, lado.id, lado.banda);
                ditas[n] << Gravacao{lado, gravou};
                if (gravou)
                    teste::marcaImpressao(c, lado.id);
            } catch (const Erro &e) {
                erros[n] << QStringLiteral("%1%2: %3").arg(lado.id).arg(lado.banda, e.mensagem());
            }
        });
        QCOMPARE(erros[0] + erros[1], QStringList());
        int gravadas = 0;
        for (int n : {0, 1}) {
            QCOMPARE(ditas[n].size(), pares);
            for (const Gravacao &g : ditas[n]) {
                const int auditoria = banco->fx()
                                          .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE OBSERVACAO = :O"),
                                                  {{QStringLiteral("O"), QStringLiteral("ID_REGISTRO_ABATE:%1;BANDA:%2;").arg(g.lado.id).arg(g.lado.banda)}})
                                          .toInt();
                gravadas += g.gravou;
                if (empresa)
                    QVERIFY(g.gravou); // nobody else saves that side
                QCOMPARE(valor(g.lado.banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO"), g.lado.id), 1);
                if (g.gravou)
                    QCOMPARE(valor(QStringLiteral("IMPRIMIU"), g.lado.id), 1);
                if (!empresa)
                    QCOMPARE(auditoria, 1); // the one save that was first
                else
                    QCOMPARE(auditoria, int(g.gravou));
            }
        }
        // The same side at both stations: exactly one of each pair saved it.
        QCOMPARE(gravadas, empresa ? 2 * pares : pares);
    }
};

QTEST_GUILESS_MAIN(TestConcorrencia)
#include "test_concorrencia.moc"
