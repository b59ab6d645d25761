// The print job: printers, ports and parts, the side bound to the layout
// statement, template layouts on two printers and the print flags.
#include "apoioetiquetas.h"

#include "db/erros.h"
#include "labels/imprimeetq.h"

#include <QtTest>

using namespace korva;
using namespace korva::teste;

namespace {

const int kCampos = 30;  // field-based layout: one line with the part name
const int kModelo = 31;  // template layout over the same statement

// The port and the comma-separated part numbers for each of the two printers. The first pair goes
// to FConfig[0] and the second to FConfig[1].
struct Impressoras {
    QString porta1, pecas1, porta2, pecas2;
};

} // namespace

// Registered so that Impressoras can be a QTest data column.
Q_DECLARE_METATYPE(Impressoras)

class TestTrabalho : public QObject {
    Q_OBJECT

private:
    // Created fresh in init and dropped in cleanup, so each test starts from the same fixture.
    std::unique_ptr<SessaoTeste> sessao;
    // The file that stands behind a port. init points "portas/<port>" at it, so reading the file
    // shows what the port received.
    QString arquivo(const QString &porta) { return sessao->pastaTemporaria() + u'/' + porta + QStringLiteral(".prn"); }

    // Builds a job that prints one copy per label, uses the slaughter date kDataAbate and takes
    // printer 1 and printer 2 from imp. It also sets both flags, so the layout's usage date and
    // the print record are written.
    std::unique_ptr<TImprimeEtqClass> trabalho(int idLayout, const Impressoras &imp)
    {
        auto t = std::make_unique<TImprimeEtqClass>();
        t->FIDLayout = idLayout;
        t->FDataAbate = kDataAbate;
        t->FQtdeEtiqueta = 1;
        t->FConfig[0].Porta = imp.porta1;
        t->FConfig[0].Pecas = imp.pecas1;
        t->FConfig[1].Porta = imp.porta2;
        t->FConfig[1].Pecas = imp.pecas2;
        t->FExecLayoutImpressaoDataUtilizacao = true;
        t->FExecRegistraImpressao = true;
        return t;
    }

    // Reads one column of a REGISTRO_ABATE row. It defaults to record 1, the carcass made in init.
    // The column name is spliced into the SQL text, so only names written in this test should be
    // passed.
    QVariant coluna(const QString &nome, int id = 1)
    {
        return sessao->fx().scalar(QStringLiteral("SELECT %1 FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID").arg(nome),
                                   {{QStringLiteral("ID"), id}});
    }

private slots:
    // Redirects the three ports to files and creates carcass 1 with badge "0123/57" and final
    // origins 5 and 6. It then stores the two layouts that share the parts statement; the template
    // one prints the ORIGEM column of every row.
    void init()
    {
        fixaAmbiente();
        sessao = std::make_unique<SessaoTeste>();
        for (const char *p : {"LPT1", "LPT2", "COM3"})
            sessao->configurar(QStringLiteral("portas/") + QLatin1String(p), arquivo(QLatin1String(p)));
        carcaca(*sessao, 1, QStringLiteral("0123/57"),
                {{QStringLiteral("PROCEDENCIA_FINAL"), 5}, {QStringLiteral("PROCEDENCIA_FINAL_B"), 6}});
        layout(*sessao, kCampos, {{QStringLiteral("NOVO_LAYOUT"), 0}, {QStringLiteral("SQL"), sqlPecas()}});
        camposLayout(*sessao, kCampos, {{1, QStringLiteral("V"), "PECA", 12}});
        layout(*sessao, kModelo, {{QStringLiteral("NOVO_LAYOUT"), 1},
                                  {QStringLiteral("SQL"), sqlPecas()},
                                  {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("<<ORIGEM>>")}});
    }
    void cleanup() { sessao.reset(); }

