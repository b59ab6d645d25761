// Template labels: resolution, layout checks, placeholders, parameters and
// the labels that reach the port, on the embedded database.
#include "platform/qtcompat.h"
#include "apoioetiquetas.h"

#include "db/query.h"
#include "labels/parametrosetiqueta.h"
#include "ui/operador.h"

#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace korva;
using namespace korva::teste;

// Paint events a widget received.
struct ContaPinturas : QObject {
    // Counts the paint events the watched widget received.
    int vezes = 0;
    explicit ContaPinturas(QWidget &w) { w.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++vezes;
        // Returning false lets each paint event go on to the widget, so counting does not stop any
        // painting.
        return false;
    }
};

class TestModelos : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SessaoTeste> sessao;
    QString arquivoLpt1;

    // Prints layout 12 with the three usual parameters of a carcass.
    void imprime(double idLayout = 12, const QString &sql = {}, QProgressBar *barra = nullptr)
    {
        // Parameter names are upper case with explicit types. EMPRESA is passed as a double of
        // type Float.
        TParametrosEtiquetaList lista;
        lista.Add(new TParametrosEtiqueta{QStringLiteral("CRACHA"), QStringLiteral("0123"), db::FieldType::String});
        lista.Add(new TParametrosEtiqueta{QStringLiteral("DATA_ABATE"), kDataAbate, db::FieldType::DateTime});
        lista.Add(new TParametrosEtiqueta{QStringLiteral("EMPRESA"), 1.0, db::FieldType::Float});
        // A failed QVERIFY returns only from this helper, so the calling test's own checks on the
        // port file still run.
        QVERIFY(lista.ImprimeEtiquetaZPL(QStringLiteral("LPT1"), sql, barra, idLayout));
    }

