// The screen's label actions on the demo day: the layout check, printing
// after a save, the last label, second copies, blank labels and "Carregar
// GRF", with the printer ports on files and on a loopback printer.
#include "platform/qtcompat.h"
#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "labels/apoioetiquetas.h"
#include "labels/imprimeetq.h"
#include "labels/tf_classificacaofinallayout.h"
#include "labels/tf_classificacaofinalportasimpressoras.h"
#include "labels/tf_classificacaofinalsegundavia.h"
#include "labels/tf_impressaogrf7.h"
#include "session/globallibrary.h"
#include "support/diademo.h"
#include "ui/operador.h"
#include "ui/tnumedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

namespace {

// Message expected when no label layout is set; the "\r" inside it is part of the text the dialog
// must show, so it is compared exactly, carriage return included.
const QString kSemLayout = QStringLiteral("É necessário informar o layout e quantidade de etiquetas\r"
                                          " a ser impressa no programa \"Parâmetros Compra de Gado\" !");
// Tests that need field-based output set this layout explicitly; tests that leave it alone run on
// the demo's own layout parameter.
const int kCampos = 2;   // the demo's field-based layout
const int kBranco = 50;  // a layout for blank labels

} // namespace

// Each test runs on a fresh demo day prepared by init, with ports LPT1 and LPT2 redirected to
// files in the session's temporary folder and every dialog recorded instead of shown; tests read
// those files and dialog records to check what was printed and said.
class TestEtiquetas : public QObject, protected teste::DiaDemo {
    Q_OBJECT

    QString pastaAnterior;
    // Field-based labels on one printer: every part on LPT1.
    void umaImpressoraComCampos(int copias = 1)
    {
        // Simultaneous printing is switched off so that the single-printer path is used, which is
        // why every part ends up on LPT1.
        parametro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO"), kCampos);
        parametro(QStringLiteral("QUANTIDADE_ETIQUETAS"), copias);
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), 0);
    }

    // Opens the screen, makes it the active window and clears the dialog record, so dialogs shown
    // while the screen loads don't count in later assertions.
    std::unique_ptr<TF_ClassificacaoFinal> abrir()
    {
        auto t = ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>();
        t->show();
        QApplication::setActiveWindow(t.get());
        // QVERIFY returns from the enclosing function when it fails, which would not compile in a
        // function returning a pointer; the void lambda absorbs that return, so a failed check is
        // still recorded and the screen is still returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(t.get())); }();
        ui::TesteDialogos::limpar();
        return t;
    }

    // Path of the file a port writes to, e.g. LPT1 gives "<temporary folder>/LPT1.prn"; init
    // points each port at this file.
    QString arquivo(const QString &porta) const { return sessao->pastaTemporaria() + u'/' + porta + QStringLiteral(".prn"); }
    QByteArray impresso(const QString &porta) const { return teste::conteudo(arquivo(porta)); }
    // The part lines of field-based labels ("KORVA <part> <side>"), blanks squeezed.
    QStringList pecas(const QString &porta) const
    {
        QStringList r;
        // Splits the Latin-1 output on CRLF and keeps the part lines only; simplified() collapses
        // the padding, so a raw "KORVA   TRASEIRO" line compares as single-spaced.
        for (const QString &l : QString::fromLatin1(impresso(porta)).split(QStringLiteral("\r\n")))
            if (l.startsWith(QLatin1String("KORVA")))
                r << l.simplified();
        return r;
    }
    // Reads one column of today's company-1 record whose badge starts with the given four
    // characters; the column name is pasted into the SQL, only badge and date are bound.
    QVariant registro(const QString &cracha, const QString &coluna)
    {
        // Matching on the first four characters and on today lets "1010" find "1010/10" while
        // skipping the yesterday copy inserted by impressaoSegueADataDaTela.
        return sessao->fx().scalar(QStringLiteral("SELECT %1 FROM KORVA_PEC.REGISTRO_ABATE WHERE SUBSTR(CRACHA,1,4) = :C "
                                                  "AND DATA_ABATE = :D AND CODIGO_EMPRESA = 1")
                                       .arg(coluna),
                                   {{QStringLiteral("C"), cracha}, {QStringLiteral("D"), hoje}});
    }
    // Builds the code read from a label: badge, then the day as eight digits day-month-year, then
    // the band, e.g. "1010" with today and "A" gives 1010, the date digits, then A.
    QString codigo(const QString &cracha, const QDate &dia, const QString &banda = {}) const
    {
        return cracha + dia.toString(QStringLiteral("ddMMyyyy")) + banda;
    }
    // Texts of every recorded dialog in order, or only those whose type equals the given one; an
    // empty type keeps them all.
    static QStringList textos(const QString &tipo = {})
    {
        QStringList t;
        for (const auto &d : ui::TesteDialogos::mostrados())
            if (tipo.isEmpty() || d.tipo == tipo)
                t << d.texto;
        return t;
    }
    // Font sizes of the recorded dialogs, in the same order as textos(), so the two lists can be
    // checked side by side.
    static QList<int> fontes()
    {
        QList<int> f;
        for (const auto &d : ui::TesteDialogos::mostrados())
            f << d.fonte;
        return f;
    }
    // Expected value of pecas() joined with "|", e.g. {"DIANTEIRO"} and "A" give "KORVA DIANTEIRO
    // A"; an empty list gives an empty string, as does a port that printed nothing.
    QString porExtenso(const QStringList &pecas, const QString &banda) const
    {
        QStringList r;
        for (const QString &p : pecas)
            r << QStringLiteral("KORVA ") + p + u' ' + banda;
        return r.join(u'|');
    }

