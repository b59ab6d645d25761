// The classification screen on the demo day: start-up, the reader, the badge
// field, commands and the function keys.
#include "platform/qtcompat.h"
#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "db/embedded/setup.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "devices/parpty.h"
#include "devices/portaleitor.h"
#include "dialogs/som.h"
#include "dialogs/tf_verificasenha.h"
#include "session/globallibrary.h"
#include "support/diademo.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QToolBar>
#include <QtTest>

using namespace korva;
using namespace korva::classificacao;

// Each test runs between init and cleanup, so it gets a freshly prepared demo day, a new
// pseudo-terminal pair for the reader and captured dialogs. It then opens the classification
// screen through abrir and drives it from the reader side, the keyboard or direct calls.
class TestTela : public QObject, protected teste::DiaDemo {
    Q_OBJECT

    std::unique_ptr<teste::ParPty> pty;

    // Builds the screen through the form factory, shows it, makes it the active window and waits
    // until it really is, so key clicks sent to the focus widget reach this screen.
    std::unique_ptr<TF_ClassificacaoFinal> abrir()
    {
        auto t = ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>();
        t->show();
        QApplication::setActiveWindow(t.get());
        // QVERIFY returns from the enclosing function on failure, which only compiles in a void
        // function; the immediately called lambda records the failure while abrir still returns
        // the screen.
        [&] { QVERIFY(QTest::qWaitForWindowActive(t.get())); }();
        return t;
    }

    // A reader code is the badge, then the date as eight digits (day, month, year), then the
    // optional band letter: badge "1050" with band "B" gives "1050", the eight date digits and
    // "B", thirteen characters.
    QString etiqueta(const QString &cracha, const QDate &d, const QString &banda = {})
    {
        return cracha + d.toString(QStringLiteral("ddMMyyyy")) + banda;
    }

    // Only the texts of the captured dialogs, in the order they were shown, for comparing whole
    // message lists.
    QStringList textos() const
    {
        QStringList t;
        for (const auto &d : ui::TesteDialogos::mostrados())
            t << d.texto;
        return t;
    }

private slots:
    void init()
    {
        prepararDia(true, false);
        // The reader port is configured to the station end of the new pseudo-terminal, so the
        // screen's serial reader reads whatever the test writes with enviar.
        pty = std::make_unique<teste::ParPty>();
        sessao->configurar(QStringLiteral("portas/COM5"), pty->estacao());
        ui::TesteDialogos::ativar();
    }
    void cleanup()
    {
        // Teardown runs in reverse: dialog capture off, then the terminal pair closed, then the
        // day ended.
        ui::TesteDialogos::ativar(false);
        pty.reset();
        encerrarDia();
    }

