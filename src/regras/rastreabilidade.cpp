// The traceability hand-off and its statements.
#include "regras/rastreabilidade.h"

#include "db/erros.h"
#include "db/query.h"
#include "integration/ecotrace.h"
#include "integration/entrega.h"
#include "integration/fila.h"
#include "integration/recursosapi.h"

namespace korva::regras {

namespace {

// One row per record and side asked for (the sides are generated as rows),
// with the columns of the classification payload. A side that is not
// classified gives no row: nothing goes for it. Side 2 is classified when
// side B was saved, also before side A (companies that do not insist on
// the order of the sides), or, as before, when side A or the whole carcass
// was; a record with either side classified counts for the lot's first
// sequence. Weights are decimals in every
// branch (-1.0, "* 1.0"), so a whole weight or the DIF mark goes out in the
// same form as any other weight.
const QString kEnviaClassificacaoAbate = QStringLiteral(
    "SELECT CASE WHEN B.BANDA = 2 THEN NVL(R.ID_QUALIDADE_B, R.ID_QUALIDADE) ELSE R.ID_QUALIDADE END ID_ACABAMENTO,\n"
    "       R.ID_TIPIFICACAO_CARCACA ID_CONFORMACAO,\n"
    "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE_OCORRENCIA RO\n"
    "                          WHERE RO.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE\n"
    "                            AND RO.BANDA IN ('AB', DECODE(B.BANDA, 1, 'A', 'B'))) THEN 1 ELSE 0 END ID_CONTUSAO,\n"
    "       R.DATA_ABATE,\n"
    "       CASE WHEN B.BANDA = 2 THEN NVL(R.ID_TIPIFICACAO_B, R.ID_TIPIFICACAO) ELSE R.ID_TIPIFICACAO END ID_DESTINO_ABATE,\n"
    "       CASE WHEN B.BANDA = 1 THEN R.PROCEDENCIA_CLASSFINAL\n"
    "            ELSE NVL(R.PROCEDENCIA_CLASSFINAL_B, R.PROCEDENCIA_CLASSFINAL) END ID_DESTINO_MERCADO,\n"
    "       CASE WHEN R.SEXO = 'F' THEN 'F'\n"
    "            WHEN INSTR(UPPER(E.DESCRICAO), 'INT') > 0 THEN 'MI'\n"
    "            ELSE 'MC' END ST_GENERO_ANIMAL,\n"
    "       NVL(P.CNPJ_PROPRIEDADE, F.CPF_CNPJ) ST_FORN_CPF_CNPJ,\n"
    "       L.SEQUENCIA ID_ESCALA_ABATE,\n"
    "       O.CODIGO_EMPRESA ID_EMPRESA_ABATE,\n"
    "       NVL(P.INSCRICAO_PRODUTOR, F.RG_INSCRICAO) ST_FORN_IE,\n"
    "       0 ID_STATUS_INTEGRACAO,\n"
    "       B.BANDA NR_BANDA,\n"
    "       R.ID_IDADE ID_MATURIDADE,\n"
    "       O.ID_ORDEM_COMPRA_GADO || '-' || L.SEQUENCIA NR_LOTE_ABATE,\n"
    "       R.ID_RACA,\n"
    "       R.SEQUENCIA_ABATE NR_SEQUENCIAL,\n"
    "       L.PRIMEIRA_SEQUENCIA + L.CABECAS - 1 NR_SEQUENCIAL_FINAL,\n"
    "       R.NUMERO_BRINCO ST_SISBOV,\n"
    "       R.TAG_RFID ST_CHIP,\n"
    "       R.ID_REGISTRO_ABATE,\n"
    "       R.ID_LOTE_ABATE,\n"
    "       DECODE(:DIF, 1, 'S', 'N') IN_DIF,\n"
    "       CASE WHEN :DIF = 1 THEN -1.0 WHEN B.BANDA = 1 THEN C.PESO1 * 1.0 ELSE C.PESO2 * 1.0 END PESO,\n"
    "       'R' || LPAD(R.ID_REGISTRO_ABATE, 13, '0') COD_BARRA_IND\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN (SELECT LA.ID_LOTE_ABATE, LA.SEQUENCIA, LA.ID_ORDEM_COMPRA_GADO,\n"
    "               (SELECT SUM(LC.QUANTIDADE) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC\n"
    "                 WHERE LC.ID_LOTE_ABATE = LA.ID_LOTE_ABATE) CABECAS,\n"
    "               (SELECT MIN(RL.SEQUENCIA_ABATE) FROM KORVA_PEC.REGISTRO_ABATE RL\n"
    "                 WHERE RL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE\n"
    "                   AND (RL.CLASSIFICADO = 1 OR RL.CLASSIFICADO_BANDA_B = 1)) PRIMEIRA_SEQUENCIA\n"
    "          FROM KORVA_PEC.LOTE_ABATE LA\n"
    "         WHERE LA.ID_LOTE_ABATE = :ID_LOTE_ABATE_1) L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE\n"
    "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
    "  LEFT JOIN KORVA_VEN.ENTIDADE F ON F.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n"
    "  LEFT JOIN KORVA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"
    "  JOIN (SELECT 1 BANDA FROM DUAL UNION ALL SELECT 2 FROM DUAL) B ON B.BANDA = :banda\n"
    " WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
    "   AND R.ID_LOTE_ABATE = :ID_LOTE_ABATE_2\n"
    "   AND (R.CLASSIFICADO = 1 OR (B.BANDA = 2 AND R.CLASSIFICADO_BANDA_B = 1))\n"
    " ORDER BY B.BANDA");

// The weight of each side of the record, side 1 first.
const QString kEnviaPesoResgate = QStringLiteral(
    "SELECT R.SEQUENCIA_ABATE SEQUENCIA, L.NUMERO_LOTE, B.BANDA CARCACA, R.DATA_ABATE,\n"
    "       CASE WHEN B.BANDA = 1 THEN C.PESO1 * 1.0 ELSE C.PESO2 * 1.0 END PESO,\n"
    "       R.ID_REGISTRO_ABATE,\n"
    "       O.ID_ORDEM_COMPRA_GADO || '-' || L.SEQUENCIA ID_LOTE_ECOTRACE\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
    "  LEFT JOIN KORVA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM\n"
    "  CROSS JOIN (SELECT 1 BANDA FROM DUAL UNION ALL SELECT 2 FROM DUAL) B\n"
    " WHERE R.ID_REGISTRO_ABATE = :id_registro_abate\n"
    "   AND R.ID_LOTE_ABATE = :id_lote_abate\n"
    " ORDER BY B.BANDA");

bool comBandaB(const QString &banda) { return banda == u"B" || banda == u"AB"; }

// A payload of the queue, as the client would build it from the row.
QString payloadDaLinha(const db::RowSet &linha, const TMapaJSON &mapa, const QString &metodo)
{
    const QString payload = MontaObjetoJSON(&linha, mapa);
    if (payload.isEmpty() || payload == u"[]")
        throw Erro(QStringLiteral("Não foi possível gerar o JSON em %1.").arg(metodo));
    return payload;
}

void abreClassificacao(db::Query &q, const QVariant &registro, const QVariant &lote, bool dif, int banda)
{
    q.close();
    q.bind(QStringLiteral("ID_LOTE_ABATE_1"), lote, db::FieldType::Float);
    q.bind(QStringLiteral("ID_LOTE_ABATE_2"), lote, db::FieldType::Float);
    q.bind(QStringLiteral("ID_REGISTRO_ABATE"), registro, db::FieldType::Float);
    q.bind(QStringLiteral("DIF"), dif ? 1 : 0, db::FieldType::Integer);
    q.bind(QStringLiteral("banda"), banda, db::FieldType::Integer);
    q.open();
}

QString identificadorClassificacao(const db::Query &q)
{
    return QStringLiteral("Lote %1 - Sequêncial %2 - Banda %3")
        .arg(q.text(QStringLiteral("NR_LOTE_ABATE")), q.text(QStringLiteral("NR_SEQUENCIAL")), q.text(QStringLiteral("NR_BANDA")));
}

void abrePesoResgate(db::Query &q, const QVariant &registro, const QVariant &lote)
{
    q.bind(QStringLiteral("id_registro_abate"), registro, db::FieldType::Float);
    q.bind(QStringLiteral("id_lote_abate"), lote, db::FieldType::Float);
    q.open();
}

QString identificadorPesoResgate(const db::Query &q)
{
    return QStringLiteral("Lote %1 - Banda 1 e 2 - Sequência %2").arg(q.text(QStringLiteral("NUMERO_LOTE")), q.text(QStringLiteral("SEQUENCIA")));
}

// The queue's items are built at send time from the side as it is then.
[[maybe_unused]] const bool g_montadorDefinido = (Rastreabilidade::defineMontadorDaFila(), true);

} // namespace

void Rastreabilidade::defineMontadorDaFila()
{
    integracao::defineMontadorFila(&Rastreabilidade::montaItemDaFila);
}

QString Rastreabilidade::montaItemDaFila(db::Connection &conexao, integracao::ItemFila &item)
{
    if (item.operacao == TIntegracao::tiPesoResgate) {
        db::Query q(conexao, kEnviaPesoResgate);
        abrePesoResgate(q, item.registro, item.lote);
        for (; !q.eof(); q.next())
            if (q.value(QStringLiteral("CARCACA")).toInt() == item.banda) {
                item.identificador = identificadorPesoResgate(q);
                return payloadDaLinha(q, MapaPesoResgate(), QStringLiteral("AtualizaPesoResgateMETODO"));
            }
        return {};
    }
    db::Query q(conexao, kEnviaClassificacaoAbate);
    abreClassificacao(q, item.registro, item.lote, item.dif, item.banda);
    if (q.isEmpty())
        return {};
    item.identificador = identificadorClassificacao(q);
    return payloadDaLinha(q, MapaClassificacaoAbate(), QStringLiteral("EnviaClassificacaoAbateMETODO"));
}

QList<integracao::ItemFila> Rastreabilidade::itensDaFila(const LadoSalvo &lado) const
{
    QList<integracao::ItemFila> itens;
    auto item = [&](TIntegracao operacao, int banda) {
        integracao::ItemFila i;
        i.empresa = m_empresa;
        i.operacao = operacao;
        i.registro = lado.registro;
        i.lote = lado.lote;
        i.banda = banda;
        i.dif = m_dif;
        i.identificador = lado.descricao; // until the send names it by lot and sequence
        itens << i;
    };
    item(TIntegracao::tiClassificacaoAbate, 1);
    if (comBandaB(lado.banda))
        item(TIntegracao::tiClassificacaoAbate, 2);
    if (m_parametros.modoClassificacao() == 2 && m_dif) {
        item(TIntegracao::tiPesoResgate, 1);
        if (comBandaB(lado.banda))
            item(TIntegracao::tiPesoResgate, 2);
    }
    return itens;
}

ReservaFila Rastreabilidade::reserva(const LadoSalvo &lado) const
{
    if (!integracao::filaLigada())
        return {};
    return reservaNaFila(lado);
}

ReservaFila Rastreabilidade::reservaNaFila(const LadoSalvo &lado) const
{
    ReservaFila r;
    r.feita = true;
    try {
        QList<integracao::ItemFila> itens = itensDaFila(lado);
        // Settings, station name and the old location looked at once; the
        // confirmation or the removal goes to the same file.
        r.arquivo = integracao::arquivoFila();
        r.ids = integracao::reservaRastreabilidade(itens, r.arquivo);
    } catch (const std::exception &e) {
        r.falha = integracao::mensagemDe(e);
    }
    return r;
}

void Rastreabilidade::cancela(ReservaFila &reserva) noexcept
{
    integracao::cancelaRastreabilidade(reserva.ids, reserva.arquivo);
    reserva = {};
}

void Rastreabilidade::entrega(const LadoSalvo &lado, const std::function<void(const QString &)> &aviso, ReservaFila *reserva)
{
    QString rotina, recurso;
    auto envia = [&] {
        rotina = QStringLiteral("EnviaClassificacaoEcoTrace");
        recurso = QStringLiteral("EnviaClassificacaoAbate");
        EnviaClassificacaoEcoTrace(lado.registro, lado.lote, lado.banda);
        rotina = QStringLiteral("EnviaPesoResgateEcoTrace");
        recurso = QStringLiteral("AtualizaPesoResgate");
        EnviaPesoResgateEcoTrace(lado.registro.toDouble(), lado.lote.toDouble(), lado.banda);
    };
    try {
        // A reservation was made in queue mode: the setting is not read again.
        if ((reserva && reserva->feita) || integracao::filaLigada()) {
            QString falhaDaFila;
            if (reserva && reserva->feita && reserva->falha.isEmpty()) {
                // Recorded before the commit: confirmed now. Should that
                // fail, the items are on disk and the next start confirms
                // them; sending now as well would send them twice.
                const ReservaFila r = std::exchange(*reserva, {});
                try {
                    integracao::confirmaRastreabilidade(r.ids, r.arquivo);
                } catch (const integracao::ErroFila &e) {
                    aviso(QStringLiteral("Não foi possível confirmar a fila de rastreabilidade da estação: %1\n"
                                         "A rastreabilidade desta gravação está guardada e será enviada quando a estação abrir de novo.")
                              .arg(e.mensagem()));
                }
                return;
            }
            if (reserva && reserva->feita) {
                falhaDaFila = std::exchange(*reserva, {}).falha;
            } else {
                QList<integracao::ItemFila> itens = itensDaFila(lado);
                try {
                    integracao::enfileiraRastreabilidade(itens);
                    return;
                } catch (const integracao::ErroFila &e) {
                    // A failed enqueue committed nothing: sending now sends once.
                    falhaDaFila = e.mensagem();
                }
            }
            // Never lost in silence: said, then sent now as without the queue.
            aviso(QStringLiteral("Não foi possível gravar a fila de rastreabilidade da estação: %1\n"
                                 "A rastreabilidade desta gravação será enviada agora.")
                      .arg(falhaDaFila));
        }
        envia();
    } catch (const std::exception &e) {
        const QString mensagem = integracao::mensagemDe(e);
        integracao::registraFalhaEntrega(m_conexao, m_empresa, rotina, recurso, lado.descricao, mensagem);
        aviso(mensagem);
    }
}

bool Rastreabilidade::EnviaClassificacaoEcoTrace(const QVariant &registro, const QVariant &lote, const QString &pBanda)
{
    const auto eco = integracao::clienteEcoTrace(m_conexao, m_empresa);
    db::Query Q_EnviaClassificacaoAbate(m_conexao, kEnviaClassificacaoAbate);
    bool entregue = true;
    auto envia = [&](int banda) {
        abreClassificacao(Q_EnviaClassificacaoAbate, registro, lote, m_dif, banda);
        if (Q_EnviaClassificacaoAbate.isEmpty())
            return;
        eco->Identificador = identificadorClassificacao(Q_EnviaClassificacaoAbate);
        // A refusal or three failures: logged by the client, reported here.
        if (!eco->EnviaClassificaoAbateEcotraceMETODO(&Q_EnviaClassificacaoAbate))
            entregue = false;
    };
    envia(1);
    if (comBandaB(pBanda))
        envia(2);
    return entregue;
}

bool Rastreabilidade::EnviaPesoResgateEcoTrace(double idRegistroAbate, double idLoteAbate, const QString &banda)
{
    if (m_parametros.modoClassificacao() != 2 || !m_dif)
        return true;
    const auto eco = integracao::clienteEcoTrace(m_conexao, m_empresa);
    db::Query Q_EnviaPesoResgate(m_conexao, kEnviaPesoResgate);
    abrePesoResgate(Q_EnviaPesoResgate, idRegistroAbate, idLoteAbate);
    if (Q_EnviaPesoResgate.isEmpty())
        return true;
    eco->Identificador = identificadorPesoResgate(Q_EnviaPesoResgate);
    // Each side whose classification just went with the weight to follow
    // gets its weight: side 1 always, side 2 when the save was of side B
    // or of the whole carcass.
    bool entregue = eco->AtualizaPesoResgateEcotraceMETODO(&Q_EnviaPesoResgate);
    if (comBandaB(banda)) {
        Q_EnviaPesoResgate.next();
        if (!Q_EnviaPesoResgate.eof() && !eco->AtualizaPesoResgateEcotraceMETODO(&Q_EnviaPesoResgate))
            entregue = false;
    }
    return entregue;
}

} // namespace korva::regras
