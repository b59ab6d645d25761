#pragma once
// The demo day in a test database, with the session connected to it and the
// traceability and automatic classification services in threads of this
// process: what the screen's tests and the rules' tests start from. No widget.
#include "db/query.h"
#include "dbtool/demo.h"
#include "session/globallibrary.h"
#include "simulators/servicosimulado.h"
#include "support/sessaoteste.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace korva::teste {

class DiaDemo {
protected:
    std::unique_ptr<teste::SessaoTeste> sessao;
    // The services the demo's integration rows point at.
    std::unique_ptr<sim::ServicoEmThread> ecotrace, ia;
    QDate hoje;
    QString estacao;

    dbtool::Fixture &fx() { return sessao->fx(); }

    // The demo day; by default with weighings that wait for their sides (the
    // data of the weighing match), or exactly as the demo ships. Without the
    // services the integration rows point where nothing answers.
    void prepararDia(bool pesagensSemClassificacao = true, bool servicos = true)
    {
        sessao = std::make_unique<teste::SessaoTeste>();
        hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
        estacao = Global_Library->NomeEstacaoTrabalho();
        dbtool::OpcoesDemo o;
        o.dia = hoje;
        o.estacao = estacao;
        o.pesagensSemClassificacao = pesagensSemClassificacao;
        if (servicos) {
            ecotrace = std::make_unique<sim::ServicoEmThread>(sim::TipoServico::EcoTrace);
            ia = std::make_unique<sim::ServicoEmThread>(sim::TipoServico::ClassificacaoIA);
            o.ecotraceUrl = ecotrace->url();
            o.iaUrl = ia->url();
            o.senhaEcotrace = QStringLiteral("senha-ecotrace");
            o.senhaIa = QStringLiteral("senha-ia");
        }
        dbtool::gerarDemo(fx(), o);
    }
    void encerrarDia()
    {
        if (Global_Library)
            Global_Library->DBXConnection.setStatementHook(nullptr);
        sessao.reset();
        ecotrace.reset();
        ia.reset();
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
    // A classified, unweighed carcass of today in an address (side B too when
    // given). The database sets the final destination from the side's own
    // when it is classified.
    void enderecada(const QString &cracha, int endereco, const QVariant &destino, int enderecoB = 0, const QVariant &especie = {})
    {
        QVariantMap v{{QStringLiteral("CLASSIFICADO"), 1}, {QStringLiteral("ID_CARCACA_PESAGEM"), QVariant()},
                      {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), endereco}, {QStringLiteral("PROCEDENCIA_FINAL"), destino}};
        if (enderecoB)
            v.insert({{QStringLiteral("CLASSIFICADO_BANDA_B"), 1}, {QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), enderecoB}});
        if (especie.isValid())
            v.insert(QStringLiteral("ID_ESPECIE"), especie);
        alteraRegistro(cracha, v);
    }
    // An identification document born some months before today.
    void documentoComIdade(const QString &cracha, int meses, int idIdadeDocumento)
    {
        const qint64 id = 900000 + meses;
        fx().insert(QStringLiteral("KORVA_PEC.DIA"), {{QStringLiteral("ID_DIA"), id}, {QStringLiteral("NUMERO_DIA"), QStringLiteral("T%1").arg(id)},
                                                      {QStringLiteral("DATA_NASCIMENTO"), hoje.addMonths(-meses)},
                                                      {QStringLiteral("ID_IDADE"), idIdadeDocumento}});
        alteraRegistro(cracha, {{QStringLiteral("ID_DIA"), id}});
    }
    // What reached the traceability service, in order, as "resource/banda".
    QStringList pedidosEcoTrace()
    {
        QStringList s;
        for (const sim::Requisicao &x : ecotrace->servico().requisicoes())
            if (!x.caminho.endsWith(QStringLiteral("/Autenticacao")))
                s << x.caminho.section(u'/', 2) + u'/'
                        + QString::number(QJsonDocument::fromJson(x.corpo).object().value(QStringLiteral("in_nr_banda")).toInt());
        return s;
    }
    // Every row of the tables, in key order.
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
};

} // namespace korva::teste
