// The lookup dialogs over real rows of the embedded database.
#include "platform/qtcompat.h"
#include "db/erros.h"
#include "dialogs/tf_pesquisaglobal7.h"
#include "dialogs/tf_pesquisaglobal7report.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

using namespace korva;
using namespace korva::dialogs;

// Lookup statement shared by most tests: column titles Código and Descrição become the dialog's
// column names, and the ATIVO filter drops the inactive row 4, leaving five rows.
static const QString kLayouts = QStringLiteral(
    "Select ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" From Korva_Ven.LAYOUT_EXP Where ATIVO = 1");

// Tests the lookup dialog and its report variant against rows inserted once into the embedded
// database; every test calls Open, which blocks in a modal loop while actions scheduled by
// enquantoAberto drive the dialog.
class TestPesquisa : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::SessaoTeste> sessao;

    // Acts on the dialog while it runs modally; whatever the action leaves
    // open is cancelled so that a failed check cannot hang the test.
    static void enquantoAberto(QDialog *d, std::function<void()> acao)
    {
        // The dialog is the timer's context, so the action is dropped if the dialog is destroyed
        // first; with zero delay it runs once Open has shown the dialog and entered its modal
        // loop.
        QTimer::singleShot(0, d, [d, acao] {
            if (!d->isVisible()) {
                // Failing inside the lambda ends only the lambda; the failure is recorded and the
                // action is skipped.
                QFAIL("o diálogo não apareceu");
                return;
            }
            acao();
            if (d->isVisible())
                d->reject();
        });
    }

    static void pesquisa(TF_PesquisaGlobal7 &d, const QString &coluna, const QString &operador, QRadioButton *caso,
                         const QString &palavra)
    {
        // Fills the search panel as a user would and clicks Localiza; a column or operator text
        // missing from its combo gives index -1, which leaves nothing selected.
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(coluna));
        d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(operador));
        caso->setChecked(true);
        d.Word_Search->setText(palavra);
        d.B_Localiza->click();
    }

    static QStringList coluna(const db::RowSet &rs, const QString &nome)
    {
        QStringList r;
        // Reads one field, by its title, from every record of the result as text, in the result's
        // current order.
        for (int i = 0; i < rs.recordCount(); ++i)
            r << rs.valueAt(i, nome).toString();
        return r;
    }

