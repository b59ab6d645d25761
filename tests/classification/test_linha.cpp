// The classification screen as an operator drives it on the line: the serial
// reader, the function keys, the occurrences before F9, the reversal of the
// side just saved, the reader's and the printers' indicators, the date change.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "db/query.h"
#include "devices/portaleitor.h"
#include "devices/rotinasleitor.h"
#include "dialogs/som.h"
#include "labels/imprimeetq.h"
#include "session/globallibrary.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QTableView>
#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

class TestLinha : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    static void tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla), mod);
    }
    int ocorrenciasGravadas(const QString &cracha)
    {
        return fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE_OCORRENCIA WHERE ID_REGISTRO_ABATE = :R"),
                           {{QStringLiteral("R"), registro(cracha).value(QStringLiteral("ID_REGISTRO_ABATE"))}})
            .toInt();
    }

private slots:
    // As the demo ships: the scales weigh company 1's sides after they are classified.
    void init() { preparar(false); }
    void cleanup() { encerrar(); }

    // An occurrence recorded after the read, then F9: the side is saved with it.
    void ocorrenciaAntesDoF9_data()
    {
        QTest::addColumn<bool>("peloLeitor");
        QTest::newRow("botão +") << false;
        QTest::newRow("comando do leitor") << true;
    }
    void ocorrenciaAntesDoF9()
    {
        QFETCH(bool, peloLeitor);
        auto t = abrir();
        ler(*t, etiqueta(QStringLiteral("1038"), QStringLiteral("A")));
        if (peloLeitor) {
            pty->enviar(QByteArrayLiteral("XALT+F12 CONT\r"));
            QTRY_COMPARE(lista(*t), QStringList{QStringLiteral("A/CONT")});
            t->EditCracha->setFocus();
        } else {
            QVERIFY(t->cds_Ocorrencia.locate(QStringLiteral("CODIGO"), QStringLiteral("HEM")));
            t->btnAdicionarOcorrencia->click();
            QCOMPARE(lista(*t), QStringList{QStringLiteral("A/HEM")});
        }
        QTRY_VERIFY(t->EditCracha->hasFocus()); // "+" hands the focus back to the badge
        tecla(Qt::Key_F9);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(registro(QStringLiteral("1038")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(ocorrenciasGravadas(QStringLiteral("1038")), 1);
        QCOMPARE(dialogs::tomaUltimoSom(), QStringLiteral("ok"));
    }

    // Both sides of a carcass saved, then "Estornar": the side just saved is
    // the one offered and reversed, and the operator is told which.
    void estornaOLadoRecemGravado()
    {
        auto t = abrir();
        for (const QString banda : {QStringLiteral("A"), QStringLiteral("B")}) {
            // The operator takes more than the second that orders the list.
            if (banda == u"B")
                QTest::qWait(1100);
            ler(*t, etiqueta(QStringLiteral("1037"), banda));
            tecla(Qt::Key_F9);
            QCOMPARE(textos(), QStringList());
        }
        const QVariantMap antes = registro(QStringLiteral("1037"));
        QCOMPARE(antes.value(QStringLiteral("CLASSIFICADO_BANDA_B")).toInt(), 1);
        ui::TesteDialogos::proximaResposta(true);
        t->bEstorno->click();
        QCOMPARE(textos(), (QStringList{QStringLiteral("Confirma o Estorno da Última Classificação realizada ?\rSequência 37 - Banda B"),
                                        QStringLiteral("Classificação estornada: Sequência 37 - Banda B")}));
        const QVariantMap depois = registro(QStringLiteral("1037"));
        QCOMPARE(depois.value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QCOMPARE(depois.value(QStringLiteral("CLASSIFICADO_BANDA_B")).toInt(), 0);
    }

    // A keyboard reader's read ends with Enter: the clean-up timer must not
    // blank the badge the operator confirms later with F9.
    void leitorDeTecladoConfirmadoDepoisComF9()
    {
        estacaoComo(QStringLiteral("TIPO_LEITOR"), QStringLiteral("K"));
        parametro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 0);
        auto t = abrir();
        t->CheckBoxEtiqueta->setChecked(false);
        t->EditCracha->setFocus();
        QTest::keyClicks(t->EditCracha, etiqueta(QStringLiteral("1040"), QStringLiteral("A")));
        QTest::keyClick(t->EditCracha, Qt::Key_Return);
        QCOMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
        QTest::qWait(900); // past the reader's 680 ms
        QCOMPARE(t->EditCracha->text(), etiqueta(QStringLiteral("1040"), QStringLiteral("A")));
        t->EditCracha->setFocus();
        tecla(Qt::Key_F9);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(registro(QStringLiteral("1040")).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
    }

    // Addressing off: no address list at start-up, no address written.
    void semEnderecamentoNaoGravaEndereco()
    {
        parametro(QStringLiteral("UTILIZA_END_CLASS_FINAL"), 0);
        auto t = abrir();
        QVERIFY(!t->DBLookupComboBox5->isVisible());
        QVERIFY(!t->cds_Endereco.isOpen());
        ler(*t, etiqueta(QStringLiteral("1041"), QStringLiteral("A")));
        tecla(Qt::Key_F9);
        QCOMPARE(textos(), QStringList());
        const QVariantMap r = registro(QStringLiteral("1041"));
        QCOMPARE(r.value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
        QVERIFY(db::isNull(r.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))));
    }

    // A side of another destination saved into the demo's address of mixed
    // destinations: the chamber check asks; cancelling rolls the save back
    // and the reset sounds the error.
    void destinoDaCamaraPergunta()
    {
        auto t = abrir();
        QVERIFY(t->DBLookupComboBox5->isVisible());
        t->campoEndereco->posiciona(102);
        ler(*t, etiqueta(QStringLiteral("1037"), QStringLiteral("A")));
        const QString propria = fx().scalar(QStringLiteral("SELECT D.DESCRICAO FROM KORVA_PEC.DESTINO_ABATE D WHERE D.ID_DESTINO_ABATE = :D"),
                                            {{QStringLiteral("D"), t->cds_Registro.value(QStringLiteral("ID_DESTINO_ABATE"))}})
                                    .toString();
        QVERIFY(propria != u"Mercado Interno");
        ui::TesteDialogos::proximaResposta(false);
        tecla(Qt::Key_F9);
        QCOMPARE(textos().value(0), QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( Mercado Interno  ). "
                                                   "\rTodos os produtos endereçados nesta câmara serão desclassificados ( ")
                     + propria + QStringLiteral(" ),\r deseja continuar?"));
        QCOMPARE(registro(QStringLiteral("1037")).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
        QCOMPARE(dialogs::tomaUltimoSom(), QStringLiteral("erro"));
    }

    // The stored printer port is shown and used whatever its name.
    void portaGravadaQualquerNome_data()
    {
        QTest::addColumn<QString>("gravada");
        QTest::addColumn<QString>("porta");
        QTest::newRow("COM4") << "COM4" << "COM4";
        QTest::newRow("LPT4") << "LPT4" << "LPT4";
        QTest::newRow("minúsculas") << "lpt1" << "LPT1";
    }
    void portaGravadaQualquerNome()
    {
        QFETCH(QString, gravada);
        QFETCH(QString, porta);
        sessao->configurar(QStringLiteral("portas/") + porta, impressora(porta));
        estacaoComo({{QStringLiteral("PORTA_IMPRESSORA_1"), gravada}, {QStringLiteral("PORTA_IMPRESSORA_2"), QVariant()}});
        auto t = abrir();
        QCOMPARE(t->cmbPorta1->currentText(), porta);
        QCOMPARE(t->etiquetas->vImpressaoEtq->FConfig[0].Porta, porta);
        ler(*t, etiqueta(QStringLiteral("1042"), QStringLiteral("A")));
        tecla(Qt::Key_F9);
        QVERIFY(impresso(porta).contains(etiqueta(QStringLiteral("1042"), QStringLiteral("A")).toLatin1()));
    }

    // What the parameters leave empty reads as 0.
    void vazioValeZero()
    {
        fx().exec(QStringLiteral("DELETE FROM KORVA_PCP.LINHA_PRODUCAO"));
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), QVariant());
        auto t = abrir();
        QVERIFY(t->DBEditEnderecamento->isVisible());
        QVERIFY(t->pnlCarcacasClassificadas->isVisible());
        QVERIFY(t->bEstorno->isVisible());
    }

    // "Sair" first on the tool bar, and every button in view.
    void sairPrimeiroNaBarra_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::newRow("empresa 1") << 1;
        QTest::newRow("empresa 2") << 2;
    }
    void sairPrimeiroNaBarra()
    {
        QFETCH(int, empresa);
        auto t = abrir(empresa);
        QList<QToolButton *> botoes;
        for (QAction *a : t->ToolBar1->actions())
            if (auto *b = qobject_cast<QToolButton *>(t->ToolBar1->widgetForAction(a)); b && a->isVisible())
                botoes << b;
        QCOMPARE(botoes.value(0), t->B_Sair);
        for (QToolButton *b : botoes)
            QVERIFY2(b->isVisible() && t->ToolBar1->rect().contains(b->geometry()), qPrintable(b->objectName()));
    }

    // Leaving the address box reloads the chamber panel.
    void saidaDoEnderecoRecarregaCamara()
    {
        auto t = abrir();
        t->campoEndereco->posiciona(101);
        const QString antes = t->lblEnderecado->text();
        alteraRegistro(QStringLiteral("1090"), {{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 101}});
        t->DBEditEnderecamento->setFocus();
        QTRY_VERIFY(t->DBEditEnderecamento->hasFocus());
        QCOMPARE(t->lblEnderecado->text(), antes);
        t->EditCracha->setFocus();
        QTRY_VERIFY(t->lblEnderecado->text() != antes);
    }

    // Ctrl+Shift+D: the date as people type it; the lists and the labels follow.
    void alteraDataDoAbate_data()
    {
        QTest::addColumn<QVariant>("resposta");
        QTest::addColumn<int>("diasAtras"); // -1: the server's date
        const QDate ontem = QDate::currentDate().addDays(-1);
        QTest::newRow("dd/mm/aaaa") << QVariant(ontem.toString(QStringLiteral("dd/MM/yyyy"))) << 1;
        QTest::newRow("d/m/aaaa") << QVariant(ontem.toString(QStringLiteral("d/M/yyyy"))) << 1;
        QTest::newRow("31 de fevereiro") << QVariant(QStringLiteral("31/02/2026")) << 0;
        QTest::newRow("vazia") << QVariant(QString()) << 0;
        QTest::newRow("cancelada") << QVariant() << 0;
    }
    void alteraDataDoAbate()
    {
        QFETCH(QVariant, resposta);
        QFETCH(int, diasAtras);
        auto t = abrir();
        const QString ultimaDeHoje = t->lblUltimaSequencia->text();
        ui::TesteDialogos::proximaResposta(resposta);
        tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(ui::TesteDialogos::mostrados().value(0).titulo, QStringLiteral("Alteração Data Abate"));
        const QDate esperada = hoje.addDays(-diasAtras);
        QCOMPARE(t->dataAbate(), esperada);
        QCOMPARE(t->etiquetas->vImpressaoEtq->FDataAbate, esperada);
        // Yesterday's last classified side is its last sequence.
        QCOMPARE(t->lblUltimaSequencia->text(), diasAtras ? QStringLiteral("240") : ultimaDeHoje);
    }

    // After one of its messages closes the screen is active again, so the
    // next reading reaches the badge field.
    void telaAtivaDepoisDaMensagem()
    {
        auto t = abrir();
        ui::TesteDialogos::ativar(false);
        QTimer::singleShot(100, [] {
            if (auto *m = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                m->accept();
        });
        t->Mensagem(QStringLiteral("Crachá inexistente ou Já foi Lido ! "));
        ui::TesteDialogos::ativar(true);
        QTRY_COMPARE(QApplication::activeWindow(), t.get());
        ler(*t, etiqueta(QStringLiteral("1037"), QStringLiteral("A")));
    }

    // The reader's "F5" only acts while the species list can take the focus.
    void comandoF5SoComListaEmVista()
    {
        auto t = abrir();
        t->DBLookupComboBox1->hide(); // as every save leaves it
        t->EditCracha->setFocus();
        QTest::keyClicks(t->EditCracha, QStringLiteral("XF5"));
        QTest::keyClick(t->EditCracha, Qt::Key_Return);
        QVERIFY(!t->DBLookupComboBox1->isVisible());
        QVERIFY(t->EditCracha->hasFocus());
    }

    // Nothing cut or overlapping at the plant's 1366 x 768: every caption fits
    // its control, the controls of the left side stay clear of the right
    // panel, and the screen fits the display.
    void nadaCortado_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::newRow("empresa 1") << 1;
        QTest::newRow("empresa 2") << 2;
    }
    void nadaCortado()
    {
        QFETCH(int, empresa);
        auto t = abrir(empresa);
        QVERIFY(t->frameGeometry().width() <= 1366 && t->frameGeometry().height() <= 768 - 40);
        auto semAtalho = [](QString s) { return s.remove(u'&'); };
        for (QWidget *w : t->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(t.get()) || w->objectName().isEmpty())
                continue;
            int precisa = 0;
            if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap())
                precisa = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin();
            else if (auto *c = qobject_cast<QCheckBox *>(w))
                precisa = c->sizeHint().width();
            else if (auto *b = qobject_cast<QToolButton *>(w))
                precisa = b->fontMetrics().horizontalAdvance(semAtalho(b->text()));
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                precisa = g->fontMetrics().horizontalAdvance(g->title());
            QVERIFY2(precisa <= w->width(), qPrintable(w->objectName()));
            if (w->parentWidget() == t.get() && w != t->pnlDireito && t->pnlDireito->isVisible())
                QVERIFY2(!w->geometry().intersects(t->pnlDireito->geometry()),
                         qPrintable(QStringLiteral("%1 termina em %2").arg(w->objectName()).arg(w->geometry().right())));
        }
        // The recent classifications: all four columns in view.
        if (t->DBGrid2->isVisible()) {
            int largura = 0;
            for (int c = 0; c < t->DBGrid2->model()->columnCount(); ++c)
                largura += t->DBGrid2->isColumnHidden(c) ? 0 : t->DBGrid2->columnWidth(c);
            QVERIFY(largura <= t->DBGrid2->viewport()->width());
            QVERIFY(t->DBGrid2->isEnabled());
        }
    }

    // The reader's indicator by colour: green while the port is open, red after.
    void indicadorDoLeitor()
    {
        // The colour as painted: some pixel of the dot is mostly green, then mostly red.
        auto tem = [](QLabel *led, auto cor) {
            const QImage img = led->grab().toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (cor(QColor(img.pixel(x, y))))
                        return true;
            return false;
        };
        auto verde = [](const QColor &c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; };
        auto vermelho = [](const QColor &c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; };
        auto t = abrir();
        QVERIFY(tem(t->ComLed1, verde));
        QVERIFY(!tem(t->ComLed1, vermelho));
        devices::FechaPortaLeitor(t->ComPortLeitor);
        QVERIFY(tem(t->ComLed1, vermelho));
        QCOMPARE(t->ComLed1->toolTip(), QStringLiteral("Leitor Desativado"));
    }
};

QTEST_MAIN(TestLinha)
#include "test_linha.moc"
