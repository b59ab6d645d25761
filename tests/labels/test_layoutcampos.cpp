// Field-based labels: the statement built from the field definitions, the
// line rule over the column names and what reaches the port.
#include "apoioetiquetas.h"

#include "db/erros.h"
#include "db/query.h"
#include "labels/imprimeetq.h"
#include "labels/layoutcampos.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

using namespace korva;
using namespace korva::teste;

Q_DECLARE_METATYPE(korva::teste::Campo)

namespace {

// Layout id shared by the layout row written in init, the field rows written by camposLayout and
// the job's FIDLayout, so all three must stay equal.
const int kLayout = 20;

// Cross-joins each matching carcass with three constant pieces, so one carcass yields three rows
// ordered by ORIGEM: 1 TRASEIRO, 2 PONTA AGULHA, 3 DIANTEIRO, each with PESO 12.5. Only the first
// four characters of the badge are compared, so the bound "0123" matches "0123/57" and not
// "0124/58".
QString sqlCarcaca()
{
    return QStringLiteral("SELECT R.ID_REGISTRO_ABATE, R.CRACHA, R.SEQUENCIA_ABATE, R.DATA_ABATE, 12.5 PESO, P.ORIGEM, P.PECA\n"
                          "  FROM KORVA_PEC.REGISTRO_ABATE R,\n"
                          "       (SELECT 1 ORIGEM, 'TRASEIRO' PECA FROM DUAL UNION ALL\n"
                          "        SELECT 2, 'PONTA AGULHA' FROM DUAL UNION ALL\n"
                          "        SELECT 3, 'DIANTEIRO' FROM DUAL) P\n"
                          " WHERE SUBSTR(R.CRACHA,1,4) = SUBSTR(:CRACHA,1,4)\n"
                          "   AND R.DATA_ABATE = :DATA_ABATE\n"
                          "   AND R.CODIGO_EMPRESA = :EMPRESA\n"
                          " ORDER BY P.ORIGEM");
}

} // namespace

class TestLayoutCampos : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SessaoTeste> sessao;
    QString arquivoLpt1;

    // Builds a job for layout kLayout on port LPT1 through config slot 0. Pecas picks which ORIGEM
    // rows are printed: "3" alone gives DIANTEIRO, and "1,2,3" gives all three. Both flags start
    // on, so by default a print marks the layout's usage and the carcass's IMPRIMIU column, and
    // tests turn them off where they check the opposite.
    std::unique_ptr<TImprimeEtqClass> trabalho(int copias, const QString &pecas)
    {
        auto t = std::make_unique<TImprimeEtqClass>();
        t->FIDLayout = kLayout;
        t->FDataAbate = kDataAbate;
        t->FQtdeEtiqueta = copias;
        t->FConfig[0].Porta = QStringLiteral("LPT1");
        t->FConfig[0].Pecas = pecas;
        t->FExecLayoutImpressaoDataUtilizacao = true;
        t->FExecRegistraImpressao = true;
        return t;
    }

    // Reads the IMPRIMIU column of carcass 1, which stays null until a print is registered.
    QVariant imprimiu()
    {
        return sessao->fx().scalar(QStringLiteral("SELECT IMPRIMIU FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 1"));
    }

