// No read is lost: a badge from the serial reader reaches the identification
// wherever the focus is, a box opened by a read closes by itself, and reads
// that arrive while a box, a save or the automatic classification's wait
// holds the screen are taken in order after it.
#include "classification/telademo.h"
#include "classification/tf_classificacaofinal.h"
#include "dialogs/som.h"
#include "session/globallibrary.h"
#include "ui/operador.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <thread>

using namespace korva;
using namespace korva::classificacao;

class TestLeituras : public QObject, protected teste::TelaDemo {
    Q_OBJECT

    int classificado(const QString &cracha, const QString &banda = QStringLiteral("A"), int empresa = 1)
    {
        return registro(cracha, empresa).value(banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO")).toInt();
    }

private slots:
    void init()
    {
        preparar(false);
        parametro(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), 0);
    }
    void cleanup()
    {
        ui::TesteDialogos::aoMostrar(nullptr);
        encerrar();
    }

    // The focus left on another control by the operator or a command.
    void leituraComFocoEmOutroLugar_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("lista de tipificação aberta") << "DBLookupComboBox2";
        QTest::newRow("lote › sequência") << "DBEditSequencia";
        QTest::newRow("espécie, onde uma leitura deixa o foco") << "DBEditEspecie";
    }
    void leituraComFocoEmOutroLugar()
    {
        QFETCH(QString, controle);
        auto t = abrir();
        t->CheckBoxEtiqueta->setChecked(false);
        auto *w = t->findChild<QWidget *>(controle);
        QVERIFY(w);
        w->show();
        w->setFocus();
        QTRY_VERIFY(w->hasFocus());
        pty->enviar(etiqueta(QStringLiteral("1050"), QStringLiteral("A")).toLatin1() + "\r");
        QTRY_COMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
        QCOMPARE(t->EditCracha->text(), etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
        QVERIFY(!t->DBLookupComboBox2->isVisible());
        QCOMPARE(textos(), QStringList());
    }

    // Right after a box closes the screen's window may not be active yet (a
    // display without a window manager): no control reports the focus, and
    // the read is identified all the same.
    void leituraComAJanelaInativa()
    {
        auto t = abrir();
        t->CheckBoxEtiqueta->setChecked(false);
        QWidget outra;
        outra.show();
        QApplication::setActiveWindow(&outra);
        QTRY_VERIFY(!t->isActiveWindow());
        QVERIFY(!t->EditCracha->hasFocus());
        pty->enviar(etiqueta(QStringLiteral("1050"), QStringLiteral("A")).toLatin1() + "\r");
        QTRY_COMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
        QCOMPARE(t->EditCracha->text(), etiqueta(QStringLiteral("1050"), QStringLiteral("A")));
    }

    // A typed badge's Enter identifies it and leaves the focus in the badge
    // field: the next serial read and F9 find it there.
    void enterDoCrachaDigitadoNaoLevaOFoco()
    {
        estacaoComo(QStringLiteral("TIPO_LEITOR"), QStringLiteral("K"));
        auto t = abrir();
        t->CheckBoxEtiqueta->setChecked(false);
        t->EditCracha->setFocus();
        QTest::keyClicks(t->EditCracha, etiqueta(QStringLiteral("1040"), QStringLiteral("A")));
        QTest::keyClick(t->EditCracha, Qt::Key_Return);
        QCOMPARE(t->cds_Registro.state(), db::RowSet::State::Edit);
        QVERIFY(t->EditCracha->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QCOMPARE(textos(), QStringList());
        QCOMPARE(classificado(QStringLiteral("1040")), 1);
    }

    // A read refused with a box, and a good read arriving while the box is
    // open: the box closes by itself and the good read is saved after it,
    // with nothing more arriving from the reader.
    void leituraDuranteACaixaDeOutra_data()
    {
        QTest::addColumn<QString>("recusada");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("crachá inexistente") << "9999{hoje}A" << "Crachá inexistente ou Já foi Lido ! ";
        QTest::newRow("data inválida") << "105031022026A" << "Data inválida";
        QTest::newRow("só um dígito no meio do ruído") << "zz9zz" << "Data inválida";
        QTest::newRow("etiqueta de outro dia") << "1051{ontem}A" << "Data da Etiqueta Inválida: {ontem/}";
    }
    void leituraDuranteACaixaDeOutra()
    {
        QFETCH(QString, recusada);
        QFETCH(QString, mensagem);
        const QDate ontem = hoje.addDays(-1);
        recusada.replace(QStringLiteral("{hoje}"), hoje.toString(QStringLiteral("ddMMyyyy")))
            .replace(QStringLiteral("{ontem}"), ontem.toString(QStringLiteral("ddMMyyyy")));
        mensagem.replace(QStringLiteral("{ontem/}"), ontem.toString(QStringLiteral("dd/MM/yyyy")));
        auto t = abrir();
        bool primeira = true;
        ui::TesteDialogos::aoMostrar([&](const ui::DialogoMostrado &) {
            if (!std::exchange(primeira, false))
                return;
            // The box stays open a while; the operator reads the next sides.
            pty->enviar(etiqueta(QStringLiteral("1038"), QStringLiteral("A")).toLatin1() + "\r"
                        + etiqueta(QStringLiteral("1039"), QStringLiteral("A")).toLatin1() + "\r");
            QTest::qWait(400);
        });
        pty->enviar(recusada.toLatin1() + "\r");
        QTRY_COMPARE(classificado(QStringLiteral("1039")), 1);
        QCOMPARE(classificado(QStringLiteral("1038")), 1);
        const auto mostrados = ui::TesteDialogos::mostrados();
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(mostrados.first().texto, mensagem);
        QVERIFY(mostrados.first().autoFechar);
    }

    // A station's first start asks for its printer's port after the reader
    // is open; a side read while the question is up waits for the screen to
    // finish starting (its lists, its label job) and is saved then.
    void leituraDuranteAPerguntaDaImpressora()
    {
        estacaoComo({{QStringLiteral("PORTA_IMPRESSORA_1"), QVariant()}, {QStringLiteral("PORTA_IMPRESSORA_2"), QVariant()},
                     {QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"), QVariant()}});
        ui::TesteDialogos::proximaResposta(QStringLiteral("LPT1"));
        QStringList vistos; // the start-up's boxes are cleared when it ends
        ui::TesteDialogos::aoMostrar([&](const ui::DialogoMostrado &d) {
            vistos << d.texto;
            if (d.modo != u"porta")
                return;
            pty->enviar(etiqueta(QStringLiteral("1050"), QStringLiteral("A")).toLatin1() + "\r");
            QTest::qWait(400);
        });
        auto t = abrir();
        QTRY_COMPARE(classificado(QStringLiteral("1050")), 1);
        QCOMPARE(vistos, QStringList{QStringLiteral("Selecione a porta da Impressora") + QString(17, u' ')});
        QCOMPARE(registro(QStringLiteral("1050")).value(QStringLiteral("IMPRIMIU")).toInt(), 1);
    }

    // Company 2 with the automatic classification service answering in
    // about half a second: two badges read in quick succession are both
    // classified, in order, each with the service's quality.
    void leiturasDuranteAClassificacaoAutomatica()
    {
        parametro(QStringLiteral("UTILIZA_CLASS_AUTO_CARCACA"), 2, 2);
        // The demo's service, as company 1 has it.
        for (const QString coluna : {QStringLiteral("ID_API_CLASS_AUTO_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA_IA")})
            parametro(coluna, fx().scalar(QStringLiteral("SELECT %1 FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1").arg(coluna)), 2);
        sim::ModoSimulador m;
        m.atrasoMs = 600;
        ia->servico().defineModo(m);
        auto t = abrir(2);
        QVERIFY(t->CheckBoxEtiqueta->isChecked());
        const QString primeiro = QStringLiteral("3030"), segundo = QStringLiteral("3031");
        pty->enviar(etiqueta(primeiro).toLatin1() + "\r");
        // The second arrives while the screen waits for the service's
        // answer to the first, so from outside the screen's thread.
        const QByteArray segunda = etiqueta(segundo).toLatin1() + "\r";
        std::thread leitor([&] {
            QThread::msleep(250);
            pty->enviar(segunda);
        });
        const QScopeGuard espera([&] { leitor.join(); });
        QTRY_COMPARE_WITH_TIMEOUT(classificado(segundo, QStringLiteral("AB"), 2), 1, 10000);
        QCOMPARE(classificado(primeiro, QStringLiteral("AB"), 2), 1);
        QCOMPARE(textos(), QStringList());
        QVERIFY(registro(primeiro, 2).value(QStringLiteral("DATA_CLASSIFICACAO")).toDateTime()
                <= registro(segundo, 2).value(QStringLiteral("DATA_CLASSIFICACAO")).toDateTime());
    }
};

QTEST_MAIN(TestLeituras)
#include "test_leituras.moc"
