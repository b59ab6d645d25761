// The base screens: key preview and the Enter rule, the update flags, the
// close button and its shortcut, and the guard that keeps exceptions out of
// Qt's event loop.
#include "platform/qtcompat.h"
#include "db/erros.h"
#include "db/query.h"
#include "support/bancoteste.h"
#include "ui/modelorowset.h"
#include "ui/operador.h"
#include "ui/protegido.h"
#include "ui/tcf_single_form7.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <stdexcept>

using namespace korva;
using namespace korva::ui;

// A screen that records its handlers and can be told to throw.
class TelaTeste : public TCF_Single_Form7 {
public:
    // Created in this order, so a comes before b in the focus chain; the Enter tests expect the
    // focus to move from a to b.
    QLineEdit *a = new QLineEdit(this);
    QLineEdit *b = new QLineEdit(this);
    // Names of the handlers run, in order; ctrlF4FechaComoBSair compares the whole list.
    QStringList eventos;
    // Name of the handler that throws, "show" or "F5"; falha compares it with its caller's name.
    QString falhaEm;           // handler that throws
    // Picks the exception: "erro", "abortado", "banco", or any other value for a
    // std::runtime_error.
    QString tipoFalha = QStringLiteral("erro");
    // The answer FormCloseQuery gives, so a test can refuse the close.
    bool podeFechar = true;

    TelaTeste()
    {
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        a->setGeometry(10, 50, 100, 22);
        b->setGeometry(10, 80, 100, 22);
    }

    void falha(const QString &onde)
    {
        if (onde != falhaEm)
            return;
        if (tipoFalha == u"erro")
            throw Erro(QStringLiteral("Falha em ") + onde);
        if (tipoFalha == u"abortado")
            throw Abortado();
        if (tipoFalha == u"banco")
            throw ErroBanco(QStringLiteral("ORA-00942: tabela não existe"));
        throw std::runtime_error("falha padrão");
    }

    // The base FormCreate runs first; it hides the search items that padroesDasTelasBase checks.
    void FormCreate() override
    {
        TCF_Single_Form7::FormCreate();
        eventos << QStringLiteral("create");
    }
    void FormShow() override
    {
        eventos << QStringLiteral("show");
        falha(QStringLiteral("show"));
    }
    void FormCloseQuery(bool &CanClose) override { CanClose = podeFechar; }
    void FormClose() override { eventos << QStringLiteral("close"); }
    // Setting Key to 0 consumes F9, so neither the focused control nor the hidden Localizar action
    // gets it; F5 can throw, to test the guard around handlers.
    void FormKeyDown(int &Key, Qt::KeyboardModifiers) override
    {
        if (Key == Qt::Key_F9) {
            eventos << QStringLiteral("F9");
            Key = 0;
        }
        if (Key == Qt::Key_F5)
            falha(QStringLiteral("F5"));
    }
    // Changing Key here changes what the control types: "x" arrives as "X".
    void FormKeyPress(QChar &Key) override
    {
        if (Key == u'x')
            Key = u'X'; // the control gets the changed character
        TCF_Single_Form7::FormKeyPress(Key);
    }
};

// Each test makes its own screen, on the stack or through cria, which runs FormCreate; a plain
// TelaTeste runs it on first show.
class TestTelas : public QObject {
    Q_OBJECT

