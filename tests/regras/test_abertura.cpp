// What the screen reads as it opens, on the demo day: the global settings it
// needs, the gender rule, and the station's printer ports; no widget.
#include "regras/abertura.h"
#include "regras/diaregras.h"

#include <QtTest>

using namespace korva;
using namespace korva::regras;

// Each test rebuilds the demo day in init and releases the parameters and the day in cleanup.
class TestAbertura : public QObject, protected teste::DiaRegras {
    Q_OBJECT

    void configuracao(const QString &coluna, const QVariant &valor)
    {
        // The UPDATE has no WHERE clause, so every row of CONFIG_KORVA gets the value. The column
        // name is spliced into the SQL text.
        fx().exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET %1 = :V").arg(coluna), {{QStringLiteral("V"), valor}});
    }
    // Returns the station's row for a company as column name to value. The map is empty when there
    // is no row.
    QVariantMap linhaEstacao(int empresa)
    {
        db::Query q(fx().conexao(), QStringLiteral("SELECT * FROM KORVA_PCP.PARAMETRO_BALANCA WHERE ESTACAO = :E AND CODIGO_EMPRESA = :C"));
        q.bind(QStringLiteral("E"), estacao).bind(QStringLiteral("C"), empresa);
        q.open();
        QVariantMap m;
        for (int i = 0; i < q.fieldCount(); ++i)
            m.insert(q.field(i).name, q.value(i));
        return m;
    }

private slots:
    void init() { prepararDia(true, false); }
    void cleanup() { encerrar(); }

