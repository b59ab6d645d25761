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
// with the columns of the classification payload. A record that is not
// classified gives no row: nothing goes for it. Weights are decimals in every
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
    "                 WHERE RL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE AND RL.CLASSIFICADO = 1) PRIMEIRA_SEQUENCIA\n"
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
    "   AND R.CLASSIFICADO = 1\n"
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
} // namespace

void Rastreabilidade::entrega(const LadoSalvo &lado, const std::function<void(const QString &)> &aviso)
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
        if (integracao::filaLigada()) {
            // The same queries and payloads, kept in the station's queue.
            QList<integracao::ItemFila> itens;
            m_coletaFila = &itens;
            try {
                envia();
            } catch (...) {
                m_coletaFila = nullptr;
                throw;
            }
            m_coletaFila = nullptr;
            try {
                integracao::enfileiraRastreabilidade(itens);
                return;
            } catch (const integracao::ErroFila &e) {
                // Never lost in silence: said, then sent now as without the queue.
                aviso(QStringLiteral("Não foi possível gravar a fila de rastreabilidade da estação: %1\n"
                                     "A rastreabilidade desta gravação será enviada agora.")
                          .arg(e.mensagem()));
            }
        }
        envia();
    } catch (const std::exception &e) {
        const QString mensagem = integracao::mensagemDe(e);
        integracao::registraFalhaEntrega(m_conexao, m_empresa, rotina, recurso, lado.descricao, mensagem);
        aviso(mensagem);
    }
}

// Queue mode: the item instead of the send.
void Rastreabilidade::coletaParaFila(TIntegracao operacao, const QString &identificador, const QString &payload)
{
    integracao::ItemFila item;
    item.empresa = m_empresa;
    item.operacao = operacao;
    item.identificador = identificador;
    item.payload = payload;
    m_coletaFila->append(item);
}

void Rastreabilidade::EnviaClassificacaoEcoTrace(const QVariant &registro, const QVariant &lote, const QString &pBanda)
{
    std::unique_ptr<TFMXEcoTrace> eco;
    if (!m_coletaFila)
        eco = integracao::clienteEcoTrace(m_conexao, m_empresa);
    db::Query Q_EnviaClassificacaoAbate(m_conexao, kEnviaClassificacaoAbate);
    auto envia = [&](int banda) {
        Q_EnviaClassificacaoAbate.close();
        Q_EnviaClassificacaoAbate.bind(QStringLiteral("ID_LOTE_ABATE_1"), lote, db::FieldType::Float);
        Q_EnviaClassificacaoAbate.bind(QStringLiteral("ID_LOTE_ABATE_2"), lote, db::FieldType::Float);
        Q_EnviaClassificacaoAbate.bind(QStringLiteral("ID_REGISTRO_ABATE"), registro,
                                       db::FieldType::Float);
        Q_EnviaClassificacaoAbate.bind(QStringLiteral("DIF"), m_dif ? 1 : 0, db::FieldType::Integer);
        Q_EnviaClassificacaoAbate.bind(QStringLiteral("banda"), banda, db::FieldType::Integer);
        Q_EnviaClassificacaoAbate.open();
        if (Q_EnviaClassificacaoAbate.isEmpty())
            return;
        const QString identificador = QStringLiteral("Lote %1 - Sequêncial %2 - Banda %3")
                                          .arg(Q_EnviaClassificacaoAbate.text(QStringLiteral("NR_LOTE_ABATE")),
                                               Q_EnviaClassificacaoAbate.text(QStringLiteral("NR_SEQUENCIAL")),
                                               Q_EnviaClassificacaoAbate.text(QStringLiteral("NR_BANDA")));
        if (m_coletaFila) {
            // Every row from the current one, as the client's send goes.
            for (; !Q_EnviaClassificacaoAbate.eof(); Q_EnviaClassificacaoAbate.next())
                coletaParaFila(TIntegracao::tiClassificacaoAbate, identificador,
                               payloadDaLinha(Q_EnviaClassificacaoAbate, MapaClassificacaoAbate(), QStringLiteral("EnviaClassificacaoAbateMETODO")));
            return;
        }
        eco->Identificador = identificador;
        eco->EnviaClassificaoAbateEcotraceMETODO(&Q_EnviaClassificacaoAbate);
    };
    envia(1);
    if (comBandaB(pBanda))
        envia(2);
}

void Rastreabilidade::EnviaPesoResgateEcoTrace(double idRegistroAbate, double idLoteAbate, const QString &banda)
{
    if (m_parametros.modoClassificacao() != 2 || !m_dif)
        return;
    std::unique_ptr<TFMXEcoTrace> eco;
    if (!m_coletaFila)
        eco = integracao::clienteEcoTrace(m_conexao, m_empresa);
    db::Query Q_EnviaPesoResgate(m_conexao, kEnviaPesoResgate);
    Q_EnviaPesoResgate.bind(QStringLiteral("id_registro_abate"), idRegistroAbate, db::FieldType::Float);
    Q_EnviaPesoResgate.bind(QStringLiteral("id_lote_abate"), idLoteAbate, db::FieldType::Float);
    Q_EnviaPesoResgate.open();
    if (Q_EnviaPesoResgate.isEmpty())
        return;
    const QString identificador = QStringLiteral("Lote %1 - Banda 1 e 2 - Sequência %2")
                                      .arg(Q_EnviaPesoResgate.text(QStringLiteral("NUMERO_LOTE")), Q_EnviaPesoResgate.text(QStringLiteral("SEQUENCIA")));
    auto envia = [&] {
        if (m_coletaFila)
            coletaParaFila(TIntegracao::tiPesoResgate, identificador,
                           payloadDaLinha(Q_EnviaPesoResgate, MapaPesoResgate(), QStringLiteral("AtualizaPesoResgateMETODO")));
        else
            eco->AtualizaPesoResgateEcotraceMETODO(&Q_EnviaPesoResgate);
    };
    if (eco)
        eco->Identificador = identificador;
    // Each side whose classification just went with the weight to follow
    // gets its weight: side 1 always, side 2 when the save was of side B
    // or of the whole carcass.
    envia();
    if (comBandaB(banda)) {
        Q_EnviaPesoResgate.next();
        if (!Q_EnviaPesoResgate.eof())
            envia();
    }
}

} // namespace korva::regras
