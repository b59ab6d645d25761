// The label dialogs on their own, over the embedded database: the printers
// choice, the second-copy code field, the blank-label layout dialog, and the
// GRF upload (preselection, selection, port, sending and its history).
#include "apoioetiquetas.h"

#include "db/erros.h"
#include "db/query.h"
#include "dialogs/tf_pesquisaglobal7.h"
#include "labels/portaimpressao.h"
#include "labels/tf_classificacaofinallayout.h"
#include "labels/tf_classificacaofinalportasimpressoras.h"
#include "labels/tf_classificacaofinalsegundavia.h"
#include "labels/tf_impressaogrf7.h"
#include "labels/tf_impressaogrf7_enviar.h"
#include "ui/operador.h"
#include "ui/tnumedit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korva;
using namespace korva::teste;

namespace {

// Packages 10 (two files), 20 (one file), 30 (none) and 40 (one file);
// layout 7 uses the first two.
struct ArquivoGRF {
    int id, pacote;
    const char *nome;
    const char *conteudo;
};
// Each entry becomes one ARQUIVOS_GRF row in pacotesGRF. conteudoGRF returns the same bytes, so a
// port's output file can be compared with exactly what should have gone out.
const ArquivoGRF kArquivos[] = {
    {101, 10, "LOGO.GRF", "~DGR:LOGO.GRF,00004,002,FFFF0000\r\n"},
    {102, 10, "SIF.GRF", "~DGR:SIF.GRF,00004,002,0F0F0F0F\r\n"},
    {201, 20, "HILTON.GRF", "~DGR:HILTON.GRF,00002,001,A5A5"}, // no line break at the end: sent as it is
    {401, 40, "OUTRO.GRF", "~DGR:OUTRO.GRF,00002,001,FFFF\r\n"},
};
// Id of the layout that pacotesGRF creates, that ligaPacotes links packages to, and that
// layoutNaChave99 stores.
const int kLayoutGRF = 7;

// Returns an empty array for an id that is not in the table.
QByteArray conteudoGRF(int id)
{
    for (const ArquivoGRF &a : kArquivos)
        if (a.id == id)
            return QByteArray(a.conteudo);
    return {};
}

} // namespace

class TestDialogos : public QObject {
    Q_OBJECT

    std::unique_ptr<SessaoTeste> sessao;
    QString pastaAnterior;
    // True only when init created the global lookup dialog, so cleanup deletes only a dialog it
    // made.
    bool criouPesquisa = false;

    // The file each port writes to, as set up in init. For example, "LPT1" gives "<temp
    // folder>/LPT1.prn".
    QString arquivo(const QString &porta) const { return sessao->pastaTemporaria() + u'/' + porta + QStringLiteral(".prn"); }

    // Texts of the dialogs that TesteDialogos recorded, in the order shown. An empty type keeps
    // them all.
    static QStringList textos(const QString &tipo = {})
    {
        QStringList t;
        for (const auto &d : ui::TesteDialogos::mostrados())
            if (tipo.isEmpty() || d.tipo == tipo)
                t << d.texto;
        return t;
    }