    // An empty band is the whole carcass. Band B is refused only when side B of the badge is
    // already classified, while band A of the same carcass is still found.
    void leitorSerialLocalizaORegistro_data()
    {
        QTest::addColumn<QString>("banda");
        QTest::addColumn<bool>("bandaBClassificada");
        QTest::addColumn<bool>("localiza");
        QTest::newRow("carcaça inteira") << "" << false << true;
        QTest::newRow("banda A") << "A" << false << true;
        QTest::newRow("banda B") << "B" << false << true;
        QTest::newRow("banda B já classificada") << "B" << true << false;
        QTest::newRow("banda A com a B classificada") << "A" << true << true;
    }
    void leitorSerialLocalizaORegistro()
    {
        QFETCH(QString, banda);
        QFETCH(bool, bandaBClassificada);
        QFETCH(bool, localiza);
        // Marks side B of badge 1050/50 as classified before the screen opens, so the lookup sees
        // it.
        if (bandaBClassificada)
            sessao->fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 1 "
                                             "WHERE CRACHA = '1050/50' AND CODIGO_EMPRESA = 1"));
        auto t = abrir();
        // The port opens after the window appears, so this polls until the reader reports it open.
        QTRY_VERIFY(t->ComPortLeitor->aberta());
        QCOMPARE(t->ComLed1->toolTip(), QStringLiteral("Leitor Ativado"));
        QVERIFY(t->EditCracha->hasFocus());
        // Noise before the code, and the packet split over two writes.
        pty->enviar(QByteArrayLiteral("\x02") + etiqueta(QStringLiteral("1050"), hoje).left(6).toLatin1());
        // The pause makes the two writes likely to arrive as separate reads, so the screen has to
        // join the pieces before the carriage return.
        QTest::qWait(50);
        // The rest of the code from its seventh character, band included, ends with the carriage
        // return that completes the read.
        pty->enviar(etiqueta(QStringLiteral("1050"), hoje, banda).mid(6).toLatin1() + "\r");
        if (localiza) {
            QTRY_COMPARE(t->DBEditSequencialAbate->text(), QStringLiteral("50"));
            // A whole carcass is held as both sides, "AB"; otherwise the band read is kept.
            QCOMPARE(t->vBanda, banda.isEmpty() ? QStringLiteral("AB") : banda);
            QCOMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
            // The field shows only the code, without the leading control byte.
            QCOMPARE(t->EditCracha->text(), etiqueta(QStringLiteral("1050"), hoje, banda));
            QVERIFY(!t->DBEditNumero->text().isEmpty());
        } else {
            // The refusal text ends with a space, and it must match exactly.
            QTRY_VERIFY(textos().contains(QStringLiteral("Crachá inexistente ou Já foi Lido ! ")));
        }
    }

    void etiquetaDeOutroDia()
    {
        auto t = abrir();
        QTRY_VERIFY(t->ComPortLeitor->aberta());
        const QDate ontem = hoje.addDays(-1);
        pty->enviar(etiqueta(QStringLiteral("1050"), ontem, QStringLiteral("A")).toLatin1() + "\r");
        QTRY_VERIFY(!ui::TesteDialogos::mostrados().isEmpty());
        // The message shows the label's date with slashes, not in the code's digit form.
        QCOMPARE(ui::TesteDialogos::ultimoTexto(), QStringLiteral("Data da Etiqueta Inválida: ") + ontem.toString(QStringLiteral("dd/MM/yyyy")));
        // A date that does not exist.
        ui::TesteDialogos::limpar();
        pty->enviar(QByteArrayLiteral("105031022026A\r"));
        QTRY_VERIFY(textos().contains(QStringLiteral("Data inválida")));
    }

    void comandoSerialXF9EhUmCracha()
    {
        auto t = abrir();
        QTRY_VERIFY(t->ComPortLeitor->aberta());
        // The kept code is the digit 9: a badge (whose date does not convert), not the save.
        pty->enviar(QByteArrayLiteral("XF9\r"));
        QTRY_VERIFY(!ui::TesteDialogos::mostrados().isEmpty());
        // Exactly one message: the command is not treated as a save, and it raises no second
        // error.
        QCOMPARE(textos(), QStringList{QStringLiteral("Data inválida")});
        QCOMPARE(t->EditCracha->text(), QStringLiteral("9"));
    }

    // Noise on the reader is not a read: nothing shown, nothing located (a
    // badge read with the focus elsewhere is in test_leituras).
    void ruidoNoLeitorNaoMostraNada()
    {
        auto t = abrir();
        QTRY_VERIFY(t->ComPortLeitor->aberta());
        pty->enviar(QByteArrayLiteral("\r"));
        pty->enviar(QByteArrayLiteral("ruído\r"));
        // A fixed wait, because the check is that nothing happens; a polling check cannot wait for
        // an absence.
        QTest::qWait(200);
        // The record set never opened, so no lookup ran.
        QVERIFY(!t->cds_Registro.isOpen());
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty());
    }

    void digitacaoCompletaOZeroEPedeNumero()
    {
        // With reader type "L" the badge field takes typing, as the next check asserts.
        estacaoComo({{QStringLiteral("TIPO_LEITOR"), QStringLiteral("L")}});
        sessao->fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"),
                            {{QStringLiteral("ID_REGISTRO_ABATE"), 99001}, {QStringLiteral("CODIGO_EMPRESA"), 1},
                             {QStringLiteral("DATA_ABATE"), hoje}, {QStringLiteral("ID_LOTE_ABATE"), 11},
                             {QStringLiteral("SEQUENCIA_ABATE"), 901}, {QStringLiteral("CRACHA"), QStringLiteral("0123/901")}});
        auto t = abrir();
        QVERIFY(!t->EditCracha->isReadOnly());
        // Typing "123" with the date and pressing Return gives a code whose badge is padded to
        // "0123", so the inserted row with sequence 901 is found.
        QTest::keyClicks(t->EditCracha, etiqueta(QStringLiteral("123"), hoje));
        QTest::keyClick(t->EditCracha, Qt::Key_Return);
        QCOMPARE(t->EditCracha->text(), etiqueta(QStringLiteral("0123"), hoje));
        QCOMPARE(t->DBEditSequencialAbate->text(), QStringLiteral("901"));

        // A badge that is not a number: the conversion error, the screen goes on.
        t->EditCracha->setFocus();
        // Set directly, not typed, so the letters reach the conversion on Return.
        t->EditCracha->setText(QStringLiteral("AB12") + hoje.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(t->EditCracha, Qt::Key_Return);
        // One dialog only, of type "erro", quoting the bad badge part; the screen keeps running.
        QCOMPARE(ui::TesteDialogos::mostrados().size(), 1);
        QCOMPARE(ui::TesteDialogos::mostrados().last().tipo, QStringLiteral("erro"));
        QCOMPARE(ui::TesteDialogos::ultimoTexto(), QStringLiteral("'AB12' não é um valor inteiro válido"));
    }

    void leitorDeTecladoLentoTemOCampoLimpo()
    {
        QCoreApplication::processEvents();
        // Company 2 does not confirm the gender: a slow burst is dropped.
        Global_Library->SetEmpresa(2);
        estacaoComo({{QStringLiteral("TIPO_LEITOR"), QStringLiteral("L")}, {QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("LPT1")}});
        auto t = abrir();
        QTest::keyClicks(t->EditCracha, QStringLiteral("30"));
        QCOMPARE(t->EditCracha->text(), QStringLiteral("30"));
        // After 900 ms with no further keys, the two characters typed must have been cleared.
        QTest::qWait(900);
        QCOMPARE(t->EditCracha->text(), QString());
    }

    void comandoDoTecladoEscolheTipificacao()
    {
        // An active typification with id 12 that the keyboard command below names.
        sessao->fx().insert(QStringLiteral("KORVA_PEC.TIPIFICACAO_GADO"),
                            {{QStringLiteral("ID_TIPIFICACAO_GADO"), 12}, {QStringLiteral("DESCRICAO"), QStringLiteral("Cota 481")},
                             {QStringLiteral("ATIVO"), 1}});
        auto t = abrir();
        // "XF6" followed by 12 selects typification 12. The list is shown with its description,
        // and the command leaves no code in vCodigoBarraUSB.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("XF612"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(t->DBLookupComboBox2->isVisible());
        QCOMPARE(t->DBEditTipificacao->text(), QStringLiteral("Cota 481"));
        QCOMPARE(t->vCodigoBarraUSB, QString());
    }

    // Only side A of sequence 57 is classified. Reading either side of 58 then demands side B of
    // 57, while side B of 57 itself passes.
    void ordemDasBandas_data()
    {
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<QString>("banda");
        QTest::addColumn<QString>("erro");
        QTest::newRow("A da seguinte") << 58 << "A" << "Atenção! É necessário ler a Etiqueta Sequência 57 Banda \"B\"";
        QTest::newRow("B da seguinte") << 58 << "B" << "Atenção! É necessário ler a Etiqueta Sequência 57 Banda \"B\"";
        QTest::newRow("B da mesma") << 57 << "B" << "";
    }
    void ordemDasBandas()
    {
        QFETCH(int, sequencia);
        QFETCH(QString, banda);
        QFETCH(QString, erro);
        // Turns on the band-order check that ValidaSequenciaBanda applies.
        parametro(QStringLiteral("VALIDA_CLASSIF_FINAL_BANDA"), 1);
        // Of today, only side A of sequence 57 is classified.
        sessao->fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 0, CLASSIFICADO_BANDA_B = 0 WHERE DATA_ABATE = :D"),
                          {{QStringLiteral("D"), hoje}});
        // CLASSIFICADO alone marks side A; CLASSIFICADO_BANDA_B stays 0 from the reset above.
        sessao->fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, CLASSIFICADO_DIF = 0 "
                                         "WHERE SEQUENCIA_ABATE = 57 AND CODIGO_EMPRESA = 1 AND DATA_ABATE = :D"),
                          {{QStringLiteral("D"), hoje}});
        auto t = abrir();
        QTRY_VERIFY(t->ComPortLeitor->aberta());
        // "10" plus the sequence forms the badge, for example 58 gives "1058".
        pty->enviar(etiqueta(QStringLiteral("10%1").arg(sequencia), hoje, banda).toLatin1() + "\r");
        QTRY_COMPARE(t->DBEditSequencialAbate->text(), QString::number(sequencia));
        // The check is called directly. A thrown Erro must carry the row's message, and when no
        // message is expected a return without an error is required.
        try {
            t->ValidaSequenciaBanda();
            QVERIFY2(erro.isEmpty(), "passou");
        } catch (const Erro &e) {
            QCOMPARE(e.mensagem(), erro);
        }
        // Nothing classified yet: side B of any carcass first is refused.
        if (sequencia == 57 && banda == u"B") {
            sessao->fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 0 WHERE DATA_ABATE = :D"),
                              {{QStringLiteral("D"), hoje}});
            sessao->fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 0 WHERE DATA_ABATE = :D"),
                              {{QStringLiteral("D"), hoje}});
            QVERIFY_THROWS_EXCEPTION(Erro, t->ValidaSequenciaBanda());
        }
    }

    void digitacaoManualSemPermissao()
    {
        const QString senha = QStringLiteral("op123");
        db::setDatabaseUser(sessao->banco().pasta(), QStringLiteral("OPERADOR"), senha);
        auto t = abrir();
        // Armed before F2, because the login dialog opened by F2 is modal and its event loop runs
        // before the key click returns; the timer fills it in from inside that loop.
        QTimer::singleShot(200, [&] {
            auto *login = qobject_cast<dialogs::TF_VerificaSenha *>(QApplication::activeModalWidget());
            QVERIFY(login);
            login->Usuario->setText(QStringLiteral("OPERADOR"));
            login->Senha->setText(senha);
            login->B_OkClick();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTRY_VERIFY(!t->CheckBoxManual->isChecked());
        const QList<ui::DialogoMostrado> mostrados = ui::TesteDialogos::mostrados();
        // The refusal starts with a carriage return. It closes by itself and is shown at font size
        // 18.
        const auto recusa = std::find_if(mostrados.cbegin(), mostrados.cend(), [](const ui::DialogoMostrado &d) {
            return d.texto == QStringLiteral("\rUsuário sem permissão para digitação manual de Crachá! \rVerifique as permissões no cadastro de funcionário!");
        });
        QVERIFY(recusa != mostrados.cend());
        QVERIFY(recusa->autoFechar);
        QCOMPARE(recusa->fonte, 18);
        // The refusal puts the field back to read-only.
        QVERIFY(t->EditCracha->isReadOnly()); // back to the serial reader's mode
    }

    void partidaSemTipoSequencia()
    {
        // With no sequence type set, start-up shows one warning and turns off label printing and
        // the classified timer.
        sessao->fx().exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET TIPO_SEQUENCIA_ABATE = NULL"));
        auto t = abrir();
        QCOMPARE(textos(), QStringList{QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas configurações globais do sistema")});
        QVERIFY(!t->etiquetas->vImpressaoEtq);
        QVERIFY(!t->TimerClassificados->isActive());
    }

    void estacaoNaoCadastrada()
    {
        // With the station's scale parameters deleted, the message names the station. Label
        // printing stays on and the second printer port stays hidden.
        sessao->fx().exec(QStringLiteral("DELETE KORVA_PCP.PARAMETRO_BALANCA WHERE ESTACAO = :E"), {{QStringLiteral("E"), estacao}});
        auto t = abrir();
        QCOMPARE(textos(), QStringList{QStringLiteral("Estação de trabalho não cadastrada. ") + estacao});
        QVERIFY(t->etiquetas->vImpressaoEtq); // start-up goes on
        QVERIFY(!t->cmbPorta2->isVisible());
    }

    // A company that does not exist opens no screen: the message names the
    // company and the station (the station's own row is not the question).
    void empresaNaoCadastrada()
    {
        Global_Library->SetEmpresa(7);
        // Creating the screen throws instead of returning one.
        QVERIFY_THROWS_EXCEPTION(Erro, ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>());
        QCOMPARE(textos(), QStringList{QStringLiteral("Empresa 7 não cadastrada: a estação de trabalho %1 não abre a "
                                                      "Classificação Final para ela.").arg(estacao)});
        // No modal dialog is left open after the refusal.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void portaDaImpressoraPerguntadaUmaVez()
    {
        estacaoComo({{QStringLiteral("PORTA_IMPRESSORA_1"), QVariant()}, {QStringLiteral("PORTA_IMPRESSORA_2"), QVariant()},
                     {QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"), QVariant()}});
        // The answer given to the port prompt that start-up shows when no printer port is set.
        ui::TesteDialogos::proximaResposta(QStringLiteral("LPT2"));
        {
            auto t = abrir();
            // The prompt text is padded with 17 spaces.
            QVERIFY(textos().contains(QStringLiteral("Selecione a porta da Impressora") + QString(17, u' ')));
            QCOMPARE(t->cmbPorta1->currentText(), QStringLiteral("LPT2"));
            QVERIFY(!t->cmbPorta2->isVisible());
        }
        // Checked after the screen above is destroyed at the end of its block: the chosen port was
        // saved with a printer count of 1.
        QCOMPARE(sessao->fx().scalar(QStringLiteral("SELECT PORTA_IMPRESSORA_1 || '/' || QTDE_IMPRESSORAS_ESTACAO FROM KORVA_PCP.PARAMETRO_BALANCA "
                                                    "WHERE ESTACAO = :E AND CODIGO_EMPRESA = 1"), {{QStringLiteral("E"), estacao}}).toString(),
                 QStringLiteral("LPT2/1"));
        ui::TesteDialogos::limpar();
        auto t = abrir();
        // Opened again, the screen finds the saved port and asks nothing.
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty());
    }

    // Mode 0 shows the reversal button, and it and the occurrence rows give the full width of 1024
    // while mode 1 without occurrences gives 696. Only the last row's values show the count panel.
    void paineisConformeParametros_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<int>("ocorrencias");
        QTest::addColumn<QString>("pais");
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("contagem");
        QTest::addColumn<bool>("fila"); // the station queue's count on screen
        QTest::newRow("modo 0 com ocorrências") << 0 << 1 << "1058" << 1024 << false << false;
        QTest::newRow("modo 0, fila da estação") << 0 << 1 << "1058" << 1024 << false << true;
        QTest::newRow("modo 1 sem ocorrências") << 1 << 0 << "1058" << 696 << false << false;
        QTest::newRow("modo 1, fila da estação") << 1 << 0 << "1058" << 696 << false << true;
        QTest::newRow("painel de contagem") << 1 << 1 << "5860" << 1024 << true << false;
    }
    void paineisConformeParametros()
    {
        QFETCH(int, modo);
        QFETCH(int, ocorrencias);
        QFETCH(QString, pais);
        QFETCH(int, largura);
        QFETCH(bool, contagem);
        QFETCH(bool, fila);
        // Sending through the queue makes the traceability label appear with its pending count.
        if (fila)
            sessao->configurar(QStringLiteral("integracao/envio"), QStringLiteral("fila"));
        parametro(QStringLiteral("MODO_CLASSIFICACAO_FINAL"), modo);
        parametro(QStringLiteral("UTILIZA_APONTAMENTO_OCORRENCIA"), ocorrencias);
        sessao->fx().exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = :P"), {{QStringLiteral("P"), pais}});
        parametro(QStringLiteral("MANTER_FOCO_CLASS_FINAL"), QVariant()); // empty keeps the screen in front
        auto t = abrir();
        // The width follows mode and occurrences as set in the data rows.
        QCOMPARE(t->width(), largura);
        QCOMPARE(t->bEstorno->isVisible(), modo == 0);
        QCOMPARE(t->pnlClassificados->isVisible(), contagem);
        // Address and age panel on: 616 plus the age panel, plus the count panel.
        QCOMPARE(t->height(), 616 + t->pnlIdade->height() + (contagem ? t->pnlClassificados->height() : 0));
        QCOMPARE(t->lblGenero->text(), QStringLiteral("<F5> Gênero"));
        QVERIFY(t->TimerFocoAutomatico->isActive());
        // Every tool bar button on the bar (none pushed into its overflow), and
        // the queue's count inside the screen when the queue is on.
        for (QToolButton *b : {t->B_Grava, t->B_Porta, t->b_UltimaEtiqueta, t->b_EtiquetaBranco, t->b_SegundaVia, t->B_CarregarGRF})
            QVERIFY2(b->isVisible() && t->ToolBar1->rect().contains(b->geometry()), qPrintable(b->objectName()));
        QCOMPARE(t->lblRastreabilidade->isVisible(), fila);
        if (fila) {
            QCOMPARE(t->lblRastreabilidade->text(), QStringLiteral("Rastreabilidade: 0 pendentes"));
            QVERIFY(t->rect().contains(t->lblRastreabilidade->geometry()));
            // The label must also fit a four-digit pending count, not just the current zero.
            QVERIFY(t->lblRastreabilidade->fontMetrics().horizontalAdvance(QStringLiteral("Rastreabilidade: 9999 pendentes"))
                    <= t->lblRastreabilidade->contentsRect().width());
        }
    }

    void preSelecaoDaUltimaClassificada()
    {
        auto t = abrir();
        // The highest classified sequence of today (36) gives the lists' rows.
        const QVariant esperada = sessao->fx().scalar(
            QStringLiteral("SELECT T.DESCRICAO FROM KORVA_PEC.REGISTRO_ABATE R JOIN KORVA_PEC.TIPIFICACAO_GADO T "
                           "ON T.ID_TIPIFICACAO_GADO = R.ID_TIPIFICACAO WHERE R.CODIGO_EMPRESA = 1 AND R.SEQUENCIA_ABATE = 36 AND R.DATA_ABATE = :D"),
            {{QStringLiteral("D"), hoje}});
        // The typification shown is the one recorded on that highest classified sequence.
        QCOMPARE(t->DBEditTipificacao->text(), esperada.toString());
        QVERIFY(!t->DBEditEnderecamento->text().isEmpty());
        QVERIFY(!t->vCracha.isEmpty());
        QVERIFY(!t->lblUltimaSequencia->text().isEmpty());
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets, focus and modal dialogs used here
// need.
QTEST_MAIN(TestTela)
#include "test_tela.moc"