    void tipoSequencia_data()
    {
        QTest::addColumn<QVariant>("valor");
        // The try block accepts only a non-empty result, and the catch accepts only an expected
        // refusal. Each row must therefore take exactly one path.
        QTest::addColumn<QString>("tipo"); // empty: refused
        QTest::newRow("por empresa") << QVariant(QStringLiteral("E")) << "E";
        QTest::newRow("geral") << QVariant(QStringLiteral("G")) << "G";
        QTest::newRow("não informado") << QVariant() << "";
    }
    void tipoSequencia()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, tipo);
        configuracao(QStringLiteral("TIPO_SEQUENCIA_ABATE"), valor);
        try {
            QCOMPARE(tipoSequenciaAbate().toString(), tipo);
            QVERIFY(!tipo.isEmpty());
        } catch (const Erro &e) {
            QVERIFY(tipo.isEmpty());
            QCOMPARE(e.mensagem(),
                     QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas configurações globais do sistema"));
        }
    }

    // Lots are counted only for country code "5860". The demo's "1058" and a missing code both
    // turn counting off.
    void contagem_data()
    {
        QTest::addColumn<QVariant>("pais");
        QTest::addColumn<bool>("conta");
        QTest::newRow("5860") << QVariant(QStringLiteral("5860")) << true;
        QTest::newRow("1058 (demo)") << QVariant(QStringLiteral("1058")) << false;
        QTest::newRow("sem país") << QVariant() << false;
    }
    void contagem()
    {
        QFETCH(QVariant, pais);
        QFETCH(bool, conta);
        configuracao(QStringLiteral("CODIGO_PAIS_EMPRESA"), pais);
        QCOMPARE(contaLotes(), conta);
    }

    // The gender is editable when the first point is 1 and confirmation is on, or when the first
    // point is any other nonzero value such as 2. A null first point reads as 0.
    void genero_data()
    {
        QTest::addColumn<QVariant>("primeiroPonto"); // INFORMA_GENERO_PRIMEIRO_PONTO
        QTest::addColumn<QVariant>("confirma");      // CONFIRMAR_GENERO_CLAS_FINAL
        QTest::addColumn<bool>("editavel");
        QTest::newRow("não informa") << QVariant(0) << QVariant(1) << false;
        QTest::newRow("informa, sem confirmar") << QVariant(1) << QVariant(0) << false;
        QTest::newRow("informa e confirma") << QVariant(1) << QVariant(1) << true;
        QTest::newRow("outro ponto") << QVariant(2) << QVariant(0) << true;
        QTest::newRow("nulo lido como 0") << QVariant() << QVariant(1) << false;
    }
    void genero()
    {
        QFETCH(QVariant, primeiroPonto);
        QFETCH(QVariant, confirma);
        QFETCH(bool, editavel);
        parametro(QStringLiteral("INFORMA_GENERO_PRIMEIRO_PONTO"), primeiroPonto);
        parametro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), confirma);
        QCOMPARE(carrega().generoEditavel(), editavel);
    }

    // Company 1's row has both ports; company 2's has none.
    void portas()
    {
        // Before abre the object reports no station and no ports.
        PortasEstacao p(Global_Library->DBXConnection);
        QVERIFY(!p.cadastrada());
        QVERIFY(!p.temPorta(1));
        p.abre(estacao, 1);
        QVERIFY(p.cadastrada());
        QVERIFY(p.temPorta(1) && p.temPorta(2));
        QCOMPARE(p.porta(1), QStringLiteral("LPT1"));
        QCOMPARE(p.porta(2), QStringLiteral("LPT2"));
        // Reopening for company 2 replaces what was read for company 1. The station is still
        // registered, but both ports are empty.
        p.abre(estacao, 2);
        QVERIFY(p.cadastrada());
        QVERIFY(!p.temPorta(1) && !p.temPorta(2));
    }

    // The first port is written at once; a count already set stays.
    void primeiraPorta_data()
    {
        QTest::addColumn<QVariant>("quantidade");
        QTest::addColumn<int>("gravada");
        QTest::newRow("sem quantidade") << QVariant() << 1;
        QTest::newRow("quantidade mantida") << QVariant(2) << 2;
    }
    // Only company 2's row changes. Port 1 becomes LPT3, and the printer count is set to 1 only
    // when it was null. Every other column is compared as text against the row read before the
    // write.
    void primeiraPorta()
    {
        QFETCH(QVariant, quantidade);
        QFETCH(int, gravada);
        fx().exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET QTDE_IMPRESSORAS_ESTACAO = :Q WHERE ESTACAO = :E AND CODIGO_EMPRESA = 2"),
                  {{QStringLiteral("Q"), quantidade}, {QStringLiteral("E"), estacao}});
        const QVariantMap antes = linhaEstacao(2);
        PortasEstacao p(Global_Library->DBXConnection);
        p.abre(estacao, 2);
        p.gravaPrimeiraPorta(QStringLiteral("LPT3"));
        QVariantMap esperado = antes;
        esperado.insert(QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("LPT3"));
        esperado.insert(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"), gravada);
        const QVariantMap depois = linhaEstacao(2);
        for (auto it = esperado.begin(); it != esperado.end(); ++it)
            QCOMPARE(depois.value(it.key()).toString(), it.value().toString());
        // Company 1's row for the same station keeps LPT1.
        QCOMPARE(linhaEstacao(1).value(QStringLiteral("PORTA_IMPRESSORA_1")).toString(), QStringLiteral("LPT1"));
        // Reopening reads the written port back from the database.
        p.abre(estacao, 2);
        QCOMPARE(p.porta(1), QStringLiteral("LPT3"));
    }

    void estacaoDesconhecida()
    {
        PortasEstacao p(Global_Library->DBXConnection);
        p.abre(QStringLiteral("NAO-EXISTE"), 1);
        QVERIFY(!p.cadastrada());
        QVERIFY(!p.temPorta(1) && !p.temPorta(2));
        // The refusal text ends with the station name as given.
        QCOMPARE(estacaoNaoCadastrada(QStringLiteral("NAO-EXISTE")), QStringLiteral("Estação de trabalho não cadastrada. NAO-EXISTE"));
    }
};

QTEST_GUILESS_MAIN(TestAbertura)
#include "test_abertura.moc"
