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
        teste::paresSimultaneos(*banco, pares, [&](db::Connection &c, int n, int id) {
            try {
                teste::gravaLado(c, id);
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
};

QTEST_GUILESS_MAIN(TestConcorrencia)
#include "test_concorrencia.moc"
