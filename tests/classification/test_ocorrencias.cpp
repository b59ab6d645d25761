// The occurrence panel of the classification screen (buttons, delete mode,
// reader commands, what the save stores) and the reversal of the last
// classification, on the demo day.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "devices/parpty.h"
#include "devices/portaleitor.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

// Drives the classification screen through the demo fixture: init prepares the demo before each
// test and cleanup closes it after. Each test opens a screen, reads a label or sends reader
// commands, then checks the occurrence list, the dialog texts recorded by the test dialogs and the
// rows stored in the database.
class TestOcorrencias : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    // The first row of the recent-classifications list as "sequence/band".
    static QString primeiraClassificada(TF_ClassificacaoFinal &t)
    {
        // A closed or empty list yields an empty string, so a comparison with a value such as
        // "37/B" fails instead of reading a row that isn't there.
        if (!t.CDS_CarcacasClassificadas.isOpen() || t.CDS_CarcacasClassificadas.isEmpty())
            return {};
        // The tests treat the first row as the latest classification, so the cursor is moved there
        // before the two fields are read.
        t.CDS_CarcacasClassificadas.first();
        // Sequence and band joined by a slash, for example "37" and "B" give "37/B".
        return t.CDS_CarcacasClassificadas.text(QStringLiteral("SEQUENCIA_ABATE")) + u'/'
            + t.CDS_CarcacasClassificadas.text(QStringLiteral("BANDA"));
    }
    // Makes a carcass the most recent classification of the day.
    void classificadaAgora(const QString &cracha, const QString &banda, int dif)
    {
        // A minute ahead of the clock, so this side is later than anything classified before the
        // test began.
        const QDateTime agora = QDateTime::currentDateTime().addSecs(60);
        // The DIF flag goes on side A's column only when side A is classified. For side B it moves
        // to the B column and side A's flag stays 0. The weighing link is cleared and the side is
        // addressed to 101.
        QVariantMap v{{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("CLASSIFICADO_DIF"), banda == u"B" ? 0 : dif},
                      {QStringLiteral("DATA_CLASSIFICACAO"), agora}, {QStringLiteral("ID_CARCACA_PESAGEM"), QVariant()},
                      {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 101}};
        // For side B the B columns are set too, with side B 20 seconds after side A, so side B is
        // the later one: A at now+60 s, B at now+80 s.
        if (banda == u"B")
            v.insert({{QStringLiteral("CLASSIFICADO_BANDA_B"), 1}, {QStringLiteral("CLASSIFICADO_DIF_BANDA_B"), dif},
                      {QStringLiteral("DATA_CLASS_BANDA_B"), agora.addSecs(20)}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), 101}});
        // Callers run this before abrir(), so the screen loads with the altered row already in
        // place.
        alteraRegistro(cracha, v);
    }