private slots:
    // LPT1 is mapped to a file in the session's temporary folder, so conteudo can read back
    // exactly what reached the port. NOVO_LAYOUT 0 makes layout 20 field-based, and each test
    // writes its own field rows with camposLayout.
    void init()
    {
        fixaAmbiente();
        sessao = std::make_unique<SessaoTeste>();
        arquivoLpt1 = sessao->pastaTemporaria() + QStringLiteral("/lpt1.prn");
        sessao->configurar(QStringLiteral("portas/LPT1"), arquivoLpt1);
        carcaca(*sessao, 1, QStringLiteral("0123/57"));
        carcaca(*sessao, 2, QStringLiteral("0124/58"));
        layout(*sessao, kLayout, {{QStringLiteral("NOVO_LAYOUT"), 0}, {QStringLiteral("SQL"), sqlCarcaca()}});
    }
    void cleanup() { sessao.reset(); }

    // Each row gives the field rows as record, type (C for a constant, V for a column value), text
    // or column, width and an optional mask, followed by the pieces, the copies and the exact
    // bytes expected at the port.
    void linhas_data()
    {
        QTest::addColumn<QList<Campo>>("campos");
        QTest::addColumn<QString>("pecas");
        QTest::addColumn<int>("copias");
        QTest::addColumn<QByteArray>("esperado");
        const QString c = QStringLiteral("C"), v = QStringLiteral("V");
        // Each field is padded or cut to its width: "AB" becomes "AB   ", "C" becomes "C  " and
        // "DEFG" becomes "DE", which gives "AB   C  DE".
        QTest::newRow("larguras 5 3 2 numa linha") << QList<Campo>{{1, c, "AB", 5}, {1, c, "C", 3}, {1, c, "DEFG", 2}}
                                                   << QStringLiteral("1") << 1 << QByteArray("AB   C  DE\r\n");
        // Padding gives "  AB  " + "X   " = "  AB  X   ". Blanks are trimmed only at the two ends
        // of the line, so the inner gap stays and the line is "AB  X".
        QTest::newRow("brancos das pontas da linha") << QList<Campo>{{1, c, "  AB", 6}, {1, c, "X", 4}} << QStringLiteral("1") << 1
                                                     << QByteArray("AB  X\r\n");
        // The record number picks the output line: record 1 gives "A", and record 2 joins "B " and
        // "C" into "B C".
        QTest::newRow("um registro por linha") << QList<Campo>{{1, c, "A", 2}, {2, c, "B", 2}, {2, c, "C", 1}}
                                               << QStringLiteral("1") << 1 << QByteArray("A\r\nB C\r\n");
        // Two pieces with fields in two records print a blank line between the two blocks. With
        // fields in a single record, as in the two-copy row, consecutive pieces follow each other
        // with no blank line.
        QTest::newRow("linha vazia entre linhas de registros diferentes")
            << QList<Campo>{{1, c, "A", 1}, {2, c, "B", 1}} << QStringLiteral("1,2") << 1 << QByteArray("A\r\nB\r\n\r\nA\r\nB\r\n");
        QTest::newRow("texto cortado na largura") << QList<Campo>{{1, v, "PECA", 8}} << QStringLiteral("1,2,3") << 1
                                                  << QByteArray("TRASEIRO\r\nPONTA AG\r\nDIANTEIR\r\n");
        // The mask writes 12.5 with a comma and two decimals as "12,50", padded to width 9 before
        // the constant "|".
        QTest::newRow("numero com mascara e virgula") << QList<Campo>{{1, v, "PESO", 9, "9G990D00"}, {1, c, "|", 1}}
                                                      << QStringLiteral("1") << 1 << QByteArray("12,50    |\r\n");
        // The mask zero-fills the sequence 57 to six digits.
        QTest::newRow("inteiro com mascara") << QList<Campo>{{1, v, "SEQUENCIA_ABATE", 6, "000000"}} << QStringLiteral("1") << 1
                                             << QByteArray("000057\r\n");
        QTest::newRow("data primeiro campo") << QList<Campo>{{1, v, "DATA_ABATE", 10, "DD/MM/YYYY"}} << QStringLiteral("1") << 1
                                             << QByteArray("10/03/2026\r\n");
        // A later date field is named X<counter>: with the counter at 1 it joins record 1...
        QTest::newRow("data posterior no registro 1") << QList<Campo>{{1, c, "D:", 2}, {1, v, "DATA_ABATE", 10, "DD/MM/YYYY"}}
                                                      << QStringLiteral("1") << 1 << QByteArray("D:10/03/2026\r\n");
        // ... and in record 2 it makes a line of its own.
        QTest::newRow("data posterior no registro 2") << QList<Campo>{{2, c, "D:", 2}, {2, v, "DATA_ABATE", 10, "DD/MM/YYYY"}}
                                                      << QStringLiteral("1") << 1 << QByteArray("D:\r\n10/03/2026\r\n");
        // Only an upper-case V reads a column, so lower-case "v" prints the text PECA as a
        // constant.
        QTest::newRow("v minusculo e constante") << QList<Campo>{{1, QStringLiteral("v"), "PECA", 8}} << QStringLiteral("1") << 1
                                                 << QByteArray("PECA\r\n");
        // The ID_REGISTRO_ABATE value contributes nothing to the line, and only the constant K
        // reaches the port.
        QTest::newRow("decimal exato nao entra nem e o primeiro")
            << QList<Campo>{{1, v, "ID_REGISTRO_ABATE", 10}, {1, c, "K", 1}} << QStringLiteral("1") << 1 << QByteArray("K\r\n");
        // Constants are built into the assembled statement as columns (see
        // chavesDosNomesRepetidos), yet the quote still reaches the port unchanged.
        QTest::newRow("aspas na constante") << QList<Campo>{{1, c, "D'AGUA", 6}} << QStringLiteral("1") << 1
                                            << QByteArray("D'AGUA\r\n");
        // Each character becomes a single byte, so the eight characters fill width 8 exactly.
        QTest::newRow("pagina de codigo de um byte") << QList<Campo>{{1, c, QStringLiteral("AÇÚCAR €"), 8}} << QStringLiteral("1")
                                                     << 1 << QByteArray("A\xC7\xDA" "CAR \x80\r\n"); // Windows-1252
        // With no fields, each of the three rows still writes one empty line.
        QTest::newRow("sem campos uma linha vazia por linha") << QList<Campo>{} << QStringLiteral("1,2,3") << 1
                                                              << QByteArray("\r\n\r\n\r\n");
        // Copies repeat the whole block of pieces, not each line.
        QTest::newRow("duas copias de duas linhas") << QList<Campo>{{1, v, "PECA", 12}} << QStringLiteral("1,2") << 2
                                                    << QByteArray("TRASEIRO\r\nPONTA AGULHA\r\nTRASEIRO\r\nPONTA AGULHA\r\n");
    }
    // After each print, the job's temporary statement is cleared, the bar's maximum equals the
    // copy count, and both the bar and its caption end hidden.
    void linhas()
    {
        QFETCH(QList<Campo>, campos);
        QFETCH(QString, pecas);
        QFETCH(int, copias);
        QFETCH(QByteArray, esperado);
        camposLayout(*sessao, kLayout, campos);
        auto t = trabalho(copias, pecas);
        QProgressBar barra;
        QLabel legenda(QStringLiteral("Gerando Etiquetas"));
        t->imprimirEtiquetas(&barra, &legenda, QStringLiteral("0123"), false, 0, QString(), QString());
        QCOMPARE(conteudo(arquivoLpt1), esperado);
        QVERIFY(t->FTempSQL.isEmpty());
        QCOMPARE(barra.maximum(), copias);
        QVERIFY(barra.isHidden() && legenda.isHidden());
    }

    void chavesDosNomesRepetidos()
    {
        // Three fields of record 1 and one of record 2: X1, X1_1, X1_2, X2.
        camposLayout(*sessao, kLayout,
                     {{1, QStringLiteral("C"), "A", 1}, {1, QStringLiteral("C"), "B", 1}, {1, QStringLiteral("V"), "PECA", 3},
                      {2, QStringLiteral("C"), "Z", 1}});
        auto t = trabalho(1, QStringLiteral("1"));
        // Repeats by hand the assembly the print does. The layout's field rows and the open
        // carcass query are passed to MontaCampoEtiqueta with a counter that starts at 0 and rises
        // once per field, and FinalizaSQLEtiqueta then wraps the result around the layout
        // statement.
        db::Query campos(sessao->conexao(), SQLCamposEtiqueta());
        campos.bind(QStringLiteral("ID_LAYOUT_EXP"), kLayout, db::FieldType::Integer);
        campos.open();
        t->q_SQL->setSql(sqlCarcaca());
        t->q_SQL->bind(QStringLiteral("CRACHA"), QStringLiteral("0123"));
        t->q_SQL->bind(QStringLiteral("DATA_ABATE"), kDataAbate);
        t->q_SQL->bind(QStringLiteral("EMPRESA"), 1.0);
        t->q_SQL->open();
        QString sql;
        double campo = 0;
        for (campos.first(); !campos.eof(); campos.next())
            MontaCampoEtiqueta(sql, campo++, *t->q_SQL, campos);
        db::Query montada(sessao->conexao(), FinalizaSQLEtiqueta(sql, sqlCarcaca()));
        montada.bind(QStringLiteral("CRACHA"), QStringLiteral("0123"));
        montada.bind(QStringLiteral("DATA_ABATE"), kDataAbate);
        montada.bind(QStringLiteral("EMPRESA"), 1.0);
        montada.open();
        QStringList nomes;
        for (const db::FieldInfo &f : montada.fields())
            nomes << f.name;
        // Column order follows field order, and a name repeated within one record gets the
        // suffixes _1 and _2.
        QCOMPARE(nomes, (QStringList{"X1", "X1_1", "X1_2", "X2"}));
        // One row per piece comes from sqlCarcaca, and column 2 is PECA cut to width 3, so
        // TRASEIRO gives "TRA".
        QCOMPARE(montada.recordCount(), 3);
        QCOMPARE(montada.value(2).toString(), QStringLiteral("TRA"));
    }

    // The first print numbers its two fields 0 and 1, so FCampo ends at 2. The job keeps that
    // count, so a second print numbers them 2 and 3. The port file is appended across the two
    // prints, which is why both outputs appear one after the other.
    void contadorDeCamposNuncaVoltaAZero()
    {
        camposLayout(*sessao, kLayout, {{1, QStringLiteral("C"), "D:", 2}, {1, QStringLiteral("V"), "DATA_ABATE", 10, "DD/MM/YYYY"}});
        auto t = trabalho(1, QStringLiteral("1"));
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
        QCOMPARE(t->FCampo, 2.0);
        // The second print names the date field X3: a line of its own.
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
        QCOMPARE(conteudo(arquivoLpt1), QByteArray("D:10/03/2026\r\nD:\r\n10/03/2026\r\n"));
    }

    // With zero copies nothing is written, but the layout's usage and the carcass's IMPRIMIU
    // column are still set.
    void zeroCopiasMarcaUsoEImpressao()
    {
        camposLayout(*sessao, kLayout, {{1, QStringLiteral("V"), "PECA", 12}});
        auto t = trabalho(0, QStringLiteral("1,2,3"));
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
        QCOMPARE(conteudo(arquivoLpt1), QByteArray());
        QVERIFY(!usoDoLayout(*sessao, kLayout).isNull());
        QCOMPARE(imprimiu().toInt(), 1);
    }

    // With three copies requested and the arguments true and 1, only one DIANTEIRO label is
    // printed. Since the usage flag is off, the layout's usage stays null.
    void ultimaImprimeUmaCopiaSemMarcarUso()
    {
        camposLayout(*sessao, kLayout, {{1, QStringLiteral("V"), "PECA", 12}});
        auto t = trabalho(3, QStringLiteral("3"));
        t->FExecLayoutImpressaoDataUtilizacao = false;
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), true, 1, QString(), QString());
        QCOMPARE(conteudo(arquivoLpt1), QByteArray("DIANTEIRO\r\n"));
        QVERIFY(usoDoLayout(*sessao, kLayout).isNull());
    }

    // LOTE is not a column of sqlCarcaca, so formatting throws an Erro whose message names the
    // column. Even so, the temporary statement is cleared, and neither IMPRIMIU nor the layout
    // usage is set.
    void erroAoFormatarCampo()
    {
        camposLayout(*sessao, kLayout, {{1, QStringLiteral("C"), "A", 1}, {1, QStringLiteral("V"), "LOTE", 8}});
        auto t = trabalho(1, QStringLiteral("1"));
        try {
            t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
            QFAIL("sem erro");
        } catch (const Erro &e) {
            QVERIFY2(e.mensagem().startsWith(QStringLiteral("Atenção erro ao formatar etiqueta ")), qPrintable(e.mensagem()));
            QVERIFY2(e.mensagem().contains(QStringLiteral("LOTE")), qPrintable(e.mensagem()));
        }
        QVERIFY(t->FTempSQL.isEmpty());
        QCOMPARE(conteudo(arquivoLpt1), QByteArray()); // opened, nothing written
        QVERIFY(imprimiu().isNull());
        QVERIFY(usoDoLayout(*sessao, kLayout).isNull());
    }

    // Badge 9999 matches no carcass, so nothing is written even though two copies were requested.
    void crachaSemLinhasNadaEscrito()
    {
        camposLayout(*sessao, kLayout, {{1, QStringLiteral("V"), "PECA", 12}});
        auto t = trabalho(2, QStringLiteral("1"));
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("9999"), false, 0, QString(), QString());
        QCOMPARE(conteudo(arquivoLpt1), QByteArray());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLayoutCampos)
#include "test_layoutcampos.moc"
