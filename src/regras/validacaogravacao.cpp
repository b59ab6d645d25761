// The save's validation of a side and its statements.
#include "regras/validacaogravacao.h"

#include "db/erros.h"
#include "db/query.h"
#include "regras/valores.h"
#include "session/globallibrary.h"

namespace korva::regras {

namespace {

// Reason code for an age that disagrees with the identification document. valida writes it to
// HISTORICO_ANOMALIA, and kHistoricoAnomalia leaves it out when looking for other reasons.
const QString kMotivoIdadeDia = QStringLiteral("I#D.I.A.");

// Whether a destination disqualifies for a reason (an active reason only).
const QString kMotivoDesclassifica = QStringLiteral(
    "SELECT DM.DESCLASSIFICA, DM.MOTIVO_DESCLASSIFICACAO, M.SIGLA\n"
    "  FROM KORVA_PEC.DESTINO_ABATE_MOTIVO DM\n"
    "  JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE\n"
    "  JOIN KORVA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = DM.MOTIVO_DESCLASSIFICACAO\n"
    " WHERE DM.ID_DESTINO_ABATE = :id_destino_abate\n"
    "   AND DM.MOTIVO_DESCLASSIFICACAO = :motivo_desclassificacao\n"
    "   AND NVL(M.ATIVO, 1) = 1");

// Anomalies of the record other than the age-document one; a null reason is counted through NVL as
// a blank. valida clears the record's reason only when no row comes back here.
const QString kHistoricoAnomalia = QStringLiteral(
    "SELECT H.ID_HISTORICO_ANOMALIA, H.MOTIVO_DESCLASSIFICACAO\n"
    "  FROM KORVA_PEC.HISTORICO_ANOMALIA H\n"
    " WHERE H.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
    "   AND NVL(H.MOTIVO_DESCLASSIFICACAO, ' ') <> 'I#D.I.A.'");

// Age in whole months, as ages are counted on the document.
const QString kBuscaDia = QStringLiteral(
    "SELECT D.ID_DIA, D.ID_IDADE, D.DATA_NASCIMENTO, TRUNC(MONTHS_BETWEEN(SYSDATE, D.DATA_NASCIMENTO)) IDADE_MESES\n"
    "  FROM KORVA_PEC.DIA D\n"
    " WHERE D.ID_DIA = :ID_DIA");

// Genders of the species that admit the age, and those that admit every age
// (no rows in GENERO_IDADE); 0 for either parameter means any.
const QString kValidaIdadeGenero = QStringLiteral(
    "SELECT DISTINCT E.ID_GENERO\n"
    "  FROM KORVA_PEC.ESPECIE_GADO E\n"
    "  JOIN KORVA_PEC.GENERO_IDADE GI ON GI.ID_GENERO = E.ID_GENERO\n"
    " WHERE (E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO OR :ID_ESPECIE_GADO = 0)\n"
    "   AND (GI.ID_IDADE = :ID_IDADE OR :ID_IDADE = 0)\n"
    "UNION\n"
    "SELECT E.ID_GENERO\n"
    "  FROM KORVA_PEC.ESPECIE_GADO E\n"
    " WHERE (E.ID_ESPECIE_GADO = :ID_ESPECIE_GADO OR :ID_ESPECIE_GADO = 0)\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.GENERO_IDADE GI WHERE GI.ID_GENERO = E.ID_GENERO)");

// Inserts one anomaly row with the sequence's next id. A null control point becomes 'CAL' and a
// null side becomes 'AB'.
const QString kAuxiliarUpd = QStringLiteral(
    "BEGIN\n"
    "  INSERT INTO KORVA_PEC.HISTORICO_ANOMALIA\n"
    "    (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA)\n"
    "  VALUES (KORVA_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID_REGISTRO_ABATE, :RESULTADO_CLASSIFICACAO, :MOTIVO_DESCLASSIFICACAO,\n"
    "          NVL(:PONTO_CONTROLE, 'CAL' ), NVL(:BANDA, 'AB'));\n"
    "END;");

// Removes every anomaly of the record with the given reason, so that valida can write the
// chronology reason again without a second row.
const QString kApagaAnomalia = QStringLiteral(
    "  DELETE KORVA_PEC.HISTORICO_ANOMALIA   \n"
    "   WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE   \n"
    "     AND MOTIVO_DESCLASSIFICACAO = :MOTIVO   ");

// The first free weighing of the lot made at a scale of this station's kind
// (DIF or not). Per side, a weighing stays free for side B until a record
// has its side B classified on it.
QString pesagemDoLote(bool porBanda)
{
    // With per-side weighing, a weighing is used for side 'B' only once a record on it has side B
    // classified. For side 'A' it is used as soon as any record points to it. Without per-side
    // weighing, any record pointing to it makes it used.
    const QString usada = porBanda ? QStringLiteral("                      AND ( ( (:banda = 'B')  AND (NVL(R.CLASSIFICADO_BANDA_B,0) = 1) )\n"
                                                    "                         OR (:banda = 'A')    )\n")
                                   : QString();
    // Keeps weighings of the lot whose DIF location is neither 'D' nor 'B' (null counts as 'A').
    // The scale's DIF mark must equal this station's mark in PARAMETRO_BALANCA for the company, so
    // a station absent from that table finds none. Ordering by id makes the first row the lowest
    // free id.
    return QStringLiteral("SELECT C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.NOME_TERMINAL, C.PESO1, C.PESO2,\n"
                          "       NVL(P.TERMINAL_DIF,0) TERMINAL_DIF, C.ID_ENDERECO_ALMOXARIFADO, C.ID_ENDERECO_ALMOXARIFADO_B\n"
                          "  FROM KORVA_PEC.CARCACA_PESAGEM C\n"
                          "  JOIN KORVA_PCP.PARAMETRO_BALANCA P ON P.ESTACAO = C.NOME_TERMINAL AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          " WHERE C.ID_LOTE_ABATE = :ID_LOTE_ABATE\n"
                          "   AND NVL(C.LOCAL_PESAGEM_DIF, 'A') NOT IN ('D', 'B' )\n"
                          "   AND EXISTS (SELECT 1 FROM KORVA_PCP.PARAMETRO_BALANCA P1\n"
                          "                WHERE P1.ESTACAO = :NOME_COMPUTADOR\n"
                          "                  AND P1.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "                  AND P1.TERMINAL_DIF = P.TERMINAL_DIF)\n"
                          "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE R\n"
                          "                    WHERE R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM\n")
        + usada
        + QStringLiteral("                  )\n"
                         " ORDER BY C.ID_CARCACA_PESAGEM");
}

// Sum of both side weights; in SQL a null weight on either side makes the total null.
const QString kPesoTotal = QStringLiteral(
    " Select c.peso1+c.peso2 peso_total \n"
    "   from korva_pec.carcaca_pesagem c\n"
    "  where id_carcaca_pesagem = :id_carcaca_pesagem");

// Active weight class of the species and company whose range holds the total; BETWEEN makes both
// bounds inclusive, so a total equal to a class's final weight still falls in it.
const QString kClassePeso = QStringLiteral(
    " Select c.id_classificacao_pesagem\n"
    "   from korva_pec.classificacao_pesagem c\n"
    "  where :peso_total between c.peso_inicial and c.peso_final\n"
    "    and c.ativo = 1\n"
    "    and c.id_especie_gado = :id_especie_gado\n"
    "    and c.codigo_empresa = :codigo_empresa");

// The weighing takes the classification; the right-hand sides see the row as
// it was, so with side A the B columns keep the previous A values.
const QString kAtualizaPesagem = QStringLiteral(
    "BEGIN\n"
    "  UPDATE KORVA_PEC.CARCACA_PESAGEM\n"
    "     SET ID_ESPECIE_GADO = :ID_ESPECIE_GADO,\n"
    "         ID_TIPIFICACAO_GADO = DECODE( :BANDA , 'A', :ID_TIPIFICACAO_GADO , 'AB',:ID_TIPIFICACAO_GADO, ID_TIPIFICACAO_GADO  ),\n"
    "         ID_TIPIFICACAO_CARCACA = :ID_TIPIFICACAO_CARCACA,\n"
    "         ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA,\n"
    "         ID_ENDERECO_ALMOXARIFADO = DECODE( :BANDA , 'A', :ID_ENDERECO_ALMOXARIFADO , 'AB',:ID_ENDERECO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO  ),\n"
    "         ID_CLASSIFICACAO_PESAGEM = DECODE(:ID_CLASSIFICACAO,0,ID_CLASSIFICACAO_PESAGEM,:ID_CLASSIFICACAO),\n"
    "         CODIGO_ALMOXARIFADO = DECODE(:CODIGO_ALMOXARIFADO ,0 ,CODIGO_ALMOXARIFADO ,:CODIGO_ALMOXARIFADO ),\n"
    "         ID_IDADE = :ID_IDADE,\n"
    "         ID_ENDERECO_ALMOXARIFADO_B = DECODE( :BANDA , 'B', :ID_ENDERECO_ALMOXARIFADO_B , ID_ENDERECO_ALMOXARIFADO  ),\n"
    "         ID_TIPIFICACAO_GADO_B = DECODE( :BANDA , 'B', :ID_TIPIFICACAO_GADO_B , ID_TIPIFICACAO_GADO  )\n"
    "   WHERE id_carcaca_pesagem = :ID_CARCACA_PESAGEM;\n"
    "END;");

const QString kBuscaNomenclaturaAbate = QStringLiteral(
    "SELECT N.ID_NOMENCLATURA_ABATE\n"
    "  FROM KORVA_PEC.NOMENCLATURA_ABATE N\n"
    " WHERE N.CODIGO_EMPRESA = :codigo_empresa\n"
    "   AND N.ID_ESPECIE_GADO = :id_especie_gado\n"
    "   AND N.ID_IDADE = :id_idade\n"
    "   AND N.ID_QUALIDADE_CARCACA = :id_qualidade_carcaca\n"
    "   AND N.ID_CLASSIFICACAO_PESAGEM = :id_classificacao_pesagem");

// racaControlaClassificacao treats only a stored value of 1 as true.
const QString kRacaControla = QStringLiteral(
    " SELECT R.CONTROLA_CLASSIFICACAO_RACA \n"
    "   FROM KORVA_PEC.RACA R \n"
    " WHERE R.ID_RACA = :ID_RACA ");

// The stored classification of the other side, when the company classifies per side.
const QString kEspecieBandaClassificada = QStringLiteral(
    " select r.id_especie  \n"
    " ,case when r.classificado = 1 then 'Banda A'\n"
    "    else 'Banda B'\n"
    "      end banda_classificada \n"
    " from korva_pec.registro_abate r \n"
    "       ,korva_pec.parametros p \n"
    "  where r.codigo_empresa = p.codigo_empresa \n"
    "    and p.utiliza_desclassificacao_banda = 1 \n"
    "    and r.id_registro_abate = :id_registro_abate \n"
    "    and ((r.classificado = 1) or (r.classificado_banda_b = 1)) ");

// A refusal in the dialog's own font size and short notice; only the auto-close flag varies
// between callers.
Recusa recusa(const QString &texto, bool autoFechar) { return {texto, 0, autoFechar, false}; }

} // namespace

