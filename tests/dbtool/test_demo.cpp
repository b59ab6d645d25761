// The demo day the database tool writes: what a newcomer finds on screen.
#include "db/embedded/diarios.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "support/bancoteste.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace korva;

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void diaDeDemonstracao_data()
    {
        QTest::addColumn<bool>("pesagensSemClassificacao");
        QTest::newRow("como a demonstração") << false;
        QTest::newRow("com pesagens à espera") << true;
    }
    void diaDeDemonstracao()
    {
        QFETCH(bool, pesagensSemClassificacao);
        teste::BancoTeste b;
        dbtool::OpcoesDemo o;
        o.dia = QDate(2026, 12, 15);
        o.estacao = QStringLiteral("ESTACAO01");
        o.pesagensSemClassificacao = pesagensSemClassificacao;
        dbtool::gerarDemo(b.fx(), o);
        auto c = b.conectar();
        auto n = [&](const QString &sql) { return db::Query(*c, sql).scalar().toInt(); };
        QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_PCP.PARAMETRO_BALANCA WHERE ESTACAO = 'ESTACAO01'")), 2);
        QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_PCP.PARAMETRO_BALANCA WHERE TERMINAL_DIF = 1")), 2);
        QVERIFY(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = TO_DATE('15/12/2026','DD/MM/YYYY') "
                                 "AND NVL(CLASSIFICADO,0) = 0")) >= 200);
        // Company 1 classifies before weighing: its scales weighed only
        // classified sides, the newest of which wait for the scale, so a side
        // saved now is the newest of "Carcaças Classificadas". The tests' day
        // has weighings missing, partial (side A only) and from a DIF station.
        const QString pesagensLivres = QStringLiteral(
            "SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM C JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = C.ID_LOTE_ABATE "
            "JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
            "WHERE O.CODIGO_EMPRESA = 1 AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE R WHERE R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM)");
        const QString classificadasSemPesagem = QStringLiteral(
            "SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND DATA_ABATE = TO_DATE('15/12/2026','DD/MM/YYYY') "
            "AND CLASSIFICADO = 1 AND ID_CARCACA_PESAGEM IS NULL");
        if (pesagensSemClassificacao) {
            QVERIFY(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM WHERE PESO2 IS NULL")) > 0);
            QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM WHERE NOME_TERMINAL = 'BALANCADIF'")), 1);
        } else {
            QCOMPARE(n(pesagensLivres), 0);
            QCOMPARE(n(classificadasSemPesagem), 20);
        }
        // Addresses of both kinds, one blocked, one for pallets, a chamber not released.
        QCOMPARE(n(QStringLiteral("SELECT COUNT(DISTINCT TIPO_ENDERECO) FROM KORVA_MAT.ENDERECO_ALMOXARIFADO")), 2);
        QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ENDERECO_ALMOXARIFADO WHERE SITUACAO = 'B'")), 1);
        QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ENDERECO_ALMOXARIFADO WHERE MODO_ARMAZENAGEM = 'P'")), 1);
        QCOMPARE(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.HISTORICO_ABERTURA_CAMARA WHERE LIBERADA = 0 "
                                  "AND DATA_ABATE = TO_DATE('14/12/2026','DD/MM/YYYY')")), 1);
        // Suppliers with tax numbers, staff with and without the typing permission.
        QVERIFY(n(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.ENTIDADE WHERE CPF_CNPJ IS NOT NULL")) > 0);
        QCOMPARE(n(QStringLiteral("SELECT COUNT(DISTINCT PERMITE_DIGIT_MANUAL_CRACHA) FROM KORVA_RH.FUNCIONARIO")), 2);

        // The demo label statement runs on the engine: one row per cut.
        db::Query q(*c, db::Query(*c, QStringLiteral("SELECT SQL FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 1")).scalar().toString());
        q.bind(QStringLiteral("CRACHA"), QStringLiteral("1001"));
        q.bind(QStringLiteral("DATA_ABATE"), QDate(2026, 12, 15));
        q.bind(QStringLiteral("EMPRESA"), 1);
        q.bind(QStringLiteral("BANDA"), QStringLiteral("A"));
        q.open();
        QCOMPARE(q.recordCount(), 3);
        QCOMPARE(q.value(QStringLiteral("PECA")).toString(), QStringLiteral("TRASEIRO"));
        QCOMPARE(q.value(QStringLiteral("CODIGO_BARRAS")).toString(), QStringLiteral("100115122026A"));
    }

    // Super-journals a killed process left: the old ones no journal names go,
    // a recent one and one a journal still names stay.
    void diariosOrfaos()
    {
        teste::BancoTeste b;
        const QDir pasta(b.pasta());
        auto cria = [&](const QString &nome, const QByteArray &conteudo, int idadeSegundos) {
            QFile f(pasta.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-idadeSegundos), QFileDevice::FileModificationTime));
        };
        cria(QStringLiteral("main.db-mj0000AAAA"), "korva_pec.db", 3600);
        cria(QStringLiteral("main.db-mj0000BBBB"), "korva_pec.db", 3600);
        cria(QStringLiteral("main.db-mj0000CCCC"), "korva_pec.db", 5);
        cria(QStringLiteral("korva_pec.db-journal"), QByteArray(512, '\0') + "/x/main.db-mj0000BBBB", 3600);
        QCOMPARE(db::removeDiariosOrfaos(b.pasta()), QStringList{QStringLiteral("main.db-mj0000AAAA")});
        QVERIFY(pasta.exists(QStringLiteral("main.db-mj0000BBBB")) && pasta.exists(QStringLiteral("main.db-mj0000CCCC")));
        QVERIFY(QFile::remove(pasta.filePath(QStringLiteral("korva_pec.db-journal"))));
        // The station's own open clears them too.
        cria(QStringLiteral("main.db-mj0000DDDD"), "korva_pec.db", 3600);
        b.conectar();
        QVERIFY(!pasta.exists(QStringLiteral("main.db-mj0000DDDD")));
        QVERIFY(!pasta.exists(QStringLiteral("main.db-mj0000BBBB")));
    }

    void historicoParaBenchmarks()
    {
        teste::BancoTeste b;
        const qint64 n = dbtool::gerarHistorico(b.fx(), QDate(2026, 12, 15), 3, 50);
        QCOMPARE(n, 150);
        QCOMPARE(b.fx().scalar(QStringLiteral("SELECT COUNT(DISTINCT DATA_ABATE) FROM KORVA_PEC.REGISTRO_ABATE")).toInt(), 3);
        QCOMPARE(b.fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE NVL(CLASSIFICADO,0) = 0")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