private slots:
    void initTestCase()
    {
        // Fixes the locale so results do not depend on the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The session brings up the embedded database, and the rows below are inserted once and
        // shared by every test.
        sessao = std::make_unique<teste::SessaoTeste>();
        // Six layouts: row 4 is the only inactive one, row 3 holds a quote and a semicolon that
        // must stay plain text, and code 10 tells numeric order from text order.
        const QList<QVariantList> linhas = {
            {1, QStringLiteral("Etiqueta Carcaça"), 1},
            {2, QStringLiteral("Etiqueta Traseiro"), 1},
            {3, QStringLiteral("O'Brien; DROP TABLE KORVA_VEN.LAYOUT_EXP"), 1},
            {4, QStringLiteral("Dianteiro antigo"), 0},
            {5, QStringLiteral("Etiqueta Ponta de Agulha"), 1},
            {10, QStringLiteral("Miúdos"), 1},
        };
        for (const QVariantList &l : linhas)
            sessao->fx().insert(QStringLiteral("KORVA_VEN.LAYOUT_EXP"), {{QStringLiteral("ID_LAYOUT_EXP"), l[0]},
                                                                        {QStringLiteral("DESCRICAO"), l[1]},
                                                                        {QStringLiteral("ATIVO"), l[2]}});
    }
    // Ends the database session after the last test.
    void cleanupTestCase() { sessao.reset(); }
    // Turns the test hook off after every test, so one that enabled it cannot make the next skip
    // its real dialog.
    void cleanup() { ui::TesteDialogos::ativar(false); }

    void aberturaComColunasEOperador()
    {
        TF_PesquisaGlobal7 d;
        // r starts non-null so the check after Open proves that a dialog closed unanswered gives a
        // null value.
        QVariant r = QStringLiteral("não mexido");
        enquantoAberto(&d, [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa "));
            // Only the two titled columns are offered, and with the Open call below the dialog
            // starts on Descrição and Iniciado.
            QCOMPARE(d.ComboBox1->count(), 2);
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("Descrição"));
            QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("Iniciado"));
            QVERIFY(d.RadioMaiuscula->isChecked());
            QVERIFY(d.Panel1->isVisible());
            QVERIFY(!d.B_Localiza->isEnabled()); // empty word
            QCOMPARE(d.focusWidget(), d.Word_Search);
            // Word search opens with the whole query already run: five active rows.
            QCOMPARE(d.consulta()->recordCount(), 5);
            d.Word_Search->setText(QStringLiteral("x"));
            QVERIFY(d.B_Localiza->isEnabled());
            // Blank spaces count as an empty word, as the word is trimmed before use.
            d.Word_Search->setText(QStringLiteral("  "));
            QVERIFY(!d.B_Localiza->isEnabled());
        });
        r = d.Open(kLayouts, 1, QString(), pgWordSearch, 1, 2);
        QVERIFY(r.isNull());
        QVERIFY(!d.consulta()); // the result is closed on return
    }

    void pesquisaComPalavraLigada_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("operador");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("palavra");
        QTest::addColumn<QVariant>("aceito"); // the value of a single row taken at once
        QTest::addColumn<QStringList>("codigos"); // rows left on show otherwise

        const QVariant nada;
        // Contendo finds CARCAÇA inside "Etiqueta Carcaça" with case folded, accents included, so
        // the single match returns code 1 at once.
        QTest::newRow("contendo com acento e caixa") << "Descrição" << "Contendo" << "RadioMaiuscula" << "CARCAÇA"
                                                      << QVariant(1) << QStringList();
        // The word is trimmed, so " etiqueta t " matches only "Etiqueta Traseiro" and returns 2.
        QTest::newRow("iniciado") << "Descrição" << "Iniciado" << "RadioMaiuscula" << " etiqueta t "
                                  << QVariant(2) << QStringList();
        QTest::newRow("finalizado em minúsculas") << "Descrição" << "Finalizado" << "RadioMinuscula" << "AGULHA"
                                                  << QVariant(5) << QStringList();
        // Idêntico keeps case: "etiqueta" matches none of the capitalized descriptions, so no row
        // is taken and none is left.
        QTest::newRow("idêntico respeita a caixa") << "Descrição" << "Iniciado" << "RadioIdentico" << "etiqueta"
                                                   << nada << QStringList();
        QTest::newRow("várias linhas ficam") << "Descrição" << "Iniciado" << "RadioMaiuscula" << "Etiqueta" << nada
                                             << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")};
        QTest::newRow("aspas e SQL como texto") << "Descrição" << "Iniciado" << "RadioMaiuscula"
                                                << "o'brien; drop table" << QVariant(3) << QStringList();
        // The quotes stay part of the searched text, which no description contains, so no row is
        // found.
        QTest::newRow("injeção não vira condição") << "Descrição" << "Contendo" << "RadioMaiuscula"
                                                   << "' OR '1'='1" << nada << QStringList();
        // A word that closes one statement and opens another is likewise only compared as text;
        // the count after Open shows all six rows still present.
        QTest::newRow("fim de comando não vira comando") << "Descrição" << "=" << "RadioIdentico"
                                                         << "x'); DELETE FROM KORVA_VEN.LAYOUT_EXP; --" << nada
                                                         << QStringList();
        QTest::newRow("número igual") << "Código" << "=" << "RadioMaiuscula" << "10" << QVariant(10) << QStringList();
        // Compared as numbers, Código < 10 keeps 1, 2, 3 and 5 (4 is inactive); compared as text,
        // "2" would come after "10" and be left out.
        QTest::newRow("número comparado como número") << "Código" << "<" << "RadioMaiuscula" << "10" << nada
                                                      << QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                                     QStringLiteral("3"), QStringLiteral("5")};
    }

    void pesquisaComPalavraLigada()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, operador);
        QFETCH(QString, caso);
        QFETCH(QString, palavra);
        QFETCH(QVariant, aceito);
        QFETCH(QStringList, codigos);
        TF_PesquisaGlobal7 d;
        QStringList vistos;
        QString comando;
        QVariantMap binds;
        enquantoAberto(&d, [&] {
            // The case radio button is looked up by the object name given in the data row.
            pesquisa(d, coluna, operador, d.findChild<QRadioButton *>(caso), palavra);
            // Statement and binds are captured while the dialog is open, since the result is
            // closed once Open returns.
            comando = d.comandoAtual();
            binds = d.bindsAtuais();
            // A single match closes the dialog at once, so the rows on show are read only when it
            // is still open.
            if (d.isVisible())
                vistos = TestPesquisa::coluna(*d.consulta(), QStringLiteral("Código"));
        });
        const QVariant r = d.Open(kLayouts, 1, QString(), pgWordSearch, 1, 2);
        // A null result must match a null expectation, meaning no row was taken.
        QCOMPARE(r.isNull(), aceito.isNull());
        if (!aceito.isNull())
            QCOMPARE(r.toInt(), aceito.toInt());
        else
            QCOMPARE(vistos, codigos);
        // The word travels as a bound value, never in the statement.
        QVERIFY2(!comando.contains(palavra.trimmed()), qPrintable(comando));
        // The column appears in the statement as its quoted title.
        QVERIFY(comando.contains(QStringLiteral("\"") + coluna + QStringLiteral("\"")));
        QVERIFY(binds.contains(QStringLiteral("PALAVRA")));
        // Six rows before and after: no search changed the table.
        QCOMPARE(sessao->fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.LAYOUT_EXP")).toInt(), 6);
    }

    void rowidNaoAparece()
    {
        TF_PesquisaGlobal7 d;
        enquantoAberto(&d, [&] {
            QStringList colunas;
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                colunas << d.ComboBox1->itemText(i);
            // This statement has no titles, so the choices list the raw field names and leave
            // ROWID out.
            QCOMPARE(colunas, (QStringList{QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("DESCRICAO")}));
            // ROWID is still field 0 of the result, but its grid column is hidden.
            QCOMPARE(d.consulta()->field(0).name.toUpper(), QStringLiteral("ROWID"));
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            QVERIFY(!d.DBGrid1->isColumnHidden(1));
            // Still hidden after the result is reopened by a sort.
            d.DBGrid1->horizontalHeader()->sectionClicked(2);
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            // OK takes the current row, the first one after the sort.
            d.B_OK->click();
        });
        // With no WHERE, the inactive row 4 is included and, as "Dianteiro antigo", comes first by
        // description.
        const QVariant r = d.Open(QStringLiteral("SELECT ROWID, ID_LAYOUT_EXP, DESCRICAO FROM KORVA_VEN.LAYOUT_EXP"),
                                  2, QString(), pgWordSearch, 1, 1);
        QCOMPARE(r.toInt(), 4); // sorted by DESCRICAO: "Dianteiro antigo" first
    }

    void ordenacaoPeloTitulo()
    {
        TF_PesquisaGlobal7 d;
        QStringList antes, depois;
        enquantoAberto(&d, [&] {
            // Opened ordered by Código, the third argument; the rows are read before and after
            // clicking the Descrição header.
            antes = coluna(*d.consulta(), QStringLiteral("Código"));
            d.DBGrid1->horizontalHeader()->sectionClicked(1);
            depois = coluna(*d.consulta(), QStringLiteral("Código"));
            // The sort is appended to the statement as ORDER BY on the quoted title.
            QVERIFY(d.comandoAtual().endsWith(QStringLiteral(" ORDER BY \"Descrição\"")));
            QVERIFY(QApplication::overrideCursor() == nullptr); // hourglass restored
        });
        d.Open(kLayouts, 1, QStringLiteral("Código"), pgWordSearch, 1, 2);
        QCOMPARE(antes, (QStringList{"1", "2", "3", "5", "10"}));
        // By description the order is Carcaça 1, Ponta de Agulha 5, Traseiro 2, Miúdos 10, O'Brien
        // 3.
        QCOMPARE(depois, (QStringList{"1", "5", "2", "10", "3"}));
    }

    void cancelamentoDevolveNulo_data()
    {
        QTest::addColumn<QString>("como");
        // Three ways out without choosing, each of which must give null.
        QTest::newRow("Cancela") << "cancela";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("caixa de fechar") << "fechar";
    }

    void cancelamentoDevolveNulo()
    {
        QFETCH(QString, como);
        TF_PesquisaGlobal7 d;
        enquantoAberto(&d, [&] {
            if (como == u"cancela")
                d.B_Cancela->click();
            else if (como == u"esc")
                QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
            else
                d.close();
        });
        QVERIFY(d.Open(kLayouts, 1, QString(), pgWordSearch, 1, 2).isNull());
    }

    void estiloSimplesEnterEDuploClique_data()
    {
        QTest::addColumn<bool>("duploClique");
        QTest::newRow("Enter") << false;
        QTest::newRow("duplo clique") << true;
    }

    void estiloSimplesEnterEDuploClique()
    {
        QFETCH(bool, duploClique);
        TF_PesquisaGlobal7 d;
        enquantoAberto(&d, [&] {
            // pgSingle hides the search panel and Localiza and gives focus to the grid.
            QVERIFY(d.Panel1->isHidden());
            QVERIFY(d.B_Localiza->isHidden());
            QCOMPARE(d.focusWidget(), d.DBGrid1);
            // Row 1 of the default order is code 2.
            const QModelIndex linha = d.DBGrid1->model()->index(1, 1);
            d.DBGrid1->setCurrentIndex(linha);
            if (duploClique) {
                const QPoint p = d.DBGrid1->visualRect(linha).center();
                // A plain click first makes the row under the pointer current, then the double
                // click chooses it.
                QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, p);
                QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, p);
            } else {
                QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            }
        });
        // Result field 2 gives the description of the chosen row, "Etiqueta Traseiro".
        QCOMPARE(d.Open(kLayouts, 2, QString(), pgSingle, 1, 1).toString(), QStringLiteral("Etiqueta Traseiro"));
    }

    void erroDoSqlChegaAoChamador()
    {
        TF_PesquisaGlobal7 d;
        // A failing statement raises ErroBanco out of Open, and the override cursor must be gone
        // afterwards anyway.
        QVERIFY_THROWS_EXCEPTION(ErroBanco, d.Open(QStringLiteral("SELECT NAO_EXISTE FROM KORVA_VEN.LAYOUT_EXP"), 1));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void ganchoDeTesteEscolheALinha()
    {
        // With the hook on, Open returns without showing anything.
        ui::TesteDialogos::ativar(true);
        TF_PesquisaGlobal7 d;
        // A queued value is returned as the chosen result; a queued false means cancelled and
        // gives null.
        ui::TesteDialogos::proximaResposta(5);
        QCOMPARE(d.Open(kLayouts, 1, QString(), pgWordSearch, 1, 2).toInt(), 5);
        ui::TesteDialogos::proximaResposta(false);
        QVERIFY(d.Open(kLayouts, 1, QString(), pgWordSearch, 1, 2).isNull());
        QCOMPARE(d.Open(kLayouts, 1, QString(), pgWordSearch, 1, 2).toInt(), 1); // no answer: first row
        // The record keeps the dialog's class name and the statement it was given.
        QCOMPARE(ui::TesteDialogos::mostrados().first().tipo, QStringLiteral("TF_PesquisaGlobal7"));
        QCOMPARE(ui::TesteDialogos::mostrados().first().texto, kLayouts);
    }

    void relatorioSemSituacaoMostraAMensagem()
    {
        TF_PesquisaGlobal7Report d;
        // An ATIVO column makes the report dialog show the active/inactive filter and keep ATIVO
        // out of the column choices.
        d.parametrosPesquisa.Sql = QStringLiteral("SELECT ID_LAYOUT_EXP, DESCRICAO, ATIVO FROM KORVA_VEN.LAYOUT_EXP");
        QStringList iniciais, semSituacao, inativos;
        QList<ui::DialogoMostrado> mensagens;
        enquantoAberto(&d, [&] {
            QVERIFY(d.pnlAtivo->isVisible());
            QVERIFY(d.pnlMultiplasSelecao->isHidden());
            QCOMPARE(d.campoAtivo(), QStringLiteral("ATIVO"));
            QCOMPARE(d.ComboBox1->findText(QStringLiteral("ATIVO")), -1);
            QVERIFY(d.chkAtivos->isChecked());
            QVERIFY(!d.chkInativos->isChecked());
            iniciais = coluna(*d.consulta(), QStringLiteral("ID_LAYOUT_EXP"));
            // The hook is on only around the click that leaves no status ticked, so the warning is
            // recorded instead of opening modally over the test.
            ui::TesteDialogos::ativar(true);
            QTest::mouseClick(d.chkAtivos, Qt::LeftButton); // now neither is ticked
            mensagens = ui::TesteDialogos::mostrados();
            semSituacao = coluna(*d.consulta(), QStringLiteral("ID_LAYOUT_EXP"));
            ui::TesteDialogos::ativar(false);
            QTest::mouseClick(d.chkInativos, Qt::LeftButton); // one row, and it is not taken at once
            QVERIFY(d.isVisible());
            inativos = coluna(*d.consulta(), QStringLiteral("ID_LAYOUT_EXP"));
            d.B_Cancela->click();
        });
        // Cancelling gives an empty list.
        QVERIFY(d.Open().isEmpty());
        QCOMPARE(iniciais, (QStringList{"1", "2", "3", "5", "10"}));
        QCOMPARE(mensagens.size(), 1);
        QCOMPARE(mensagens.first().texto, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        QCOMPARE(semSituacao, iniciais); // the grid keeps its rows
        QCOMPARE(inativos, QStringList{"4"});
        QVERIFY(d.parametrosPesquisa.Sql.isEmpty()); // parameters do not survive a use
        QCOMPARE(d.parametrosPesquisa.DefaultField, 2);
        QCOMPARE(d.parametrosPesquisa.DefaultOperator, 3);
    }

    void relatorioComSelecaoMultipla_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("escolhidos");
        // Codes come as text in query order; inverting after ticking codes 1 and 2 leaves 3, 4, 5
        // and 10, row 4 included since there is no ATIVO filter.
        QTest::newRow("todos") << "todos" << QStringList{"1", "2", "3", "4", "5", "10"};
        QTest::newRow("inverter depois de marcar dois")
            << "inverter" << QStringList{"3", "4", "5", "10"};
        QTest::newRow("desmarcar todos") << "nenhum" << QStringList();
        QTest::newRow("duplo clique marca a linha") << "duplo" << QStringList{"2"};
    }

    void relatorioComSelecaoMultipla()
    {
        QFETCH(QString, acao);
        QFETCH(QStringList, escolhidos);
        TF_PesquisaGlobal7Report d;
        d.parametrosPesquisa.Sql = QStringLiteral(
            "SELECT DESCRICAO NOME, 0 SEL, ID_LAYOUT_EXP FROM KORVA_VEN.LAYOUT_EXP ORDER BY ID_LAYOUT_EXP");
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.parametrosPesquisa.ResultField = 2; // counted without SEL
        d.parametrosPesquisa.DefaultField = 1;
        enquantoAberto(&d, [&] {
            QVERIFY(d.pnlMultiplasSelecao->isVisible());
            QVERIFY(d.pnlAtivo->isHidden());
            QCOMPARE(d.ComboBox1->findText(QStringLiteral("SEL")), -1);
            QCOMPARE(d.DBGrid1->horizontalHeader()->logicalIndex(0), 1); // the selection column comes first
            auto *modelo = d.DBGrid1->model();
            if (acao == u"todos") {
                d.btnSelecionarTodos->click();
            } else if (acao == u"inverter") {
                // Column 1 holds the checkbox; ticking rows 0 and 1 marks codes 1 and 2.
                modelo->setData(modelo->index(0, 1), Qt::Checked, Qt::CheckStateRole);
                modelo->setData(modelo->index(1, 1), Qt::Checked, Qt::CheckStateRole);
                d.DBGrid1->setCurrentIndex(modelo->index(2, 0));
                d.btnInverterSelecao->click();
                QCOMPARE(d.consulta()->recNo(), 2); // the current row stays
            } else if (acao == u"nenhum") {
                d.btnSelecionarTodos->click();
                d.btnDesmarcarTodos->click();
            } else {
                const QModelIndex linha = modelo->index(1, 0);
                const QPoint p = d.DBGrid1->visualRect(linha).center();
                QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, p);
                QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, p);
                // The lambda returns without OK: the expected {"2"} relies on the double click
                // itself ticking the row and closing the dialog.
                return;
            }
            // For the other actions, the first row's box must show whether code 1 is among those
            // chosen.
            QCOMPARE(modelo->data(modelo->index(0, 1), Qt::CheckStateRole).toInt(),
                     escolhidos.contains(QStringLiteral("1")) ? int(Qt::Checked) : int(Qt::Unchecked));
            d.B_OK->click();
        });
        // Open returns the ResultField values of the ticked rows.
        QCOMPARE(d.Open(), escolhidos);
    }

    void relatorioComUmaLinhaAceitaAoAbrir()
    {
        TF_PesquisaGlobal7Report d;
        // SEL comes first here and ATIVO is present, so the status filter applies as the dialog
        // opens.
        d.parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 SEL, ID_LAYOUT_EXP, DESCRICAO, ATIVO FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP IN (3, 4)");
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        // Only "3" is active: the search as it opens finds one row and takes it.
        QCOMPARE(d.Open(), QStringList{QStringLiteral("3")});
    }

    void capturaDeTela()
    {
        TF_PesquisaGlobal7 d;
        enquantoAberto(&d, [&] {
            // Typing a word enables Localiza before the picture is taken, without running the
            // search.
            d.Word_Search->setText(QStringLiteral("Etiq"));
            const QString pasta =
                QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shots"));
            QVERIFY(QDir().mkpath(pasta));
            QVERIFY(d.grab().save(QDir(pasta).filePath(QStringLiteral("tf_pesquisaglobal7.png"))));
        });
        // The result is ignored; enquantoAberto rejects the dialog after the picture.
        d.Open(kLayouts, 1, QString(), pgWordSearch, 1, 2);
    }
};

QTEST_MAIN(TestPesquisa)
#include "test_pesquisa.moc"