// The side being classified, with its destination's chronology.
const QString sql::Registro = QStringLiteral(
    "SELECT R.ID_REGISTRO_ABATE, R.ID_LOTE_ABATE, L.NUMERO_LOTE, L.SEQUENCIA, R.SEQUENCIA_ABATE, R.DATA_ABATE, R.CRACHA,\n"
    "       R.ID_ESPECIE, R.ID_TIPIFICACAO, R.ID_QUALIDADE, R.CLASSIFICADO, R.ID_TIPIFICACAO_CARCACA,\n"
    "       R.SEQUENCIA_CLASSIFICACAO, R.ID_ENDERECO_ALMOXARIFADO, R.ID_CARCACA_PESAGEM, R.ID_IDADE,\n"
    "       R.ID_NOMENCLATURA_ABATE, E.DESCRICAO DESCRICAO_ESPECIE, R.ID_RACA, R.USUARIO_CLASSIFICACAO, R.NUMERO_BRINCO,\n"
    "       R.MOTIVO_DESCLASSIFICACAO, R.ID_DIA, R.CLASSIFICADO_DIF, R.CLASSIFICADO_DIF_BANDA_B, R.ULTIMO_PONTO_ATUALIZADO,\n"
    "       NVL(R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE) ID_DESTINO_ABATE,\n"
    "       NVL(D.EXIGENCIA_CRONOLOGIA, DR.EXIGENCIA_CRONOLOGIA) EXIGENCIA_CRONOLOGIA,\n"
    "       NVL(D.MES_MININO_CRONOLOGIA, DR.MES_MININO_CRONOLOGIA) MES_MININO_CRONOLOGIA,\n"
    "       NVL(D.MES_MAXIMO_CRONOLOGIA, DR.MES_MAXIMO_CRONOLOGIA) MES_MAXIMO_CRONOLOGIA,\n"
    "       NVL(D.MOTIVO_DESCLASS_CRONOLOGIA, DR.MOTIVO_DESCLASS_CRONOLOGIA) MOTIVO_DESCLASS_CRONOLOGIA,\n"
    "       R.USUARIO_CLASS_BANDA_B, R.DATA_CLASS_BANDA_B, R.CLASSIFICADO_BANDA_B, R.ULTIMA_BANDA_CLASSIFICADA,\n"
    "       R.ID_TIPIFICACAO_B, R.ID_QUALIDADE_B, R.ID_CLASSIFICACAO_AUTO, R.ID_CLASSIFICACAO_AUTO_B,\n"
    "       R.PROCEDENCIA_CLASSFINAL, R.PROCEDENCIA_CLASSFINAL_B, R.ID_ENDERECO_ALMOXARIFADO_B, R.SEXO\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
    "  LEFT JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE\n"
    "  LEFT JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = L.ID_DESTINO_ABATE\n"
    "  LEFT JOIN KORVA_PEC.DESTINO_ABATE DR ON DR.ID_DESTINO_ABATE = R.PROCEDENCIA_FINAL\n"
    " WHERE R.DATA_ABATE = :DATA_ABATE\n"
    "   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND SUBSTR(R.CRACHA,1,LENGTH(:CRACHA)) = :CRACHA\n"
    "   AND ((:BANDA = 'A' AND NVL(R.CLASSIFICADO, 0) = 0)\n"
    "     OR (:BANDA = 'B' AND NVL(R.CLASSIFICADO_BANDA_B, 0) = 0)\n"
    "     OR (:BANDA = 'AB' AND NVL(R.CLASSIFICADO, 0) = 0 AND NVL(R.CLASSIFICADO_BANDA_B, 0) = 0))");