private slots:
    void init()
    {
        // fixaAmbiente runs before the day is prepared, so the demo day is set up under it.
        teste::fixaAmbiente();
        prepararDia(true, false); // no service: labels only
        // Kept so cleanup can put the process back where it was; changing the current folder
        // affects the whole test binary.
        pastaAnterior = QDir::currentPath();
        QDir::setCurrent(sessao->pastaTemporaria()); // PORT.INI of the current folder
        estacaoComo(QStringLiteral("TIPO_LEITOR"), QStringLiteral("L")); // no serial reader here
        // Each port is mapped to its own file, so a test can tell which port received which part.
        for (const char *p : {"LPT1", "LPT2"})
            sessao->configurar(QStringLiteral("portas/") + QLatin1String(p), arquivo(QLatin1String(p)));
        // From here on dialogs are recorded and answered by proximaResposta rather than waiting
        // for the operator.
        ui::TesteDialogos::ativar();
    }
    // Reverses init in the opposite order: dialog recording off, the folder restored, then the day
    // ended.
    void cleanup()
    {
        ui::TesteDialogos::ativar(false);
        QDir::setCurrent(pastaAnterior);
        encerrarDia();
    }

    // ------------------------------------------------ layout check

    void layoutNaoUtilizavel_data()
    {
        QTest::addColumn<QVariant>("layout");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("fonte");
        // With no layout the message comes in font 18; an inactive layout (3) gives a different
        // message in font 10.
        QTest::newRow("sem layout") << QVariant() << kSemLayout << 18;
        QTest::newRow("layout inativo") << QVariant(3)
                                        << "O Layout (3) parametrizado nos Parâmetros de Compra Gado, encontra-se \"Inativo\"!" << 10;
    }
    void layoutNaoUtilizavel()
    {
        QFETCH(QVariant, layout);
        QFETCH(QString, mensagem);
        QFETCH(int, fonte);
        // Set before opening so the screen starts on one printer; the layout itself is changed
        // only after opening.
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), 0);
        auto t = abrir();
        parametro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO"), layout);
        // The screen read its parameters when it opened, so they are reloaded to make it see the
        // layout just set.
        t->Q_Parametros.carregar(1);
        t->vCracha = QStringLiteral("1010/10");

        // The check shows the message as a plain message and then aborts by throwing Abortado.
        QVERIFY_THROWS_EXCEPTION(Abortado, t->etiquetas->ValidaLayoutEtiqueta());
        QCOMPARE(textos(), QStringList{mensagem});
        QCOMPARE(ui::TesteDialogos::mostrados().first().modo, QStringLiteral("exibeMensagem"));
        QCOMPARE(fontes(), QList<int>{fonte});

        // The save stops there; the reprint too, silently after the message.
        ui::TesteDialogos::limpar();
        // The save's printing runs the same check and aborts; the last-label button catches the
        // abort inside its click, so only a second copy of the message shows.
        QVERIFY_THROWS_EXCEPTION(Abortado, t->ImprimeEtiquetasGravacao());
        t->b_UltimaEtiqueta->click();
        QCOMPARE(textos(), (QStringList{mensagem, mensagem}));
        // Neither path reached a port: no file was created and the badge is not marked as printed.
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("LPT1"))));
        QVERIFY(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")).isNull());
    }

    // ------------------------------------------------ printing after a save

    void impressaoAposGravacao_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("local");
        QTest::addColumn<bool>("erro");
        QTest::addColumn<bool>("imprime");
        // Mode and print location decide whether the labels go out after a save: in these rows
        // only mode 0 with location 1 and a save with an error print nothing.
        QTest::newRow("modo 1, local 1") << 1 << 1 << false << true;
        QTest::newRow("modo 0, local 0") << 0 << 0 << false << true;
        QTest::newRow("modo 0, local 1") << 0 << 1 << false << false;
        QTest::newRow("modo 2, local 2") << 2 << 2 << false << true;
        QTest::newRow("gravação com erro") << 1 << 0 << true << false;
    }
    void impressaoAposGravacao()
    {
        QFETCH(int, modo);
        QFETCH(int, local);
        QFETCH(bool, erro);
        QFETCH(bool, imprime);
        umaImpressoraComCampos();
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        parametro(QStringLiteral("LOCAL_IMP_ETQ_RASTREABILIDADE"), local);
        auto t = abrir();
        QVERIFY(!t->pnlOcorrenciasQualidades->isHidden());
        t->cds_OcorrenciaQualidade.createDataSet(t->cds_OcorrenciaQualidade.fields());
        t->vCracha = QStringLiteral("1010/10");
        t->vBanda = QStringLiteral("A");
        t->vErro = erro;
        // A leftover count of 7 proves the counter is reset to 0 in every row, whether labels
        // print or not.
        t->etiquetas->nImprimiu = 7;

        t->ImprimeEtiquetasGravacao();
        QCOMPARE(t->etiquetas->nImprimiu, 0);
        QCOMPARE(pecas(QStringLiteral("LPT1")).join(u'|'),
                 imprime ? porExtenso({"TRASEIRO", "PONTA DE AGULHA", "DIANTEIRO"}, "A") : QString());
        QCOMPARE(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")), imprime ? QVariant(1) : QVariant());
        // Open after the call exactly when nothing printed.
        QCOMPARE(t->cds_OcorrenciaQualidade.isOpen(), !imprime); // the list is closed after printing
        // Printing after a save, or skipping it, shows no dialog in any row.
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty());
    }

    void impressaoSegueADataDaTela()
    {
        // The same badge on the day before, whose carcass the operator reaches
        // after moving the screen's slaughter date back.
        umaImpressoraComCampos();
        // Copies the badge's lot into a record dated yesterday with id 990001 and sequence 10, so
        // the same badge exists on two days.
        const QDate ontem = hoje.addDays(-1);
        sessao->fx().exec(QStringLiteral("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, "
                                         "ID_LOTE_ABATE, SEQUENCIA_ABATE, CRACHA) SELECT 990001, 1, :D, ID_LOTE_ABATE, 10, '1010/10' "
                                         "FROM KORVA_PEC.REGISTRO_ABATE WHERE CRACHA = '1010/10' AND CODIGO_EMPRESA = 1"),
                          {{QStringLiteral("D"), ontem}});
        auto t = abrir();
        // With the screen's slaughter date moved back, printing must find and mark yesterday's
        // record instead of today's.
        t->cxDateEditDataAbate->setDate(ontem);
        t->vCracha = QStringLiteral("1010/10");
        t->vBanda = QStringLiteral("A");
        t->ImprimeEtiquetasGravacao();
        QCOMPARE(pecas(QStringLiteral("LPT1")).size(), 3);
        // Today's record stays unmarked while the copy with id 990001 gets IMPRIMIU = 1.
        QVERIFY(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")).isNull());
        QCOMPARE(sessao->fx().scalar(QStringLiteral("SELECT IMPRIMIU FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 990001")),
                 QVariant(1));
    }

    void erroDeImpressaoNaoInterrompeAGravacao()
    {
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), 0);
        // A port address that refuses connections makes opening LPT1 fail.
        sessao->configurar(QStringLiteral("portas/LPT1"), teste::enderecoRecusado());
        auto t = abrir();
        t->cds_OcorrenciaQualidade.createDataSet(t->cds_OcorrenciaQualidade.fields());
        t->vCracha = QStringLiteral("1010/10");
        t->ImprimeEtiquetasGravacao();
        // The failure is reported in one font-12 message and does not throw out of the save's
        // printing.
        QCOMPARE(textos(), QStringList{QStringLiteral("Problemas ao abrir conexão com a porta LPT1 da impressora !")});
        QCOMPARE(fontes(), QList<int>{12});
        QVERIFY(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")).isNull());
        // The occurrence list is closed even though nothing printed and IMPRIMIU stays empty.
        QVERIFY(!t->cds_OcorrenciaQualidade.isOpen());
    }

    // ------------------------------------------------ last label

    void ultimaEtiquetaEhUmaSegundaVia()
    {
        // Two copies per print: the save prints the three parts twice, six lines in all.
        umaImpressoraComCampos(2);
        auto t = abrir();
        t->vCracha = QStringLiteral("1010/10");
        t->vBanda = QStringLiteral("B");
        t->ImprimeEtiquetasGravacao();
        const QString umaVia = porExtenso({"TRASEIRO", "PONTA DE AGULHA", "DIANTEIRO"}, "B");
        QCOMPARE(pecas(QStringLiteral("LPT1")).join(u'|'), umaVia + u'|' + umaVia);
        QCOMPARE(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")).toInt(), 1);
        QVERIFY(registro(QStringLiteral("1010"), QStringLiteral("SEGUNDA_VIA")).isNull());
        // Removed so that what pecas reads next comes from the reprint alone.
        QFile::remove(arquivo(QStringLiteral("LPT1")));

        // The last label prints one copy whatever the quantity and records the reprint as a second
        // copy with the database user and a date.
        t->b_UltimaEtiqueta->click();
        QCOMPARE(pecas(QStringLiteral("LPT1")).join(u'|'), umaVia); // one copy
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty());             // one printer: no question
        QCOMPARE(registro(QStringLiteral("1010"), QStringLiteral("SEGUNDA_VIA")).toInt(), 1);
        QCOMPARE(registro(QStringLiteral("1010"), QStringLiteral("USUARIO_SEGUNDA_VIA")).toString(), Global_Library->UsuarioBanco());
        QVERIFY(!registro(QStringLiteral("1010"), QStringLiteral("DATA_IMP_SEGUNDA_VIA")).isNull());
    }

    void ultimaEtiquetaComDuasImpressoras_data()
    {
        QTest::addColumn<QVariant>("resposta");
        QTest::addColumn<QString>("lpt1");
        QTest::addColumn<QString>("lpt2");
        // The dialog's answer selects the port: LPT2 alone gets the front part, LPT1 alone the
        // rear and tip parts, true both ports, false leaves without printing.
        QTest::newRow("só a porta LPT2") << QVariant(QStringLiteral("LPT2")) << "" << porExtenso({"DIANTEIRO"}, "A");
        QTest::newRow("só a porta LPT1") << QVariant(QStringLiteral("LPT1")) << porExtenso({"TRASEIRO", "PONTA DE AGULHA"}, "A") << "";
        QTest::newRow("ambas as portas") << QVariant(true) << porExtenso({"TRASEIRO", "PONTA DE AGULHA"}, "A")
                                         << porExtenso({"DIANTEIRO"}, "A");
        QTest::newRow("sair") << QVariant(false) << "" << "";
    }
    void ultimaEtiquetaComDuasImpressoras()
    {
        QFETCH(QVariant, resposta);
        QFETCH(QString, lpt1);
        QFETCH(QString, lpt2);
        parametro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO"), kCampos);
        parametro(QStringLiteral("QUANTIDADE_ETIQUETAS"), 3);
        auto t = abrir();
        // UTILIZA_ETIQUETAS_SIMULTANEAS is not set in this test, so simultaneous printing comes
        // from the demo's own parameters.
        QVERIFY(t->etiquetas->vImpressaoEtq->FImpressaoSimultanea);
        t->vCracha = QStringLiteral("1010/10");
        t->vBanda = QStringLiteral("A");
        ui::TesteDialogos::proximaResposta(resposta);
        t->b_UltimaEtiqueta->click();
        QCOMPARE(ui::TesteDialogos::mostrados().size(), 1);
        QCOMPARE(ui::TesteDialogos::mostrados().first().tipo, QStringLiteral("TF_ClassificacaoFinalPortasImpressoras"));
        // The ports dialog is offered the two port names as one comma-separated text.
        QCOMPARE(ui::TesteDialogos::mostrados().first().texto, QStringLiteral("LPT1,LPT2"));
        QCOMPARE(pecas(QStringLiteral("LPT1")).join(u'|'), lpt1);
        QCOMPARE(pecas(QStringLiteral("LPT2")).join(u'|'), lpt2);
        // Never printed before: the reprint counts as the first print.
        const bool cancelou = resposta.userType() == QMetaType::Bool && !resposta.toBool();
        // Any answer that prints marks IMPRIMIU = 1; only leaving keeps it empty.
        QCOMPARE(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")), cancelou ? QVariant() : QVariant(1));
    }

    // ------------------------------------------------ second copy

    void segundaVia_data()
    {
        QTest::addColumn<QString>("cracha");
        // 99 is not a day offset: it means only the badge is typed, with no date or band.
        QTest::addColumn<int>("dias");      // the code's day relative to today
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QStringList>("caixas"); // "tipo: texto" of each box
        QTest::addColumn<bool>("imprime");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("código completo") << "1010" << 0 << "B" << QStringList() << true << true;
        // An unclassified badge shows an error and the dialog closes; a bare badge or yesterday's
        // label warn and leave it open.
        QTest::newRow("crachá não classificado") << "1100" << 0 << "A" << QStringList{"erro: Cracha não encontrado!"} << false << true;
        QTest::newRow("só o crachá") << "1010" << 99 << "" << QStringList{"aviso: Data inválida"} << false << false;
        QTest::newRow("etiqueta de ontem") << "1010" << -1 << "A" << QStringList{"erro: Data Etiqueta Inválida :<data>"} << false << false;
    }
    void segundaVia()
    {
        QFETCH(QString, cracha);
        QFETCH(int, dias);
        QFETCH(QString, banda);
        QFETCH(QStringList, caixas);
        QFETCH(bool, imprime);
        QFETCH(bool, fecha);
        umaImpressoraComCampos(2);
        // Marks the side as already printed before the second copy is asked for.
        sessao->fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE CRACHA = '1010/10' AND CODIGO_EMPRESA = 1"));
        auto t = abrir();
        // E.g. dias 0 gives the full code of today, -1 the code of yesterday's label, 99 the bare
        // badge.
        const QString lido = dias == 99 ? cracha : codigo(cracha, hoje.addDays(dias), banda);
        // Filled inside the dialog script while the dialog is still open, then checked after the
        // click returns.
        struct {
            bool portasVisiveis = true, fechado = false;
            QString chamador, campo;
            QDate data;
        } visto;
        // The script runs against the second-copy dialog when it opens: it records what the dialog
        // received, types the code, presses print and notes whether the dialog closed.
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalSegundaVia>([&](TF_ClassificacaoFinalSegundaVia &d) {
            visto.portasVisiveis = !d.pnlPortas->isHidden();
            visto.chamador = d.NomeChamador;
            visto.data = d.DataAbate;
            d.EditCracha->setText(lido);
            d.btnImprime->click();
            visto.fechado = d.fechado();
            visto.campo = d.EditCracha->text();
        }));
        t->b_SegundaVia->click();
        QCOMPARE(visto.chamador, QStringLiteral("F_ClassificacaoFinal"));
        QCOMPARE(visto.data, hoje);
        QVERIFY(!visto.portasVisiveis);
        for (QString &c : caixas)
            c.replace(QStringLiteral("<data>"), hoje.addDays(dias).toString(QStringLiteral("dd/MM/yyyy")));
        // The first record is the second-copy dialog itself; only the boxes shown after it are
        // compared.
        QStringList vistas;
        for (const auto &d : ui::TesteDialogos::mostrados().mid(1))
            vistas << d.tipo + QStringLiteral(": ") + d.texto;
        QCOMPARE(vistas, caixas);
        QCOMPARE(visto.fechado, fecha);
        if (caixas.value(0).startsWith(QLatin1String("erro: Data Etiqueta")))
            QCOMPARE(visto.campo, QString()); // cleared for the next read
        const QString umaVia = porExtenso({"TRASEIRO", "PONTA DE AGULHA", "DIANTEIRO"}, banda);
        // A second copy prints the configured quantity, here two copies, on LPT1.
        QCOMPARE(pecas(QStringLiteral("LPT1")).join(u'|'), imprime ? umaVia + u'|' + umaVia : QString()); // the configured copies
        // The print counter is 1 after a printed second copy and 0 otherwise.
        QCOMPARE(t->etiquetas->nImprimiu, imprime ? 1 : 0);
        QCOMPARE(registro(QStringLiteral("1010"), QStringLiteral("SEGUNDA_VIA")), imprime ? QVariant(1) : QVariant());
    }

    void segundaViaNaPortaEscolhida()
    {
        parametro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO"), kCampos);
        auto t = abrir();
        bool ambas = false;
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalSegundaVia>([&](TF_ClassificacaoFinalSegundaVia &d) {
            QVERIFY(!d.pnlPortas->isHidden());
            // With simultaneous printing on, the ports panel is visible and "both ports" starts
            // selected.
            ambas = d.rgImprimir->rbAmbasPortas->isChecked();
            // Choosing LPT2 prints only the front part there; LPT1 never gets a file.
            d.rgImprimir->escolhePorta(QStringLiteral("LPT2"));
            d.EditCracha->setText(codigo(QStringLiteral("1010"), hoje, QStringLiteral("A")));
            d.btnImprime->click();
        }));
        t->b_SegundaVia->click();
        QVERIFY(ambas);
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("LPT1"))));
        QCOMPARE(pecas(QStringLiteral("LPT2")).join(u'|'), porExtenso({"DIANTEIRO"}, "A"));
    }

    // ------------------------------------------------ blank labels

    void etiquetaEmBranco_data()
    {
        QTest::addColumn<int>("copias");
        QTest::addColumn<int>("impressas");
        // A quantity of zero still prints one blank label.
        QTest::newRow("zero cópias imprime uma") << 0 << 1;
        QTest::newRow("três cópias") << 3 << 3;
    }
    void etiquetaEmBranco()
    {
        QFETCH(int, copias);
        QFETCH(int, impressas);
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), 0);
        // Layout 50's SQL binds CRACHA, DATA_ABATE and EMPRESA; the lines after it give each
        // field's line, constant or value, text and width.
        teste::layout(*sessao, kBranco,
                      {{QStringLiteral("NOVO_LAYOUT"), 1},
                       {QStringLiteral("SQL"), QStringLiteral("SELECT 'CARCACA' PECA, :CRACHA CRACHA, :DATA_ABATE DATA_ABATE, "
                                                              ":EMPRESA EMPRESA FROM DUAL")}});
        teste::camposLayout(*sessao, kBranco,
                            {{1, QStringLiteral("C"), QStringLiteral("ETIQUETA"), 10},
                             {1, QStringLiteral("V"), QStringLiteral("PECA"), 8},
                             {2, QStringLiteral("C"), QStringLiteral("LOTE:"), 8},
                             {2, QStringLiteral("C"), QStringLiteral("SEQ:"), 5}});
        auto t = abrir();
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalLayout>([&](TF_ClassificacaoFinalLayout &d) {
            // The dialog opens on layout 1, described as the company's ZPL carcass label, with no
            // port list on one printer and a quantity of 2.
            QCOMPARE(d.layout(), qint64(1)); // the company's layout comes first
            QCOMPARE(d.lblDescricaoLayout->text(), QStringLiteral("Etiqueta Carcaça ZPL"));
            QVERIFY(d.cmbPortaImpressora->isHidden());
            QCOMPARE(d.ed_quantidade->value(), 2);
            d.NumEdit1->setText(QString::number(kBranco));
            // Leaving the layout number field accepts layout 50 before the quantity is changed.
            QVERIFY(d.NumEdit1Exit());
            d.ed_quantidade->setValue(copias);
            d.btnOK->click();
        }));
        QElapsedTimer relogio;
        relogio.start();
        t->b_EtiquetaBranco->click();
        // The test requires the click to take at least 1.5 s.
        QVERIFY(relogio.elapsed() >= 1500);
        QCOMPARE(t->etiquetas->porta, QStringLiteral("LPT1"));
        QCOMPARE(t->etiquetas->layout_impressao, kBranco);
        // Expected output: ETIQUETA padded to 10 puts two spaces before CARCACA, LOTE: padded to 8
        // puts three before SEQ:, and the CRACHA, DATA_ABATE and EMPRESA values do not appear on
        // the label.
        QCOMPARE(impresso(QStringLiteral("LPT1")), QByteArray("ETIQUETA  CARCACA\r\nLOTE:   SEQ:\r\n").repeated(impressas));
        // The layout's use is recorded, while the temporary SQL is cleared and the progress bar
        // and its label are hidden again.
        QVERIFY(!teste::usoDoLayout(*sessao, kBranco).isNull());
        QVERIFY(t->etiquetas->etiquetaBranco.TempSQL.isEmpty());
        QVERIFY(t->Gauge1->isHidden());
        QVERIFY(t->lblEtiquetas->isHidden());
        QVERIFY(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")).isNull()); // no print flags
    }

    void etiquetaEmBrancoNaPortaDoDialogo()
    {
        // The SQL returns its row only when all three bind values are NULL, so the two "X" lines
        // show that a blank label binds them empty.
        teste::layout(*sessao, kBranco,
                      {{QStringLiteral("SQL"), QStringLiteral("SELECT 'X' PECA FROM DUAL WHERE :CRACHA IS NULL AND :DATA_ABATE IS NULL "
                                                              "AND :EMPRESA IS NULL")}});
        teste::camposLayout(*sessao, kBranco, {{1, QStringLiteral("V"), QStringLiteral("PECA"), 3}});
        auto t = abrir();
        QStringList portas;
        bool ficouAberto = false;
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalLayout>([&](TF_ClassificacaoFinalLayout &d) {
            for (int i = 0; i < d.cmbPortaImpressora->count(); ++i)
                portas << d.cmbPortaImpressora->itemText(i);
            d.NumEdit1->setText(QString::number(kBranco));
            // The first OK has no port chosen: the dialog warns and stays open.
            d.btnOK->click(); // no port chosen yet
            ficouAberto = !d.fechado();
            d.cmbPortaImpressora->setCurrentIndex(1);
            d.btnOK->click();
        }));
        t->b_EtiquetaBranco->click();
        QCOMPARE(portas, (QStringList{"LPT1", "LPT2"}));
        QVERIFY(ficouAberto);
        QCOMPARE(textos(QStringLiteral("aviso")), QStringList{QStringLiteral("É necessário informar a porta onde será realizada a impressão.")});
        QCOMPARE(t->etiquetas->porta, QStringLiteral("LPT2"));
        QCOMPARE(impresso(QStringLiteral("LPT2")), QByteArray("X\r\n").repeated(2));
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("LPT1"))));
    }

    // The demo layouts also use BANDA: it is left NULL like the others.
    void etiquetaEmBrancoComOsLayoutsDaDemonstracao_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QByteArray>("copia");
        // The ZPL model yields three empty lines per copy.
        QTest::newRow("modelo ZPL") << 1 << QByteArray("\r\n\r\n\r\n");
        // One row per cut, the constants and the cut only; rows apart by an empty line.
        QTest::newRow("por campos") << kCampos << QByteArray("KORVA   TRASEIRO\r\nLOTE  SEQ\r\n\r\n\r\n"
                                                             "KORVA   PONTA DE AGULHA\r\nLOTE  SEQ\r\n\r\n\r\n"
                                                             "KORVA   DIANTEIRO\r\nLOTE  SEQ\r\n\r\n");
    }
    void etiquetaEmBrancoComOsLayoutsDaDemonstracao()
    {
        QFETCH(int, layout);
        QFETCH(QByteArray, copia);
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), 0);
        auto t = abrir();
        // Answering with a layout number selects that layout and keeps the dialog's other values,
        // so two copies print.
        ui::TesteDialogos::proximaResposta(QString::number(layout));
        t->b_EtiquetaBranco->click();
        // A single record with empty text: the layout dialog itself, and no error after it.
        QCOMPARE(textos(), QStringList{QString()}); // the layout dialog, and no message after it
        QCOMPARE(impresso(QStringLiteral("LPT1")), copia.repeated(2));
        QVERIFY(!teste::usoDoLayout(*sessao, layout).isNull());
    }

    // With two printers the dialog offers what each port list has selected,
    // its empty entry included.
    void etiquetaEmBrancoOfereceAPortaVazia()
    {
        // With two printers the dialog lists the entry selected in each port list instead of a
        // fixed set of ports.
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), 1);
        auto t = abrir();
        // The second port list is set to its empty entry, which then appears in the dialog as an
        // empty string.
        t->cmbPorta2->setCurrentIndex(t->cmbPorta2->findText(QString()));
        QStringList portas;
        ui::TesteDialogos::proximaResposta(roteiro<TF_ClassificacaoFinalLayout>([&](TF_ClassificacaoFinalLayout &d) {
            for (int i = 0; i < d.cmbPortaImpressora->count(); ++i)
                portas << d.cmbPortaImpressora->itemText(i);
            d.btnCancela->click();
        }));
        t->b_EtiquetaBranco->click();
        QCOMPARE(portas, (QStringList{QStringLiteral("LPT1"), QString()}));
    }

    void etiquetaEmBrancoRecusada_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mensagem");
        const QString todos = QStringLiteral("SELECT 'X' PECA FROM DUAL WHERE :CRACHA IS NULL AND :DATA_ABATE IS NULL AND :EMPRESA IS NULL");
        // Each row drops one bind variable from the SQL, and the error names the missing one for
        // layout 50.
        QTest::newRow("sem CRACHA") << "SELECT 'X' PECA FROM DUAL WHERE :DATA_ABATE IS NULL AND :EMPRESA IS NULL" << kBranco << "erro"
                                    << "Atenção! Parametro cracha, não localizado no Layoult 50";
        QTest::newRow("sem DATA_ABATE") << "SELECT 'X' PECA FROM DUAL WHERE :CRACHA IS NULL AND :EMPRESA IS NULL" << kBranco << "erro"
                                        << "Atenção! Parametro Data Abate, não localizado no Layoult 50";
        QTest::newRow("sem EMPRESA") << "SELECT 'X' PECA FROM DUAL WHERE :CRACHA IS NULL AND :DATA_ABATE IS NULL" << kBranco << "erro"
                                     << "Atenção! Parametro Empresa, não localizado no Layoult 50";
        // Layout zero is refused before the SQL is looked at, in a TF_Mensagem7 box.
        QTest::newRow("layout zero") << todos << 0 << "TF_Mensagem7" << "É necessário informar o layout!";
    }
    void etiquetaEmBrancoRecusada()
    {
        QFETCH(QString, sql);
        QFETCH(int, layout);
        QFETCH(QString, tipo);
        QFETCH(QString, mensagem);
        parametro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS"), 0);
        teste::layout(*sessao, kBranco, {{QStringLiteral("SQL"), sql}});
        teste::camposLayout(*sessao, kBranco, {{1, QStringLiteral("V"), QStringLiteral("PECA"), 3}});
        auto t = abrir();
        ui::TesteDialogos::proximaResposta(QString::number(layout));
        t->b_EtiquetaBranco->click();
        // The layout dialog plus exactly one refusal.
        QCOMPARE(ui::TesteDialogos::mostrados().size(), 2);
        QCOMPARE(ui::TesteDialogos::mostrados().last().tipo, tipo);
        QCOMPARE(ui::TesteDialogos::mostrados().last().texto, mensagem);
        QCOMPARE(impresso(QStringLiteral("LPT1")), QByteArray());
        // A refused blank label leaves no temporary SQL, no output and no recorded use of the
        // layout.
        QVERIFY(t->etiquetas->etiquetaBranco.TempSQL.isEmpty());
        QVERIFY(teste::usoDoLayout(*sessao, kBranco).isNull());
    }

    // ------------------------------------------------ GRF

    void carregarGRFComOsPacotesDoLayout()
    {
        auto t = abrir();
        QList<QVariant> naChave;
        QMap<int, int> marcados;
        ui::TesteDialogos::proximaResposta(roteiro<TF_ImpressaoGRF7>([&](TF_ImpressaoGRF7 &d) {
            // Read while the GRF dialog is open: key 99 of CLAUSULA_IN then holds a single row
            // with NUMERO 1.
            naChave << sessao->fx().scalar(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 99"));
            for (int i = 0; i < d.cds_Pacotes.recordCount(); ++i)
                marcados.insert(d.cds_Pacotes.valueAt(i, QStringLiteral("ID_PACOTE_GRF")).toInt(),
                                d.cds_Pacotes.valueAt(i, QStringLiteral("SELECIONADO")).toInt());
            d.B_Sair->click();
        }));
        t->B_CarregarGRF->click();
        QCOMPARE(naChave, QList<QVariant>{1});
        // Packages 1 and 2 come in selected, package 3 does not.
        QCOMPARE(marcados, (QMap<int, int>{{1, 1}, {2, 1}, {3, 0}}));
        // After leaving the dialog key 99 holds no row, so NULL is read.
        QVERIFY(sessao->fx().scalar(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 99")).isNull());
    }

    // ------------------------------------------------ the demo on a printer

    void etiquetasDaDemonstracaoChegamAImpressora()
    {
        // Both ports now point at loopback printers, so the labels go over connections instead of
        // into files.
        teste::ImpressoraRede lpt1, lpt2;
        sessao->configurar(QStringLiteral("portas/LPT1"), lpt1.endereco());
        sessao->configurar(QStringLiteral("portas/LPT2"), lpt2.endereco());
        auto t = abrir();
        t->vCracha = QStringLiteral("1010/10");
        t->vBanda = QStringLiteral("A");
        t->ImprimeEtiquetasGravacao();
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty());
        // A template layout: each printer in use gets every label of the statement.
        for (teste::ImpressoraRede *impressora : {&lpt1, &lpt2}) {
            // Three labels per printer, split by connection: with a template layout each printer
            // in use gets every label of the statement.
            const QList<QByteArray> etiquetas = impressora->porConexao(3);
            QCOMPARE(etiquetas.size(), 3);
            const QString primeira = QString::fromUtf8(etiquetas.first());
            // Each label is a whole ZPL format, opened by ^XA and closed by ^XZ with CRLF.
            QVERIFY2(primeira.startsWith(QLatin1String("^XA")) && primeira.endsWith(QLatin1String("^XZ\r\n")), qPrintable(primeira));
            QVERIFY(primeira.contains(QStringLiteral("KORVA - TRASEIRO")));
            QVERIFY(primeira.contains(QStringLiteral("Banda A")));
            // The barcode data field carries the same code the second-copy dialog reads: badge,
            // today and band.
            QVERIFY(primeira.contains(QStringLiteral("^FD") + codigo(QStringLiteral("1010"), hoje, QStringLiteral("A")) + QStringLiteral("^FS")));
            // No "<<" is left, so every placeholder in the template was filled.
            QVERIFY(!primeira.contains(QStringLiteral("<<")));
            QVERIFY(QString::fromUtf8(etiquetas.last()).contains(QStringLiteral("KORVA - DIANTEIRO")));
        }
        // Setting KORVA_MOSTRA_ETIQUETA prints the first label of LPT1 so it can be looked at.
        if (!qEnvironmentVariableIsEmpty("KORVA_MOSTRA_ETIQUETA"))
            qInfo().noquote() << QString::fromUtf8(lpt1.porConexao(3).first());
        QCOMPARE(registro(QStringLiteral("1010"), QStringLiteral("IMPRIMIU")).toInt(), 1);
    }
};

// Creates the QApplication the screens and dialogs need and runs every private slot with its data
// rows.
QTEST_MAIN(TestEtiquetas)
#include "test_etiquetas.moc"
