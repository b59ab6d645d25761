#pragma once
// A test database whose integration rows point at the two service
// simulators, running in threads of this process on free loopback ports.
#include "db/connection.h"
#include "db/query.h"
#include "db/rowset.h"
#include "integration/ecotrace.h"
#include "simulators/recursos.h"
#include "simulators/servicosimulado.h"
#include "support/bancoteste.h"

#include <QTcpServer>
#include <QtTest>

namespace korva::teste {

// What the workstation's company and API rows hold in these tests.
inline const QString kSenhaEcoTrace = QStringLiteral("Senha \"secreta\" 1/2");
inline const QString kSenhaIA = QStringLiteral("senha-ia-7f3e");
constexpr int kIdApiEcoTrace = 1;
constexpr int kIdApiIA = 2;

// Resource ids: EcoTrace's are 11.. in the list's order, the classification
// service's 21; 19 is a ConsultaSequencial of EcoTrace no client should pick.
inline int idRecursoTeste(int posicao) { return sim::kRecursosServico[posicao].api == kIdApiIA ? 21 : 11 + posicao; }

struct LinhaLog {
    int recurso = 0;
    QString datahora;
    QString identificador;
    int chave = 0;
    QString situacao;
    QString envio;
    QVariant retorno; // null when the answer was not JSON
    QString mensagem;
};

// A loopback port with nobody listening.
inline quint16 portaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A client prepared the way the workstation prepares it.
inline std::unique_ptr<TFMXEcoTrace> clienteDaEstacao(db::Connection &conexao, int idApi = 0)
{
    auto c = std::make_unique<TFMXEcoTrace>(QStringLiteral("127.0.0.1"), 0);
    c->CodigoEmpresaAutenticacao = 1;
    c->IdApiIntegracao = idApi;
    c->setSQLConexao(&conexao);
    c->Identificador = QStringLiteral("Lote 345-2 - Sequêncial 12 - Banda 1");
    return c;
}

// A simulator answering status and body to its operations ("operacoes"),
// to its token requests ("token") or to both ("todos").
inline sim::ModoSimulador modoComFalha(int status, const QByteArray &corpo, const QString &falhaEm = QStringLiteral("operacoes"))
{
    sim::ModoSimulador m;
    m.status = status;
    m.corpo = corpo;
    m.falhaEm = falhaEm;
    return m;
}

class IntegracaoTeste {
public:
    IntegracaoTeste()
    {
        auto &f = banco.fx();
        f.insert(QStringLiteral("KORVA_FIS.EMPRESA"), {{QStringLiteral("CODIGO_EMPRESA"), 1},
                                                       {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Korva Alimentos")},
                                                       {QStringLiteral("CGC"), QStringLiteral("12.345.678/0001-90")}});
        f.insert(QStringLiteral("KORVA_MAT.INTEGRACAO_API"),
                 {{QStringLiteral("ID_INTEGRACAO_API"), kIdApiEcoTrace}, {QStringLiteral("NOME"), QStringLiteral("ECOTRACE")},
                  {QStringLiteral("USUARIO"), QStringLiteral("integracao@korva.com.br")},
                  {QStringLiteral("SENHA"), kSenhaEcoTrace}, {QStringLiteral("URL"), ecotrace.url()}});
        f.insert(QStringLiteral("KORVA_MAT.INTEGRACAO_API"),
                 {{QStringLiteral("ID_INTEGRACAO_API"), kIdApiIA}, {QStringLiteral("NOME"), QStringLiteral("CLASSIFICACAO AUTOMATICA")},
                  {QStringLiteral("USUARIO"), QStringLiteral("ia@korva.com.br")}, {QStringLiteral("SENHA"), kSenhaIA},
                  {QStringLiteral("URL"), ia.url()}});
        auto recurso = [&f](int id, int api, const char *nome, const char *endpoint) {
            f.insert(QStringLiteral("KORVA_MAT.INTEGRACAO_RECURSO"),
                     {{QStringLiteral("ID_INTEGRACAO_RECURSO"), id}, {QStringLiteral("ID_INTEGRACAO_API"), api},
                      {QStringLiteral("NOME_RECURSO"), QString::fromLatin1(nome)},
                      {QStringLiteral("STORED_PROCEDURE"), QString::fromLatin1(endpoint)}});
        };
        for (int i = 0; i < int(std::size(sim::kRecursosServico)); ++i)
            recurso(idRecursoTeste(i), sim::kRecursosServico[i].api, sim::kRecursosServico[i].nome, sim::kRecursosServico[i].endpoint);
        recurso(19, kIdApiEcoTrace, "ConsultaSequencial", "/Ecotrace/naoUsado");
        conexao = banco.conectar();
    }

    // The URL of an API row (to point it somewhere else).
    void defineUrl(int idApi, const QString &url)
    {
        db::Query q(*conexao, QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :URL WHERE ID_INTEGRACAO_API = :ID"));
        q.bind(QStringLiteral("URL"), url);
        q.bind(QStringLiteral("ID"), idApi);
        q.exec();
    }
    void ecotraceInalcancavel() { defineUrl(kIdApiEcoTrace, QStringLiteral("http://127.0.0.1:%1").arg(portaLivre())); }

    std::unique_ptr<TFMXEcoTrace> cliente(int idApi = 0) { return clienteDaEstacao(*conexao, idApi); }

    QList<LinhaLog> log()
    {
        db::Query q(*conexao, QStringLiteral("SELECT ID_INTEGRACAO_RECURSO, DATA_HORA, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, "
                                             "JSON_RETORNO, MENSAGEM_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        q.open();
        QList<LinhaLog> linhas;
        for (q.first(); !q.eof(); q.next())
            linhas.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toString(),
                           q.value(5).toString(), q.value(6), q.value(7).toString()});
        return linhas;
    }
    QStringList mensagensDoLog()
    {
        QStringList m;
        for (const LinhaLog &l : log())
            m << l.mensagem;
        return m;
    }

    // Requests of one simulator whose path starts with the text given.
    static QList<sim::Requisicao> pedidos(sim::ServicoEmThread &s, const QString &caminho)
    {
        QList<sim::Requisicao> r;
        for (const sim::Requisicao &x : s.servico().requisicoes())
            if (x.caminho.startsWith(caminho))
                r.append(x);
        return r;
    }

    void modoEcoTrace(const sim::ModoSimulador &m) { ecotrace.servico().defineModo(m); }
    void modoIA(const sim::ModoSimulador &m) { ia.servico().defineModo(m); }

    sim::ServicoEmThread ecotrace{sim::TipoServico::EcoTrace};
    sim::ServicoEmThread ia{sim::TipoServico::ClassificacaoIA};
    BancoTeste banco;
    std::unique_ptr<db::Connection> conexao;
};

// An in-memory dataset: column names with types, then rows.
inline std::unique_ptr<db::RowSet> conjunto(const QVector<QPair<QString, db::FieldType>> &colunas,
                                            const QList<QVariantList> &linhas)
{
    auto ds = std::make_unique<db::RowSet>();
    QVector<db::FieldInfo> campos;
    for (const auto &[nome, tipo] : colunas) {
        db::FieldInfo f;
        f.name = nome;
        f.type = tipo;
        campos.append(f);
    }
    ds->createDataSet(campos);
    for (const QVariantList &linha : linhas) {
        ds->append();
        for (int i = 0; i < colunas.size(); ++i)
            ds->setValue(colunas[i].first, linha.value(i));
        ds->post();
    }
    ds->first();
    return ds;
}

} // namespace korva::teste
