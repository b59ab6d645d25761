// The data layer and the embedded engine, through real statements.
#include "platform/qtcompat.h"
#include "db/binds.h"
#include "db/connection.h"
#include "db/embedded/adapter.h"
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/query.h"
#include "db/sqltext.h"
#include "support/bancoteste.h"

#include <QDir>
#include <QFileInfo>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif
#include <QTemporaryDir>
#include <QtTest>

using namespace korva;
using namespace korva::db;

// Each test function gets a new BancoTeste and an open connection from init(), and cleanup() drops
// both. Rows inserted by one test are therefore never seen by the next.
class TestDados : public QObject {
    Q_OBJECT

private:
    // Owns the test database. conn is opened against it, so cleanup() releases conn before this.
    std::unique_ptr<teste::BancoTeste> banco;
    std::unique_ptr<Connection> conn;

    // Binds each map entry by name, then returns the first column of the first row. QVariantMap
    // iterates in key order, which does not matter because binding is by name.
    QVariant valor(const QString &sql, const QVariantMap &binds = {})
    {
        Query q(*conn, sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        return q.scalar();
    }

    // Inserts one REGISTRO_ABATE row through the fixture, with company 1 and lot 10. Keys in extra
    // are added, and a key already present, such as CRACHA, has its value replaced.
    void registro(int id, const QString &cracha, int seq, const QDate &data, const QVariantMap &extra = {})
    {
        QVariantMap v{{QStringLiteral("ID_REGISTRO_ABATE"), id},   {QStringLiteral("CODIGO_EMPRESA"), 1},
                      {QStringLiteral("DATA_ABATE"), data},        {QStringLiteral("CRACHA"), cracha},
                      {QStringLiteral("SEQUENCIA_ABATE"), seq},    {QStringLiteral("ID_LOTE_ABATE"), 10}};
        // QMap::insert(map) overwrites values for keys that are already in v.
        v.insert(extra);
        banco->fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), v);
    }