private slots:
    // Pairs with cleanup, so rows altered by one test are not seen by the next.
    void init() { preparar(); }
    void cleanup() { encerrar(); }

    // The same occurrence twice for one band is refused; for the other band it is a new entry.
    void ocorrenciaRepetidaPorBanda()
    {
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        // "XF12 A" sets the band for the entries that follow. The second "CONT" for band A is then
        // refused.
        t->ExecutaComandoLeitor(QStringLiteral("XF12 A"));
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 CONT"));
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 CONT"));
        // Only one entry survives the duplicate read.
        QCOMPARE(lista(*t), QStringList{QStringLiteral("A/CONT")});
        QCOMPARE(textos(), QStringList{QStringLiteral("Operação não permitida! Já adicionado a ocorrência CONT para a banda A. Por favor verifique. ")});
        // The refusal is shown at font size 10.
        QCOMPARE(ui::TesteDialogos::mostrados().first().fonte, 10);
        // Clears the recorded dialogs, so the next textos() check sees only new messages.
        ui::TesteDialogos::limpar();
        t->ExecutaComandoLeitor(QStringLiteral("XF12 B"));
        // The reader command switches the screen's current band.
        QCOMPARE(t->banda, QStringLiteral("B"));
        // "+" adds the occurrence still selected from the last read, now for band B, which is
        // allowed.
        t->btnAdicionarOcorrencia->click();
        QCOMPARE(lista(*t), (QStringList{QStringLiteral("A/CONT"), QStringLiteral("B/CONT")}));
        QCOMPARE(textos(), QStringList());
        // "-" removes the grid's current entry without asking.
        t->gridOcorrenciaQualidade->setCurrentIndex(t->gridOcorrenciaQualidade->model()->index(0, 1));
        t->btnExcluirOcorrencia->click();
        QCOMPARE(lista(*t), QStringList{QStringLiteral("B/CONT")});
        // Column 0 stays hidden after a deletion.
        QVERIFY(t->gridOcorrenciaQualidade->isColumnHidden(0));
        // An unknown code read adds nothing.
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 NADA"));
        QCOMPARE(textos(), QStringList{QStringLiteral("Atenção! Código Ocorrência não localizado. Por vafor verifique.")});
        QCOMPARE(lista(*t), QStringList{QStringLiteral("B/CONT")});
    }

    // Delete mode: a hit removes the entry, a miss says so; either way the mode ends.
    void modoExclusao_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("restam");
        QTest::addColumn<QStringList>("mensagens");
        // HEM is in the list, so it is removed without a message and only CONT remains.
        QTest::newRow("localizada") << "HEM" << QStringList{QStringLiteral("A/CONT")} << QStringList();
        // ABS was never added, so both entries stay and the refusal names the code and the band.
        QTest::newRow("não localizada")
            << "ABS" << QStringList{QStringLiteral("A/HEM"), QStringLiteral("A/CONT")}
            << QStringList{QStringLiteral("Operação não permitida! Não localizado a Ocorrência ABS para a banda A. Por favor verifique. ")};
    }
    void modoExclusao()
    {
        QFETCH(QString, codigo);
        QFETCH(QStringList, restam);
        QFETCH(QStringList, mensagens);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 HEM"));
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 CONT"));
        // "XF12-EX" turns delete mode on. The next occurrence read removes instead of adding.
        t->ExecutaComandoLeitor(QStringLiteral("XF12-EX"));
        QVERIFY(t->ModoExclusaoOcorrenciaAtivo);
        QVERIFY(!t->btnAdicionarOcorrencia->isEnabled());
        // Delete mode is visible: a red panel, white band text and a pale red grid.
        QCOMPARE(t->pnlOcorrenciasQualidades->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(t->lblBanda->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(t->gridOcorrenciaQualidade->palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x80));
        // The reader's command reaches the operation although "+" is disabled.
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 ") + codigo);
        // The list after the single read made in delete mode.
        QCOMPARE(lista(*t), restam);
        QCOMPARE(textos(), mensagens);
        // When a message was shown, it uses font size 10.
        if (!mensagens.isEmpty())
            QCOMPARE(ui::TesteDialogos::mostrados().first().fonte, 10);
        // The mode ends after one attempt, whether or not the code was found.
        QVERIFY(!t->ModoExclusaoOcorrenciaAtivo);
        QVERIFY(t->btnAdicionarOcorrencia->isEnabled());
        // Normal colours come back: navy text on "+", red on "-" and black on the band label.
        QCOMPARE(t->btnAdicionarOcorrencia->palette().color(QPalette::ButtonText), QColor(0, 0, 128));
        QCOMPARE(t->btnExcluirOcorrencia->palette().color(QPalette::ButtonText), QColor(Qt::red));
        QCOMPARE(t->lblBanda->palette().color(QPalette::WindowText), QColor(Qt::black));
        // Switching off twice, or on twice, changes nothing more.
        t->ExecutaComandoLeitor(QStringLiteral("XF12-C-EX"));
        // "XF12-C-EX" on a mode that is already off leaves it off.
        QVERIFY(!t->ModoExclusaoOcorrenciaAtivo);
    }

    // The save stores the entries with the side saved; a whole carcass keeps each band.
    void bandaGravada_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("lado");
        QTest::addColumn<QStringList>("gravadas");
        // Company 1 saving side A: the entries read for bands B and AB are both stored as band A,
        // as ids 1 and 2.
        QTest::newRow("lado A") << 1 << "A" << QStringList{QStringLiteral("1/A"), QStringLiteral("2/A")};
        // Company 2 reading the whole carcass (empty side): each entry keeps the band it was read
        // for, giving "1/B" and "2/AB".
        QTest::newRow("carcaça AB") << 2 << "" << QStringList{QStringLiteral("1/B"), QStringLiteral("2/AB")};
    }
    void bandaGravada()
    {
        QFETCH(int, empresa);
        QFETCH(QString, lado);
        QFETCH(QStringList, gravadas);
        // Company 2 needs these two parameters set to 1 for itself (the third argument) before the
        // screen opens.
        if (empresa == 2) {
            parametro(QStringLiteral("UTILIZA_APONTAMENTO_OCORRENCIA"), 1, 2);
            parametro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 1, 2);
        }
        // Each company has its own demo badge.
        const QString cracha = empresa == 1 ? QStringLiteral("1050") : QStringLiteral("3030");
        auto t = abrir(empresa);
        ler(*t, etiqueta(cracha, lado));
        t->ExecutaComandoLeitor(QStringLiteral("XF12 B"));
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 HEM"));
        t->ExecutaComandoLeitor(QStringLiteral("XF12 AB"));
        t->ExecutaComandoLeitor(QStringLiteral("XALT+F12 CONT"));
        // Before the save the list still shows the bands as read.
        QCOMPARE(lista(*t), (QStringList{QStringLiteral("B/HEM"), QStringLiteral("AB/CONT")}));
        gravar(*t);
        QCOMPARE(textos(), QStringList());
        // Each stored row is rendered as "id/band", ordered by id so it can be compared with the
        // fixed expected list.
        db::Query q(fx().conexao(), QStringLiteral("SELECT ID_OCORRENCIA_QUALIDADE || '/' || BANDA FROM KORVA_PEC.REGISTRO_ABATE_OCORRENCIA "
                                                   "WHERE ID_REGISTRO_ABATE = :R ORDER BY ID_OCORRENCIA_QUALIDADE"));
        // The register id is bound as a Float field.
        q.bind(QStringLiteral("R"), registro(cracha, empresa).value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
        q.open();
        QStringList lidas;
        // Reads the first column of each row by its field name.
        for (int r = 0; r < q.recordCount(); ++r)
            lidas << q.valueAt(r, q.field(0).name).toString();
        QCOMPARE(lidas, gravadas);
    }

    // ---------------------------------------------------------------- reversal

    // Side B classified after side A: the reversal takes side B only.
    void estornaBandaBDepoisDaA()
    {
        classificadaAgora(QStringLiteral("1070"), QStringLiteral("B"), 0);
        auto t = abrir();
        const QString sequencia = registro(QStringLiteral("1070")).value(QStringLiteral("SEQUENCIA_ABATE")).toString();
        // Selects address 101, where classificadaAgora put the side, so the chamber label counts
        // it.
        t->campoEndereco->posiciona(101);
        QCOMPARE(primeiraClassificada(*t), sequencia + QStringLiteral("/B"));
        const QString antes = t->lblEnderecado->text();
        ui::TesteDialogos::proximaResposta(true);
        // Calls the handler directly. The prepared answer confirms the question.
        t->bEstornoClick();
        // The question and the notice name the side.
        const QString lado = QStringLiteral("Sequência ") + sequencia + QStringLiteral(" - Banda B");
        QCOMPARE(textos(), (QStringList{QStringLiteral("Confirma o Estorno da Última Classificação realizada ?\r") + lado,
                                        QStringLiteral("Classificação estornada: ") + lado}));
        const QVariantMap r = registro(QStringLiteral("1070"));
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO_BANDA_B")).toInt(), 0);
        QVERIFY(db::isNull(r.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"))));
        // The reversal leaves no transaction open on the shared connection.
        QVERIFY(!Global_Library->DBXConnection.inTransaction());
        // The lists follow: now side A of the same carcass is the most recent.
        QCOMPARE(primeiraClassificada(*t), sequencia + QStringLiteral("/A"));
        // The address selection survives the refresh.
        QCOMPARE(t->campoEndereco->chaveSelecionada().toInt(), 101);
        QVERIFY(t->lblEnderecado->text() != antes); // half a carcass less in chamber 1
        // The last-sequence label mirrors Q_UltimaClassificacao, or is empty when that query has
        // no row.
        QCOMPARE(t->lblUltimaSequencia->text(), t->Q_UltimaClassificacao.isEmpty() ? QString()
                                                                                    : t->Q_UltimaClassificacao.text(QStringLiteral("SEQUENCIA_ABATE")));
    }

    // A DIF terminal reverses only DIF classifications, other terminals only the others.
    void estornoPorTipoDeTerminal_data()
    {
        QTest::addColumn<int>("dif");
        QTest::addColumn<QString>("estornada");
        QTest::addColumn<QString>("mantida");
        // A DIF terminal reverses 1071, the side saved with the DIF flag, and keeps 1072. A common
        // terminal does the opposite.
        QTest::newRow("terminal DIF") << 1 << "1071" << "1072";
        QTest::newRow("terminal comum") << 0 << "1072" << "1071";
    }
    void estornoPorTipoDeTerminal()
    {
        QFETCH(int, dif);
        QFETCH(QString, estornada);
        QFETCH(QString, mantida);
        // The terminal type is set on the station before the screen opens, so the reversal query
        // filters by it.
        estacaoComo(QStringLiteral("TERMINAL_DIF"), dif);
        classificadaAgora(QStringLiteral("1071"), QStringLiteral("A"), 1);
        classificadaAgora(QStringLiteral("1072"), QStringLiteral("A"), 0);
        auto t = abrir();
        ui::TesteDialogos::proximaResposta(true);
        t->bEstornoClick();
        QCOMPARE(registro(estornada).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
        QCOMPARE(registro(mantida).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
    }

    // Nothing to reverse, or the question cancelled: nothing changes.
    void estornoSemEfeito_data()
    {
        QTest::addColumn<bool>("vazia");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("nada a estornar") << true << QStringList{QStringLiteral("Atenção! Não existem classificações a serem estornadas!")};
        // Cancelled: the question names sequence 36, band B, the demo day's latest side, and the
        // answer is no.
        QTest::newRow("cancelado") << false
                                   << QStringList{QStringLiteral("Confirma o Estorno da Última Classificação realizada ?\rSequência 36 - Banda B")};
    }
    void estornoSemEfeito()
    {
        QFETCH(bool, vazia);
        QFETCH(QStringList, mensagens);
        if (vazia)
            estacaoComo(QStringLiteral("TERMINAL_DIF"), 1); // the demo day has no DIF classification
        auto t = abrir();
        // Snapshot of the data, compared after the click to prove nothing changed.
        const QStringList antes = dump();
        ui::TesteDialogos::proximaResposta(false);
        t->bEstornoClick();
        QCOMPARE(textos(), mensagens);
        if (vazia)
            QCOMPARE(ui::TesteDialogos::mostrados().first().fonte, 12);
        QCOMPARE(dump(), antes);
    }

    // A failing reversal: the lists are refreshed and the error goes on.
    void estornoComErro()
    {
        classificadaAgora(QStringLiteral("1070"), QStringLiteral("A"), 0);
        auto t = abrir();
        const QString sequencia = registro(QStringLiteral("1070")).value(QStringLiteral("SEQUENCIA_ABATE")).toString();
        QCOMPARE(primeiraClassificada(*t), sequencia + QStringLiteral("/A"));
        // Another workstation reverses it just before: the routine finds nothing to undo.
        Global_Library->DBXConnection.setStatementHook([&](const QString &sql) {
            if (sql.contains(QStringLiteral("ESTORNAR_CLASSIFICACAO_FINAL"), Qt::CaseInsensitive))
                alteraRegistro(QStringLiteral("1070"), {{QStringLiteral("CLASSIFICADO"), 0}, {QStringLiteral("DATA_CLASSIFICACAO"), QVariant()}});
        });
        ui::TesteDialogos::proximaResposta(true);
        bool falhou = false;
        // The failure escapes bEstornoClick as an Erro and is caught here to check its text.
        try {
            t->bEstornoClick();
        } catch (const Erro &e) {
            falhou = true;
            QVERIFY2(e.mensagem().contains(QStringLiteral("não encontrada para estorno")), qPrintable(e.mensagem()));
        }
        // The hook is cleared before the outcome is checked, so later statements run untouched.
        Global_Library->DBXConnection.setStatementHook(nullptr);
        QVERIFY(falhou);
        // The list was refreshed despite the error, so 1070/A is no longer first.
        QVERIFY(primeiraClassificada(*t) != sequencia + QStringLiteral("/A"));
    }
};

// Builds the application and runs each private slot, with init and cleanup around each test.
QTEST_MAIN(TestOcorrencias)
#include "test_ocorrencias.moc"
