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
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace korva::teste {

class TelaDemo {
protected:
    using TF_ClassificacaoFinal = classificacao::TF_ClassificacaoFinal;

    std::unique_ptr<teste::SessaoTeste> sessao;
    std::unique_ptr<teste::ParPty> pty;
    // The traceability and automatic classification services the demo's
    // integration rows point at, in threads of this process.
    std::unique_ptr<sim::ServicoEmThread> ecotrace, ia;
    QDate hoje;
    QString estacao;

    dbtool::Fixture &fx() { return sessao->fx(); }

    // The label printers of the station write into these files.
    QString impressora(const QString &porta) const { return sessao->pastaTemporaria() + QStringLiteral("/impressora_") + porta; }
    QByteArray impresso(const QString &porta) const
    {
        QFile f(impressora(porta));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void estacaoComo(const QVariantMap &valores)
    {
        QStringList sets;
        for (auto it = valores.begin(); it != valores.end(); ++it)
            sets << it.key() + QStringLiteral(" = :") + it.key();
        QVariantMap binds = valores;
        binds.insert(QStringLiteral("E"), estacao);
        fx().exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET %1 WHERE ESTACAO = :E").arg(sets.join(u',')), binds);
    }
    void estacaoComo(const QString &coluna, const QVariant &valor) { estacaoComo(QVariantMap{{coluna, valor}}); }
    void parametro(const QString &coluna, const QVariant &valor, int empresa = 1)
    {
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.PARAMETROS SET %1 = :V WHERE CODIGO_EMPRESA = :E").arg(coluna),
                  {{QStringLiteral("V"), valor}, {QStringLiteral("E"), empresa}});
    }
    QVariantMap registro(const QString &cracha, int empresa = 1)
    {
        db::Query q(fx().conexao(), QStringLiteral("SELECT * FROM KORVA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = :E AND DATA_ABATE = :D "
                                                   "AND SUBSTR(CRACHA, 1, 4) = :C"));
        q.bind(QStringLiteral("E"), empresa).bind(QStringLiteral("D"), hoje, db::FieldType::DateTime).bind(QStringLiteral("C"), cracha);
        q.open();
        QVariantMap m;
        if (!q.isEmpty())
            for (int i = 0; i < q.fieldCount(); ++i)
                m.insert(q.field(i).name, q.value(i));
        return m;
    }
    void alteraRegistro(const QString &cracha, const QVariantMap &valores, int empresa = 1)
    {
        fx().update(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), QStringLiteral("ID_REGISTRO_ABATE"),
                    registro(cracha, empresa).value(QStringLiteral("ID_REGISTRO_ABATE")), valores);
    }
    // Every row of the tables a reversal may touch, in key order.
    QStringList dump()
    {
        return dumpTabelas({QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), QStringLiteral("KORVA_PEC.HISTORICO_ANOMALIA"),
                            QStringLiteral("KORVA_PEC.REGISTRO_ABATE_OCORRENCIA")});
    }
    QStringList dumpTabelas(const QStringList &tabelas)
    {
        QStringList linhas;
        for (const QString &tabela : tabelas) {
            db::Query q(fx().conexao(), QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela));
            q.open();
            for (int r = 0; r < q.recordCount(); ++r) {
                QStringList cols;
                for (int i = 0; i < q.fieldCount(); ++i)
                    cols << q.valueAt(r, q.field(i).name).toString();
                linhas << tabela + u':' + cols.join(u'|');
            }
        }
        return linhas;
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

    // The demo day; by default with weighings that wait for their sides (the
    // data of the weighing match), or exactly as the demo ships.
    void preparar(bool pesagensSemClassificacao = true)
    {
        sessao = std::make_unique<teste::SessaoTeste>();
        hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
        estacao = Global_Library->NomeEstacaoTrabalho();
        dbtool::OpcoesDemo o;
        o.dia = hoje;
        o.estacao = estacao;
        o.pesagensSemClassificacao = pesagensSemClassificacao;
        ecotrace = std::make_unique<sim::ServicoEmThread>(sim::TipoServico::EcoTrace);
        ia = std::make_unique<sim::ServicoEmThread>(sim::TipoServico::ClassificacaoIA);
        o.ecotraceUrl = ecotrace->url();
        o.iaUrl = ia->url();
        o.senhaEcotrace = QStringLiteral("senha-ecotrace");
        o.senhaIa = QStringLiteral("senha-ia");
        fx().begin();
        dbtool::gerarDemo(fx(), o);
        fx().commit();
        pty = std::make_unique<teste::ParPty>();
        sessao->configurar(QStringLiteral("portas/COM5"), pty->estacao());
        for (const QString &p : {QStringLiteral("LPT1"), QStringLiteral("LPT2")})
            sessao->configurar(QStringLiteral("portas/") + p, impressora(p));
        ui::TesteDialogos::ativar();
    }

    void encerrar()
    {
        Global_Library->DBXConnection.setStatementHook(nullptr);
        ui::TesteDialogos::ativar(false);
        pty.reset();
        sessao.reset();
        ecotrace.reset();
        ia.reset();
    }
};

} // namespace korva::teste
