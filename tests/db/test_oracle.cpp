// The embedded engine as a strict stand-in for the plant's Oracle: what
// Oracle refuses fails here, the files stay plain SQLite, and the check of
// what the database must hold.
#include "db/connection.h"
#include "db/embedded/adapter.h"
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/query.h"
#include "db/requirements.h"
#include "dbtool/verificacao.h"
#include "platform/qtcompat.h"
#include "support/bancoteste.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sqlite3.h>

using namespace korva;
using namespace korva::db;

// Each test gets a new BancoTeste and connection. verificar() opens a separate connection with the
// fixture's credentials.
class TestOracle : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::BancoTeste> banco;
    std::unique_ptr<Connection> conn;

private slots:
    void init()
    {
        banco = std::make_unique<teste::BancoTeste>();
        conn = banco->conectar();
    }
    void cleanup()
    {
        conn.reset();
        banco.reset();
    }

    // Empty "recusa": Oracle runs it, and so does the engine.
    void comandos_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("recusa");
        // A non-empty recusa is text the refusal message must contain. Rows with an empty recusa
        // must run. The 30-character alias runs, while a longer alias or parameter name is
        // refused.
        QTest::newRow("LIMIT") << "SELECT CHAVE FROM KORVA.CLAUSULA_IN LIMIT 1" << "LIMIT";
        QTest::newRow("OFFSET") << "SELECT CHAVE FROM KORVA.CLAUSULA_IN ORDER BY CHAVE OFFSET 1" << "OFFSET";
        QTest::newRow("TRUE") << "SELECT CHAVE FROM KORVA.CLAUSULA_IN WHERE TRUE" << "TRUE";
        QTest::newRow("FALSE") << "UPDATE KORVA.CLAUSULA_IN SET NUMERO = FALSE" << "FALSE";
        QTest::newRow("AS na tabela") << "SELECT C.CHAVE FROM KORVA.CLAUSULA_IN AS C" << "AS antes do apelido";
        QTest::newRow("AS na junção") << "SELECT C.CHAVE FROM DUAL JOIN KORVA.CLAUSULA_IN AS C ON 1 = 1" << "AS antes do apelido";
        QTest::newRow("AS na subconsulta") << "SELECT X.N FROM (SELECT 1 N FROM DUAL) AS X" << "AS antes do apelido";
        QTest::newRow("SELECT sem FROM") << "SELECT 1" << "SELECT sem FROM";
        QTest::newRow("subconsulta sem FROM") << "SELECT CHAVE FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (SELECT 1)" << "SELECT sem FROM";
        QTest::newRow("IFNULL") << "SELECT IFNULL(NUMERO, 0) FROM KORVA.CLAUSULA_IN" << "IFNULL";
        QTest::newRow("DATETIME") << "SELECT DATETIME('now') FROM DUAL" << "DATETIME";
        QTest::newRow("STRFTIME") << "SELECT STRFTIME('%Y', 'now') FROM DUAL" << "STRFTIME";
        QTest::newRow("RANDOM") << "SELECT RANDOM() FROM DUAL" << "RANDOM";
        QTest::newRow("GLOB") << "SELECT CHAVE FROM KORVA.CLAUSULA_IN WHERE CARACTER GLOB 'A*'" << "GLOB";
        QTest::newRow("função do motor") << "SELECT SYSDATE() FROM DUAL" << "SYSDATE";
        QTest::newRow("aspas duplas") << "SELECT CHAVE FROM KORVA.CLAUSULA_IN WHERE CARACTER = \"abc\"" << "aspas duplas";
        QTest::newRow("INSERT OR REPLACE") << "INSERT OR REPLACE INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (1)" << "INSERT OR";
        QTest::newRow("REPLACE INTO") << "REPLACE INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (1)" << "REPLACE INTO";
        QTest::newRow("ON CONFLICT") << "INSERT INTO KORVA.CLAUSULA_IN (CHAVE) VALUES (1) ON CONFLICT DO NOTHING" << "ON CONFLICT";
        QTest::newRow("nome longo") << "SELECT 1 UM_APELIDO_DE_COLUNA_LONGO_DEMAIS FROM DUAL" << "mais de 30 caracteres";
        QTest::newRow("parâmetro longo") << "SELECT :UM_PARAMETRO_DE_NOME_LONGO_DEMAIS FROM DUAL" << "mais de 30 caracteres";

        // 'TRUE' inside a string literal must not be mistaken for the TRUE keyword.
        QTest::newRow("FETCH FIRST e texto TRUE") << "SELECT C.CHAVE FROM KORVA.CLAUSULA_IN C WHERE C.CARACTER <> 'TRUE' "
                                                     "ORDER BY C.CHAVE FETCH FIRST 1 ROWS ONLY" << "";
        QTest::newRow("AS na coluna e no CAST") << "SELECT X.N, CAST(X.N AS NUMBER(2)) M FROM (SELECT 1 AS N FROM DUAL) X "
                                                   "JOIN KORVA.CLAUSULA_IN C ON C.CHAVE = X.N" << "";
        QTest::newRow("NVL, NVL2 e UNION") << "SELECT NVL(NUMERO, 0) A, NVL2(NUMERO, 1, 0) B FROM KORVA.CLAUSULA_IN "
                                              "WHERE CARACTER LIKE 'A%' UNION SELECT 1, 1 FROM DUAL" << "";
        QTest::newRow("nome entre aspas") << "SELECT \"Minusc\" FROM (SELECT 'a' \"Minusc\" FROM DUAL)" << "";
        QTest::newRow("REPLACE função") << "SELECT REPLACE('ab', 'b', '') R FROM DUAL" << "";
        QTest::newRow("nome de 30") << "SELECT 1 APELIDO_COM_TRINTA_CARACTERES_ FROM DUAL" << "";
    }
    void comandos()
    {
        QFETCH(QString, sql);
        QFETCH(QString, recusa);
        Query q(*conn, sql);
        // Every parameter is bound to 1, so only the statement text decides the outcome.
        for (const Param &p : q.params())
            q.bind(p.name, 1);
        try {
            // Only the leading text picks open() for SELECT and exec() for everything else.
            sqlFirstKeywordIsSelect(sql) ? q.open() : q.exec();
            // If a refusal was expected but nothing threw, this fails with "executou".
            QVERIFY2(recusa.isEmpty(), "executou");
        } catch (const ErroBanco &e) {
            QVERIFY2(!recusa.isEmpty(), qPrintable(e.mensagem()));
            // Every refusal must start "O Oracle recusa" and name the construct.
            QVERIFY2(e.mensagem().startsWith(QLatin1String("O Oracle recusa")) && e.mensagem().contains(recusa), qPrintable(e.mensagem()));
        }
    }

    // A SQLite tool without the engine's functions writes every table the
    // station indexes (no index needs a function only the engine knows).
    void arquivosContinuamSQLiteSimples()
    {
        // The row is written through the fixture, then conn is dropped so the files are not held
        // open when plain sqlite3 opens them.
        banco->fx().insert(QStringLiteral("KORVA_PEC.CARCACA_PESAGEM"),
                           {{QStringLiteral("ID_CARCACA_PESAGEM"), 1}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 3}});
        conn.reset();
        sqlite3 *db = nullptr;
        // Opens main.db with the plain sqlite3 library, where none of the engine's own functions
        // are registered.
        QCOMPARE(sqlite3_open(QDir(banco->pasta()).filePath(QStringLiteral("main.db")).toUtf8().constData(), &db), SQLITE_OK);
        auto exec = [db](const QString &sql) {
            char *erro = nullptr;
            const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro);
            const QString msg = QString::fromUtf8(erro ? erro : "");
            sqlite3_free(erro);
            return rc == SQLITE_OK ? QString() : msg;
        };
        // Each schema file is attached under its schema name, so qualified names like
        // KORVA_PEC.CARCACA_PESAGEM resolve.
        for (const QString &schema : EmbeddedEngine::schemas())
            QCOMPARE(exec(QStringLiteral("ATTACH '%1' AS %2").arg(QDir(banco->pasta()).filePath(EmbeddedEngine::schemaFile(schema)), schema)),
                     QString());
        // These writes touch indexed columns. An index on an unregistered function would make them
        // fail with an error message.
        QCOMPARE(exec(QStringLiteral("UPDATE KORVA_PEC.CARCACA_PESAGEM SET PESO1 = 100, PESO2 = NULL")), QString());
        QCOMPARE(exec(QStringLiteral("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, "
                                     "ID_ENDERECO_ALMOXARIFADO) VALUES (1, 1, 46000, 3)")),
                 QString());
        // integrity_check's rows go to a null callback, so only a non-OK return code makes the
        // result non-empty.
        QCOMPARE(exec(QStringLiteral("PRAGMA integrity_check")), QString());
        sqlite3_close(db);
    }

    // NVL(a, b) reaches SQLite as IFNULL, so the indexes on IFNULL serve it.
    void nvlUsaOIndiceDaExpressao_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("indice");
        QTest::newRow("peso 1") << "SELECT C.ID_CARCACA_PESAGEM FROM KORVA_PEC.CARCACA_PESAGEM C "
                                   "WHERE C.ID_ENDERECO_ALMOXARIFADO = :E AND NVL(C.PESO1, 0) = 0" << "IX_CARCACA_PESAGEM_END_PESO1";
        QTest::newRow("peso 2") << "SELECT COUNT(*) FROM KORVA_PEC.CARCACA_PESAGEM C "
                                   "WHERE C.ID_ENDERECO_ALMOXARIFADO = :E AND NVL(C.PESO2,0) = 0" << "IX_CARCACA_PESAGEM_END_PESO2";
    }
    void nvlUsaOIndiceDaExpressao()
    {
        QFETCH(QString, sql);
        QFETCH(QString, indice);
        const Translation tr = translateOracleToSqlite(sql);
        // The translated text is planned natively with one null value for :E. The last column of
        // each plan row is the detail text.
        const ResultSet plano = conn->embedded()->runNative(QStringLiteral("EXPLAIN QUERY PLAN ") + tr.text, {QVariant()});
        QString detalhe;
        for (const auto &linha : plano.rows)
            detalhe += linha.last().toString() + u'\n';
        // The index must be used on both the column and the expression, not just scanned.
        QVERIFY2(detalhe.contains(QStringLiteral("USING INDEX %1 (ID_ENDERECO_ALMOXARIFADO=? AND <expr>=?)").arg(indice)),
                 qPrintable(detalhe));
    }

    void verificarComTudoPresente()
    {
        const dbtool::Verificacao v = verificar();
        QVERIFY2(v.faltando == 0, qPrintable(v.relatorio));
        QVERIFY(v.relatorio.contains(QStringLiteral("ok     índice KORVA_PEC.IX_CARCACA_PESAGEM_END_PESO1")));
        QVERIFY(v.relatorio.contains(QStringLiteral("ok     rotina KORVA.PKG_KORVA.SET_EMPRESA")));
        QVERIFY(v.relatorio.contains(QStringLiteral("ok     coluna KORVA_PEC.REGISTRO_ABATE.CRACHA")));
        QVERIFY(v.relatorio.contains(QStringLiteral("O banco tem tudo")));
    }

    void verificarApontaOQueFalta_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("falta");
        // Each row removes one required object natively, then expects its FALTA line in the
        // report.
        QTest::newRow("índice") << "DROP INDEX KORVA_PEC.IX_CARCACA_PESAGEM_END_PESO1"
                                << "FALTA  índice KORVA_PEC.IX_CARCACA_PESAGEM_END_PESO1 - KORVA_PEC.CARCACA_PESAGEM "
                                   "(ID_ENDERECO_ALMOXARIFADO, NVL(PESO1, 0)): sem ele";
        QTest::newRow("tabela") << "DROP TABLE KORVA_PEC.REGISTRO_ABATE_OCORRENCIA" << "FALTA  tabela KORVA_PEC.REGISTRO_ABATE_OCORRENCIA";
        QTest::newRow("coluna") << "ALTER TABLE KORVA_PEC.REGISTRO_ABATE DROP COLUMN TAG_RFID"
                                << "FALTA  coluna KORVA_PEC.REGISTRO_ABATE.TAG_RFID";
        QTest::newRow("sequência") << "DELETE FROM KORVA_PEC.SEQUENCIAS WHERE NOME = 'KORVA_PEC.SQ_HISTORICO_ANOMALIA'"
                                   << "FALTA  sequência KORVA_PEC.SQ_HISTORICO_ANOMALIA";
        QTest::newRow("papel") << "DELETE FROM main.PAPEIS_BANCO" << "FALTA  papel KORVA_USER";
    }
    void verificarApontaOQueFalta()
    {
        QFETCH(QString, comando);
        QFETCH(QString, falta);
        // runNative sends the command unchanged, so statements like DROP INDEX are not subject to
        // the Oracle checks.
        conn->embedded()->runNative(comando, {});
        const dbtool::Verificacao v = verificar();
        QVERIFY2(v.faltando >= 1, qPrintable(v.relatorio));
        QVERIFY2(v.relatorio.contains(falta), qPrintable(v.relatorio));
    }

    // The shipped Oracle DDL creates the indexes the check asks for.
    void ddlOracleDosIndices()
    {
        // KORVA_TEST_SOURCE gives the source tree root. The test fails if the file cannot be
        // opened.
        QFile f(qEnvironmentVariable("KORVA_TEST_SOURCE") + QStringLiteral("/docs/oracle/indices.sql"));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QString ddl = QString::fromUtf8(f.readAll());
        // Each required index's Oracle DDL must appear verbatim in the file.
        for (const RequiredIndex &i : requiredIndexes())
            QVERIFY2(ddl.contains(i.oracleDdl()), qPrintable(i.oracleDdl()));
    }

private:
    // Only a leading upper-case "SELECT" counts. Everything else, including lower-case selects,
    // goes to exec().
    static bool sqlFirstKeywordIsSelect(const QString &sql) { return sql.startsWith(QLatin1String("SELECT")); }

    // A new Connection is used rather than conn, and the role password is passed to verificaBanco
    // separately.
    dbtool::Verificacao verificar()
    {
        Connection c;
        c.setDatabase(banco->servidor());
        c.setUserName(banco->cred().usuario);
        c.setPassword(banco->cred().senha);
        return dbtool::verificaBanco(c, banco->cred().senhaPapel);
    }
};

QTEST_GUILESS_MAIN(TestOracle)
#include "test_oracle.moc"
