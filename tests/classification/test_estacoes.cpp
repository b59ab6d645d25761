// Two stations on one embedded database: the screen under test and another
// station's connection (in a thread of its own where it must hold a lock
// while the screen works).
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/query.h"
#include "dbtool/fixture.h"
#include "session/globallibrary.h"
#include "support/duasestacoes.h"
#include "ui/operador.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

namespace {

// Another station: its own connection, in its own thread, that classifies a
// side inside a transaction and keeps it open for a while.
class OutraEstacao : public QThread {
public:
    OutraEstacao(QString pasta, dbtool::Credenciais cred, qint64 idRegistro, int segurarMs)
        : m_pasta(std::move(pasta)), m_cred(std::move(cred)), m_id(idRegistro), m_segurarMs(segurarMs)
    {
    }
    QSemaphore segurando;

protected:
    void run() override
    {
        dbtool::Fixture f(m_pasta, m_cred);
        f.begin();
        f.exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, CLASSIFICADO_DIF = 0 WHERE ID_REGISTRO_ABATE = :I"),
               {{QStringLiteral("I"), m_id}});
        segurando.release();
        QThread::msleep(m_segurarMs);
        f.commit();
    }

private:
    QString m_pasta;
    dbtool::Credenciais m_cred;
    qint64 m_id;
    int m_segurarMs;
};

} // namespace

class TestEstacoes : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    qint64 idDe(const QString &cracha) { return registro(cracha).value(QStringLiteral("ID_REGISTRO_ABATE")).toLongLong(); }
    int auditorias(const QString &cracha)
    {
        return fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE OBSERVACAO LIKE :O"),
                           {{QStringLiteral("O"), QStringLiteral("%ID_REGISTRO_ABATE:%1;%").arg(idDe(cracha))}})
            .toInt();
    }