private slots:
    // Qt Test calls init() before every test function and cleanup() after it, including
    // data-driven rows.
    void init()
    {
        banco = std::make_unique<teste::BancoTeste>();
        conn = banco->conectar();
    }
    void cleanup()
    {
        // The connection goes first, while the database it was opened on still exists.
        conn.reset();
        banco.reset();
    }

    // Rows 1 and 3 start with "0123" and row 2 with "0124". Row 3 is dated one day earlier. So
    // only row 1 passes both the prefix and the date filter, and its CLASSIFICADO of 1 makes
    // DECODE return 'SIM'.
    void prefixoDoCrachaEDecodeEmEsquemaAnexado()
    {
        const QDate hoje(2026, 12, 15);
        registro(1, QStringLiteral("0123/57"), 57, hoje, {{QStringLiteral("CLASSIFICADO"), 1}});
        registro(2, QStringLiteral("0124/58"), 58, hoje);
        registro(3, QStringLiteral("0123/12"), 12, hoje.addDays(-1));
        Query q(*conn, QStringLiteral("SELECT R.ID_REGISTRO_ABATE, DECODE(NVL(R.CLASSIFICADO,0), 1, 'SIM', 'NAO') SITUACAO "
                                      "FROM KORVA_PEC.REGISTRO_ABATE R "
                                      "WHERE SUBSTR(R.CRACHA,1,LENGTH(:CRACHA)) = :CRACHA AND R.DATA_ABATE = :DATA_ABATE "
                                      "AND R.CODIGO_EMPRESA = :EMPRESA"));
        QCOMPARE(q.params().size(), 3); // the repeated name is one parameter
        // Binding CRACHA once fills both the LENGTH(:CRACHA) and the right-hand :CRACHA.
        q.bind(QStringLiteral("CRACHA"), QStringLiteral("0123"));
        q.bind(QStringLiteral("DATA_ABATE"), hoje);
        // A double 1.0 is bound against the integer CODIGO_EMPRESA and still matches company 1.
        q.bind(QStringLiteral("EMPRESA"), 1.0);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.value(QStringLiteral("ID_REGISTRO_ABATE")).toInt(), 1);
        QCOMPARE(q.value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("SIM"));
        QCOMPARE(q.field(0).name, QStringLiteral("ID_REGISTRO_ABATE")); // unquoted names come back upper case
    }

    // One UPDATE in KORVA_PEC and one INSERT in KORVA both sit in a single transaction, so one
    // rollback must undo work in both schemas.
    void transacaoEmDoisEsquemasDesfeitaPorInteiro()
    {
        registro(1, QStringLiteral("0001/1"), 1, QDate(2026, 12, 15));
        conn->startTransaction();
        Query(*conn, QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 1")).exec();
        Query(*conn, QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM) VALUES (USER, SYSDATE, 'X')")).exec();
        // Inside the open transaction, the same connection sees its own uncommitted insert.
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 1);
        conn->rollback();
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 0);
        // registro() never sets CLASSIFICADO, so after the rollback it must be NULL again rather
        // than 1.
        QVERIFY(valor(QStringLiteral("SELECT CLASSIFICADO FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 1")).isNull());
        // The same from a second connection: nothing of the rolled back work is visible.
        auto outra = banco->conectar();
        QCOMPARE(Query(*outra, QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).scalar().toInt(), 0);
    }

    // Only ID_ESPECIE and CLASSIFICADO change. The posted row must become exactly one UPDATE,
    // keyed on ID_REGISTRO_ABATE, that sets those two columns and nothing else.
    void postagemEnviaUmUpdatePelaChaveSoComColunasAlteradas()
    {
        registro(7, QStringLiteral("0007/7"), 7, QDate(2026, 12, 15));
        ClientDataSet cds(*conn, QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.CRACHA, R.ID_ESPECIE, R.CLASSIFICADO, L.NUMERO_LOTE "
                                                "FROM KORVA_PEC.REGISTRO_ABATE R LEFT JOIN KORVA_PEC.LOTE_ABATE L "
                                                "ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE WHERE R.ID_REGISTRO_ABATE = :ID"));
        cds.setUpdateTable(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"));
        cds.bind(QStringLiteral("ID"), 7);
        cds.open();
        // ID_REGISTRO_ABATE becomes the only key and WHERE column. Every other field keeps its
        // flags minus InWhere, so the WHERE compares only the key.
        for (int i = 0; i < cds.fieldCount(); ++i)
            cds.field(i).flags = cds.field(i).name == u"ID_REGISTRO_ABATE" ? (InUpdate | InWhere | InKey) : (cds.field(i).flags & ~InWhere);
        // NUMERO_LOTE comes from the joined LOTE_ABATE. Clearing all its flags keeps it out of the
        // UPDATE on REGISTRO_ABATE.
        cds.field(cds.fieldIndex(QStringLiteral("NUMERO_LOTE"))).flags = 0;
        bool antes = false, depois = false;
        // beforePost and afterPost are set before edit()/post(), so the two flags show both hooks
        // ran during post().
        cds.beforePost = [&](RowSet &) { antes = true; };
        cds.afterPost = [&](RowSet &) { depois = true; };
        cds.edit();
        cds.setValue(QStringLiteral("ID_ESPECIE"), 3);
        cds.setValue(QStringLiteral("CLASSIFICADO"), 1);
        cds.post();
        QVERIFY(antes && depois);
        // Counting from here isolates the statements sent by applyUpdates from the SELECT run by
        // open().
        const quint64 antesEnvio = conn->statementCount();
        // 0 means no row came back refused. In recusaDoBancoChegaAoReconcile one refused row makes
        // it return 1.
        QCOMPARE(cds.applyUpdates(), 0);
        QCOMPARE(conn->statementCount() - antesEnvio, quint64(1));
        QCOMPARE(cds.lastStatements().size(), 1);
        const QString sql = cds.lastStatements().first();
        // The changed columns appear in field order as NEW_0 and NEW_1. Only the OLD_ prefix of
        // the key parameter is checked, not its suffix.
        QVERIFY2(sql.startsWith(QLatin1String("UPDATE KORVA_PEC.REGISTRO_ABATE SET ID_ESPECIE = :NEW_0, CLASSIFICADO = :NEW_1 WHERE ID_REGISTRO_ABATE = :OLD_")),
                 qPrintable(sql));
        QCOMPARE(valor(QStringLiteral("SELECT ID_ESPECIE FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 7")).toInt(), 3);
    }

    // The row is deleted behind the dataset's back, so its pending UPDATE finds nothing. The
    // refusal must reach onReconcileError with the message text.
    void recusaDoBancoChegaAoReconcile()
    {
        registro(8, QStringLiteral("0008/8"), 8, QDate(2026, 12, 15));
        ClientDataSet cds(*conn, QStringLiteral("SELECT ID_REGISTRO_ABATE, ID_ESPECIE FROM KORVA_PEC.REGISTRO_ABATE"));
        cds.setUpdateTable(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"));
        cds.open();
        cds.field(0).flags = InUpdate | InWhere | InKey;
        cds.edit();
        cds.setValue(QStringLiteral("ID_ESPECIE"), 5);
        cds.post();
        // The delete goes through the fixture, not through cds, so cds still holds the edited row
        // for id 8.
        banco->fx().exec(QStringLiteral("DELETE KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 8"));
        QStringList ordem;
        cds.afterApplyUpdates = [&](ClientDataSet &) { ordem << QStringLiteral("after"); };
        cds.onReconcileError = [&](ClientDataSet &, const Erro &e, ClientDataSet::UpdateKind, ClientDataSet::ReconcileAction &) {
            ordem << QStringLiteral("reconcile:") + e.mensagem();
        };
        QCOMPARE(cds.applyUpdates(), 1);
        // afterApplyUpdates is recorded before the reconcile call, so this comparison fixes that
        // order as well as the message.
        QCOMPARE(ordem, (QStringList{QStringLiteral("after"),
                                     QStringLiteral("reconcile:Registro não encontrado ou alterado por outro usuário")}));
    }

    // The third row uses the right user (in lower case) and the right password. The login
    // therefore succeeds, and the refusal must come from the role password with ORA-01979.
    void conexaoRecusada_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QString>("erro");
        QTest::newRow("senha errada") << "KORVA" << "errada" << "" << "ORA-01017";
        QTest::newRow("usuário inexistente") << "NINGUEM" << "teste123" << "" << "ORA-01017";
        QTest::newRow("senha do papel errada") << "korva" << "teste123" << "ERRADA" << "ORA-01979";
    }
    void conexaoRecusada()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, papel);
        QFETCH(QString, erro);
        Connection c;
        c.setDatabase(banco->servidor());
        c.setUserName(usuario);
        c.setPassword(senha);
        try {
            c.open();
            // The role is set inside the try because the third row only fails at this statement.
            Query(c, setRoleStatement(QStringLiteral("KORVA_USER"), papel)).exec();
            // Reached only when both the login and the role were accepted.
            QFAIL("conexão aceita");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().startsWith(erro), qPrintable(e.mensagem()));
        }
    }

    // A refused login leaves nothing open: on a station where the operator
    // mistypes a password all day, files and memory stay where they were.
    void loginRecusadoNaoDeixaArquivosAbertos()
    {
#ifndef Q_OS_LINUX
        QSKIP("conta os descritores em /proc/self/fd");
#endif
        // Each entry in /proc/self/fd is one descriptor this process holds open.
        auto abertos = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(); };
        const qsizetype antes = abertos();
        // Twenty refused logins turn even a single leaked descriptor per attempt into a visible
        // difference.
        for (int i = 0; i < 20; ++i) {
            Connection c;
            c.setDatabase(banco->servidor());
            c.setUserName(QStringLiteral("KORVA"));
            c.setPassword(QStringLiteral("errada"));
            QVERIFY_THROWS_EXCEPTION(ErroBanco, c.open());
        }
        QCOMPARE(abertos(), antes);
    }

    // The database and its journals are readable by their owner only, from
    // the moment they exist, whatever the process's umask.
    void arquivosDoBancoSoDoDono()
    {
#ifdef Q_OS_WIN
        QSKIP("permissões POSIX");
#else
        // With umask 022 new files would get group and other read bits. The permissions checked
        // must come from the database code itself, and the old umask is restored right after
        // creation.
        const mode_t antes = ::umask(022);
        teste::BancoTeste b;
        ::umask(antes);
        const QDir pasta(b.pasta());
        // Any one of these bits set on a file means someone besides the owner can reach it.
        const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        auto soDoDono = [&](const QString &arquivo) {
            const QFile::Permissions p = QFileInfo(pasta.filePath(arquivo)).permissions();
            return (p & QFile::ReadOwner) && !(p & outros);
        };
        // Covers every .db file in the folder, whatever schemas BancoTeste created.
        for (const QString &arquivo : pasta.entryList({QStringLiteral("*.db")}, QDir::Files))
            QVERIFY2(soDoDono(arquivo), qPrintable(arquivo));
        auto c = b.conectar();
        // The journal file exists only while a write transaction is open. The INSERT happens
        // inside startTransaction() and the file is checked before rollback().
        c->startTransaction();
        Query(*c, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)")).exec();
        QVERIFY(QFileInfo::exists(pasta.filePath(QStringLiteral("korva.db-journal"))));
        QVERIFY(soDoDono(QStringLiteral("korva.db-journal")));
        c->rollback();
#endif
    }

    // Logging in as KORVA without running the role statement is accepted, but table access is
    // refused.
    void semPapelNaoHaAcessoAsTabelas()
    {
        Connection c;
        c.setDatabase(banco->servidor());
        c.setUserName(QStringLiteral("KORVA"));
        c.setPassword(QStringLiteral("teste123"));
        c.open();
        // The quoted alias keeps the column named USER, and the result shows the login name.
        QCOMPARE(Query(c, QStringLiteral("select user \"USER\" from dual")).scalar().toString(), QStringLiteral("KORVA"));
        QVERIFY_THROWS_EXCEPTION(ErroBanco, Query(c, QStringLiteral("SELECT * FROM KORVA.CONFIG_KORVA")).open());
    }

    // Opening in a folder that does not exist must fail with "não encontrado" and must leave no
    // folder behind.
    void pastaInexistenteNaoCriaBanco()
    {
        QTemporaryDir tmp;
        const QString pasta = tmp.path() + QStringLiteral("/nao_existe");
        Connection c;
        c.setDatabase(QStringLiteral("sqlite:") + pasta);
        c.setUserName(QStringLiteral("KORVA"));
        c.setPassword(QStringLiteral("x"));
        try {
            c.open();
            QFAIL("abriu");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().contains(u"não encontrado"), qPrintable(e.mensagem()));
        }
        // Checked after the failure, so a failed open() that created the path would still be
        // caught.
        QVERIFY(!QDir(pasta).exists());
    }

    // The (+) outer-join form is refused, and the message must quote the offending column text so
    // the statement can be found. ROWNUM is refused as well.
    void comandoIntraduzivelFalhaCitandoOComando()
    {
        const QString sql = QStringLiteral("SELECT * FROM KORVA_PEC.REGISTRO_ABATE R, KORVA_PEC.LOTE_ABATE L "
                                           "WHERE L.ID_LOTE_ABATE(+) = R.ID_LOTE_ABATE");
        try {
            Query(*conn, sql).open();
            QFAIL("executou");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().contains(QLatin1String("(+)")) && e.mensagem().contains(QLatin1String("L.ID_LOTE_ABATE(+)")),
                     qPrintable(e.mensagem()));
        }
        QVERIFY_THROWS_EXCEPTION(ErroBanco, Query(*conn, QStringLiteral("SELECT ROWNUM FROM DUAL")).open());
    }

    // Each row compares an expression with Oracle's result. SUBSTR from 0 acts like 1, and -2
    // takes the last two characters. RPAD cuts to the width as well as padding. 3 / 2 gives 1.5,
    // not integer 1. MONTHS_BETWEEN on the same day of the month gives the whole count 26 (24 +
    // 2). DECODE treats NULL as equal to NULL. '/' || 57 becomes '/57', which REPLACE removes.
    void funcoesOracle_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("nvl") << "NVL(NULL, 'x')" << "x";
        QTest::newRow("decode default") << "DECODE(3, 1, 'um', 2, 'dois', 'outro')" << "outro";
        QTest::newRow("decode null") << "DECODE(NULL, NULL, 'nulo', 'nao')" << "nulo";
        QTest::newRow("rpad corta") << "RPAD('ABCD', 2)" << "AB";
        QTest::newRow("rpad completa") << "RPAD('AB', 5) || '|'" << "AB   |";
        QTest::newRow("lpad zeros") << "LPAD(42, 13, '0')" << "0000000000042";
        QTest::newRow("to_char mascara") << "TRIM(TO_CHAR(1234.5, '999G990D00', 'NLS_NUMERIC_CHARACTERS='',.'''))" << "1.234,50";
        QTest::newRow("to_char inteiro") << "TO_CHAR(7, 'FM000')" << "007";
        QTest::newRow("to_char data") << "TO_CHAR(TO_DATE('05/03/2026 07:04:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')" << "05/03/2026 07:04:09";
        QTest::newRow("trunc data") << "TO_CHAR(TRUNC(TO_DATE('05/03/2026 07:04:09', 'DD/MM/YYYY HH24:MI:SS')), 'HH24:MI')" << "00:00";
        QTest::newRow("months_between") << "MONTHS_BETWEEN(TO_DATE('15/03/2026','DD/MM/YYYY'), TO_DATE('15/01/2024','DD/MM/YYYY'))" << "26";
        QTest::newRow("substr inicio 0") << "SUBSTR('ABCDEF', 0, 2)" << "AB";
        QTest::newRow("substr negativo") << "SUBSTR('ABCDEF', -2)" << "EF";
        QTest::newRow("instr") << "INSTR('0123/57', '/')" << "5";
        QTest::newRow("divisao real") << "3 / 2" << "1.5";
        QTest::newRow("upper acentos") << "UPPER('ímpar')" << "ÍMPAR";
        QTest::newRow("replace por vazio") << "REPLACE('0123/57', '/' || 57, '')" << "0123";
        // Subtracting 1 from the first of a month lands on the last day of the previous month.
        QTest::newRow("data menos dias") << "TO_CHAR(TO_DATE('01/03/2026','DD/MM/YYYY') - 1, 'DD/MM/YYYY')" << "28/02/2026";
    }
    void funcoesOracle()
    {
        QFETCH(QString, expr);
        QFETCH(QString, esperado);
        // Each expression is aliased V and selected from DUAL, then compared as text.
        QCOMPARE(valor(QStringLiteral("SELECT ") + expr + QStringLiteral(" V FROM DUAL")).toString(), esperado);
    }

    // Key 5 gets NUMERO 1, NULL and 3 (the middle row is null). The NULL must be the first row
    // descending and the last row ascending.
    void nulosOrdenadosComoNoOracle()
    {
        for (int i = 1; i <= 3; ++i)
            banco->fx().insert(QStringLiteral("KORVA.CLAUSULA_IN"),
                               {{QStringLiteral("CHAVE"), 5}, {QStringLiteral("NUMERO"), i == 2 ? QVariant() : QVariant(i)}});
        Query desc(*conn, QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5 ORDER BY NUMERO DESC"));
        desc.open();
        QVERIFY(desc.value(0).isNull()); // Oracle puts nulls first in a descending sort
        Query asc(*conn, QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5 ORDER BY NUMERO"));
        asc.open();
        // Ascending, the NULL must come after 3, so the last row is the one read.
        asc.last();
        QVERIFY(asc.value(0).isNull());
    }

    // A null QString bound to CARACTER must be stored as SQL NULL, so the IS NULL count finds the
    // row.
    void textoVazioGravadoComoNulo()
    {
        Query q(*conn, QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (9, :T)"));
        q.bind(QStringLiteral("T"), QString());
        q.exec();
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9 AND CARACTER IS NULL")).toInt(), 1);
    }

    // Three columns all named X1 become X1, X1_1 and X1_2 in select order. The quoted alias keeps
    // its mixed case.
    void nomesRepetidosGanhamSufixo()
    {
        Query q(*conn, QStringLiteral("SELECT 'a' X1, 'b' X1, 'c' X1, 'd' \"Minusc\" FROM DUAL"));
        q.open();
        QCOMPARE(q.field(0).name, QStringLiteral("X1"));
        QCOMPARE(q.field(1).name, QStringLiteral("X1_1"));
        QCOMPARE(q.field(2).name, QStringLiteral("X1_2"));
        QCOMPARE(q.field(3).name, QStringLiteral("Minusc"));
    }

    // PONTO is bound as a null QString, so NVL yields 'CAL'. BANDA is 'A', and the sequence's
    // first value is 1, giving "CALA1". IMPRIMIU starts NULL, so the first UPDATE matches no row,
    // SQL%ROWCOUNT is 0 and IMPRIMIU becomes 1, giving "10".
    void blocoPlSql()
    {
        registro(1, QStringLiteral("0001/1"), 1, QDate(2026, 12, 15));
        // Sequence inside an insert, and the second update only when the first found nothing.
        Query b(*conn, QStringLiteral("BEGIN\n"
                                      "  INSERT INTO KORVA_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, PONTO_CONTROLE, BANDA)\n"
                                      "  VALUES (KORVA_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID, NVL(:PONTO, 'CAL'), NVL(:BANDA, 'AB'));\n"
                                      "  UPDATE KORVA_PEC.REGISTRO_ABATE SET SEGUNDA_VIA = 1 WHERE ID_REGISTRO_ABATE = :ID AND NVL(IMPRIMIU,0) = 1;\n"
                                      "  IF SQL%ROWCOUNT = 0 THEN\n"
                                      "    UPDATE KORVA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE ID_REGISTRO_ABATE = :ID;\n"
                                      "  END IF;\n"
                                      "END;"));
        // ID is used three times in the block but bound once. bind() returns the query, so the
        // calls chain.
        b.bind(QStringLiteral("ID"), 1.0).bind(QStringLiteral("PONTO"), QString()).bind(QStringLiteral("BANDA"), QStringLiteral("A"));
        b.exec();
        QCOMPARE(valor(QStringLiteral("SELECT PONTO_CONTROLE || BANDA || ID_HISTORICO_ANOMALIA FROM KORVA_PEC.HISTORICO_ANOMALIA")).toString(),
                 QStringLiteral("CALA1"));
        QCOMPARE(valor(QStringLiteral("SELECT NVL(IMPRIMIU,0) || NVL(SEGUNDA_VIA,0) FROM KORVA_PEC.REGISTRO_ABATE")).toString(),
                 QStringLiteral("10"));

        // A failing block undoes its own work; a swallowing handler does not raise.
        Query falha(*conn, QStringLiteral("BEGIN INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('A'); "
                                          "INSERT INTO KORVA.TABELA_QUE_NAO_EXISTE VALUES (1); END;"));
        // The second INSERT names a table that does not exist. The block throws, and its first
        // INSERT into LOG_KORVA must not remain.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, falha.exec());
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 0);
        Query engole(*conn, QStringLiteral("BEGIN INSERT INTO KORVA.TABELA_QUE_NAO_EXISTE VALUES (1); COMMIT; "
                                           "EXCEPTION WHEN others THEN null; END;"));
        // The WHEN others handler swallows the error, so exec() must return without throwing.
        engole.exec();
    }

    // Qt's Oracle driver sends one value per placeholder occurrence and the
    // server counts a block's names once: the data layer gives each repeated
    // name inside a block its own name, so the values land where written.
    void nomeRepetidoChegaAoServidor_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("bloco") << "BEGIN UPDATE KORVA.CLAUSULA_IN SET NUMERO = DECODE(:N, 0, NUMERO, :N), CARACTER = :T || :t "
                                  "WHERE CHAVE = :C; END;";
        QTest::newRow("bloco de dois comandos") << "BEGIN\n  UPDATE KORVA.CLAUSULA_IN SET NUMERO = :N WHERE CHAVE = :C;\n"
                                                   "  UPDATE KORVA.CLAUSULA_IN SET CARACTER = :T || :T WHERE CHAVE = :C;\nEND;";
        QTest::newRow("comando") << "UPDATE KORVA.CLAUSULA_IN SET NUMERO = DECODE(:N, 0, NUMERO, :N), CARACTER = :T || :T "
                                    "WHERE CHAVE = :C";
    }
    // Row 1 must get N = 5 and T || T = "xx", giving "5xx". Row 2 must stay NUMERO 2 with a NULL
    // CARACTER, which shows that C = 1 reached the WHERE and no value went to the wrong
    // placeholder.
    void nomeRepetidoChegaAoServidor()
    {
        QFETCH(QString, sql);
        banco->fx().insert(QStringLiteral("KORVA.CLAUSULA_IN"), {{QStringLiteral("CHAVE"), 1}, {QStringLiteral("NUMERO"), 1}});
        banco->fx().insert(QStringLiteral("KORVA.CLAUSULA_IN"), {{QStringLiteral("CHAVE"), 2}, {QStringLiteral("NUMERO"), 2}});
        Query q(*conn, sql);
        q.bind(QStringLiteral("N"), 5.0).bind(QStringLiteral("T"), QStringLiteral("x")).bind(QStringLiteral("C"), 1.0);
        try {
            q.exec();
        } catch (const ErroBanco &e) {
            QFAIL(qPrintable(e.mensagem()));
        }
        QCOMPARE(valor(QStringLiteral("SELECT NUMERO || CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1")).toString(),
                 QStringLiteral("5xx"));
        QCOMPARE(valor(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2 AND CARACTER IS NULL")).toInt(), 2);
    }

    // The engine is called directly with one value for a block that uses :N twice, skipping the
    // renaming that Query applies, so the refusal is ORA-01036.
    void blocoComNomeRepetidoRecusadoComoNoServidor()
    {
        // Sent as is, the server gets more values than the block has names.
        const QString sql = QStringLiteral("BEGIN UPDATE KORVA.CLAUSULA_IN SET NUMERO = :N WHERE CHAVE = :N; END;");
        const QVector<Param> params{Param{QStringLiteral("N"), FieldType::Float, 1.0, true}};
        try {
            conn->embedded()->execute(sql, params);
            QFAIL("executou");
        } catch (const ErroBanco &e) {
            QVERIFY2(e.mensagem().startsWith(QLatin1String("ORA-01036")), qPrintable(e.mensagem()));
        }
    }

    // In a block, the first occurrence keeps its name and later ones become NAME_2, NAME_3 and so
    // on, matched without regard to case. Commands, and blocks with no repeat, are sent unchanged.
    void nomesDasCopiasNoBloco_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("enviado");
        QTest::addColumn<QStringList>("copias");
        QTest::newRow("comando fica igual") << "SELECT :A FROM DUAL WHERE :A = 1" << "SELECT :A FROM DUAL WHERE :A = 1" << QStringList();
        QTest::newRow("bloco sem repetição") << "BEGIN P(:A, :B); END;" << "BEGIN P(:A, :B); END;" << QStringList();
        QTest::newRow("repetido") << "BEGIN P(:A, :a, :B, :A); END;" << "BEGIN P(:A, :A_2, :B, :A_3); END;"
                                  << QStringList{QStringLiteral("A_2"), QStringLiteral("A_3")};
        // A_2 is already written in the text, so the copy of A skips to A_3.
        QTest::newRow("nome já usado") << "BEGIN P(:A, :A, :A_2); END;" << "BEGIN P(:A, :A_3, :A_2); END;"
                                       << QStringList{QStringLiteral("A_3")};
        const QString longo = QStringLiteral("ID_ENDERECO_ALMOXARIFADO_BANDA"); // 30 characters
        // The name is 30 characters long. It is cut to 28 so that "_2" still fits within 30.
        QTest::newRow("nome longo") << QStringLiteral("BEGIN P(:%1, :%1); END;").arg(longo)
                                    << QStringLiteral("BEGIN P(:%1, :ID_ENDERECO_ALMOXARIFADO_BAN_2); END;").arg(longo)
                                    << QStringList{QStringLiteral("ID_ENDERECO_ALMOXARIFADO_BAN_2")};
        // Occurrences inside a string literal or a comment are neither counted nor renamed.
        QTest::newRow("texto e comentário") << "BEGIN P(:A, ':A'); /* :A */ P(:A); END;" << "BEGIN P(:A, ':A'); /* :A */ P(:A_2); END;"
                                            << QStringList{QStringLiteral("A_2")};
    }
    void nomesDasCopiasNoBloco()
    {
        QFETCH(QString, sql);
        QFETCH(QString, enviado);
        QFETCH(QStringList, copias);
        const QVector<Param> params{Param{QStringLiteral("A"), FieldType::Float, 7.0, true},
                                    Param{QStringLiteral("ID_ENDERECO_ALMOXARIFADO_BANDA"), FieldType::Float, 7.0, true}};
        BindPlanner planner;
        // B appears in some rows but not in params, and the plan is still built.
        const BoundStatement b = planner.plan(sql, params);
        QCOMPARE(b.sql, enviado);
        // Copies are appended after the original parameters, in order of appearance, each carrying
        // the original's value 7.0.
        QCOMPARE(b.params.size(), params.size() + copias.size());
        for (int i = 0; i < copias.size(); ++i) {
            QCOMPARE(b.params[params.size() + i].name, copias[i]);
            QCOMPARE(b.params[params.size() + i].value, QVariant(7.0));
        }
    }

    // NEXTVAL is drawn alternately from two connections, and the values must run 1 to 6 with no
    // repeats. CURRVAL on conn then reports 6, the last value drawn by either connection.
    void sequenciasCompartilhadasEntreEstacoes()
    {
        // Two stations draw from the same sequence: values never repeat, and
        // a name that does not exist is Oracle's error.
        auto outra = banco->conectar();
        const QString proximo = QStringLiteral("SELECT KORVA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL");
        QList<qint64> valores;
        for (int i = 0; i < 3; ++i) {
            valores << valor(proximo).toLongLong();
            valores << Query(*outra, proximo).scalar().toLongLong();
        }
        QCOMPARE(valores, (QList<qint64>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(valor(QStringLiteral("SELECT KORVA_MAT.SQ_INTEGRACAO_LOG.CURRVAL FROM DUAL")).toLongLong(), 6);
        try {
            valor(QStringLiteral("SELECT KORVA_MAT.SQ_QUE_NAO_EXISTE.NEXTVAL FROM DUAL"));
            QFAIL("sequência inexistente aceita");
        } catch (const ErroBanco &e) {
            QVERIFY(e.mensagem().startsWith(QLatin1String("ORA-02289")));
        }

        // A database made when every sequence lived in main.db goes on from
        // where it was.
        EmbeddedEngine *e = conn->embedded();
        // Moves every row of KORVA_MAT.SEQUENCIAS into main.SEQUENCIAS and drops the schema's
        // table, giving the layout the comment above describes.
        e->runNative(QStringLiteral("INSERT INTO main.SEQUENCIAS SELECT * FROM KORVA_MAT.SEQUENCIAS"), {});
        e->runNative(QStringLiteral("DROP TABLE KORVA_MAT.SEQUENCIAS"), {});
        outra.reset();
        // A new connection opens on the rearranged files, and NEXTVAL must continue at 7 rather
        // than restart.
        conn = banco->conectar();
        QCOMPARE(valor(proximo).toLongLong(), 7);
    }

    void rotinasDaSessao()
    {
        // SET_NLS_PARAMETERS only has to run without error. The checks below are about
        // SET_EMPRESA.
        Query(*conn, QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;")).exec();
        Query set(*conn, QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"));
        set.bind(QStringLiteral("empresa"), 12.0);
        set.exec();
        // The package function is called in lower case, without parentheses, under the alias
        // EMPRESA.
        QCOMPARE(valor(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).toInt(), 12);
        // Per session: another connection has its own company.
        auto outra = banco->conectar();
        // The second connection never called SET_EMPRESA and reads 0.
        QCOMPARE(Query(*outra, QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).scalar().toInt(), 0);
    }

    // Oracle's DELETE without FROM gains FROM, and SYSDATE becomes a call. The division is made
    // real with * 1.0 so 1 / 24 is not 0. DESC gets NULLS FIRST. paramOrder keeps the name as
    // written.
    void adaptadorTraduz()
    {
        const Translation t = translateOracleToSqlite(
            QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave AND DATA < SYSDATE - 1 / 24 ORDER BY X DESC"));
        QCOMPARE(t.paramOrder, QStringList{QStringLiteral("Chave")});
        QVERIFY2(t.text.startsWith(QLatin1String("DELETE FROM KORVA.CLAUSULA_IN")), qPrintable(t.text));
        QVERIFY2(t.text.contains(QLatin1String("SYSDATE() - 1 * 1.0 / 24")), qPrintable(t.text));
        QVERIFY2(t.text.contains(QLatin1String("DESC NULLS FIRST")), qPrintable(t.text));
    }
};

// Builds main() without a GUI application. The .moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestDados)
#include "test_dados.moc"