private slots:
    // Dialog capture is switched on for each test so resolucao can check through mostrados() that
    // nothing was shown, and cleanup switches it off before dropping the session.
    void init()
    {
        fixaAmbiente();
        sessao = std::make_unique<SessaoTeste>();
        arquivoLpt1 = sessao->pastaTemporaria() + QStringLiteral("/lpt1.prn");
        sessao->configurar(QStringLiteral("portas/LPT1"), arquivoLpt1);
        ui::TesteDialogos::ativar();
    }
    void cleanup()
    {
        ui::TesteDialogos::ativar(false);
        sessao.reset();
    }

    // Hex digits are read in groups of four with the low byte first, so "4100" gives U+0041 'A'
    // and "AC20" gives U+20AC '€'. A trailing group shorter than four digits is dropped, so
    // "41004" and "410042" both give only "A", and "41" gives an empty string. A group containing
    // a non-hex digit yields a NUL character.
    void hexParaUnicode_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("byte baixo primeiro") << QByteArray("4100") << QStringLiteral("A");
        QTest::newRow("minusculas") << QByteArray("e900") << QStringLiteral("é");
        QTest::newRow("dois caracteres") << QByteArray("E900C700") << QStringLiteral("éÇ");
        QTest::newRow("fora do latin-1") << QByteArray("AC20") << QStringLiteral("€");
        QTest::newRow("par incompleto") << QByteArray("41004") << QStringLiteral("A");
        QTest::newRow("tres bytes fazem um caractere") << QByteArray("410042") << QStringLiteral("A");
        QTest::newRow("menos de quatro digitos") << QByteArray("41") << QString();
        QTest::newRow("para no primeiro nao hexadecimal") << QByteArray("4100G200") << QStringLiteral("A") + QChar(0);
        QTest::newRow("vazio") << QByteArray() << QString();
    }
    void hexParaUnicode()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, esperado);
        QCOMPARE(HexParaUnicode(hex), esperado);
    }

    // Add accepts duplicate names and returns the new item's index. GetParam matches names
    // case-insensitively, accented letters included, returns the first match and returns nullptr
    // when none matches. Get throws Erro for index 3 when the list holds three items.
    void listaDeParametros()
    {
        TParametrosEtiquetaList lista;
        QCOMPARE(lista.Add(new TParametrosEtiqueta{QStringLiteral("Cracha"), 1, db::FieldType::Integer}), 0);
        QCOMPARE(lista.Add(new TParametrosEtiqueta{QStringLiteral("CRACHA"), 2, db::FieldType::Integer}), 1);
        QCOMPARE(lista.Add(new TParametrosEtiqueta{QStringLiteral("situação"), 3, db::FieldType::Integer}), 2);
        QCOMPARE(lista.GetParam(QStringLiteral("cracha"))->valor.toInt(), 1); // the first of equal names
        QCOMPARE(lista.GetParam(QStringLiteral("SITUAÇÃO"))->valor.toInt(), 3);
        QVERIFY(lista.GetParam(QStringLiteral("LOTE")) == nullptr);
        QCOMPARE(lista.Get(1)->valor.toInt(), 2);
        QVERIFY_THROWS_EXCEPTION(Erro, lista.Get(3));
    }

    // Each row is a template, the layout statement it runs, and the text expected before the
    // trailing CRLF.
    void placeholders_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("esperado");
        const QString basico = QStringLiteral("SELECT 'ABC' CRACHA, 12.5 PESO, '4100E900' HEXA, NULL VAZIO FROM DUAL");
        // A placeholder in a different case from the column name is not found.
        QTest::newRow("minusculo nao e achado") << QStringLiteral("^FD<<cracha>>^FS") << basico << QStringLiteral("^FD<<cracha>>^FS");
        // Once the exact "<<CRACHA>>" is found, the mixed-case "<<Cracha>>" is replaced as well.
        QTest::newRow("achado exato troca tambem o misto")
            << QStringLiteral("<<CRACHA>>|<<Cracha>>|<<CRACHA>>") << basico << QStringLiteral("ABC|ABC|ABC");
        // "UNICODE " before a column name passes the value through HexParaUnicode: "4100E900"
        // becomes "Aé", while the plain placeholder prints the raw hex.
        QTest::newRow("simples e unicode da mesma coluna")
            << QStringLiteral("<<HEXA>>|<<UNICODE HEXA>>") << basico << QStringLiteral("4100E900|Aé");
        QTest::newRow("unicode so com nome exato") << QStringLiteral("<<unicode HEXA>>") << basico << QStringLiteral("<<unicode HEXA>>");
        QTest::newRow("coluna inexistente fica") << QStringLiteral("<<LOTE>><<CRACHA>>") << basico << QStringLiteral("<<LOTE>>ABC");
        // A number prints with a decimal comma, as 12,5, and a null prints as nothing.
        QTest::newRow("numero com virgula e nulo vazio")
            << QStringLiteral("[<<PESO>>][<<VAZIO>>]") << basico << QStringLiteral("[12,5][]");
        // Columns are replaced in statement order. A's value brings in "<<B>>", which the later
        // pass for B replaces, giving "x-". A placeholder for an earlier column, as in the next
        // row, is left as it is.
        QTest::newRow("valor com coluna posterior e trocado")
            << QStringLiteral("<<A>>") << QStringLiteral("SELECT '<<B>>-' A, 'x' B FROM DUAL") << QStringLiteral("x-");
        QTest::newRow("valor com coluna anterior fica")
            << QStringLiteral("<<B>>") << QStringLiteral("SELECT 'y' A, '<<A>>' B FROM DUAL") << QStringLiteral("<<A>>");
        // ZPL control characters inside values are passed through without escaping.
        QTest::newRow("circunflexo e til passam")
            << QStringLiteral("^FD<<T>>^FS") << QStringLiteral("SELECT '^XZ~JA' T FROM DUAL") << QStringLiteral("^FD^XZ~JA^FS");
        QTest::newRow("data da tabela")
            << QStringLiteral("<<DATA_ABATE>> <<SEQUENCIA_ABATE>>")
            << QStringLiteral("SELECT R.DATA_ABATE, R.SEQUENCIA_ABATE FROM KORVA_PEC.REGISTRO_ABATE R")
            << QStringLiteral("10/03/2026 57");
    }
    // Each row prints layout 12 once as a template layout, NOVO_LAYOUT 1, with the carcass present
    // for the row that reads the table.
    void placeholders()
    {
        QFETCH(QString, modelo);
        QFETCH(QString, sql);
        QFETCH(QString, esperado);
        carcaca(*sessao, 1, QStringLiteral("0123/57"));
        layout(*sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1}, {QStringLiteral("SQL"), sql}, {QStringLiteral("LAYOUT_ETIQUETA"), modelo}});
        imprime();
        QCOMPARE(QString::fromUtf8(conteudo(arquivoLpt1)), esperado + QStringLiteral("\r\n"));
    }

    // The station's resolution picks the template: no station, a station of another company, or
    // "1" uses the 203 dpi column; "2" uses the 300 dpi column; "3" uses the 600 dpi column. A
    // null or any other value sends nothing, yet the test still expects the usage to be marked and
    // no dialog to be shown.
    void resolucao_data()
    {
        QTest::addColumn<bool>("temEstacao");
        QTest::addColumn<QVariant>("resolucao");
        QTest::addColumn<int>("empresaDaEstacao");
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<QByteArray>("esperado");
        const QString nome = kEstacao;
        QTest::newRow("sem estacao usa 203") << false << QVariant() << 1 << nome << QByteArray("R203\r\n");
        QTest::newRow("estacao de outra empresa") << true << QVariant(QStringLiteral("3")) << 2 << nome << QByteArray("R203\r\n");
        QTest::newRow("1") << true << QVariant(QStringLiteral("1")) << 1 << nome << QByteArray("R203\r\n");
        QTest::newRow("2") << true << QVariant(QStringLiteral("2")) << 1 << nome << QByteArray("R300\r\n");
        QTest::newRow("3") << true << QVariant(QStringLiteral("3")) << 1 << nome << QByteArray("R600\r\n");
        QTest::newRow("nula nao envia") << true << QVariant() << 1 << nome << QByteArray();
        QTest::newRow("outra nao envia") << true << QVariant(QStringLiteral("7")) << 1 << nome << QByteArray();
        // This routine keeps a client name holding "?" as it is.
        QTest::newRow("cliente com interrogacao") << true << QVariant(QStringLiteral("2")) << 1 << QStringLiteral("Termi?nal")
                                                  << QByteArray("R300\r\n");
    }
    void resolucao()
    {
        QFETCH(bool, temEstacao);
        QFETCH(QVariant, resolucao);
        QFETCH(int, empresaDaEstacao);
        QFETCH(QString, clientName);
        QFETCH(QByteArray, esperado);
        // The station row is stored under the upper-cased name, while the environment holds the
        // name as given, so the row is expected to be found regardless of case.
        qputenv("ClientName", clientName.toUtf8());
        if (temEstacao)
            estacao(*sessao, resolucao, empresaDaEstacao, clientName.toUpper());
        layout(*sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1},
                             {QStringLiteral("SQL"), QStringLiteral("SELECT 1 N FROM DUAL")},
                             {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("R203")},
                             {QStringLiteral("LAYOUT_ETIQUETA_300DPI"), QStringLiteral("R300")},
                             {QStringLiteral("LAYOUT_ETIQUETA_600DPI"), QStringLiteral("R600")}});
        imprime();
        QCOMPARE(conteudo(arquivoLpt1), esperado);
        QVERIFY(!usoDoLayout(*sessao, 12).isNull());
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty());
    }

    // The port address points at a network printer, and the three pieces of badge 0123 arrive on
    // three separate connections, one label each, with CRLF appended.
    void tresLinhasTresEtiquetasNaImpressoraDeRede()
    {
        ImpressoraRede impressora;
        sessao->configurar(QStringLiteral("portas/LPT1"), impressora.endereco());
        carcaca(*sessao, 1, QStringLiteral("0123/57"));
        carcaca(*sessao, 2, QStringLiteral("0124/58"));
        layout(*sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1},
                             {QStringLiteral("SQL"), sqlPecas()},
                             {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("^XA^FD<<PECA>> <<CRACHA>>^FS^XZ")}});
        db::Query carregador(sessao->conexao(), sqlPecas());
        carregador.bind(QStringLiteral("CRACHA"), QStringLiteral("0123"), db::FieldType::String);
        carregador.bind(QStringLiteral("DATA_ABATE"), kDataAbate, db::FieldType::DateTime);
        // The int 1 is bound with the Float type, unlike the double used by imprime.
        carregador.bind(QStringLiteral("EMPRESA"), 1, db::FieldType::Float);
        QProgressBar barra;
        // The bar starts at 1 and is shown, so the checks below show what the job did to an
        // already visible, non-zero bar.
        barra.setValue(1); // where the last job left it
        barra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&barra));
        ContaPinturas pinturas(barra);
        QVERIFY(ImprimeEtiquetaDeQuery(&barra, carregador, QStringLiteral("LPT1"), QString(), 12));
        const QList<QByteArray> etiquetas = impressora.porConexao(3);
        QCOMPARE(etiquetas, (QList<QByteArray>{"^XA^FDTRASEIRO 0123/57^FS^XZ\r\n", "^XA^FDPONTA AGULHA 0123/57^FS^XZ\r\n",
                                              "^XA^FDDIANTEIRO 0123/57^FS^XZ\r\n"}));
        QVERIFY(barra.isHidden());
        // The bar went through its positions without stopping the job to
        // paint each one, and paints again as any widget does.
        QCOMPARE(barra.maximum(), 1);
        QCOMPARE(barra.value(), 1);
        QCOMPARE(pinturas.vezes, 0);
        QVERIFY(barra.updatesEnabled());
    }

    // The statement uses ":cracha" and ":Data_Abate", and the upper-case names in the list still
    // fill them. EMPRESA is in the list but unused by this statement, which raises no error.
    // Compare "parametro nao previsto", where the statement uses a name that the list lacks.
    void parametroMinusculoComTipoDaLista()
    {
        carcaca(*sessao, 1, QStringLiteral("0123/57"));
        carcaca(*sessao, 2, QStringLiteral("0124/58"));
        layout(*sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1},
                             {QStringLiteral("SQL"), QStringLiteral("SELECT R.CRACHA FROM KORVA_PEC.REGISTRO_ABATE R "
                                                                    "WHERE SUBSTR(R.CRACHA,1,4) = :cracha AND R.DATA_ABATE = :Data_Abate")},
                             {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("<<CRACHA>>")}});
        imprime();
        QCOMPARE(conteudo(arquivoLpt1), QByteArray("0123/57\r\n"));
    }

    // The statement passed by the caller replaces the layout's own, and the list's EMPRESA of 1.0
    // satisfies its WHERE clause.
    void comandoDoChamadorSubstituiODoLayout()
    {
        layout(*sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1},
                             {QStringLiteral("SQL"), QStringLiteral("SELECT 'LAYOUT' X FROM DUAL")},
                             {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("<<X>>")}});
        imprime(12, QStringLiteral("SELECT 'CHAMADOR' X FROM DUAL WHERE :EMPRESA = 1"));
        QCOMPARE(conteudo(arquivoLpt1), QByteArray("CHAMADOR\r\n"));
    }

    // With no rows, the port file is never created, yet the layout's usage is still marked.
    void semLinhasNadaEnviado()
    {
        layout(*sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1},
                             {QStringLiteral("SQL"), QStringLiteral("SELECT R.CRACHA FROM KORVA_PEC.REGISTRO_ABATE R WHERE R.CRACHA = :CRACHA")},
                             {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("<<CRACHA>>")}});
        imprime();
        QVERIFY(!QFile::exists(arquivoLpt1));
        QVERIFY(!usoDoLayout(*sessao, 12).isNull());
    }

    // Each row gives the layout columns (an empty map means no layout row), the station
    // resolution, the exact Erro text and whether the layout's usage ends up marked.
    void mensagens_data()
    {
        QTest::addColumn<QVariantMap>("colunas");
        QTest::addColumn<QVariant>("resolucao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("marcaUso");
        const QString sql = QStringLiteral("SELECT 1 N FROM DUAL");
        const QVariantMap completo{{QStringLiteral("NOVO_LAYOUT"), 1},
                                   {QStringLiteral("SQL"), sql},
                                   {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("R203")},
                                   {QStringLiteral("LAYOUT_ETIQUETA_300DPI"), QStringLiteral("R300")},
                                   {QStringLiteral("LAYOUT_ETIQUETA_600DPI"), QStringLiteral("R600")}};
        // com copies the complete map and changes a single column, so each row breaks exactly one
        // thing.
        auto com = [&](const QString &coluna, const QVariant &valor) {
            QVariantMap m = completo;
            m.insert(coluna, valor);
            return m;
        };
        QTest::newRow("inexistente") << QVariantMap() << QVariant()
                                     << QStringLiteral("Layout Etiqueta (12) não localizado. Por favor verifique.") << false;
        // A field-based layout, NOVO_LAYOUT 0, is reported as not found by this template routine.
        QTest::newRow("de campos") << com(QStringLiteral("NOVO_LAYOUT"), 0) << QVariant()
                                   << QStringLiteral("Layout Etiqueta (12) não localizado. Por favor verifique.") << false;
        // A statement holding only blanks and line breaks counts as empty.
        QTest::newRow("sql em branco") << com(QStringLiteral("SQL"), QStringLiteral(" \r\n ")) << QVariant()
                                       << QStringLiteral("O campo Comando SQL do Layout Etiqueta (12) está vazio. Por favor verifique.")
                                       << false;
        // Blanks alone make the 203 dpi text empty, and this check is reached only with resolution
        // 1.
        QTest::newRow("203 vazio") << com(QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("  ")) << QVariant(QStringLiteral("1"))
                                   << QStringLiteral("O campo Código ZPL 203 dpi do Layout Etiqueta (12) está vazio. Por favor verifique.")
                                   << false;
        QTest::newRow("300 vazio") << com(QStringLiteral("LAYOUT_ETIQUETA_300DPI"), QVariant()) << QVariant(QStringLiteral("2"))
                                   << QStringLiteral("O campo Código ZPL 300 dpi do Layout Etiqueta (12) está vazio. Por favor verifique.")
                                   << false;
        QTest::newRow("600 vazio") << com(QStringLiteral("LAYOUT_ETIQUETA_600DPI"), QVariant()) << QVariant(QStringLiteral("3"))
                                   << QStringLiteral("O campo Código ZPL 600 dpi do Layout Etiqueta (12) está vazio. Por favor verifique.")
                                   << false;
        // The 300 dpi text is checked only for that resolution.
        QVariantMap parametroNovo = com(QStringLiteral("SQL"), QStringLiteral("SELECT :Lote N FROM DUAL WHERE :cracha IS NOT NULL"));
        // With resolution 1, the missing 300 dpi text raises nothing, and the error comes from
        // :Lote, which the list of only CRACHA lacks, while ":cracha" matches. This is the only
        // row that fails after the usage is already marked.
        parametroNovo.remove(QStringLiteral("LAYOUT_ETIQUETA_300DPI"));
        QTest::newRow("parametro nao previsto") << parametroNovo << QVariant(QStringLiteral("1"))
                                                << QStringLiteral("Parâmetro (Lote) informado no SQL do Layout de Etiqueta (12) "
                                                                  "não previsto na Rotina de Impressão")
                                                << true;
    }
    // The list holds only CRACHA, which is enough to reach every check in the data rows.
    void mensagens()
    {
        QFETCH(QVariantMap, colunas);
        QFETCH(QVariant, resolucao);
        QFETCH(QString, mensagem);
        QFETCH(bool, marcaUso);
        if (resolucao.isValid())
            estacao(*sessao, resolucao);
        if (!colunas.isEmpty())
            layout(*sessao, 12, colunas);
        QProgressBar barra;
        barra.show();
        TParametrosEtiquetaList lista;
        lista.Add(new TParametrosEtiqueta{QStringLiteral("CRACHA"), QStringLiteral("0123"), db::FieldType::String});
        try {
            lista.ImprimeEtiquetaZPL(QStringLiteral("LPT1"), QString(), &barra, 12.0);
            QFAIL("sem erro");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        // No error case creates the port file.
        QVERIFY(!QFile::exists(arquivoLpt1));
        if (!colunas.isEmpty())
            QCOMPARE(!usoDoLayout(*sessao, 12).isNull(), marcaUso);
        // The bar ends hidden exactly when the usage was marked, so errors found earlier leave the
        // shown bar visible.
        QCOMPARE(barra.isHidden(), marcaUso);
    }

    // The port address refuses connections, so the job throws after the usage is marked, and the
    // bar still ends hidden.
    void falhaNaPortaInterrompeEMarcaUso()
    {
        sessao->configurar(QStringLiteral("portas/LPT1"), enderecoRecusado());
        carcaca(*sessao, 1, QStringLiteral("0123/57"));
        layout(*sessao, 12, {{QStringLiteral("NOVO_LAYOUT"), 1},
                             {QStringLiteral("SQL"), sqlPecas()},
                             {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("<<PECA>>")}});
        QProgressBar barra;
        barra.show();
        TParametrosEtiquetaList lista;
        lista.Add(new TParametrosEtiqueta{QStringLiteral("CRACHA"), QStringLiteral("0123"), db::FieldType::String});
        lista.Add(new TParametrosEtiqueta{QStringLiteral("DATA_ABATE"), kDataAbate, db::FieldType::DateTime});
        lista.Add(new TParametrosEtiqueta{QStringLiteral("EMPRESA"), 1, db::FieldType::Float});
        try {
            lista.ImprimeEtiquetaZPL(QStringLiteral("LPT1"), QString(), &barra, 12);
            QFAIL("sem erro");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !"));
        }
        QVERIFY(!usoDoLayout(*sessao, 12).isNull());
        QVERIFY(barra.isHidden());
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestModelos)
#include "test_modelos.moc"