    // Inserts packages 10, 20, 30 and 40, the four files and layout 7, but no links between layout
    // and packages. Package 30 ends up with no file.
    void pacotesGRF()
    {
        for (const auto &[id, nome] : {std::pair{10, "Logotipos"}, {20, "Selos"}, {30, "Vazio"}, {40, "Outros"}})
            sessao->fx().insert(QStringLiteral("KORVA_PCP.PACOTE_GRF"),
                                {{QStringLiteral("ID_PACOTE_GRF"), id}, {QStringLiteral("DESCRICAO"), QString::fromUtf8(nome)}});
        for (const ArquivoGRF &a : kArquivos)
            sessao->fx().insert(QStringLiteral("KORVA_PCP.ARQUIVOS_GRF"),
                                {{QStringLiteral("ID_ARQUIVOS_GRF"), a.id},
                                 {QStringLiteral("ID_PACOTE_GRF"), a.pacote},
                                 {QStringLiteral("NOME_ARQUIVO"), QString::fromLatin1(a.nome)},
                                 {QStringLiteral("ARQUIVO"), QString::fromLatin1(a.conteudo)}});
        layout(*sessao, kLayoutGRF, {});
    }
    // Inserts one link per entry exactly as given, duplicates and unknown package ids included,
    // which preselecaoDosPacotes relies on.
    void ligaPacotes(const QList<int> &pacotes)
    {
        for (int p : pacotes)
            sessao->fx().insert(QStringLiteral("KORVA_VEN.LAYOUT_EXP_GRF"),
                                {{QStringLiteral("ID_LAYOUT_EXP"), kLayoutGRF}, {QStringLiteral("ID_PACOTE_GRF"), p}});
    }
    // What "Carregar GRF" leaves under key 99 before the dialog opens.
    static void layoutNaChave99(int layout)
    {
        // The key is cleared first, so only the given layout is left under it.
        Global_Library->LimpaClausulaIn(TF_ImpressaoGRF7::kChaveLayouts);
        Global_Library->InsereClausulaIn(TF_ImpressaoGRF7::kChaveLayouts, double(layout));
    }
    // Maps the given key column to the SELECIONADO flag of every row. If a key repeats, the last
    // row's flag is kept.
    static QMap<int, int> selecao(const db::RowSet &rs, const QString &chave)
    {
        QMap<int, int> m;
        for (int i = 0; i < rs.recordCount(); ++i)
            m.insert(rs.valueAt(i, chave).toInt(), rs.valueAt(i, QStringLiteral("SELECIONADO")).toInt());
        return m;
    }
    // Reads the numbers stored under one key straight from the session's connection, sorted, so it
    // shows what the dialog wrote.
    QList<int> chave(int c)
    {
        QList<int> r;
        db::Query q(sessao->conexao(), QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C ORDER BY NUMERO"));
        q.bind(QStringLiteral("C"), c, db::FieldType::Integer);
        q.open();
        for (q.first(); !q.eof(); q.next())
            r << q.value(0).toInt();
        return r;
    }
    // One entry per upload row, in id order. The last item only says whether DATA_IMPRESSAO was
    // filled, so comparisons do not depend on the clock.
    QList<QVariantList> historico()
    {
        QList<QVariantList> r;
        db::Query q(sessao->conexao(), QStringLiteral("SELECT ID_ARQUIVOS_GRF, DESCRICAO_PACOTE, NOME_ARQUIVO, USUARIO_IMPRESSAO, "
                                                      "ESTACAO_TRABALHO, PORTA_IMPRESSAO, DATA_IMPRESSAO "
                                                      "FROM KORVA_PCP.ARQUIVOS_GRF_IMPRESSAO ORDER BY ID_ARQUIVOS_GRF_IMPRESSAO"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            r << QVariantList{q.value(0).toInt(), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                              !db::isNull(q.value(6))};
        return r;
    }
    // Writes "[PORTA] <porta>" to the file that TF_PortaImpressao7 reads. Because init makes the
    // temporary folder current, it lands in that folder. A failed open makes QVERIFY leave this
    // helper at once.
    static void gravaPortIni(const QString &porta)
    {
        QFile f(TF_PortaImpressao7::arquivoPortaIni());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("[PORTA] ") + porta).toUtf8());
    }

    // What the send dialog showed when "&Enviar" had run.
    struct Envio {
        // Trimmed STATUS of each file row, in row order.
        QStringList status;
        QMap<int, int> selecao;
        QString resultado;
        // Set as soon as the send dialog runs, so a dialog that never opened can be told apart
        // from one that showed nothing.
        bool abriu = false;
    };
    // Queues the answer for the send dialog: optionally prepares it, then
    // presses "&Enviar" (vezes times) and reads the outcome.
    static void respondeEnvio(Envio &envio, std::function<void(TF_ImpressaoGRF7_Enviar &)> prepara = {}, int vezes = 1)
    {
        // Queues a script for the next send dialog. envio is captured by reference and must
        // outlive the click that opens the dialog. The results are read after all the presses, so
        // they show the final state.
        ui::TesteDialogos::proximaResposta(roteiro<TF_ImpressaoGRF7_Enviar>([&envio, prepara, vezes](TF_ImpressaoGRF7_Enviar &e) {
            envio.abriu = true;
            if (prepara)
                prepara(e);
            for (int i = 0; i < vezes; ++i)
                e.btnConfirmar->click();
            for (int i = 0; i < e.cds_Arquivos.recordCount(); ++i)
                envio.status << e.cds_Arquivos.valueAt(i, QStringLiteral("STATUS")).toString().trimmed();
            envio.selecao = selecao(e.cds_Arquivos, QStringLiteral("ID_ARQUIVOS_GRF"));
            envio.resultado = e.mmResultado->toPlainText();
        }));
    }

private slots:
    // Each test gets a fresh session. LPT1, LPT2 and PRN are mapped to files in its temporary
    // folder, the global lookup dialog is created if absent, and dialog recording is switched on.
    void init()
    {
        fixaAmbiente();
        sessao = std::make_unique<SessaoTeste>();
        pastaAnterior = QDir::currentPath();
        QDir::setCurrent(sessao->pastaTemporaria()); // PORT.INI of the current folder
        for (const char *p : {"LPT1", "LPT2", "PRN"})
            sessao->configurar(QStringLiteral("portas/") + QLatin1String(p), arquivo(QLatin1String(p)));
        if (!dialogs::F_PesquisaGlobal7) {
            dialogs::F_PesquisaGlobal7 = new dialogs::TF_PesquisaGlobal7;
            criouPesquisa = true;
        }
        ui::TesteDialogos::ativar();
    }
    // Undoes init in reverse order. The old current folder is restored before the session that
    // owns the temporary folder is destroyed.
    void cleanup()
    {
        ui::TesteDialogos::ativar(false);
        if (criouPesquisa) {
            delete dialogs::F_PesquisaGlobal7;
            dialogs::F_PesquisaGlobal7 = nullptr;
            criouPesquisa = false;
        }
        QDir::setCurrent(pastaAnterior);
        sessao.reset();
    }

    // ------------------------------------------------ printers of the station

    void portasAmbasOuUma()
    {
        TF_ClassificacaoFinalPortasImpressoras d;
        // With two ports, "both ports" is chosen, the combo has no selection and is disabled, and
        // porta() is empty.
        d.rgImprimir->preenche(QStringLiteral("LPT1"), QStringLiteral("LPT2"));
        QVERIFY(d.rgImprimir->rbAmbasPortas->isChecked());
        QCOMPARE(d.rgImprimir->cmbPortas->currentIndex(), -1);
        QVERIFY(!d.rgImprimir->cmbPortas->isEnabled());
        QCOMPARE(d.porta(), QString());

        // Choosing a single port enables the combo and selects its first entry.
        d.rgImprimir->rbPorta->click();
        QCOMPARE(d.rgImprimir->cmbPortas->currentText(), QStringLiteral("LPT1"));
        QVERIFY(d.rgImprimir->cmbPortas->isEnabled());
        d.rgImprimir->cmbPortas->setCurrentIndex(1);
        QCOMPARE(d.porta(), QStringLiteral("LPT2"));

        // Going back to both ports clears the combo's selection again.
        d.rgImprimir->rbAmbasPortas->click();
        QCOMPARE(d.rgImprimir->cmbPortas->currentIndex(), -1);
        QCOMPARE(d.porta(), QString());

        // F9 prints, as "<F9> &Imprime" does.
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // The key goes to the focused widget, or to the dialog if nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_F9);
        QVERIFY(d.fechado());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // ------------------------------------------------ second copy

    void codigoDaSegundaViaSoAceitaDigitosEBandas()
    {
        TF_ClassificacaoFinalSegundaVia d;
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.EditCracha->setFocus();
        QTRY_VERIFY(d.EditCracha->hasFocus());
        // For "10x01-ab 9C" the field keeps "1001AB9": x, '-', space and the final C are not kept,
        // and a and b are upper-cased.
        QTest::keyClicks(d.EditCracha, QStringLiteral("10x01-ab 9C"));
        QCOMPARE(d.EditCracha->text(), QStringLiteral("1001AB9"));
        QTest::keyClick(d.EditCracha, Qt::Key_Backspace);
        QCOMPARE(d.EditCracha->text(), QStringLiteral("1001AB"));
    }

    void dataDoCodigo_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QDate>("data");
        // The date is read as ddmmyyyy after the four-character badge. For example, "1001 10032026
        // A" gives 10 March 2026, with or without the trailing band. A badge alone, month 13, a
        // letter inside the date or 29 February of a non-leap year gives a null date.
        QTest::newRow("código completo") << "100110032026A" << QDate(2026, 3, 10);
        QTest::newRow("sem banda") << "100101122025" << QDate(2025, 12, 1);
        QTest::newRow("só o crachá") << "1001" << QDate();
        QTest::newRow("mês 13") << "100131132026A" << QDate();
        QTest::newRow("letra na data") << "10011O032026" << QDate();
        QTest::newRow("29 de fevereiro fora do bissexto") << "100129022027" << QDate();
    }
    void dataDoCodigo()
    {
        QFETCH(QString, codigo);
        QFETCH(QDate, data);
        QCOMPARE(TF_ClassificacaoFinalSegundaVia::dataDoCodigo(codigo), data);
    }

    // ------------------------------------------------ blank-label layout

    void saidaDoCampoLayout_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("erro");
        // Layout 1 is active, 999 does not exist, 3 has ATIVO 0 and 4 has ATIVO NULL. Zero and an
        // empty field are accepted with no error and "-" as the description. The inactive message
        // ends with a space.
        QTest::newRow("ativo") << "1" << true << "Etiqueta 1" << "";
        QTest::newRow("inexistente") << "999" << false << "-" << "Layout (999) inexistente! Por favor, verifique!";
        QTest::newRow("inativo") << "3" << false << "-" << "O Layout (3) encontra-se inativo! Por favor, verifique! ";
        QTest::newRow("ATIVO nulo passa") << "4" << true << "Etiqueta 4" << "";
        QTest::newRow("zero") << "0" << true << "-" << "";
        QTest::newRow("vazio") << "" << true << "-" << "";
    }
    void saidaDoCampoLayout()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aceito);
        QFETCH(QString, descricao);
        QFETCH(QString, erro);
        layout(*sessao, 1, {});
        layout(*sessao, 3, {{QStringLiteral("ATIVO"), 0}});
        layout(*sessao, 4, {{QStringLiteral("ATIVO"), QVariant()}});
        TF_ClassificacaoFinalLayout d;
        d.defineLayout(1, QStringLiteral("Etiqueta 1"));
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Focus is first moved to another field, and then the exit check is called directly. In a
        // rejected case the check must bring focus back to the layout field.
        d.ed_quantidade->setFocus();
        d.NumEdit1->setText(texto);
        QCOMPARE(d.NumEdit1Exit(), aceito);
        QCOMPARE(d.lblDescricaoLayout->text(), descricao);
        QCOMPARE(textos(QStringLiteral("erro")), erro.isEmpty() ? QStringList() : QStringList{erro});
        if (!aceito)
            QTRY_VERIFY(d.NumEdit1->hasFocus());
        // "&OK" confirms only what the field accepts.
        ui::TesteDialogos::limpar();
        // The recorded dialogs are cleared before pressing OK. In a rejected case OK shows the
        // same error again and leaves the dialog open, and in an accepted case it closes it with
        // no error.
        d.btnOK->click();
        QCOMPARE(d.fechado(), aceito);
        QCOMPARE(textos(QStringLiteral("erro")), erro.isEmpty() ? QStringList() : QStringList{erro});
    }

    void tabSaiDoCampoLayout()
    {
        layout(*sessao, 3, {{QStringLiteral("ATIVO"), 0}});
        TF_ClassificacaoFinalLayout d;
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.NumEdit1->setFocus();
        QTRY_VERIFY(d.NumEdit1->hasFocus());
        // A real Tab press triggers the same exit check. QTRY waits because the error and the
        // return of focus happen through the event loop.
        QTest::keyClicks(d.NumEdit1, QStringLiteral("3"));
        QTest::keyClick(d.NumEdit1, Qt::Key_Tab);
        QTRY_COMPARE(textos(QStringLiteral("erro")), QStringList{QStringLiteral("O Layout (3) encontra-se inativo! Por favor, verifique! ")});
        QTRY_VERIFY(d.NumEdit1->hasFocus());
    }

    void pesquisaDoLayout()
    {
        layout(*sessao, 1, {});
        layout(*sessao, 2, {});
        TF_ClassificacaoFinalLayout d;
        // The lookup is answered with 2. Exactly one dialog is recorded, and its text is the
        // lookup's SQL statement.
        ui::TesteDialogos::proximaResposta(2);
        d.btnPesquisaLayout->click();
        QCOMPARE(ui::TesteDialogos::mostrados().size(), 1);
        QCOMPARE(ui::TesteDialogos::mostrados().first().texto, TF_ClassificacaoFinalLayout::sqlPesquisaLayout());
        QCOMPARE(d.layout(), qint64(2));
        QCOMPARE(d.lblDescricaoLayout->text(), QStringLiteral("Etiqueta 2"));
        // Cancelled: the field keeps its layout.
        ui::TesteDialogos::proximaResposta(false);
        d.btnPesquisaLayout->click();
        QCOMPARE(d.layout(), qint64(2));
        // F3 from the field searches too.
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTRY_VERIFY(d.NumEdit1->hasFocus());
        // When the dialog is shown, focus starts in the layout field, and F3 there opens the same
        // lookup.
        ui::TesteDialogos::proximaResposta(1);
        QTest::keyClick(d.NumEdit1, Qt::Key_F3);
        QCOMPARE(d.layout(), qint64(1));
        QCOMPARE(d.lblDescricaoLayout->text(), QStringLiteral("Etiqueta 1"));
    }

    void pesquisaDoLayoutPelaDescricao()
    {
        layout(*sessao, 1, {{QStringLiteral("DESCRICAO"), QStringLiteral("Etiqueta Carcaça ZPL")}});
        layout(*sessao, 2, {{QStringLiteral("DESCRICAO"), QStringLiteral("Caixa Miúdos")}});
        layout(*sessao, 12, {{QStringLiteral("DESCRICAO"), QStringLiteral("Etiqueta Carcaça Campos")}});
        TF_ClassificacaoFinalLayout d;
        ui::TesteDialogos::ativar(false); // the operator types into the real lookup
        dialogs::TF_PesquisaGlobal7 *p = dialogs::F_PesquisaGlobal7;
        QString coluna, operador;
        // The zero-delay timer fires inside the lookup's modal loop and types into the real search
        // box. The 3000 ms timer rejects the lookup if it is still open, so a search that finds
        // nothing cannot block the test.
        QTimer::singleShot(0, p, [&] {
            coluna = p->ComboBox1->currentText();
            operador = p->ComboBox2->currentText();
            QTest::keyClicks(p->Word_Search, QStringLiteral("caixa"));
            QTest::keyClick(p->Word_Search, Qt::Key_Return); // one row found: taken at once
        });
        QTimer::singleShot(3000, p, [p] { p->reject(); }); // found nothing: give up
        d.btnPesquisaLayout->click();
        ui::TesteDialogos::ativar();
        QCOMPARE(coluna, QStringLiteral("Descrição"));
        QCOMPARE(operador, QStringLiteral("Iniciado"));
        QCOMPARE(d.layout(), qint64(2));
        QCOMPARE(d.lblDescricaoLayout->text(), QStringLiteral("Caixa Miúdos"));
    }

    void portaSelecionadaDaEstacao_data()
    {
        QTest::addColumn<int>("selecionada");
        QTest::addColumn<QStringList>("oferecidas");
        // Only the current item of the station combo is offered. An empty entry is still offered
        // when it is the current one, and nothing is offered, with the combo hidden, when there is
        // no selection.
        QTest::newRow("uma porta") << 1 << QStringList{"LPT1"};
        QTest::newRow("a entrada vazia também") << 2 << QStringList{""};
        QTest::newRow("nada selecionado") << -1 << QStringList();
    }
    void portaSelecionadaDaEstacao()
    {
        QFETCH(int, selecionada);
        QFETCH(QStringList, oferecidas);
        QComboBox estacao;
        estacao.addItems({QStringLiteral("PRN"), QStringLiteral("LPT1"), QString()});
        estacao.setCurrentIndex(selecionada);
        TF_ClassificacaoFinalLayout d;
        d.adicionaPortaSelecionada(estacao);
        QStringList portas;
        for (int i = 0; i < d.cmbPortaImpressora->count(); ++i)
            portas << d.cmbPortaImpressora->itemText(i);
        QCOMPARE(portas, oferecidas);
        QCOMPARE(d.cmbPortaImpressora->isHidden(), oferecidas.isEmpty());
    }

    void portaDaEtiquetaEmBranco_data()
    {
        QTest::addColumn<QStringList>("portas");
        QTest::addColumn<int>("escolhida");
        QTest::addColumn<bool>("confirma");
        QTest::newRow("sem lista de portas") << QStringList() << -1 << true;
        QTest::newRow("lista sem escolha") << QStringList{"LPT1", "LPT2"} << -1 << false;
        QTest::newRow("lista com escolha") << QStringList{"LPT1", "LPT2"} << 1 << true;
    }
    // The port combo and its label are visible only when ports were added, and the combo starts
    // with no selection. With a list, OK needs a choice and otherwise shows the warning and stays
    // open. With no list, OK accepts with an empty port.
    void portaDaEtiquetaEmBranco()
    {
        QFETCH(QStringList, portas);
        QFETCH(int, escolhida);
        QFETCH(bool, confirma);
        layout(*sessao, 1, {});
        TF_ClassificacaoFinalLayout d;
        d.defineLayout(1, QStringLiteral("Etiqueta 1"));
        for (const QString &p : portas)
            d.adicionaPorta(p);
        QCOMPARE(d.cmbPortaImpressora->isHidden(), portas.isEmpty());
        QCOMPARE(d.lblPorta->isHidden(), portas.isEmpty());
        QCOMPARE(d.cmbPortaImpressora->currentIndex(), -1);
        if (escolhida >= 0)
            d.cmbPortaImpressora->setCurrentIndex(escolhida);
        d.btnOK->click();
        QCOMPARE(d.fechado(), confirma);
        QCOMPARE(textos(QStringLiteral("aviso")),
                 confirma ? QStringList() : QStringList{QStringLiteral("É necessário informar a porta onde será realizada a impressão.")});
        if (confirma) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(d.porta(), escolhida >= 0 ? portas.at(escolhida) : QString());
        }
    }

    // ------------------------------------------------ GRF upload

    void preselecaoDosPacotes_data()
    {
        QTest::addColumn<QList<int>>("ligados");
        QTest::addColumn<QList<int>>("marcados");
        // A package linked once is preselected, but a duplicate link leaves only package 10
        // marked, and a link to a missing package leaves none marked.
        QTest::newRow("dois pacotes") << QList<int>{10, 20} << QList<int>{10, 20};
        QTest::newRow("pacote ligado duas vezes") << QList<int>{10, 10, 20} << QList<int>{10};
        QTest::newRow("ligação a pacote inexistente") << QList<int>{5, 20} << QList<int>{};
        QTest::newRow("sem ligações") << QList<int>{} << QList<int>{};
    }
    void preselecaoDosPacotes()
    {
        QFETCH(QList<int>, ligados);
        QFETCH(QList<int>, marcados);
        pacotesGRF();
        ligaPacotes(ligados);
        layoutNaChave99(kLayoutGRF);
        TF_ImpressaoGRF7 d;
        // FormShow is called directly, so the form is prepared without running the dialog.
        d.FormShow();
        QMap<int, int> esperado;
        for (int p : {10, 20, 30, 40})
            esperado.insert(p, marcados.contains(p) ? 1 : 0);
        QCOMPARE(selecao(d.cds_Pacotes, QStringLiteral("ID_PACOTE_GRF")), esperado);
        // After preselection the cursor is on the first package, the packages page is showing, the
        // only layout loaded is the one under key 99, and confirm is enabled.
        QCOMPARE(d.cds_Pacotes.recNo(), 0);
        QCOMPARE(d.PageControl1->currentWidget(), d.tsPacotes);
        QCOMPARE(d.cds_Layouts.recordCount(), 1);
        QCOMPARE(d.cds_Layouts.value(QStringLiteral("ID_LAYOUT_EXP")).toInt(), kLayoutGRF);
        QVERIFY(d.btnConfirmar->isEnabled());
    }

    void semPacotesNaoHaArquivos()
    {
        // With no packages in the database there is nothing to send, so confirm starts disabled.
        TF_ImpressaoGRF7 d;
        d.FormShow();
        QVERIFY(!d.btnConfirmar->isEnabled());
    }

    void botoesDeSelecao()
    {
        pacotesGRF();
        ligaPacotes({10, 20});
        layoutNaChave99(kLayoutGRF);
        TF_ImpressaoGRF7 d;
        d.FormShow();
        const QString id = QStringLiteral("ID_PACOTE_GRF");
        // Invert turns the marks from {10, 20} into {30, 40}. Select-all then marks every package
        // and clear-all unmarks every package.
        d.b_InverterSelecao->click();
        QCOMPARE(selecao(d.cds_Pacotes, id), (QMap<int, int>{{10, 0}, {20, 0}, {30, 1}, {40, 1}}));
        d.b_SelecionarTodos->click();
        QCOMPARE(selecao(d.cds_Pacotes, id), (QMap<int, int>{{10, 1}, {20, 1}, {30, 1}, {40, 1}}));
        d.b_DesmarcarTodos->click();
        QCOMPARE(selecao(d.cds_Pacotes, id), (QMap<int, int>{{10, 0}, {20, 0}, {30, 0}, {40, 0}}));
        // The grid's check box column edits the same column.
        QAbstractItemModel *m = d.DBGridPacotes->model();
        // Row 3, column 0 is expected to be package 40's check box, and checking it must set
        // SELECIONADO on that package's row.
        QVERIFY(m->setData(m->index(3, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(selecao(d.cds_Pacotes, id).value(40), 1);
    }

    void sairLimpaAChave99_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("&Sair") << false;
        QTest::newRow("Esc") << true;
    }
    void sairLimpaAChave99()
    {
        QFETCH(bool, escape);
        pacotesGRF();
        layoutNaChave99(kLayoutGRF);
        TF_ImpressaoGRF7 d;
        if (escape) {
            d.show();
            QApplication::setActiveWindow(&d);
            QVERIFY(QTest::qWaitForWindowActive(&d));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape);
            QVERIFY(d.fechado());
        } else {
            // With no queued answer, running the dialog records the form itself and ends as
            // "&Sair" does.
            QCOMPARE(d.executar(), int(QDialog::Rejected)); // no answer: "&Sair"
            QCOMPARE(ui::TesteDialogos::mostrados().first().tipo, QStringLiteral("TF_ImpressaoGRF7"));
        }
        // Both ways out leave key 99 empty.
        QCOMPARE(chave(TF_ImpressaoGRF7::kChaveLayouts), QList<int>());
    }

    void arquivosSemPortaEscolhida()
    {
        pacotesGRF();
        ligaPacotes({10});
        layoutNaChave99(kLayoutGRF);
        Global_Library->InsereClausulaIn(TF_ImpressaoGRF7::kChavePacotes, 99.0); // left by an earlier upload
        TF_ImpressaoGRF7 d;
        d.FormShow();
        // PORT.INI was never written, so there is no port. The only dialog is the error, and the
        // package key is emptied even of the value left there beforehand.
        d.btnConfirmar->click();
        QCOMPARE(textos(), QStringList{QStringLiteral("A porta de impressão não foi selecionada!")});
        QCOMPARE(ui::TesteDialogos::mostrados().first().tipo, QStringLiteral("erro"));
        QCOMPARE(chave(TF_ImpressaoGRF7::kChavePacotes), QList<int>());
    }

    void pacoteSemArquivos()
    {
        pacotesGRF();
        layoutNaChave99(kLayoutGRF);
        gravaPortIni(QStringLiteral("LPT1"));
        TF_ImpressaoGRF7 d;
        d.FormShow();
        // Only package 30, which has no file, is marked for sending.
        d.cds_Pacotes.locate(QStringLiteral("ID_PACOTE_GRF"), 30);
        d.cds_Pacotes.edit();
        d.cds_Pacotes.setValue(QStringLiteral("SELECIONADO"), 1);
        d.cds_Pacotes.post();
        d.btnConfirmar->click();
        QCOMPARE(textos(), QStringList{QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!")});
        QCOMPARE(ui::TesteDialogos::mostrados().first().tipo, QStringLiteral("aviso"));
        // After the warning, the marked package's id is still left under the package key.
        QCOMPARE(chave(TF_ImpressaoGRF7::kChavePacotes), QList<int>{30});
    }

    void portaEscolhidaNoDialogo()
    {
        pacotesGRF();
        ligaPacotes({20});
        layoutNaChave99(kLayoutGRF);
        TF_ImpressaoGRF7 d;
        d.FormShow();
        // The port dialog is answered with LPT2, which must then be the stored port.
        ui::TesteDialogos::proximaResposta(QStringLiteral("LPT2"));
        d.btnPorta->click();
        QCOMPARE(TF_PortaImpressao7::portaGravada(), QStringLiteral("LPT2"));
        Envio envio;
        respondeEnvio(envio);
        d.btnConfirmar->click();
        QVERIFY(envio.abriu);
        // File 201 reaches the LPT2 file byte for byte, its missing final line break not added.
        // Its history row holds the session user, this station and the port, with the date filled.
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT2"))), conteudoGRF(201));
        QCOMPARE(envio.resultado, QStringLiteral("SUCESSO: Arquivo HILTON.GRF OK!"));
        QCOMPARE(textos().last(), QStringLiteral("Procedimento de Envio concluído!"));
        QCOMPARE(ui::TesteDialogos::mostrados().last().tipo, QStringLiteral("informacao"));
        const QList<QVariantList> h = historico();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.first(), (QVariantList{201, QStringLiteral("Selos"), QStringLiteral("HILTON.GRF"), sessao->banco().cred().usuario,
                                          kEstacao, QStringLiteral("LPT2"), true}));
    }

    void envioComOSegundoArquivoFalhando()
    {
        pacotesGRF();
        ligaPacotes({10, 20});
        layoutNaChave99(kLayoutGRF);
        gravaPortIni(QStringLiteral("LPT1"));
        TF_ImpressaoGRF7 d;
        d.FormShow();
        // The printer goes off line once the first file is through and is
        // back when the second has failed.
        const QString online = arquivo(QStringLiteral("LPT1"));
        const QString offline = enderecoRecusado();
        Envio envio;
        respondeEnvio(envio, [&](TF_ImpressaoGRF7_Enviar &e) {
            e.cds_Arquivos.afterPost = [&, this](db::RowSet &rs) {
                const QString status = rs.value(QStringLiteral("STATUS")).toString();
                if (status == QLatin1String(TF_ImpressaoGRF7_Enviar::kEnviado) && rs.recNo() == 0)
                    sessao->configurar(QStringLiteral("portas/LPT1"), offline);
                else if (status == QLatin1String(TF_ImpressaoGRF7_Enviar::kFalhou))
                    sessao->configurar(QStringLiteral("portas/LPT1"), online);
            };
        });
        d.btnConfirmar->click();
        // The marked packages 10 and 20 are kept under the package key for the send.
        QCOMPARE(chave(TF_ImpressaoGRF7::kChavePacotes), (QList<int>{10, 20}));
        QVERIFY(envio.abriu);
        // The files go out in row order: 101 sent, 102 failed and 201 sent. Only the failed file
        // stays checked, and only the sent files reach the output file and the history.
        QCOMPARE(envio.status, (QStringList{QStringLiteral("Enviado com sucesso!"), QStringLiteral("Falhou"), QStringLiteral("Enviado com sucesso!")}));
        QCOMPARE(envio.selecao, (QMap<int, int>{{101, 0}, {102, 1}, {201, 0}}));
        QCOMPARE(envio.resultado, QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!\n"
                                                 "FALHA: Acesso Negado. Arquivo SIF.GRF\n"
                                                 "SUCESSO: Arquivo HILTON.GRF OK!"));
        QCOMPARE(conteudo(online), conteudoGRF(101) + conteudoGRF(201));
        QCOMPARE(textos().last(), QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!"));
        QCOMPARE(ui::TesteDialogos::mostrados().last().tipo, QStringLiteral("aviso"));
        QList<int> enviados;
        for (const QVariantList &h : historico())
            enviados << h.first().toInt();
        QCOMPARE(enviados, (QList<int>{101, 201}));
    }

    void enviadoSaiDaSelecao()
    {
        pacotesGRF();
        ligaPacotes({10});
        layoutNaChave99(kLayoutGRF);
        gravaPortIni(QStringLiteral("LPT1"));
        TF_ImpressaoGRF7 d;
        d.FormShow();
        Envio envio;
        // The operator unchecks row 1 and presses send, so only file 101 goes out and is then
        // unchecked. The recorded dialogs are cleared, so the press respondeEnvio makes afterwards
        // is the second one, which finds nothing checked.
        respondeEnvio(envio, [&](TF_ImpressaoGRF7_Enviar &e) {
            // The second file was unchecked by the operator; the first goes out now.
            e.cds_Arquivos.moveTo(1);
            e.cds_Arquivos.edit();
            e.cds_Arquivos.setValue(QStringLiteral("SELECIONADO"), 0);
            e.cds_Arquivos.post();
            e.btnConfirmar->click();
            // Then nothing is left checked.
            ui::TesteDialogos::limpar();
        });
        d.btnConfirmar->click();
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT1"))), conteudoGRF(101));
        QCOMPARE(envio.resultado, QString()); // cleared by the second press
        QCOMPARE(textos(), QStringList{QStringLiteral("É Necessário selecionar ao menos um arquivo!")});
    }

    void arquivoRemovidoNaoEhEnviado()
    {
        pacotesGRF();
        ligaPacotes({20});
        layoutNaChave99(kLayoutGRF);
        gravaPortIni(QStringLiteral("LPT1"));
        TF_ImpressaoGRF7 d;
        d.FormShow();
        Envio envio;
        respondeEnvio(envio, [&](TF_ImpressaoGRF7_Enviar &) {
            // The file's row is removed after the send dialog has loaded its list but before the
            // press, so the send finds no record for file 201.
            sessao->fx().exec(QStringLiteral("DELETE KORVA_PCP.ARQUIVOS_GRF WHERE ID_ARQUIVOS_GRF = 201"));
        });
        d.btnConfirmar->click();
        QCOMPARE(envio.status, QStringList{QStringLiteral("Falhou")});
        QCOMPARE(envio.resultado, QStringLiteral("FALHA: Registro do arquivo GRF não encontrado. Arquivo HILTON.GRF"));
        // Nothing is written to the port file and no history row is added.
        QCOMPARE(conteudo(arquivo(QStringLiteral("LPT1"))), QByteArray());
        QCOMPARE(historico(), QList<QVariantList>());
    }

    void portaGenericaRecusaCadaArquivo()
    {
        pacotesGRF();
        ligaPacotes({10});
        layoutNaChave99(kLayoutGRF);
        // GENERIC is refused for every file, and each refusal also shows its own error dialog.
        gravaPortIni(QStringLiteral("GENERIC"));
        TF_ImpressaoGRF7 d;
        d.FormShow();
        Envio envio;
        respondeEnvio(envio);
        d.btnConfirmar->click();
        QCOMPARE(envio.status, (QStringList{QStringLiteral("Falhou"), QStringLiteral("Falhou")}));
        QCOMPARE(envio.resultado, QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo LOGO.GRF\n"
                                                 "FALHA: Porta inválida! (GENERIC). Arquivo SIF.GRF"));
        QCOMPARE(textos(QStringLiteral("erro")),
                 (QStringList{QStringLiteral("Porta inválida! (GENERIC)"), QStringLiteral("Porta inválida! (GENERIC)")}));
        QCOMPARE(historico(), QList<QVariantList>());
    }

    void prnVaiParaAImpressoraDoSistema_data()
    {
        QTest::addColumn<QString>("porta");
        // PRN in any case, and "tsprn", are sent to the system printer, mapped here to spool.pdf.
        // The output is the first numbered spool file and must be a PDF. The history keeps the
        // port exactly as PORT.INI spelled it.
        QTest::newRow("PRN") << "PRN";
        QTest::newRow("prn minusculo") << "prn";
        QTest::newRow("tsprn minusculo") << "tsprn";
    }
    void prnVaiParaAImpressoraDoSistema()
    {
        QFETCH(QString, porta);
        pacotesGRF();
        ligaPacotes({20});
        layoutNaChave99(kLayoutGRF);
        gravaPortIni(porta);
        sessao->configurar(QStringLiteral("portas/TSPRN"), sessao->pastaTemporaria() + QStringLiteral("/spool.pdf"));
        TF_ImpressaoGRF7 d;
        d.FormShow();
        Envio envio;
        respondeEnvio(envio);
        d.btnConfirmar->click();
        QCOMPARE(envio.status, QStringList{QStringLiteral("Enviado com sucesso!")});
        QVERIFY(conteudo(sessao->pastaTemporaria() + QStringLiteral("/spool-0001.pdf")).startsWith("%PDF"));
        QVERIFY(!QFile::exists(arquivo(QStringLiteral("PRN")))); // not the label device
        QCOMPARE(historico().value(0).value(5).toString(), porta);
    }

    void portaQueNaoAbre()
    {
        pacotesGRF();
        ligaPacotes({20});
        layoutNaChave99(kLayoutGRF);
        gravaPortIni(QStringLiteral("LPT1"));
        // LPT1 points at an address that refuses connections, so the file fails with "Acesso
        // Negado", stays checked, and no history row is written.
        sessao->configurar(QStringLiteral("portas/LPT1"), enderecoRecusado());
        TF_ImpressaoGRF7 d;
        d.FormShow();
        Envio envio;
        respondeEnvio(envio);
        d.btnConfirmar->click();
        QCOMPARE(envio.resultado, QStringLiteral("FALHA: Acesso Negado. Arquivo HILTON.GRF"));
        QCOMPARE(envio.selecao, (QMap<int, int>{{201, 1}}));
        QCOMPARE(historico(), QList<QVariantList>());
    }
};

// Uses the full application main, because these slots create and show widgets.
QTEST_MAIN(TestDialogos)
#include "test_dialogos.moc"
