// The session module against a real embedded database.
#include "db/embedded/setup.h"
#include "db/erros.h"
#include "db/query.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace korva;

class TestSessao : public QObject {
    Q_OBJECT

private slots:
    void empresaDoTextoDeConexao_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("empresa");
        QTest::newRow("número") << "12" << 12;
        QTest::newRow("letras") << "ABC" << 0;
        QTest::newRow("vazio") << "" << 0;
    }
    // The company is read when the connection opens with DEFAULT COMPANY set. "12" gives 12, while
    // letters or an empty value give 0.
    void empresaDoTextoDeConexao()
    {
        QFETCH(QString, valor);
        QFETCH(int, empresa);
        teste::SessaoTeste s;
        db::Connection &c = s.conexao();
        c.setParam(QStringLiteral("DEFAULT COMPANY"), valor);
        c.open();
        QCOMPARE(Global_Library->EmpresaSessao(), empresa);
    }

    // SetEmpresa overrides the session company only until the next open. Reopening brings back 3,
    // the value this fixture was built with.
    void setEmpresaDuraAteReconectar()
    {
        teste::SessaoTeste s(3);
        Global_Library->SetEmpresa(7);
        QCOMPARE(Global_Library->EmpresaSessao(), 7);
        s.conexao().open();
        QCOMPARE(Global_Library->EmpresaSessao(), 3);
    }

    // An empty banco/senha_papel setting must make open throw an Erro whose message names that
    // setting key. The connection must stay closed afterwards.
    void semSenhaDoPapelConfiguradaNaoConecta()
    {
        teste::SessaoTeste s;
        s.configurar(QStringLiteral("banco/senha_papel"), QString());
        try {
            s.conexao().open();
            QFAIL("conectou");
        } catch (const Erro &e) {
            QVERIFY2(e.mensagem().contains(u"banco/senha_papel"), qPrintable(e.mensagem()));
        }
        QVERIFY(!s.conexao().isOpen());
    }

    // The role's password reaches SET ROLE quoted: any password the plant
    // chose connects; one with a double quote is refused in plain words.
    void senhaDoPapel_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("conecta");
        QTest::newRow("nome simples") << "PAPEL123" << true;
        QTest::newRow("espaço e hífen") << "Senha forte-1" << true;
        QTest::newRow("começa com dígito") << "1abc" << true;
        QTest::newRow("símbolos e acento") << "p@ss;w0rd%ção" << true;
        QTest::newRow("aspas simples") << "d'agua" << true;
        QTest::newRow("aspas duplas") << "a\"b" << false;
    }
    // The connection is closed first so the role password can be changed in the database folder.
    // The setting then gets the same password. On success, a query on KORVA.CONFIG_KORVA shows
    // that statements run after the role is set; the table is expected to be empty here.
    void senhaDoPapel()
    {
        QFETCH(QString, senha);
        QFETCH(bool, conecta);
        teste::SessaoTeste s;
        s.conexao().close();
        db::setDatabaseRole(s.banco().pasta(), QStringLiteral("KORVA_USER"), senha);
        s.configurar(QStringLiteral("banco/senha_papel"), senha);
        try {
            s.conexao().open();
            QVERIFY(conecta);
            QCOMPARE(db::Query(s.conexao(), QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).scalar().toInt(), 0);
        } catch (const Erro &e) {
            QVERIFY2(!conecta, qPrintable(e.mensagem()));
            QVERIFY2(e.mensagem().contains(u"aspas duplas"), qPrintable(e.mensagem()));
            // A refused password must not appear in the error text.
            QVERIFY(!e.mensagem().contains(senha));
        }
    }

    void buscaCampo()
    {
        teste::SessaoTeste s;
        // The second argument is the column returned and the third the key column, bound as :1. A
        // non-empty condition is appended on a new line, wrapped as AND (...).
        QCOMPARE(TGlobal_Library::comandoBuscaCampo(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("K"), QString()),
                 QStringLiteral("SELECT C FROM T WHERE K = :1"));
        QCOMPARE(TGlobal_Library::comandoBuscaCampo(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("ATIVO = 1")),
                 QStringLiteral("SELECT C FROM T WHERE K = :1\nAND (ATIVO = 1)"));
        // Both rows share the description Convexa. Row 1 has ATIVO 0 and row 2 has ATIVO 1, so
        // only the condition tells them apart.
        for (int i = 1; i <= 2; ++i)
            s.fx().insert(QStringLiteral("KORVA_PEC.TIPIFICACAO_CARCACA"),
                          {{QStringLiteral("ID_TIPIFICACAO_CARCACA"), i}, {QStringLiteral("DESCRICAO"), QStringLiteral("Convexa")},
                           {QStringLiteral("ATIVO"), i - 1}});
        const auto busca = [](const QString &cond, const QVariant &chave) {
            return Global_Library->BuscaCampo(QStringLiteral("KORVA_PEC.TIPIFICACAO_CARCACA"), QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                                              QStringLiteral("DESCRICAO"), cond, chave);
        };
        // Without a condition the lookup by description is expected to yield id 1. With ATIVO = 1
        // only row 2 matches.
        QCOMPARE(busca(QString(), QStringLiteral("Convexa")).toString(), QStringLiteral("1"));
        QCOMPARE(busca(QStringLiteral("ATIVO = 1"), QStringLiteral("Convexa")).toString(), QStringLiteral("2"));
        // No matching row gives a null QVariant, not an empty string.
        QVERIFY(busca(QString(), QStringLiteral("Côncava")).isNull());
        QVERIFY(busca(QString(), QStringLiteral("x' OR '1'='1")).isNull()); // the key is bound, never pasted
    }

    void insereClausulaIn_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("inteiro") << QVariant(12) << "NUMERO";
        QTest::newRow("double") << QVariant(12.5) << "NUMERO";
        QTest::newRow("byte") << QVariant::fromValue<uchar>(7) << "NUMERO";
        QTest::newRow("data") << QVariant(QDate(2026, 12, 15)) << "DATA";
        QTest::newRow("texto") << QVariant(QStringLiteral("ABC")) << "CARACTER";
        QTest::newRow("booleano") << QVariant(true) << "";
        QTest::newRow("64 bits") << QVariant(qlonglong(5)) << "";
        QTest::newRow("sem sinal") << QVariant(5u) << "";
        QTest::newRow("nulo") << QVariant() << "";
    }
    // Integers, doubles and uchar go to NUMERO, dates to DATA and strings to CARACTER. Booleans,
    // 64-bit, unsigned and null values are rejected with "Tipo de dado inválido!" and nothing is
    // written.
    void insereClausulaIn()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, coluna);
        teste::SessaoTeste s;
        // Key 99 is cleared first so the counts below see only what this row inserts.
        Global_Library->LimpaClausulaIn(99);
        // An empty expected column marks a type that must be refused.
        if (coluna.isEmpty()) {
            try {
                Global_Library->InsereClausulaIn(99, valor);
                QFAIL("aceitou");
            } catch (const Erro &e) {
                QCOMPARE(e.mensagem(), QStringLiteral("Tipo de dado inválido!"));
            }
            QCOMPARE(s.fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).toInt(), 0);
            return;
        }
        Global_Library->InsereClausulaIn(99, valor);
        // Exactly one row for key 99 must have the expected column filled.
        QCOMPARE(s.fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 99 AND %1 IS NOT NULL").arg(coluna)).toInt(), 1);
        Global_Library->LimpaClausulaIn(99);
        // LimpaClausulaIn(99) must leave the whole table empty, since key 99 was the only key
        // written.
        QCOMPARE(s.fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).toInt(), 0);
    }

    void nomeEstacao_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sem sessão remota") << "" << "SERVIDOR01";
        QTest::newRow("console") << "Console" << "SERVIDOR01";
        QTest::newRow("console minúsculo vale") << "console" << "CONSOLE";
        QTest::newRow("fonte") << "MS Sans Serif" << "SERVIDOR01";
        QTest::newRow("três letras") << "ABC" << "SERVIDOR01";
        QTest::newRow("interrogação") << "PC?01" << "SERVIDOR01";
        QTest::newRow("ÿ") << QStringLiteral("PCÿ01") << "SERVIDOR01";
        QTest::newRow("cliente") << "caixa07" << "CAIXA07";
        QTest::newRow("brancos mantidos") << " box1 " << " BOX1 ";
    }
    // In these rows the client name wins, uppercased with its surrounding blanks kept. The
    // uppercased server name is used instead for an empty client, exactly "Console", "MS Sans
    // Serif", three letters, or a name with ? or ÿ. Lowercase "console" is accepted, so the
    // Console match is case-sensitive.
    void nomeEstacao()
    {
        QFETCH(QString, cliente);
        QFETCH(QString, esperado);
        QCOMPARE(TGlobal_Library::escolheNomeEstacao(cliente, QStringLiteral("servidor01")), esperado);
    }

    void auditoria_data()
    {
        QTest::addColumn<QVariant>("ativa");
        QTest::addColumn<int>("linhas");
        QTest::newRow("zero grava") << QVariant(0) << 1;
        QTest::newRow("um não grava") << QVariant(1) << 0;
        QTest::newRow("nulo não grava") << QVariant() << 0;
    }
    // ATIVA_LOG_AUDITORIA of 0 means the audit row is written. A value of 1 or null means nothing
    // is written.
    void auditoria()
    {
        QFETCH(QVariant, ativa);
        QFETCH(int, linhas);
        teste::SessaoTeste s;
        s.fx().insert(QStringLiteral("KORVA.CONFIG_KORVA"), {{QStringLiteral("TIPO_SEQUENCIA_ABATE"), QStringLiteral("E")},
                                                             {QStringLiteral("ATIVA_LOG_AUDITORIA"), ativa}});
        // The arguments are the barcode, the lot id and the record id. The expected row has user
        // KORVA, form F_ClassificacaoFinal and action UPDATE, and its observation lists lot,
        // record and barcode in that order.
        Global_Library->GravaLogAuditoria(QStringLiteral("012315122026A"), 10, 25);
        QCOMPARE(s.fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), linhas);
        if (linhas)
            QCOMPARE(s.fx().scalar(QStringLiteral("SELECT USUARIO || '|' || FORM || '|' || ACTION || '|' || OBSERVACAO FROM KORVA.LOG_KORVA")).toString(),
                     QStringLiteral("KORVA|F_ClassificacaoFinal|UPDATE|ID_LOTE_ABATE:10; ID_REGISTRO_ABATE:25; Codigo de Barras:012315122026A"));
    }

    void auditoriaComitaOPendente()
    {
        // The audit block commits by itself, and so commits what the session had pending.
        teste::SessaoTeste s;
        s.fx().insert(QStringLiteral("KORVA.CONFIG_KORVA"), {{QStringLiteral("ATIVA_LOG_AUDITORIA"), 0}});
        s.conexao().startTransaction();
        Global_Library->InsereClausulaIn(5, 1);
        Global_Library->GravaLogAuditoria(QStringLiteral("X"), QVariant(), QVariant());
        // The audit call ends the transaction the test started, as the comment above says.
        QVERIFY(!s.conexao().inTransaction());
        // This rollback has nothing left to undo, so the IN-clause row inserted inside the
        // transaction survives.
        s.conexao().rollback();
        QCOMPARE(s.fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")).toInt(), 1);
    }

    // SaveLog with a name appends to LogPDV/<name><yyMMdd>.txt under the temporary folder, and
    // without a name it writes to LogPDV/Notificacoes_<yyMMdd>.txt. Lines with INICIO or FIM are
    // written bare, while the others get a timestamp and " - " in front.
    void logTexto()
    {
        teste::SessaoTeste s;
        const QString dia = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        Global_Library->SaveLog(QStringLiteral("INICIO do turno"), QStringLiteral("Balanca"));
        Global_Library->SaveLog(QStringLiteral("leitura 0123"), QStringLiteral("Balanca"));
        Global_Library->SaveLog(QStringLiteral("FIM do turno"), QStringLiteral("Balanca"));
        Global_Library->SaveLog(QStringLiteral("INICIO e FIM"), QString());
        QFile f(QDir(s.pastaTemporaria()).filePath(QStringLiteral("LogPDV/Balanca") + dia + QStringLiteral(".txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList linhas = QString::fromLocal8Bit(f.readAll()).split(u'\n');
        QCOMPARE(linhas.value(0), QStringLiteral("INICIO do turno"));
        QVERIFY(linhas.value(1).endsWith(QStringLiteral(" - leitura 0123")));
        // This is 19 characters of date and time, plus 3 for " - ", plus 12 for "leitura 0123",
        // giving 34.
        QCOMPARE(linhas.value(1).size(), 19 + 3 + 12);
        QCOMPARE(linhas.value(2), QStringLiteral("FIM do turno"));
        // Each line ends in a newline, so splitting leaves an empty fourth entry.
        QCOMPARE(linhas.value(3), QString());
        QFile n(QDir(s.pastaTemporaria()).filePath(QStringLiteral("LogPDV/Notificacoes_") + dia + QStringLiteral(".txt")));
        QVERIFY(n.open(QIODevice::ReadOnly));
        // The unnamed message is written bare because it contains INICIO, followed by one newline.
        QCOMPARE(QString::fromLocal8Bit(n.readAll()), QStringLiteral("INICIO e FIM\n"));
    }

    // A plain file sits where the log folder should be. SaveLog must not throw, and the test
    // passes just by returning.
    void logSemPastaNaoFalha()
    {
        teste::SessaoTeste s;
        QFile bloqueio(QDir(s.pastaTemporaria()).filePath(QStringLiteral("arquivo")));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        TGlobal_Library::definirPastaLog(bloqueio.fileName()); // a file where the folder should be
        Global_Library->SaveLog(QStringLiteral("nada"), QString());
    }

    void relogioDoServidorEUsuario()
    {
        teste::SessaoTeste s;
        // DataHoraServidor returns a Delphi date number, which fromDelphiDate turns back into a
        // QDateTime. The result must be within 5 seconds of the local clock.
        const QDateTime servidor = db::fromDelphiDate(Global_Library->DataHoraServidor());
        QVERIFY(qAbs(servidor.secsTo(QDateTime::currentDateTime())) < 5);
        QCOMPARE(Global_Library->UsuarioBanco(), QStringLiteral("KORVA"));
        // With CONFIG_KORVA still empty, BuscaConfig returns null.
        QVERIFY(Global_Library->BuscaConfig(QStringLiteral("TIPO_SEQUENCIA_ABATE")).isNull());
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The moc include provides the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestSessao)
#include "test_sessao.moc"