// Turns the screen's box descriptions into ids. With automatic classification
// (classificacaoAutomatica 1), the quality comes from the record's automatic classification for
// the side being saved instead of from the box. It stays null when the record has none. Species
// and carcass typing are looked up among active rows only.
IdsGravacao ValidacaoGravacao::ids(const CaixasGravacao &caixas, const db::RowSet &registro) const
{
    IdsGravacao ids;
    if (m_parametros.classificacaoAutomatica() != 1) {
        ids.qualidade = idDaDescricao(QStringLiteral("KORVA_PEC.QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA"), caixas.qualidade);
    } else {
        // Side 'B' reads ID_CLASSIFICACAO_AUTO_B; sides 'A' and 'AB' read ID_CLASSIFICACAO_AUTO.
        const QVariant automatica =
            registro.value(m_banda == u"B" ? QStringLiteral("ID_CLASSIFICACAO_AUTO_B") : QStringLiteral("ID_CLASSIFICACAO_AUTO"));
        if (!db::isNull(automatica))
            ids.qualidade = paraId(Global_Library->BuscaCampo(QStringLiteral("KORVA_PEC.QUALIDADE_CARCACA"), QStringLiteral("ID_QUALIDADE_CARCACA"),
                                                              QStringLiteral("ID_CLASSIFICACAO"), QString(), automatica));
    }
    ids.especie = idDaDescricao(QStringLiteral("KORVA_PEC.ESPECIE_GADO"), QStringLiteral("ID_ESPECIE_GADO"), caixas.especie,
                                QStringLiteral("ATIVO = 1"));
    ids.tipificacao = idDaDescricao(QStringLiteral("KORVA_PEC.TIPIFICACAO_GADO"), QStringLiteral("ID_TIPIFICACAO_GADO"), caixas.tipificacao);
    ids.tipificacaoCarcaca = idDaDescricao(QStringLiteral("KORVA_PEC.TIPIFICACAO_CARCACA"), QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                                           caixas.tipificacaoCarcaca, QStringLiteral("ATIVO = 1"));
    ids.endereco = idDaDescricao(QStringLiteral("KORVA_MAT.ENDERECO_ALMOXARIFADO"), QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), caixas.endereco);
    ids.idade = idDaDescricao(QStringLiteral("KORVA_PEC.IDADE"), QStringLiteral("ID_IDADE"), caixas.idade);
    return ids;
}

