// The path a plant's connection takes (Qt's SQL driver instead of the
// embedded engine), run on Qt's SQLite driver: conversions of values and
// fields, rows affected and errors.
#include "db/connection.h"
#include "db/erros.h"
#include "db/query.h"
#include "platform/qtcompat.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace korva;
using namespace korva::db;

// Connection runs with setQtDriver("QSQLITE") and an "odbc:" database, which takes the Qt driver
// path. init() checks that by embedded() being null.
class TestDriverQt : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<Connection> conn;

    void exec(const QString &sql, const QVariantMap &binds = {})
    {
        Query q(*conn, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
    }
    QVariant valor(const QString &sql)
    {
        Query q(*conn, sql);
        return q.scalar();
    }

private slots:
    void init()
    {
        // The temporary directory lives as long as the test object, so the file is removed before
        // each test, or CREATE TABLE T would meet the previous test's table.
        QFile::remove(dir.filePath(QStringLiteral("qt.db")));
        conn = std::make_unique<Connection>();
        conn->setQtDriver(QStringLiteral("QSQLITE"));
        conn->setDatabase(QStringLiteral("odbc:") + dir.filePath(QStringLiteral("qt.db")));
        conn->open();
        QVERIFY(!conn->embedded());
        exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NOME VARCHAR(20), VALOR DOUBLE, DATA DATE)"));
        // Two rows are created: (1, 'um', 1.5) and (2, 'dois', 2.5). DATA is left NULL.
        exec(QStringLiteral("INSERT INTO T (ID, NOME, VALOR) VALUES (1, 'um', 1.5)"));
        exec(QStringLiteral("INSERT INTO T (ID, NOME, VALOR) VALUES (2, 'dois', 2.5)"));
    }
    void cleanup() { conn.reset(); }

    void selectTrazCamposTiposELinhas()
    {
        Query q(*conn, QStringLiteral("SELECT ID, NOME, VALOR, NOME FROM T WHERE ID >= :ID ORDER BY ID"));
        q.bind(QStringLiteral("ID"), 1);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.field(0).type, FieldType::Integer);
        QCOMPARE(q.field(1).type, FieldType::String);
        QCOMPARE(q.field(2).type, FieldType::Float);
        QCOMPARE(q.field(3).name, QStringLiteral("NOME_1")); // repeated names get a suffix here too
        QCOMPARE(q.value(QStringLiteral("NOME")).toString(), QStringLiteral("um"));
        QCOMPARE(q.value(QStringLiteral("VALOR")).toDouble(), 1.5);
        // A SELECT reports -1 rather than a row count.
        QCOMPARE(q.rowsAffected(), -1);
    }

    void nomeRepetidoNumComandoRecebeOMesmoValor()
    {
        // With ID = 2, row 2 matches both ID = 2 and VALOR = 2.5. Each occurrence of :ID gets the
        // same value, and COUNT(*) is 1.
        Query q(*conn, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = :ID OR VALOR = :ID + 0.5"));
        q.bind(QStringLiteral("ID"), 2);
        QCOMPARE(q.scalar().toInt(), 1);
    }

    void valoresConvertidosAntesDeIrAoDriver_data()
    {
        QTest::addColumn<QVariant>("entrada");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("gravado");
        // The empty string must be written as NULL. The day-count form from toDelphiDate must be
        // converted back to the same date and time before reaching the driver.
        QTest::newRow("texto vazio é nulo") << QVariant(QStringLiteral("")) << int(FieldType::String) << QString();
        QTest::newRow("texto") << QVariant(QStringLiteral("três")) << int(FieldType::String) << QStringLiteral("três");
        const QDateTime dt(QDate(2026, 12, 15), QTime(10, 20, 30));
        QTest::newRow("data e hora") << QVariant(dt) << int(FieldType::DateTime) << dt.toString(Qt::ISODateWithMs);
        QTest::newRow("data em dias") << QVariant(toDelphiDate(dt)) << int(FieldType::DateTime) << dt.toString(Qt::ISODateWithMs);
        QTest::newRow("data nula") << QVariant() << int(FieldType::DateTime) << QString();
    }
    void valoresConvertidosAntesDeIrAoDriver()
    {
        QFETCH(QVariant, entrada);
        QFETCH(int, tipo);
        QFETCH(QString, gravado);
        // V fills both NOME and DATA, and only DATA is read back to compare.
        Query q(*conn, QStringLiteral("UPDATE T SET NOME = :V, DATA = :V WHERE ID = 1"));
        q.bind(QStringLiteral("V"), entrada, FieldType(tipo));
        q.exec();
        QCOMPARE(q.rowsAffected(), 1);
        const QVariant lido = valor(QStringLiteral("SELECT DATA FROM T WHERE ID = 1"));
        QCOMPARE(lido.isNull(), gravado.isNull());
        if (!gravado.isNull())
            QCOMPARE(lido.toString(), gravado);
    }

    void linhasAfetadas()
    {
        Query q(*conn, QStringLiteral("UPDATE T SET VALOR = VALOR + 1 WHERE ID > :ID"));
        q.bind(QStringLiteral("ID"), 0);
        q.exec();
        QCOMPARE(q.rowsAffected(), 2);
        // The same query is rebound and rerun. No row has ID > 5, so rowsAffected resets to 0.
        q.bind(QStringLiteral("ID"), 5);
        q.exec();
        QCOMPARE(q.rowsAffected(), 0);
    }

    void erroDoDriverViraErroBanco()
    {
        try {
            exec(QStringLiteral("SELECT X FROM TABELA_QUE_NAO_EXISTE"));
            QFAIL("executou");
        } catch (const ErroBanco &e) {
            // The driver's error reaches the ErroBanco message, including the missing table's
            // name.
            QVERIFY2(e.mensagem().contains(QLatin1String("TABELA_QUE_NAO_EXISTE")), qPrintable(e.mensagem()));
        }
    }
};

QTEST_GUILESS_MAIN(TestDriverQt)
#include "test_driverqt.moc"
