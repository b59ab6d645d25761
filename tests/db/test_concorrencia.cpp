// Two stations on one embedded database, each with its own connection in a
// thread of its own, writing at the same moment: nobody waits for a lock
// that the other holds while it waits, and what a station is told matches
// what was written.
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/query.h"
#include "support/bancoteste.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <functional>

using namespace korva;

namespace {

// Runs one function in a thread of its own.
class Estacao : public QThread {
public:
    explicit Estacao(std::function<void()> f) : m_f(std::move(f)) {}

protected:
    void run() override { m_f(); }

private:
    std::function<void()> m_f;
};

// A save and what follows it at the printer: the classification in one
// transaction, then, on their own, the layout's use mark (a block that reads
// the slaughter rows and writes the layout) and the print flag.
const QString kMarcaLayout = QStringLiteral(
    "BEGIN UPDATE KORVA_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = SYSDATE WHERE ID_LAYOUT_EXP = 1 "
    "AND EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID); END;");
const QString kMarcaLayoutSemBloco = QStringLiteral(
    "UPDATE KORVA_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = SYSDATE WHERE ID_LAYOUT_EXP = 1 "
    "AND EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID)");

} // namespace

class TestConcorrencia : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::BancoTeste> banco;

    void classifica(db::Connection &c, int id)
    {
        c.startTransaction();
        try {
            db::Query(c, QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = :ID"))
                .bind(QStringLiteral("ID"), id)
                .exec();
            db::Query(c, QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                                        "VALUES (USER, SYSDATE, 'TESTE', 'UPDATE', :O)"))
                .bind(QStringLiteral("O"), QStringLiteral("ID_REGISTRO_ABATE:%1;").arg(id))
                .exec();
            c.commit();
        } catch (...) {
            c.rollback();
            throw;
        }
    }
    void aposGravar(db::Connection &c, int id)
    {
        db::Query(c, kMarcaLayout).bind(QStringLiteral("ID"), id).exec();
        db::Query(c, QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE ID_REGISTRO_ABATE = :ID"))
            .bind(QStringLiteral("ID"), id)
            .exec();
    }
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
        banco->fx().insert(QStringLiteral("KORVA_VEN.LAYOUT_EXP"),
                           {{QStringLiteral("ID_LAYOUT_EXP"), 1}, {QStringLiteral("DESCRICAO"), QStringLiteral("Etiqueta")},
                            {QStringLiteral("ATIVO"), 1}});
        banco->fx().begin();
        for (int id = 1; id <= 200; ++id)
            banco->fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"),
                               {{QStringLiteral("ID_REGISTRO_ABATE"), id}, {QStringLiteral("CODIGO_EMPRESA"), 1},
                                {QStringLiteral("DATA_ABATE"), QDate(2026, 3, 10)},
                                {QStringLiteral("CRACHA"), QStringLiteral("%1/%2").arg(id, 4, 10, QLatin1Char('0')).arg(id)},
                                {QStringLiteral("SEQUENCIA_ABATE"), id}, {QStringLiteral("ID_LOTE_ABATE"), 1}});
        banco->fx().commit();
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
        QTest::newRow("bloco") << kMarcaLayout;
        QTest::newRow("comando") << kMarcaLayoutSemBloco;
    }
    void escritaForaDaTransacaoNaoPrendeOCommit()
    {
        QFETCH(QString, sql);
        db::EmbeddedEngine::setLimiteEsperaMs(3000);
        QSemaphore segurando;
        QString erroDaOutra;
        Estacao outra([&] {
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

    // Sixty pairs of saves at the same moment, each followed by its printer
    // marks: every save is written and the station is told so, or nothing
    // is written and it is told that.
    void paresDeGravacoes()
    {
        db::EmbeddedEngine::setLimiteEsperaMs(5000);
        const int pares = 60;
        QSemaphore largada[2];
        QSemaphore chegada;
        QStringList erros[2];
        QList<int> gravados[2];
        auto estacao = [&](int n) {
            return [&, n] {
                auto c = banco->conectar();
                for (int i = 0; i < pares; ++i) {
                    largada[n].acquire();
                    const int id = 1 + 2 * i + n;
                    try {
                        classifica(*c, id);
                        gravados[n] << id;
                        aposGravar(*c, id);
                    } catch (const Erro &e) {
                        erros[n] << QStringLiteral("%1: %2").arg(id).arg(e.mensagem());
                    }
                    chegada.release();
                }
            };
        };
        Estacao a(estacao(0)), b(estacao(1));
        a.start();
        b.start();
        for (int i = 0; i < pares; ++i) {
            largada[0].release();
            largada[1].release();
            chegada.acquire(2);
        }
        a.wait();
        b.wait();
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