void ValidacaoGravacao::gravaAnomalia(const db::RowSet &registro, const QString &motivo)
{
    // Records an anomaly at the final control point 'FIN', with result 'NE' and the side being
    // saved. Because both values are bound, the statement's defaults apply only when m_banda is
    // null.
    db::Query Q_AuxiliarUpd(m_conexao, kAuxiliarUpd);
    Q_AuxiliarUpd.bind(QStringLiteral("ID_REGISTRO_ABATE"), registro.value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
    Q_AuxiliarUpd.bind(QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE"), db::FieldType::String);
    Q_AuxiliarUpd.bind(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), motivo, db::FieldType::String);
    Q_AuxiliarUpd.bind(QStringLiteral("PONTO_CONTROLE"), QStringLiteral("FIN"), db::FieldType::String);
    Q_AuxiliarUpd.bind(QStringLiteral("BANDA"), m_banda, db::FieldType::String);
    Q_AuxiliarUpd.exec();
}

bool ValidacaoGravacao::racaControlaClassificacao(int idRaca) const
{
    db::Query q(m_conexao, kRacaControla);
    q.bind(QStringLiteral("ID_RACA"), idRaca, db::FieldType::Integer);
    return numero(q.scalar()) == 1;
}

// Refuses a change of species when the company classifies per side and a side is already stored
// with another species. The text names side A when CLASSIFICADO is 1, else side B, in font 12,
// closing by itself. No row means the company is not per side or nothing is classified yet, and
// the change is accepted.
Resposta ValidacaoGravacao::especieBandaClassificada(double idEspecie, double idRegistroAbate) const
{
    db::Query q(m_conexao, kEspecieBandaClassificada);
    q.bind(QStringLiteral("id_registro_abate"), idRegistroAbate, db::FieldType::Float);
    q.open();
    if (q.isEmpty() || numero(q.value(QStringLiteral("ID_ESPECIE"))) == idEspecie)
        return {};
    return Recusa{QStringLiteral("Atenção a espécie não pode ser alterada porque a ") + q.text(QStringLiteral("BANDA_CLASSIFICADA"))
                      + QStringLiteral(" já foi classificada."),
                  12, true};
}

// Checks a side before it is saved and, when every check passes, writes the classification into
// the record row set. A refusal returns early. By then, anomaly rows and a cleared reason may
// already have been written, and the address may already come from the weighing.
Resposta ValidacaoGravacao::valida(IdsGravacao &ids, QVariant &endereco, db::RowSet &registro, const TelaGravacao &tela)
{
    const bool ladoB = m_banda == u"B";
    // Reset on each call so a weighing class found for an earlier side does not carry over when
    // this lot has no free weighing.
    m_classePesagem = 0;

    // Everything must be chosen.
    if (db::isNull(ids.tipificacao) || db::isNull(ids.tipificacaoCarcaca) || db::isNull(ids.qualidade)
        || (db::isNull(ids.idade) && tela.painelIdade) || (db::isNull(endereco) && tela.caixaEndereco))
        return recusa(QStringLiteral("Informe Todas as Classificações !"), false);

    // The age counts as changed only when the age panel is shown and its id differs from the
    // stored one. The document check and the chronology check both run only then.
    const bool idadeMudou = tela.painelIdade && numero(ids.idade) != numero(registro.value(QStringLiteral("ID_IDADE")));
    const QVariant destino = registro.value(QStringLiteral("ID_DESTINO_ABATE"));
    // Reads a month bound of the chosen age from the screen's age list.
    auto idadeEscolhida = [&tela](const QString &campo) { return numero(valorSeAberto(*tela.idades, campo)); };

    // The chosen age against the identification document.
    if (idadeMudou && numero(registro.value(QStringLiteral("ID_DIA"))) != 0) {
        db::Query Q_MotivoDesclassifica(m_conexao, kMotivoDesclassifica);
        Q_MotivoDesclassifica.bind(QStringLiteral("id_destino_abate"), destino, db::FieldType::Float);
        Q_MotivoDesclassifica.bind(QStringLiteral("motivo_desclassificacao"), kMotivoIdadeDia, db::FieldType::String);
        Q_MotivoDesclassifica.open();
        // When the destination has no active age-document reason, or that reason does not
        // disqualify, the document is not compared. The record's reason is then cleared if it has
        // no other anomaly.
        if (Q_MotivoDesclassifica.isEmpty() || numero(Q_MotivoDesclassifica.value(QStringLiteral("DESCLASSIFICA"))) == 0) {
            db::Query Q_HistoricoAnomalia(m_conexao, kHistoricoAnomalia);
            Q_HistoricoAnomalia.bind(QStringLiteral("ID_REGISTRO_ABATE"), registro.value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
            Q_HistoricoAnomalia.open();
            if (Q_HistoricoAnomalia.isEmpty())
                registro.setValue(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), QVariant());
        } else {
            // The screen's age list is positioned on the chosen age before its month bounds are
            // read below.
            if (tela.posicionaIdade)
                tela.posicionaIdade(ids.idade);
            db::Query Q_BuscaDIA(m_conexao, kBuscaDia);
            Q_BuscaDIA.bind(QStringLiteral("ID_DIA"), registro.value(QStringLiteral("ID_DIA")), db::FieldType::Float);
            Q_BuscaDIA.open();
            if (!Q_BuscaDIA.isEmpty()) {
                // Whole months from birth to the database's current date, as computed by
                // kBuscaDia.
                const double meses = numero(Q_BuscaDIA.value(QStringLiteral("IDADE_MESES")));
                bool diverge;
                if (m_parametros.usaToleranciaIdade()) {
                    const double tolerancia = m_parametros.toleranciaMeses();
                    // With tolerance, the age diverges when the document's months fall outside the
                    // chosen age's range widened by the tolerance on each side. For example, range
                    // 12 to 24 with tolerance 2 accepts 10 to 26 months, so 27 diverges. Without
                    // tolerance, only the document's age id is compared with the chosen one.
                    diverge = meses < idadeEscolhida(QStringLiteral("MESES_INICIO")) - tolerancia
                        || meses > idadeEscolhida(QStringLiteral("MESES_FIM")) + tolerancia;
                } else {
                    diverge = numero(Q_BuscaDIA.value(QStringLiteral("ID_IDADE"))) != numero(ids.idade);
                }
                // A divergence does not refuse the save; it only records the anomaly and the
                // checks go on.
                if (diverge)
                    gravaAnomalia(registro, kMotivoIdadeDia);
            }
        }
    }

    // The age must suit the gender.
    {
        // Runs on every save, not only when the age changed, and an empty result refuses. The
        // species comes from the screen's list rather than from ids.especie. Species whose gender
        // has no GENERO_IDADE rows accept any age.
        db::Query Q_ValidaIdadeGenero(m_conexao, kValidaIdadeGenero);
        Q_ValidaIdadeGenero.bind(QStringLiteral("ID_IDADE"), numero(ids.idade), db::FieldType::Float);
        Q_ValidaIdadeGenero.bind(QStringLiteral("ID_ESPECIE_GADO"), tela.especieDaLista, db::FieldType::Float);
        Q_ValidaIdadeGenero.open();
        if (Q_ValidaIdadeGenero.isEmpty())
            return recusa(QStringLiteral("Idade não permitida para o Gênero Informado! "), true);
    }

    // The destination's chronology.
    const QString motivoCronologia = registro.value(QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA")).toString();
    // Chronology is checked only when this control point is 'FIN', the destination demands
    // chronology and names a reason, and the age changed.
    if (m_parametros.pontoCronologia() == u"FIN" && numero(registro.value(QStringLiteral("EXIGENCIA_CRONOLOGIA"))) == 1
        && !motivoCronologia.isEmpty() && idadeMudou) {
        // Only the chosen age's upper month bound is compared with the destination's range. With a
        // range of 9 to 30, an age ending at 8 is below it and one ending at 36 is above it.
        const double mesesFim = idadeEscolhida(QStringLiteral("MESES_FIM"));
        const bool foraDaCronologia = mesesFim < numero(registro.value(QStringLiteral("MES_MININO_CRONOLOGIA")))
            || mesesFim > numero(registro.value(QStringLiteral("MES_MAXIMO_CRONOLOGIA")));
        if (foraDaCronologia) {
            db::Query Q_MotivoDesclassifica(m_conexao, kMotivoDesclassifica);
            Q_MotivoDesclassifica.bind(QStringLiteral("id_destino_abate"), destino, db::FieldType::Float);
            Q_MotivoDesclassifica.bind(QStringLiteral("motivo_desclassificacao"), motivoCronologia, db::FieldType::String);
            Q_MotivoDesclassifica.open();
            // The reason is written only when it disqualifies for this destination. Any earlier
            // row with the same reason is deleted first, so the record keeps a single row.
            if (!Q_MotivoDesclassifica.isEmpty() && numero(Q_MotivoDesclassifica.value(QStringLiteral("DESCLASSIFICA"))) == 1) {
                db::Query apaga(m_conexao, kApagaAnomalia);
                apaga.bind(QStringLiteral("ID_REGISTRO_ABATE"), registro.value(QStringLiteral("ID_REGISTRO_ABATE")), db::FieldType::Float);
                apaga.bind(QStringLiteral("MOTIVO"), motivoCronologia, db::FieldType::String);
                apaga.exec();
                gravaAnomalia(registro, motivoCronologia);
            }
        }
    }

    // The carcass weighing.
    {
        // When no free weighing is found, only weighing mode (modoClassificacao 2) refuses; in
        // other modes the side is saved without a weighing.
        const bool porBanda = m_parametros.porBanda();
        db::Query q(m_conexao, pesagemDoLote(porBanda));
        q.bind(QStringLiteral("CODIGO_EMPRESA"), m_empresa, db::FieldType::Integer);
        q.bind(QStringLiteral("ID_LOTE_ABATE"), registro.value(QStringLiteral("ID_LOTE_ABATE")), db::FieldType::Float);
        q.bind(QStringLiteral("NOME_COMPUTADOR"), m_estacao, db::FieldType::String);
        if (porBanda)
            q.bind(QStringLiteral("banda"), m_banda, db::FieldType::String);
        q.open();
        if (!q.isEmpty()) {
            // A weighing made at a DIF scale must be classified at that same station; the station
            // names are compared exactly, case included.
            if (numero(q.value(QStringLiteral("TERMINAL_DIF"))) == 1 && q.value(QStringLiteral("NOME_TERMINAL")).toString() != m_estacao)
                return recusa(QStringLiteral("Atenção! A Classificação deve ser feita pelo DIF ! "), true);
            const double peso1 = numero(q.value(QStringLiteral("PESO1")));
            const double peso2 = numero(q.value(QStringLiteral("PESO2")));
            // The side being saved must have its weight: 'AB' needs both weights, 'A' needs PESO1
            // and 'B' needs PESO2. For example, saving 'AB' with PESO1 40.5 and PESO2 0 is
            // refused.
            const bool pesada = m_banda == u"AB" ? peso1 > 0 && peso2 > 0 : m_banda == u"A" ? peso1 > 0 : peso2 > 0;
            if (!pesada)
                return recusa(QStringLiteral("Atenção! Aguarde a pesagem da segunda banda ! "), true);
            // Ties the record to the weighing; gravaPesagem reads this id later.
            registro.setValue(QStringLiteral("ID_CARCACA_PESAGEM"), q.value(QStringLiteral("ID_CARCACA_PESAGEM")));
            m_classePesagem = numero(q.value(QStringLiteral("ID_CLASSIFICACAO_PESAGEM")));
            // With enderecamento 0, the address comes from the weighing. Sides 'A' and 'AB' take
            // the weighing's A address when it is set, otherwise its B address. Side 'B' takes
            // only the B address. When the relevant address is 0, the chosen one stays.
            if (m_parametros.enderecamento() == 0) {
                const double enderecoA = numero(q.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
                const double enderecoB = numero(q.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")));
                if (!ladoB && enderecoA != 0)
                    endereco = paraId(enderecoA);
                else if (enderecoB != 0)
                    endereco = paraId(enderecoB);
            }
        } else if (m_parametros.modoClassificacao() == 2) {
            return recusa(QStringLiteral("Atenção! Aguarde a pesagem da carcaça ! "), true);
        }
    }

    // The record's classification columns.
    registro.setValue(QStringLiteral("ID_ESPECIE"), ids.especie);
    registro.setValue(QStringLiteral("ID_TIPIFICACAO_CARCACA"), ids.tipificacaoCarcaca);
    // A screen line without an address clears it, and this comes after the weighing's address was
    // applied, so it overrides that too.
    if (tela.linhaSemEndereco)
        endereco = QVariant();
    // Sides 'A' and 'AB' write the A columns, mark CLASSIFICADO and leave the user null. Side 'B'
    // writes the B columns with the database user and the server's time.
    if (!ladoB) {
        registro.setValue(QStringLiteral("CLASSIFICADO"), 1);
        registro.setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QVariant());
        registro.setValue(QStringLiteral("ID_TIPIFICACAO"), ids.tipificacao);
        registro.setValue(QStringLiteral("ID_QUALIDADE"), ids.qualidade);
        registro.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), endereco);
    } else {
        registro.setValue(QStringLiteral("CLASSIFICADO_BANDA_B"), 1);
        registro.setValue(QStringLiteral("USUARIO_CLASS_BANDA_B"), Global_Library->UsuarioBanco());
        registro.setValue(QStringLiteral("DATA_CLASS_BANDA_B"), db::fromDelphiDate(Global_Library->DataHoraServidor()));
        registro.setValue(QStringLiteral("ID_TIPIFICACAO_B"), ids.tipificacao);
        registro.setValue(QStringLiteral("ID_QUALIDADE_B"), ids.qualidade);
        registro.setValue(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), endereco);
    }
    registro.setValue(QStringLiteral("ULTIMO_PONTO_ATUALIZADO"), QStringLiteral("FIN"));
    registro.setValue(QStringLiteral("ULTIMA_BANDA_CLASSIFICADA"), m_banda);
    // A null age leaves the stored age untouched.
    if (!db::isNull(ids.idade))
        registro.setValue(QStringLiteral("ID_IDADE"), ids.idade);
    return {};
}

