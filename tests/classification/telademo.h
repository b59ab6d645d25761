#pragma once
// The real classification screen on the demo day, with a socat reader and the
// label ports on files: what the screen's tests have in common.
#include "classification/tf_classificacaofinal.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "devices/parpty.h"
#include "devices/portaleitor.h"
#include "session/globallibrary.h"
#include "simulators/servicosimulado.h"
#include "support/diademo.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace korva::teste {

// Every text a label was painted with while it was watched: a notice shown
// while the event loop is blocked is painted, never seen by a later look.
struct TextosPintados : QObject {
    QStringList vistos;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            vistos << static_cast<QLabel *>(o)->text();
        return false;
    }
};

class TelaDemo : protected DiaDemo {
protected:
    using TF_ClassificacaoFinal = classificacao::TF_ClassificacaoFinal;

    std::unique_ptr<teste::ParPty> pty;

    // The label printers of the station write into these files.
    QString impressora(const QString &porta) const { return sessao->pastaTemporaria() + QStringLiteral("/impressora_") + porta; }
    QByteArray impresso(const QString &porta) const
    {
        QFile f(impressora(porta));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every row of the tables a reversal may touch, in key order.
    QStringList dump()
    {
        return dumpTabelas({QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"),
                            QStringLiteral("KORVA_PEC.REGISTRO_ABATE_OCORRENCIA")});
    }
    std::unique_ptr<TF_ClassificacaoFinal> abrir(int empresa = 1)
    {
        if (empresa != 1) {
            Global_Library->SetEmpresa(empresa);
            estacaoComo(QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("LPT1"));
        }
        auto t = ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>();
        t->show();
        QApplication::setActiveWindow(t.get());
        [&] { QVERIFY(QTest::qWaitForWindowActive(t.get())); }();
        t->TimerClassificados->stop();
        t->TimerFocoAutomatico->stop();
        if (t->parametroPeriferico.TipoLeitor == u"S")
            [&] { QTRY_VERIFY(t->ComPortLeitor->aberta()); }();
        ui::TesteDialogos::limpar();
        return t;
    }
    QString etiqueta(const QString &cracha, const QString &banda = {}, const QDate &d = {})
    {
        return cracha + (d.isValid() ? d : hoje).toString(QStringLiteral("ddMMyyyy")) + banda;
    }
    void ler(TF_ClassificacaoFinal &t, const QString &codigo)
    {
        t.EditCracha->setFocus();
        pty->enviar(codigo.toLatin1() + "\r");
        QTRY_COMPARE(t.cds_Registro.state(), db::RowSet::State::Edit);
    }
    void gravar(TF_ClassificacaoFinal &t)
    {
        t.DBEditEspecie->setFocus();
        QTRY_VERIFY(t.DBEditEspecie->hasFocus());
        t.B_Grava->click();
    }
    // The occurrence list as "band/code".
    static QStringList lista(TF_ClassificacaoFinal &t)
    {
        QStringList l;
        if (t.cds_OcorrenciaQualidade.isOpen())
            for (int r = 0; r < t.cds_OcorrenciaQualidade.recordCount(); ++r)
                l << t.cds_OcorrenciaQualidade.valueAt(r, QStringLiteral("BANDA")).toString().trimmed() + u'/'
                        + t.cds_OcorrenciaQualidade.valueAt(r, QStringLiteral("CODIGO")).toString().trimmed();
        return l;
    }
    static QStringList textos()
    {
        QStringList t;
        for (const auto &d : ui::TesteDialogos::mostrados())
            t << d.texto;
        return t;
    }

    // The demo day with the reader on a pty and the label ports on files.
    void preparar(bool pesagensSemClassificacao = true)
    {
        prepararDia(pesagensSemClassificacao);
        pty = std::make_unique<teste::ParPty>();
        sessao->configurar(QStringLiteral("portas/COM5"), pty->estacao());
        for (const QString &p : {QStringLiteral("LPT1"), QStringLiteral("LPT2")})
            sessao->configurar(QStringLiteral("portas/") + p, impressora(p));
        ui::TesteDialogos::ativar();
    }

    void encerrar()
    {
        ui::TesteDialogos::ativar(false);
        pty.reset();
        encerrarDia();
    }
};

} // namespace korva::teste
