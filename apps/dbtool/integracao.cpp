/*
 * Tool helpers for the integration side. They switch a company's automatic carcass classification
 * on or off in its parameter rows, mask credentials in logged texts, and find the station's
 * traceability queue file through the folder's settings. They also list that queue's items, and
 * the latest rows of KORVA_MAT.INTEGRACAO_LOG. Both listings pass payloads and failure texts
 * through mascaraSegredos before printing them.
 */
#include "dbtool/integracao.h"

#include "integration/fila.h"
#include "platform/configuracao.h"

#include <QDir>
#include <QFileInfo>

#include "db/erros.h"

#include <QRegularExpression>

namespace korva::dbtool {

void defineClassificacaoAutomatica(Fixture &f, int empresa, bool ligada)
{
    // If the company has no PARAMETROS row, the tool stops with an error instead of running an
    // UPDATE that would change no rows.
    if (f.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E"), {{QStringLiteral("E"), empresa}}).toInt() == 0)
        throw Erro(QStringLiteral("A empresa %1 não tem parâmetros de abate").arg(empresa));
    if (!ligada) {
        f.exec(QStringLiteral("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 0 WHERE CODIGO_EMPRESA = :E"),
               {{QStringLiteral("E"), empresa}});
        return;
    }
    // Mode 2 switches it on. NVL keeps an API id that is already set, and otherwise takes the
    // lowest API that offers the ConsultaSequencial resource; if no API offers it, the id stays
    // null.
    f.exec(QStringLiteral("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = 2,\n"
                          "       ID_API_CLASS_AUTO_CARCACA = NVL(ID_API_CLASS_AUTO_CARCACA,\n"
                          "           (SELECT MIN(ID_INTEGRACAO_API) FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'ConsultaSequencial'))\n"
                          " WHERE CODIGO_EMPRESA = :E"),
           {{QStringLiteral("E"), empresa}});
}

QString mascaraSegredos(const QString &texto)
{
    // Group 1 holds the quoted key and its colon, and the value may contain escaped quotes:
    // {"senha":"a\"b"} becomes {"senha":"***"}.
    static const QRegularExpression membro(QStringLiteral(R"re(("(?:password|senha|token|x-access-token)"\s*:\s*)"(?:[^"\\]|\\.)*")re"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The token runs until whitespace, a quote, a comma or a semicolon, so "Bearer abc123, x"
    // becomes "Bearer ***, x".
    static const QRegularExpression portador(QStringLiteral(R"re(\b(Bearer)\s+[^\s"',;]+)re"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cabecalho(QStringLiteral(R"re(\b(x-access-token)\s*:\s*[^\s"',;]+)re"), QRegularExpression::CaseInsensitiveOption);
    QString t = texto;
    t.replace(membro, QStringLiteral("\\1\"***\""));
    t.replace(portador, QStringLiteral("\\1 ***"));
    t.replace(cabecalho, QStringLiteral("\\1: ***"));
    return t;
}

QString arquivoFilaDaPasta(const QString &pasta)
{
    // The station's queue as the library names it on this machine, from the
    // folder's settings (its "integracao/fila_arquivo" first).
    platform::definirArquivoConfiguracao(QDir(pasta).filePath(QStringLiteral("classificacaofinal.ini")));
    const QString nome = integracao::arquivoFila();
    // The settings file is cleared again so that later settings reads in this process do not keep
    // using this folder's file.
    platform::definirArquivoConfiguracao(QString());
    return nome;
}

QString listaFila(const QString &arquivo, int enviados)
{
    QString out;
    // A damaged file is moved aside and its readable items recovered, as the station does.
    const QString recuperacao = integracao::recuperaFilaDanificada(arquivo);
    if (!recuperacao.isEmpty())
        out += QStringLiteral("ATENÇÃO: ") + recuperacao + u'\n';
    // Other damaged copies left beside the queue are also reported, so none goes unnoticed.
    for (const QString &d : integracao::filasDanificadas(arquivo))
        if (!recuperacao.contains(d)) // the one just set aside is named above
            out += QStringLiteral("ATENÇÃO: fila danificada guardada em %1 (confira o que ela tinha no log de integração)\n").arg(d);
    // A missing file still returns any damage warnings gathered above.
    if (!QFileInfo::exists(arquivo))
        return out + QStringLiteral("Fila de rastreabilidade %1: não existe (a estação nunca enfileirou).\n").arg(arquivo);
    integracao::FilaRastreabilidade fila(arquivo);
    const QList<integracao::ItemFila> pendentes = fila.pendentes();
    const QList<integracao::ItemFila> recusados = fila.recusados();
    auto data = [](const QDateTime &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QStringLiteral("-"); };
    // The first matching state wins, in this order: refused, covered by another send, sent, then
    // failed retries. A pending item with no attempts prints only its header line.
    auto linha = [&](const integracao::ItemFila &i) {
        const QString operacao = i.operacao == TIntegracao::tiPesoResgate ? QStringLiteral("AtualizaPesoResgate")
                                                                           : QStringLiteral("EnviaClassificacaoAbate");
        QString t = QStringLiteral("#%1  %2  %3  %4\n").arg(i.id).arg(data(i.criado), operacao, i.identificador);
        if (i.estado == integracao::estados::recusado)
            t += QStringLiteral("    RECUSADO após %1 rodada(s): %2\n").arg(i.rodadas).arg(mascaraSegredos(i.ultimaFalha));
        else if (i.estado == integracao::estados::substituido)
            // Nothing of it went itself: the send named carried its side.
            t += QStringLiteral("    coberto em %1: %2\n").arg(data(i.enviado), i.ultimaFalha);
        else if (i.enviado.isValid())
            t += QStringLiteral("    enviado em %1\n").arg(data(i.enviado));
        else if (i.rodadas > 0)
            t += QStringLiteral("    %1 rodada(s) sem sucesso; próxima tentativa %2; última falha: %3\n")
                     .arg(i.rodadas)
                     .arg(data(i.proxima), mascaraSegredos(i.ultimaFalha));
        return t;
    };
    out += QStringLiteral("Fila de rastreabilidade %1: %2 pendente(s), %3 recusado(s)\n").arg(arquivo).arg(pendentes.size()).arg(recusados.size());
    // Delivered items are shown only on request, and the Pendentes heading appears only then, to
    // separate the two lists.
    if (enviados > 0) {
        const QList<integracao::ItemFila> ja = fila.entregues(enviados);
        out += QStringLiteral("Últimos enviados (%1):\n").arg(ja.size());
        for (const auto &i : ja)
            out += linha(i);
        if (!pendentes.isEmpty())
            out += QStringLiteral("Pendentes:\n");
    }
    for (const auto &i : pendentes)
        out += linha(i);
    if (!recusados.isEmpty()) {
        out += QStringLiteral("Recusados pelo serviço (não seguram os outros; reenvie com --reenviar-recusados [ID] ou descarte com --descartar ID):\n");
        for (const auto &i : recusados)
            out += linha(i);
    }
    return out;
}

QString ultimasIntegracoes(Fixture &f, int quantos)
{
    // The first id of the last rows, then those rows with their texts.
    db::Query ids(f.conexao(), QStringLiteral("SELECT ID_INTEGRACAO_LOG FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC"));
    ids.open();
    // A zero or negative count gives the same message as an empty log.
    if (ids.isEmpty() || quantos <= 0)
        return QStringLiteral("Nenhuma chamada registrada em KORVA_MAT.INTEGRACAO_LOG.\n");
    db::Query q(f.conexao(), QStringLiteral("SELECT L.ID_INTEGRACAO_LOG, L.DATA_HORA, R.NOME_RECURSO, L.IDENTIFICADOR, L.SITUACAO,\n"
                                            "       L.JSON_ENVIO, L.MENSAGEM_RETORNO\n"
                                            "  FROM KORVA_MAT.INTEGRACAO_LOG L\n"
                                            "  LEFT JOIN KORVA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO\n"
                                            " WHERE L.ID_INTEGRACAO_LOG >= :DESDE\n"
                                            " ORDER BY L.ID_INTEGRACAO_LOG"));
    // A quantos larger than the row count falls back to the oldest id, so the whole log is listed.
    // The id is bound as Float, matching how numbers are bound elsewhere.
    q.bind(QStringLiteral("DESDE"), ids.valueAt(qMin(quantos, ids.recordCount()) - 1, QStringLiteral("ID_INTEGRACAO_LOG")), db::FieldType::Float);
    q.open();
    QString out;
    for (int r = 0; r < q.recordCount(); ++r) {
        auto campo = [&](const char *nome) { return q.valueAt(r, QString::fromLatin1(nome)).toString(); };
        // A log row whose resource id finds no match in the LEFT JOIN has an empty name, which
        // prints as "(sem recurso)".
        const QString recurso = campo("NOME_RECURSO");
        out += QStringLiteral("#%1  %2  %3  %4\n")
                   .arg(campo("ID_INTEGRACAO_LOG"), campo("DATA_HORA"), recurso.isEmpty() ? QStringLiteral("(sem recurso)") : recurso,
                        campo("SITUACAO"));
        out += QStringLiteral("    %1\n").arg(campo("IDENTIFICADOR"));
        out += QStringLiteral("    enviado:  %1\n").arg(mascaraSegredos(campo("JSON_ENVIO")));
        out += QStringLiteral("    resposta: %1\n").arg(mascaraSegredos(campo("MENSAGEM_RETORNO")));
    }
    return out;
}

} // namespace korva::dbtool