// Writes the side's classification onto the weighing that valida tied to the record, with a weight
// class taken from the total weight. It then sets the record's nomenclature when the breed
// controls classification. It does nothing when the weighing id reads as 0.
void ValidacaoGravacao::gravaPesagem(db::RowSet &registro, double codigoAlmoxarifado)
{
    if (numero(registro.value(QStringLiteral("ID_CARCACA_PESAGEM"))) == 0)
        return;

    // The weight class from the total weight, and the classification on the weighing.
    const QVariant pesagem = registro.value(QStringLiteral("ID_CARCACA_PESAGEM"));
    double pesoTotal;
    {
        db::Query q(m_conexao, kPesoTotal);
        q.bind(QStringLiteral("id_carcaca_pesagem"), pesagem, db::FieldType::Float);
        pesoTotal = numero(q.scalar());
    }
    double classe = 0;
    // A total of 0 or less skips the class lookup and keeps class 0. The update's DECODE reads 0
    // as keeping the weighing's stored class.
    if (pesoTotal > 0) {
        db::Query q(m_conexao, kClassePeso);
        q.bind(QStringLiteral("peso_total"), pesoTotal, db::FieldType::Float);
        q.bind(QStringLiteral("id_especie_gado"), registro.value(QStringLiteral("ID_ESPECIE")), db::FieldType::Float);
        q.bind(QStringLiteral("codigo_empresa"), m_empresa, db::FieldType::Integer);
        classe = numero(q.scalar());
    }
    {
        const bool ladoB = m_banda == u"B";
        db::Query q(m_conexao, kAtualizaPesagem);
        q.bind(QStringLiteral("BANDA"), m_banda, db::FieldType::String);
        q.bind(QStringLiteral("ID_ESPECIE_GADO"), registro.value(QStringLiteral("ID_ESPECIE")), db::FieldType::Float);
        q.bind(QStringLiteral("ID_TIPIFICACAO_CARCACA"), registro.value(QStringLiteral("ID_TIPIFICACAO_CARCACA")), db::FieldType::Float);
        // Side 'B' binds the A-only parameters as 0. The DECODEs in kAtualizaPesagem ignore them
        // for 'B', so the weighing's A columns keep their values.
        if (ladoB) {
            q.bind(QStringLiteral("ID_QUALIDADE_CARCACA"), registro.value(QStringLiteral("ID_QUALIDADE_B")), db::FieldType::Float);
            q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), registro.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B")), db::FieldType::Float);
            q.bind(QStringLiteral("ID_TIPIFICACAO_GADO_B"), registro.value(QStringLiteral("ID_TIPIFICACAO_B")), db::FieldType::Float);
            q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), 0.0, db::FieldType::Float);
            q.bind(QStringLiteral("ID_TIPIFICACAO_GADO"), 0.0, db::FieldType::Float);
        } else {
            q.bind(QStringLiteral("ID_QUALIDADE_CARCACA"), registro.value(QStringLiteral("ID_QUALIDADE")), db::FieldType::Float);
            q.bind(QStringLiteral("ID_TIPIFICACAO_GADO"), registro.value(QStringLiteral("ID_TIPIFICACAO")), db::FieldType::Float);
            q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), numero(registro.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"))),
                   db::FieldType::Float);
            q.bind(QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), 0.0, db::FieldType::Float);
            q.bind(QStringLiteral("ID_TIPIFICACAO_GADO_B"), 0.0, db::FieldType::Float);
        }
        q.bind(QStringLiteral("ID_CLASSIFICACAO"), classe, db::FieldType::Float);
        // A store code of 0 or less binds 0, which the update's DECODE reads as keeping the stored
        // store code.
        q.bind(QStringLiteral("CODIGO_ALMOXARIFADO"), codigoAlmoxarifado > 0 ? codigoAlmoxarifado : 0.0, db::FieldType::Float);
        q.bind(QStringLiteral("ID_IDADE"), registro.value(QStringLiteral("ID_IDADE")), db::FieldType::Float);
        q.bind(QStringLiteral("ID_CARCACA_PESAGEM"), pesagem, db::FieldType::Float);
        q.exec();
    }
    // m_classePesagem keeps the class valida took from the weighing unless a class was found here;
    // the nomenclature lookup uses this value.
    if (classe > 0)
        m_classePesagem = classe;

    // The slaughter nomenclature of a breed that controls it.
    if (racaControlaClassificacao(int(numero(registro.value(QStringLiteral("ID_RACA")))))) {
        db::Query Q_BuscaNomenclaturaAbate(m_conexao, kBuscaNomenclaturaAbate);
        Q_BuscaNomenclaturaAbate.bind(QStringLiteral("codigo_empresa"), m_empresa, db::FieldType::Integer);
        Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_especie_gado"), registro.value(QStringLiteral("ID_ESPECIE")), db::FieldType::Float);
        Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_idade"), registro.value(QStringLiteral("ID_IDADE")), db::FieldType::Float);
        Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_qualidade_carcaca"), registro.value(QStringLiteral("ID_QUALIDADE")), db::FieldType::Float);
        Q_BuscaNomenclaturaAbate.bind(QStringLiteral("id_classificacao_pesagem"), m_classePesagem, db::FieldType::Float);
        const QVariant nomenclatura = Q_BuscaNomenclaturaAbate.scalar();
        if (!db::isNull(nomenclatura))
            registro.setValue(QStringLiteral("ID_NOMENCLATURA_ABATE"), nomenclatura);
    }
}