private slots:
    // The chamber's question needs the demo as it ships (C01-TRILHO 02 holds
    // today's sides of mixed destinations).
    void init() { preparar(QByteArray(QTest::currentTestFunction()) != "perguntaDaCamaraNaoPrendeAOutra"); }
    void cleanup()
    {
        db::EmbeddedEngine::setLimiteEsperaMs(60000);
        encerrar();
    }

    // The same side saved at two stations: the one that comes second saves
    // nothing, weighing and history included, and is told the side is gone.
    void mesmoLadoEmDuasEstacoes()
    {
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->campoEndereco->posiciona(101);
        // The other station saves it first.
        alteraRegistro(QStringLiteral("1050"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("CLASSIFICADO_DIF"), 0},
                                                {QStringLiteral("ID_TIPIFICACAO"), 4}});
        const QStringList antes = dumpTabelas({QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"),
                                               QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"),
                                               QStringLiteral("KORVA_PEC.REGISTRO_ABATE_OCORRENCIA")});
        gravar(*t);
        QCOMPARE(textos(), QStringList{QStringLiteral("Crachá inexistente ou Já foi Lido ! ")});
        QVERIFY(!Global_Library->DBXConnection.inTransaction());
        QCOMPARE(dumpTabelas({QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"),
                              QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"), QStringLiteral("KORVA_PEC.REGISTRO_ABATE_OCORRENCIA")}),
                 antes);
        QVERIFY(impresso(QStringLiteral("LPT1")).isEmpty());
    }

    // Another station holds the database for a moment: the screen shows that
    // it waits, then saves, its audit row included.
    void esperaAOutraEstacao()
    {
        auto t = abrir();
        QList<int> esperas;
        db::Connection &c = Global_Library->DBXConnection;
        const auto mostra = c.aoEsperarBloqueio;
        c.aoEsperarBloqueio = [&](int s) {
            mostra(s);
            esperas << (s >= 0 && !t->lblAguardando->isVisible() ? -100 : s);
        };
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->campoEndereco->posiciona(101);
        OutraEstacao outra(sessao->banco().pasta(), sessao->banco().cred(), idDe(QStringLiteral("1060")), 1500);
        outra.start();
        outra.segurando.acquire();
        gravar(*t);
        outra.wait();
        QCOMPARE(textos(), QStringList());
        QVERIFY(!esperas.isEmpty() && esperas.first() == 0 && esperas.last() == -1);
        QVERIFY(!esperas.contains(-100)); // the waiting notice was on screen
        QVERIFY(!t->lblAguardando->isVisible());
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(registro(QStringLiteral("1060")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(auditorias(QStringLiteral("1050")), 1);
    }

    // Held for longer than the station waits: it gives up in Portuguese and
    // nothing of the save stays written.
    void desisteDepoisDoLimite()
    {
        db::EmbeddedEngine::setLimiteEsperaMs(1000);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->campoEndereco->posiciona(101);
        OutraEstacao outra(sessao->banco().pasta(), sessao->banco().cred(), idDe(QStringLiteral("1060")), 3000);
        outra.start();
        outra.segurando.acquire();
        gravar(*t);
        outra.wait();
        QCOMPARE(textos(), QStringList{QStringLiteral("O banco de dados está ocupado por outra estação há mais de 1 s. "
                                                      "Nada foi gravado; tente de novo.")});
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
        QVERIFY(!Global_Library->DBXConnection.inTransaction());
    }

    // Another station holds the database while the labels of the side just
    // saved are marked: the operator is told the side was saved, never that
    // nothing was.
    void ocupadoDepoisDaGravacao()
    {
        db::EmbeddedEngine::setLimiteEsperaMs(1000);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->campoEndereco->posiciona(101);
        const qint64 outroLado = idDe(QStringLiteral("1060"));
        std::unique_ptr<OutraEstacao> outra;
        Global_Library->DBXConnection.setStatementHook([&](const QString &sql) {
            if (outra || !sql.contains(QLatin1String("SET IMPRIMIU")))
                return;
            outra = std::make_unique<OutraEstacao>(sessao->banco().pasta(), sessao->banco().cred(), outroLado, 2500);
            outra->start();
            outra->segurando.acquire();
        });
        gravar(*t);
        Global_Library->DBXConnection.setStatementHook(nullptr);
        QVERIFY(outra);
        outra->wait();
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(textos(), QStringList{QStringLiteral("O lado foi gravado, mas outra estação ocupou o banco de dados e as etiquetas "
                                                      "podem não ter saído. Confira e, se preciso, imprima a \"Última Etiqueta\".")});
    }

    // A refused save shows its messages after the rollback: while the
    // operator reads them, another station writes at once.
    void recusaNaoPrendeOBanco()
    {
        db::EmbeddedEngine::setLimiteEsperaMs(1000);
        auto t = abrir();
        QStringList problemas;
        ui::TesteDialogos::aoMostrar([&](const ui::DialogoMostrado &d) {
            if (Global_Library->DBXConnection.inTransaction())
                problemas << QStringLiteral("transação aberta em: ") + d.texto;
            try {
                fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET NUMERO_BRINCO = NUMERO_BRINCO WHERE ID_REGISTRO_ABATE = :I"),
                          {{QStringLiteral("I"), idDe(QStringLiteral("1060"))}});
            } catch (const Erro &e) {
                problemas << QStringLiteral("outra estação bloqueada: ") + e.mensagem();
            }
        });
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->campoEndereco->posiciona(101);
        t->DBEditTipificacao->clear();
        gravar(*t);
        QCOMPARE(textos(), (QStringList{QStringLiteral("Informe Todas as Classificações !"), QStringLiteral("Operation aborted")}));
        QCOMPARE(problemas, QStringList());
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
    }

    // The chamber's question waits for the operator before the save takes
    // the database: another station saves while it stays open (up to 30 s
    // here) and is never held by it.
    void perguntaDaCamaraNaoPrendeAOutra()
    {
        auto t = abrir();
        const qint64 outroLado = idDe(QStringLiteral("1060"));
        t->campoEndereco->posiciona(102);
        bool gravouComAPerguntaAberta = false;
        qint64 ms = -1;
        QString erroDaOutra;
        ui::TesteDialogos::aoMostrar([&](const ui::DialogoMostrado &d) {
            if (d.modo != u"pergunta" || ms >= 0)
                return;
            QSemaphore gravou;
            QElapsedTimer relogio;
            relogio.start();
            teste::Estacao outra([&] {
                try {
                    teste::gravaBanda(*sessao->banco().conectar(), int(outroLado), QStringLiteral("A"));
                } catch (const Erro &e) {
                    erroDaOutra = e.mensagem();
                }
                gravou.release();
            });
            outra.start();
            gravouComAPerguntaAberta = gravou.tryAcquire(1, 30000);
            ms = relogio.elapsed();
            outra.wait();
        });
        ler(*t, etiqueta(QStringLiteral("1037"), QStringLiteral("A")));
        ui::TesteDialogos::proximaResposta(false);
        gravar(*t);
        QVERIFY(textos().value(0).startsWith(QStringLiteral("Produto não atende requisitos do destino")));
        QCOMPARE(erroDaOutra, QString());
        QVERIFY(gravouComAPerguntaAberta);
        QVERIFY2(ms < 10000, qPrintable(QStringLiteral("%1 ms").arg(ms))); // a generous bound: it waited for nothing
        QCOMPARE(registro(QStringLiteral("1060")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(auditorias(QStringLiteral("1060")), 1);
        QCOMPARE(registro(QStringLiteral("1037")).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
    }
};

QTEST_MAIN(TestEstacoes)
#include "test_estacoes.moc"