    // A null expected content means the port must never be opened. The existence checks tell this
    // apart from a file that was written. The part numbers map to names as 1 = TRASEIRO, 2 = PONTA
    // AGULHA and 3 = DIANTEIRO.
    void impressorasEPortas_data()
    {
        QTest::addColumn<Impressoras>("impressoras");
        QTest::addColumn<QString>("pPorta");
        QTest::addColumn<QByteArray>("lpt1");
        QTest::addColumn<QByteArray>("lpt2");
        const QByteArray nada; // null: the port was never opened
        const QByteArray t("TRASEIRO\r\n"), p("PONTA AGULHA\r\n"), d("DIANTEIRO\r\n");
        QTest::newRow("so a impressora 1") << Impressoras{"LPT1", "1,2,3", "", ""} << QString() << t + p + d << nada;
        // A printer without a port prints nothing, so parts 2 and 3 are lost and only TRASEIRO
        // comes out.
        QTest::newRow("impressora 2 sem porta nunca imprime") << Impressoras{"LPT1", "1", "", "2,3"} << QString() << t << nada;
        // Each printer gets only its own parts, in list order: LPT1 prints parts 1 and 3, and LPT2
        // prints part 2.
        QTest::newRow("cada uma as suas pecas") << Impressoras{"LPT1", "1,3", "LPT2", "2"} << QString() << t + d << p;
        // A pPorta restricts the job to the printer on that port. Only part 3 goes to LPT2, and
        // LPT1 is never opened.
        QTest::newRow("pPorta da impressora 2") << Impressoras{"LPT1", "1", "LPT2", "3"} << QStringLiteral("LPT2") << nada << d;
        QTest::newRow("pPorta de nenhuma") << Impressoras{"LPT1", "1", "LPT2", "3"} << QStringLiteral("COM3") << nada << nada;
        // The port is compared case-sensitively, so "lpt1" matches no printer and nothing is
        // printed.
        QTest::newRow("pPorta compara exato") << Impressoras{"LPT1", "1", "LPT2", "3"} << QStringLiteral("lpt1") << nada << nada;
        // Both printers on one port append to the same file. Printer 1's part 3 comes first, then
        // printer 2's parts 1 and 2.
        QTest::newRow("mesma porta impressora 1 primeiro") << Impressoras{"LPT1", "3", "LPT1", "1,2"} << QString() << d + t + p << nada;
        // An empty parts list keeps that printer's port closed, while printer 2 still prints.
        QTest::newRow("pecas vazias nao abrem a porta") << Impressoras{"LPT1", "", "LPT2", "2"} << QString() << nada << p;
    }
    void impressorasEPortas()
    {
        QFETCH(Impressoras, impressoras);
        QFETCH(QString, pPorta);
        QFETCH(QByteArray, lpt1);
        QFETCH(QByteArray, lpt2);
        auto t = trabalho(kCampos, impressoras);
        // Prints for the badge "0123", with the row's pPorta and no band.
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, pPorta, QString());
        QCOMPARE(QFile::exists(arquivo(QStringLiteral("LPT1"))), !lpt1.isNull());
        QCOMPARE(QFile::exists(arquivo(QStringLiteral("LPT2"))), !lpt2.isNull());
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT1"))), lpt1);
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT2"))), lpt2);
        // COM3 is configured but belongs to no printer, so it must stay untouched even when it is
        // the pPorta.
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("COM3"))));
        QCOMPARE(coluna(QStringLiteral("IMPRIMIU")).toInt(), 1); // recorded even when nothing printed
    }

    // A template layout sends every row of the statement to each printer, whatever parts that
    // printer lists.
    void modeloImprimeTodasAsLinhasEmCadaImpressora()
    {
        auto t = trabalho(kModelo, {"LPT1", "1", "LPT2", "2,3"});
        t->FQtdeEtiqueta = 2; // copies are for field-based layouts only
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
        // Two copies were asked for, yet each row appears once.
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT1"))), QByteArray("1\r\n2\r\n3\r\n"));
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT2"))), QByteArray("1\r\n2\r\n3\r\n"));
        // The layout's usage date is set because trabalho turns on
        // FExecLayoutImpressaoDataUtilizacao.
        QVERIFY(!usoDoLayout(*sessao, kModelo).isNull());
    }

    // A null or blank band is sent to the statement as "AB". Any other band is bound exactly as
    // given, trailing space included.
    void banda_data()
    {
        QTest::addColumn<QString>("pBanda");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("vazia") << QString() << QByteArray("[AB]\r\n");
        QTest::newRow("brancos") << QStringLiteral("  ") << QByteArray("[AB]\r\n");
        QTest::newRow("A") << QStringLiteral("A") << QByteArray("[A]\r\n");
        QTest::newRow("usada sem aparar") << QStringLiteral("B ") << QByteArray("[B ]\r\n");
    }
    void banda()
    {
        QFETCH(QString, pBanda);
        QFETCH(QByteArray, esperado);
        // The statement returns a row only when the badge, the slaughter date and company 1 are
        // all bound. An empty file would mean that one of them went wrong.
        layout(*sessao, 40, {{QStringLiteral("NOVO_LAYOUT"), 1},
                             {QStringLiteral("SQL"), QStringLiteral("SELECT '[' || :BANDA || ']' LADO, 1 ORIGEM FROM DUAL "
                                                                    "WHERE :CRACHA = '0123' AND :DATA_ABATE IS NOT NULL AND :EMPRESA = 1")},
                             {QStringLiteral("LAYOUT_ETIQUETA"), QStringLiteral("<<LADO>>")}});
        auto t = trabalho(40, {"LPT1", "1", "", ""});
        // The spaces around the badge must be trimmed before binding, or ":CRACHA = '0123'" finds
        // no row.
        t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral(" 0123 "), false, 0, QString(), pBanda);
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT1"))), esperado);
    }

    // Two failures, a port that refuses the connection and a statement without :CRACHA. Each must
    // raise its own message and leave IMPRIMIU null, so no print is recorded when printing throws.
    void erroNaImpressaoNaoRegistra_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("porta recusa") << sqlPecas() << enderecoRecusado()
                                      << QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !");
        QString semCracha = sqlPecas();
        // Replacing the only use of :CRACHA with a literal makes the job refuse the statement.
        semCracha.replace(QStringLiteral("SUBSTR(:CRACHA,1,4)"), QStringLiteral("'0123'"));
        QTest::newRow("layout sem CRACHA") << semCracha << QString() << QStringLiteral("Parâmetro 'CRACHA' não encontrado");
    }
    void erroNaImpressaoNaoRegistra()
    {
        QFETCH(QString, sql);
        QFETCH(QString, porta);
        QFETCH(QString, mensagem);
        // Only the refusing-port row redirects LPT1.
        if (!porta.isEmpty())
            sessao->configurar(QStringLiteral("portas/LPT1"), porta);
        sessao->fx().update(QStringLiteral("KORVA_VEN.LAYOUT_EXP"), QStringLiteral("ID_LAYOUT_EXP"), kModelo, {{QStringLiteral("SQL"), sql}});
        auto t = trabalho(kModelo, {"LPT1", "1", "", ""});
        try {
            t->imprimirEtiquetas(nullptr, nullptr, QStringLiteral("0123"), false, 0, QString(), QString());
            QFAIL("sem erro");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), mensagem);
        }
        // The print record stays unwritten because the exception came first.
        QVERIFY(coluna(QStringLiteral("IMPRIMIU")).isNull());
    }

    // A second copy is written only when the record was already printed (IMPRIMIU 1). A null or 0
    // IMPRIMIU counts as a first print, even with segundaVia 7. The badge matches on its leading
    // part: "0123/57" acts like "0123", and "012" matches only the badge "012".
    void registraImpressao_data()
    {
        QTest::addColumn<int>("segundaVia");
        QTest::addColumn<QVariant>("imprimiuAntes");
        QTest::addColumn<QString>("cracha");
        QTest::addColumn<bool>("primeira");   // first-print columns written
        QTest::addColumn<bool>("segunda");    // second-copy columns written
        QTest::newRow("primeira impressao") << 0 << QVariant() << QStringLiteral("0123") << true << false;
        QTest::newRow("primeira com cracha completo") << 0 << QVariant() << QStringLiteral("0123/57") << true << false;
        QTest::newRow("segunda via de impressa") << 1 << QVariant(1) << QStringLiteral("0123") << false << true;
        QTest::newRow("segunda via de nunca impressa nula") << 1 << QVariant() << QStringLiteral("0123") << true << false;
        QTest::newRow("segunda via de nunca impressa zero") << 7 << QVariant(0) << QStringLiteral("0123") << true << false;
        QTest::newRow("cracha curto compara o que ha") << 0 << QVariant() << QStringLiteral("012") << false << false;
    }
    void registraImpressao()
    {
        QFETCH(int, segundaVia);
        QFETCH(QVariant, imprimiuAntes);
        QFETCH(QString, cracha);
        QFETCH(bool, primeira);
        QFETCH(bool, segunda);
        // The other record of the badge, another badge and another date.
        carcaca(*sessao, 2, QStringLiteral("0123/99"), {{QStringLiteral("PROCEDENCIA_FINAL"), 8}, {QStringLiteral("IMPRIMIU"), imprimiuAntes}});
        carcaca(*sessao, 3, QStringLiteral("0124/58"), {{QStringLiteral("PROCEDENCIA_FINAL"), 5}, {QStringLiteral("IMPRIMIU"), imprimiuAntes}});
        // Record 4 has the badge "012". It is touched only when the badge passed in is the short
        // "012".
        carcaca(*sessao, 4, QStringLiteral("012"), {{QStringLiteral("PROCEDENCIA_FINAL"), 9}});
        // Record 5 has the same badge prefix but the previous day's date, so it must never be
        // touched.
        sessao->fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"),
                            {{QStringLiteral("ID_REGISTRO_ABATE"), 5}, {QStringLiteral("CODIGO_EMPRESA"), 1},
                             {QStringLiteral("DATA_ABATE"), kDataAbate.addDays(-1)}, {QStringLiteral("CRACHA"), QStringLiteral("0123/12")},
                             {QStringLiteral("PROCEDENCIA_FINAL"), 5}});
        // Record 1 gets the same earlier print state as records 2 and 3.
        sessao->fx().update(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), QStringLiteral("ID_REGISTRO_ABATE"), 1,
                            {{QStringLiteral("IMPRIMIU"), imprimiuAntes}});

        // Recording a print needs no printers, so the job's configuration is left empty.
        auto t = trabalho(kCampos, {});
        t->RegistraImpressao(cracha, segundaVia, 1, kDataAbate);

        for (int id : {1, 2}) {
            // A first print copies PROCEDENCIA_FINAL into PROCEDENCIA_IMPRESSAO and sets IMPRIMIU
            // to 1. A second copy fills the second-copy origin, flag, user and date instead, and
            // leaves IMPRIMIU as it was.
            QCOMPARE(coluna(QStringLiteral("PROCEDENCIA_IMPRESSAO"), id), primeira ? coluna(QStringLiteral("PROCEDENCIA_FINAL"), id) : QVariant());
            QCOMPARE(coluna(QStringLiteral("PROCEDENCIA_IMP_SEGUNDA_VIA"), id),
                     segunda ? coluna(QStringLiteral("PROCEDENCIA_FINAL"), id) : QVariant());
            QCOMPARE(coluna(QStringLiteral("SEGUNDA_VIA"), id).isNull(), !segunda);
            QCOMPARE(coluna(QStringLiteral("USUARIO_SEGUNDA_VIA"), id).toString(), segunda ? QStringLiteral("KORVA") : QString());
            QCOMPARE(coluna(QStringLiteral("DATA_IMP_SEGUNDA_VIA"), id).isNull(), !segunda);
            QCOMPARE(coluna(QStringLiteral("IMPRIMIU"), id), primeira ? QVariant(1) : imprimiuAntes);
        }
        // Side B's origin, 6 on record 1, is copied together with the first-print columns.
        QCOMPARE(coluna(QStringLiteral("PROCEDENCIA_IMPRESSAO_B")), primeira ? QVariant(6) : QVariant());
        // The other badge (record 3) and the other date (record 5) stay untouched in every case.
        for (int id : {3, 5}) {
            QVERIFY(coluna(QStringLiteral("PROCEDENCIA_IMPRESSAO"), id).isNull());
            QVERIFY(coluna(QStringLiteral("SEGUNDA_VIA"), id).isNull());
        }
        QCOMPARE(coluna(QStringLiteral("IMPRIMIU"), 4).isNull(), cracha != u"012");
    }
};

QTEST_MAIN(TestTrabalho)
#include "test_trabalho.moc"