    static void mostra(QWidget &w)
    {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    // Turns on TesteDialogos so the message boxes raised by failing handlers are captured for the
    // tests to read; cleanup turns it off.
    void init() { TesteDialogos::ativar(true); }
    void cleanup() { TesteDialogos::ativar(false); }

    // Defaults of both base screens: titles, sizes, the close button and its shortcuts, and where
    // a screen's own buttons go.
    void padroesDasTelasBase()
    {
        TCF_Global_Form7 g;
        QCOMPARE(g.windowTitle(), QStringLiteral("<Inserir um Título>"));
        QCOMPARE(g.size(), QSize(615, 335));
        QCOMPARE(g.Panel_ToolBar->height(), 37);
        auto s = TCF_Global_Form7::cria<TCF_Single_Form7>();
        QCOMPARE(s->windowTitle(), QStringLiteral("<coloque um título aqui>"));
        QCOMPARE(s->B_Sair->text(), QStringLiteral("&Sair"));
        QCOMPARE(s->B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
        QCOMPARE(s->B_Sair->size(), QSize(70, 26));
        QCOMPARE(s->findChild<QToolButton *>(QStringLiteral("B_Sair")), s->B_Sair);
        // FormCreate hides the search items; Sair1 stays.
        QVERIFY(!s->Localizar->isVisible());
        QVERIFY(!s->LimparFiltro->isVisible());
        QVERIFY(s->Sair1->isVisible());
        QCOMPARE(s->Sair1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
        QCOMPARE(s->Localizar->shortcut(), QKeySequence(Qt::Key_F9));
        // A screen's own buttons go before the close button.
        QToolButton *gravar = s->adicionaBotao(QStringLiteral("B_Grava"), QStringLiteral("&Gravar"));
        // Index of the toolbar action that holds w, or -1 when w is not on the toolbar.
        auto posicao = [&](QWidget *w) {
            const auto acoes = s->ToolBar1->actions();
            for (int i = 0; i < acoes.size(); ++i)
                if (s->ToolBar1->widgetForAction(acoes[i]) == w)
                    return i;
            return -1;
        };
        QVERIFY(posicao(gravar) >= 0);
        QVERIFY(posicao(gravar) < posicao(s->B_Sair));
        s->show();
        QVERIFY(!gravar->autoRaise()); // raised buttons; only B_Sair is flat
        QVERIFY(s->B_Sair->autoRaise());
    }

    // On an edit, Enter is taken by the form and becomes a move to the next control, so the edit
    // never emits returnPressed and the dialog is not accepted.
    void enterNumaEdicaoVaiAoProximoControle()
    {
        TelaTeste t;
        mostra(t);
        t.a->setFocus();
        QSignalSpy enter(t.a, &QLineEdit::returnPressed);
        QTest::keyClick(t.a, Qt::Key_Return);
        QTRY_VERIFY(t.b->hasFocus());
        QVERIFY(enter.isEmpty()); // swallowed by the form, never seen by the edit
        QVERIFY(t.isVisible());   // and it did not close the dialog
    }

    // Buttons are the exception: Enter on a focused button still clicks it.
    void enterNumBotaoOPressiona()
    {
        TelaTeste t;
        auto *botao = new QPushButton(QStringLiteral("Ok"), &t);
        botao->setGeometry(10, 110, 80, 24);
        mostra(t);
        botao->setFocus();
        QSignalSpy clique(botao, &QPushButton::clicked);
        QTest::keyClick(botao, Qt::Key_Return);
        QVERIFY(!clique.isEmpty());
    }

    // Enter moves the current cell one visible column right and wraps from the last to the first,
    // skipping hidden columns. With column 0 hidden, Enter on column 2 wraps to 0 and skips on to
    // 1.
    void enterNaGradeMudaDeColuna_data()
    {
        QTest::addColumn<int>("oculta"); // -1: none
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("esperada");
        QTest::newRow("para a direita") << -1 << 0 << 1;
        QTest::newRow("última volta à primeira") << -1 << 2 << 0;
        QTest::newRow("pula a coluna oculta") << 1 << 0 << 2;
        QTest::newRow("primeira oculta ao voltar") << 0 << 2 << 1;
    }

    void enterNaGradeMudaDeColuna()
    {
        QFETCH(int, oculta);
        QFETCH(int, inicio);
        QFETCH(int, esperada);
        db::RowSet rs;
        rs.createDataSet({{QStringLiteral("A"), db::FieldType::String},
                          {QStringLiteral("B"), db::FieldType::Integer},
                          {QStringLiteral("C"), db::FieldType::Float}});
        // Two rows, only A filled: Enter is pressed on row 1, the last, so a wrap that also
        // changed rows would fail the row check.
        for (int i = 0; i < 2; ++i) {
            rs.append();
            rs.setValue(QStringLiteral("A"), QStringLiteral("linha %1").arg(i));
            rs.post();
        }
        TelaTeste t;
        auto *grade = new QTableView(&t);
        grade->setGeometry(10, 110, 400, 150);
        ModeloRowSet modelo;
        modelo.setRowSet(&rs);
        grade->setModel(&modelo);
        if (oculta >= 0)
            grade->setColumnHidden(oculta, true);
        mostra(t);
        grade->setFocus();
        grade->setCurrentIndex(modelo.index(1, inicio));
        QTest::keyClick(grade, Qt::Key_Return);
        QCOMPARE(grade->currentIndex().column(), esperada);
        QCOMPARE(grade->currentIndex().row(), 1);
        QVERIFY(grade->hasFocus());
        QVERIFY(t.isVisible());
    }

    // The form's key handlers run before the focused control's: F9 is consumed once and never
    // reaches the parents, and "x" reaches the edit changed to "X".
    void formVeATeclaAntesDoControle()
    {
        TelaTeste t;
        mostra(t);
        t.a->setFocus();
        QTest::keyClick(t.a, Qt::Key_F9);
        QTest::keyClick(t.a, 'x');
        QTest::keyClick(t.a, 'y');
        QCOMPARE(t.eventos.count(QStringLiteral("F9")), 1); // seen once, not again by the parents
        QCOMPARE(t.a->text(), QStringLiteral("Xy"));
        // F9 belongs to the screen: the hidden Localizar item does not take it.
        QSignalSpy localizar(t.Localizar, &QAction::triggered);
        // A second F9 is consumed by FormKeyDown the same way, so the hidden Localizar action,
        // whose shortcut is F9, is never triggered.
        QTest::keyClick(t.a, Qt::Key_F9);
        QVERIFY(localizar.isEmpty());
    }

    // Ctrl+F4 acts through B_Sair, so its clicked signal fires; cria runs FormCreate, giving the
    // full create, show, close order.
    void ctrlF4FechaComoBSair()
    {
        auto t = TCF_Global_Form7::cria<TelaTeste>();
        mostra(*t);
        QSignalSpy sair(t->B_Sair, &QToolButton::clicked);
        QTest::keyClick(t.get(), Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY(!t->isVisible());
        QVERIFY(!sair.isEmpty());
        QCOMPARE(t->eventos, (QStringList{QStringLiteral("create"), QStringLiteral("show"), QStringLiteral("close")}));
    }

    // FormCloseQuery's answer decides whether B_Sair closes the screen: refused first, then
    // allowed.
    void fecharRecusadoMantemATela()
    {
        TelaTeste t;
        mostra(t);
        t.podeFechar = false;
        t.B_Sair->click();
        QVERIFY(t.isVisible());
        t.podeFechar = true;
        t.B_Sair->click();
        QVERIFY(!t.isVisible());
    }

    void modalOuNao()
    {
        TelaTeste t;
        // The zero-time timer fires once exec's event loop runs, so B_Sair is clicked on the modal
        // screen; closing that way gives Rejected.
        QTimer::singleShot(0, &t, [&t] { t.B_Sair->click(); });
        QCOMPARE(t.exec(), int(QDialog::Rejected));
        QVERIFY(t.eventos.contains(QStringLiteral("close")));
        QVERIFY(t.eventos.contains(QStringLiteral("create"))); // run on first show when not created
    }

    // Each exception type raised in a key handler turns into one error box with its message;
    // Abortado shows nothing.
    void excecaoNoTratadorVaiParaACaixaDeErro_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("mensagem"); // empty: nothing shown
        QTest::newRow("erro") << "erro" << "Falha em F5";
        QTest::newRow("banco") << "banco" << "ORA-00942: tabela não existe";
        QTest::newRow("padrão") << "std" << "falha padrão";
        QTest::newRow("abortado em silêncio") << "abortado" << "";
    }

    void excecaoNoTratadorVaiParaACaixaDeErro()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, mensagem);
        TelaTeste t;
        mostra(t);
        t.falhaEm = QStringLiteral("F5");
        t.tipoFalha = tipo;
        t.a->setFocus();
        TesteDialogos::limpar();
        QTest::keyClick(t.a, Qt::Key_F5); // would abort the test program if it escaped
        const auto d = TesteDialogos::mostrados();
        if (mensagem.isEmpty()) {
            QVERIFY(d.isEmpty());
        } else {
            QCOMPARE(d.size(), 1);
            QCOMPARE(d.first().tipo, QStringLiteral("erro"));
            QCOMPARE(d.first().texto, mensagem);
        }
        // The screen goes on working.
        QTest::keyClick(t.a, Qt::Key_Return);
        QTRY_VERIFY(t.b->hasFocus());
    }

    // An exception in FormShow is shown and the screen stays open; guardado wraps a slot the same
    // way; protegido returns false after showing a box, "Erro inesperado." for a thrown value that
    // is not an exception such as 42, and true when nothing throws.
    void excecaoAoMostrarEEmSlotGuardado()
    {
        TelaTeste t;
        t.falhaEm = QStringLiteral("show");
        mostra(t);
        QCOMPARE(TesteDialogos::ultimoTexto(), QStringLiteral("Falha em show"));
        QVERIFY(t.isVisible());

        auto *botao = new QPushButton(&t);
        QObject::connect(botao, &QPushButton::clicked, &t,
                         guardado(&t, [] { throw Erro(QStringLiteral("Falha no clique")); }));
        botao->click();
        QCOMPARE(TesteDialogos::ultimoTexto(), QStringLiteral("Falha no clique"));
        QVERIFY(!protegido(&t, [] { throw 42; }));
        QCOMPARE(TesteDialogos::ultimoTexto(), QStringLiteral("Erro inesperado."));
        QVERIFY(protegido(&t, [] {}));
    }

    // SetFlagKey matches names regardless of case. The named key gets update, where and key; the
    // other fields end without InWhere: CRACHA keeps InUpdate and its earlier InKey, SEXO ends
    // with no flags, CLASSIFICADO with InUpdate only.
    void setFlagKeyESetFlagField()
    {
        teste::BancoTeste banco;
        auto conexao = banco.conectar();
        db::Query q(*conexao, QStringLiteral("SELECT ID_REGISTRO_ABATE, CRACHA, SEXO, CLASSIFICADO "
                                             "FROM KORVA_PEC.REGISTRO_ABATE"));
        q.open();
        q.field(1).flags = db::InUpdate | db::InWhere | db::InKey; // an earlier key keeps its key flag
        q.field(2).flags = db::InWhere;
        q.field(3).required = true;
        TCF_Global_Form7::SetFlagKey(q, {QStringLiteral("id_registro_abate")});
        QCOMPARE(q.field(0).flags, db::InUpdate | db::InWhere | db::InKey);
        QCOMPARE(q.field(1).flags, db::InUpdate | db::InKey);
        QCOMPARE(q.field(2).flags, 0);
        QCOMPARE(q.field(3).flags, int(db::InUpdate));

        // SetFlagField sets the listed fields' flags to the given value, here 0, which also clears
        // required; a name not in the query throws Erro.
        TCF_Global_Form7::SetFlagField(q, {QStringLiteral("CRACHA"), QStringLiteral("CLASSIFICADO")}, 0);
        QCOMPARE(q.field(1).flags, 0);
        QCOMPARE(q.field(3).flags, 0);
        QVERIFY(!q.field(3).required);
        QVERIFY_THROWS_EXCEPTION(Erro, TCF_Global_Form7::SetFlagField(q, {QStringLiteral("NAO_EXISTE")}, 0));
    }
};

// Creates the QApplication and runs the private slots, with init and cleanup around each.
QTEST_MAIN(TestTelas)
#include "test_telas.moc"