// Columns of the sql::Registro row set treated as read-only: the lot's columns, the badge and
// date, the joined destination and chronology columns, and the species description. The age joins
// them when the screen does not let it be informed.
QStringList colunasSomenteLeitura(bool informaIdade)
{
    QStringList colunas = {QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("NUMERO_LOTE"), QStringLiteral("SEQUENCIA"),
                           QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("DATA_ABATE"), QStringLiteral("CRACHA"),
                           QStringLiteral("ID_DESTINO_ABATE"), QStringLiteral("EXIGENCIA_CRONOLOGIA"),
                           QStringLiteral("MES_MININO_CRONOLOGIA"), QStringLiteral("MES_MAXIMO_CRONOLOGIA"),
                           QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"), QStringLiteral("DESCRICAO_ESPECIE")};
    if (!informaIdade)
        colunas << QStringLiteral("ID_IDADE");
    return colunas;
}

// A station that is not DIF clears only side A's DIF mark, whatever the side. A DIF station marks
// side B's column for 'B' and side A's column for 'A' and 'AB'.
void marcaTerminalDif(db::RowSet &registro, bool dif, const QString &banda)
{
    if (!dif)
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF"), 0);
    else if (banda == u"B")
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF_BANDA_B"), 1);
    else
        registro.setValue(QStringLiteral("CLASSIFICADO_DIF"), 1);
}

QString condicaoLadoLivre(const QString &banda)
{
    const QString livreA = QStringLiteral("NVL(CLASSIFICADO, 0) = 0");
    const QString livreB = QStringLiteral("NVL(CLASSIFICADO_BANDA_B, 0) = 0");
    // Builds the SQL condition that a side is still unclassified, with null counting as
    // unclassified. 'B' tests the B column and 'A' the A column. Any other value, such as 'AB',
    // tests both joined by AND, as in the side filter of sql::Registro.
    return banda == u"B" ? livreB : banda == u"A" ? livreA : livreA + QStringLiteral(" AND ") + livreB;
}

} // namespace korva::regras
