// The chamber destination check and its statements.
#include "regras/destinocamara.h"

#include "db/query.h"
#include "regras/valores.h"

namespace korva::regras {

namespace {

// Returns the address's chamber when the chamber's latest opening record dated other than this
// slaughter date still has LIBERADA = 0; no row means the chamber counts as open, which also
// happens when it has no such record or the address is unknown.
const QString kValidaCamaraLiberada = QStringLiteral(
    "SELECT E.ID_CAMARA\n"
    "  FROM KORVA_MAT.ENDERECO_ALMOXARIFADO E\n"
    "  JOIN KORVA_PEC.HISTORICO_ABERTURA_CAMARA H ON H.ID_CAMARA = E.ID_CAMARA\n"
    " WHERE E.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    "   AND H.LIBERADA = 0\n"
    "   AND H.DATA_ABATE = (SELECT MAX(H2.DATA_ABATE) FROM KORVA_PEC.HISTORICO_ABERTURA_CAMARA H2\n"
    "                        WHERE H2.ID_CAMARA = E.ID_CAMARA AND H2.DATA_ABATE <> :data_abate)");

// The destination of highest priority number among the other sides already
// in the address, and how many sides with a destination the address holds
// with the side being saved (counted as one whether or not its save has
// reached the row yet).
const QString kBuscaMenorPrioridadeCamara = QStringLiteral(
    "SELECT D.PRIORIDADE, D.SIGLA, D.DESCRICAO,\n"
    "       (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "         WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    "           AND R.PROCEDENCIA_CLASSFINAL IS NOT NULL\n"
    "           AND NOT (R.ID_REGISTRO_ABATE = :id_registro_abate AND :banda <> 'B'))\n"
    "     + (SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "         WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO_B = :id_endereco_almoxarifado\n"
    "           AND R.PROCEDENCIA_CLASSFINAL_B IS NOT NULL\n"
    "           AND NOT (R.ID_REGISTRO_ABATE = :id_registro_abate AND :banda = 'B'))\n"
    "     + 1 QTDE_REGISTRO_CAMARA\n"
    "  FROM KORVA_PEC.DESTINO_ABATE D\n"
    " WHERE D.ATIVO = 1\n"
    "   AND D.TIPO_DESTINO = 'P'\n"
    "   AND D.PRIORIDADE = (SELECT MIN(D2.PRIORIDADE)\n"
    "                         FROM KORVA_PEC.DESTINO_ABATE D2\n"
    "                         JOIN (SELECT R.PROCEDENCIA_CLASSFINAL DESTINO FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                                WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    "                                  AND R.ID_REGISTRO_ABATE <> :id_registro_abate\n"
    "                               UNION ALL\n"
    "                               SELECT R.PROCEDENCIA_CLASSFINAL_B DESTINO FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "                                WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO_B = :id_endereco_almoxarifado\n"
    "                                  AND R.ID_REGISTRO_ABATE <> :id_registro_abate) X\n"
    "                           ON X.DESTINO = D2.ID_DESTINO_ABATE)\n"
    " ORDER BY D.ID_DESTINO_ABATE");

// One row for the destination the package function picks for the address's chamber, this date and
// this side; no row when the address is unknown or the function yields no matching destination,
// which verifica reads as no downgrade.
const QString kProcedenciaRebaixada = QStringLiteral(
    "SELECT D.DESCRICAO, D.PRIORIDADE, D.SIGLA\n"
    "  FROM KORVA_PEC.DESTINO_ABATE D\n"
    " WHERE D.ID_DESTINO_ABATE = (SELECT korva_pec.pkg_historico_anomalia.procedencia_rebaixada_camara(E.ID_CAMARA, :data_abate, :banda)\n"
    "                               FROM KORVA_MAT.ENDERECO_ALMOXARIFADO E\n"
    "                              WHERE E.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado)");

// The destination a side takes when it becomes classified (what the
// database writes into PROCEDENCIA_CLASSFINAL/_B): its own final destination,
// else the lot's.
const QString kDestinoClassificacao = QStringLiteral(
    "SELECT DECODE(:banda, 'B', NVL(R.PROCEDENCIA_FINAL_B, NVL(R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE)),\n"
    "                      NVL(R.PROCEDENCIA_FINAL, L.ID_DESTINO_ABATE)) ID_DESTINO_ABATE\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE\n"
    " WHERE R.ID_REGISTRO_ABATE = :id_registro_abate");

// Looks a destination up by id; a null id matches nothing, and verifica then returns without a
// question.
const QString kDestinoOrigem = QStringLiteral(
    "SELECT D.PRIORIDADE, D.SIGLA, D.DESCRICAO FROM KORVA_PEC.DESTINO_ABATE D WHERE D.ID_DESTINO_ABATE = :id_destino_abate");

// The sides with a final destination in the address that day, and the side
// being saved.
const QString kLadosEndereco = QStringLiteral(
    "SELECT DISTINCT X.ID_REGISTRO_ABATE, X.BANDA\n"
    "  FROM (SELECT R.ID_REGISTRO_ABATE, 'A' BANDA\n"
    "          FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "          JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_CLASSFINAL\n"
    "         WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    "        UNION\n"
    "        SELECT R.ID_REGISTRO_ABATE, 'B' BANDA\n"
    "          FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "          JOIN KORVA_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO_B\n"
    "          JOIN KORVA_MAT.CAMARA C ON C.ID_CAMARA = E.ID_CAMARA\n"
    "          JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_CLASSFINAL_B\n"
    "         WHERE R.DATA_ABATE = :data_abate AND R.ID_ENDERECO_ALMOXARIFADO_B = :id_endereco_almoxarifado\n"
    "        UNION\n"
    "        SELECT :id_registro_abate ID_REGISTRO_ABATE, :banda BANDA FROM DUAL) X\n"
    " ORDER BY X.ID_REGISTRO_ABATE");

// Whether a reason disqualifies at a destination, unless the side already
// carries that reason.
const QString kMotivoDesclassifica = QStringLiteral(
    "SELECT DM.DESCLASSIFICA\n"
    "  FROM KORVA_PEC.DESTINO_ABATE_MOTIVO DM\n"
    "  JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE\n"
    "  JOIN KORVA_PEC.MOTIVO_DESCLASSIFICACAO M ON M.SIGLA = DM.MOTIVO_DESCLASSIFICACAO\n"
    " WHERE DM.MOTIVO_DESCLASSIFICACAO = :sigla_motivo\n"
    "   AND D.SIGLA = :sigla_destino\n"
    "   AND NVL(M.ATIVO, 1) = 1\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.HISTORICO_ANOMALIA H\n"
    "                    WHERE H.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
    "                      AND H.MOTIVO_DESCLASSIFICACAO = :sigla_motivo\n"
    "                      AND H.BANDA = :BANDA)");

// Each call draws a new id from the sequence; a null PONTO_CONTROLE falls back to 'FIN'.
const QString kInsereAnomalia = QStringLiteral(
    "BEGIN\n"
    "  INSERT INTO KORVA_PEC.HISTORICO_ANOMALIA\n"
    "    (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA)\n"
    "  VALUES (KORVA_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID_REGISTRO_ABATE, :RESULTADO_CLASSIFICACAO, :MOTIVO_DESCLASSIFICACAO,\n"
    "          NVL(:PONTO_CONTROLE, 'FIN' ), :BANDA);\n"
    "END;");

// The side in the address, as its save puts it there (the database then
// gives it its final destination).
const QString kNaCamaraA = QStringLiteral(
    "UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
    " WHERE ID_REGISTRO_ABATE = :id_registro_abate");

// The same write as kNaCamaraA, on side B's flag and address columns.
const QString kNaCamaraB = QStringLiteral(
    "UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 1, ID_ENDERECO_ALMOXARIFADO_B = :id_endereco_almoxarifado\n"
    " WHERE ID_REGISTRO_ABATE = :id_registro_abate");

// The side already disqualified at this point: once in the chamber it may
// downgrade the chamber's destination itself.
const QString kLadoDesclassificado = QStringLiteral(
    "SELECT COUNT(*) FROM KORVA_PEC.HISTORICO_ANOMALIA H\n"
    " WHERE H.ID_REGISTRO_ABATE = :id_registro_abate AND H.RESULTADO_CLASSIFICACAO = 'NE'\n"
    "   AND H.PONTO_CONTROLE = 'FIN' AND H.BANDA IN (:banda, 'AB')");

// A query with no row reads as an empty text here and as 0.0 in primeiroNumero, so verifica treats
// a missing row and a zero PRIORIDADE alike as no destination.
QString primeiroTexto(db::Query &q, const QString &campo) { return q.isEmpty() ? QString() : q.text(campo); }
double primeiroNumero(db::Query &q, const QString &campo) { return q.isEmpty() ? 0.0 : numero(q.value(campo)); }

// The chamber's sides on the slaughter day at an address, counting the side
// being saved once whether or not its row is written yet.
void abreComOLado(db::Query &q, const QDate &data, const QVariant &endereco, const QVariant &idRegistro, const QString &banda)
{
    // These four names are the binds both kBuscaMenorPrioridadeCamara and kLadosEndereco use; the
    // side goes in as id plus banda so the SQL can leave out its stored row and add it back
    // exactly once.
    q.bind(QStringLiteral("data_abate"), data, db::FieldType::DateTime);
    q.bind(QStringLiteral("id_endereco_almoxarifado"), endereco, db::FieldType::Float);
    q.bind(QStringLiteral("id_registro_abate"), idRegistro, db::FieldType::Float);
    q.bind(QStringLiteral("banda"), banda, db::FieldType::String);
    q.open();
}

} // namespace

bool DestinoCamara::camaraLiberada() const
{
    db::Query q(m_conexao, kValidaCamaraLiberada);
    q.bind(QStringLiteral("data_abate"), m_data, db::FieldType::DateTime);
    q.bind(QStringLiteral("id_endereco_almoxarifado"), m_endereco, db::FieldType::Float);
    q.open();
    // True when the statement finds no row, that is when no earlier unreleased opening record
    // holds the chamber.
    return q.isEmpty();
}

// Reads the chamber's lowest-PRIORIDADE destination among the other sides with the side count, the
// chamber's downgraded destination, and the side's own destination, then compares priorities.
// Example: origin 1, no downgrade, chamber 3, count 3: p1 = 1, p2 = 3, the first test fails and 1
// < 3 asks the second question with prioridade 3 and the origin's sigla; origin 3, chamber 1: 1 <
// 3 asks the first question with prioridade 3 and the chamber's sigla.
PerguntaDestino DestinoCamara::verifica(const QVariant &idRegistro, const QVariant &destinoDoLado, const QString &banda) const
{
    db::Query Q_BuscaMenorPrioridadeCamara(m_conexao, kBuscaMenorPrioridadeCamara);
    abreComOLado(Q_BuscaMenorPrioridadeCamara, m_data, m_endereco, idRegistro, banda);
    db::Query Q_ProcedenciaRebaixada(m_conexao, kProcedenciaRebaixada);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("data_abate"), m_data, db::FieldType::DateTime);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("id_endereco_almoxarifado"), m_endereco, db::FieldType::Float);
    Q_ProcedenciaRebaixada.bind(QStringLiteral("banda"), banda, db::FieldType::String);
    Q_ProcedenciaRebaixada.open();
    db::Query Q_DestinoOrigem(m_conexao, kDestinoOrigem);
    // The side's own destination as it was when the carcass was located; a
    // side classified for the first time has none yet, so the one it takes
    // on being classified stands for it.
    QVariant destinoOrigem = destinoDoLado;
    if (db::isNull(destinoOrigem)) {
        // For side B the statement falls back to side A's final destination before the lot's.
        db::Query q(m_conexao, kDestinoClassificacao);
        q.bind(QStringLiteral("banda"), banda, db::FieldType::String);
        q.bind(QStringLiteral("id_registro_abate"), idRegistro, db::FieldType::Float);
        destinoOrigem = q.scalar();
    }
    Q_DestinoOrigem.bind(QStringLiteral("id_destino_abate"), destinoOrigem, db::FieldType::Float);
    Q_DestinoOrigem.open();
    PerguntaDestino resposta;
    // siglaCamara is filled before any early return, so even a response without a question tells
    // the caller what the chamber holds; it is empty when no other side has a destination.
    resposta.siglaCamara = primeiroTexto(Q_BuscaMenorPrioridadeCamara, QStringLiteral("SIGLA"));
    // A side with no destination at all has nothing to compare with the chamber's.
    if (Q_DestinoOrigem.isEmpty())
        return resposta;

    // prioridadeOrigem stays the side's own priority, used by the second comparison even when p1
    // comes from the downgrade.
    const double prioridadeOrigem = primeiroNumero(Q_DestinoOrigem, QStringLiteral("PRIORIDADE"));
    // The side: the chamber's downgraded destination when there is one, else its own.
    const bool rebaixada = primeiroNumero(Q_ProcedenciaRebaixada, QStringLiteral("PRIORIDADE")) != 0;
    db::Query &lado = rebaixada ? Q_ProcedenciaRebaixada : Q_DestinoOrigem;
    double p1 = primeiroNumero(lado, QStringLiteral("PRIORIDADE"));
    const QString d1 = primeiroTexto(lado, QStringLiteral("DESCRICAO"));
    // The chamber: the destination its other sides have, else the side's own.
    const bool menor = primeiroNumero(Q_BuscaMenorPrioridadeCamara, QStringLiteral("PRIORIDADE")) != 0;
    // With no other side giving the chamber a destination, the side's own stands in, so p2 equals
    // the origin priority.
    db::Query &camara = menor ? Q_BuscaMenorPrioridadeCamara : Q_DestinoOrigem;
    const double p2 = primeiroNumero(camara, QStringLiteral("PRIORIDADE"));
    const QString d2 = primeiroTexto(camara, QStringLiteral("DESCRICAO"));
    QString sigla = primeiroTexto(camara, QStringLiteral("SIGLA"));

    // The count is the other sides with a destination plus one for this side, so 1 or less (0 when
    // the statement returned no row) means the side would be alone and nothing is asked.
    if (primeiroNumero(Q_BuscaMenorPrioridadeCamara, QStringLiteral("QTDE_REGISTRO_CAMARA")) <= 1)
        return resposta;
    QString &pergunta = resposta.pergunta;
    // The chamber's PRIORIDADE is smaller than the side's: the question warns that every side in
    // the chamber drops to d1, and prioridade stays p1 with the chamber's sigla.
    if (p2 < p1) {
        pergunta = QStringLiteral("Produto não atende requisitos do destino definido para esta câmara ( ") + d2 + QStringLiteral("  ). ")
            + QStringLiteral("\rTodos os produtos endereçados nesta câmara serão desclassificados ( ") + d1
            + QStringLiteral(" ),\r deseja continuar?");
    } else if (prioridadeOrigem < p2) {
        // The side's origin PRIORIDADE is smaller than the chamber's: only this side drops, so
        // prioridade becomes p2 and the reason dialog names the origin's sigla.
        pergunta = QStringLiteral("Produto habilitado para ") + primeiroTexto(Q_DestinoOrigem, QStringLiteral("DESCRICAO"))
            + QStringLiteral(", não atende requisitos do destino para esta câmara \rEste produto será desclassificado ( ") + d1
            + QStringLiteral(" ),  deseja continuar?");
        p1 = p2;
        sigla = primeiroTexto(Q_DestinoOrigem, QStringLiteral("SIGLA"));
    } else {
        // Reached when p2 is not below p1 and the origin is not below p2, for example all three
        // equal: the response carries only siglaCamara.
        return resposta;
    }
    resposta.prioridade = p1;
    resposta.sigla = sigla;
    return resposta;
}

PerguntaDestino DestinoCamara::verificaComoGravado(const QVariant &idRegistro, const QVariant &destinoDoLado, const QString &banda) const
{
    // Only a side that carries a disqualification can change what the
    // chamber's other sides give; any other is asked about without a write.
    db::Query desclassificado(m_conexao, kLadoDesclassificado);
    desclassificado.bind(QStringLiteral("id_registro_abate"), idRegistro, db::FieldType::Float);
    desclassificado.bind(QStringLiteral("banda"), banda, db::FieldType::String);
    // A count of 0 skips the write, so only sides with such an anomaly row go through the
    // transaction.
    if (numero(desclassificado.scalar()) == 0)
        return verifica(idRegistro, destinoDoLado, banda);
    // startTransaction sits outside the try, so a failure to start leaves nothing to roll back.
    m_conexao.startTransaction();
    try {
        // Marking the side classified and placing it in the address lets the downgrade and chamber
        // statements in verifica run against the side as its save will leave it.
        db::Query(m_conexao, banda == u"B" ? kNaCamaraB : kNaCamaraA)
            .bind(QStringLiteral("id_endereco_almoxarifado"), m_endereco, db::FieldType::Float)
            .bind(QStringLiteral("id_registro_abate"), idRegistro, db::FieldType::Float)
            .exec();
        PerguntaDestino resposta = verifica(idRegistro, destinoDoLado, banda);
        // The rollback follows even on success: the answer is kept, the write is not, and the
        // connection is left with no open transaction.
        m_conexao.rollback();
        return resposta;
    } catch (...) {
        // Rolls back only while the transaction is still open, then rethrows the same exception to
        // the caller.
        if (m_conexao.inTransaction())
            m_conexao.rollback();
        throw;
    }
}

QVector<MotivoDoLado> DestinoCamara::motivos(const QVariant &endereco, const QVariant &idRegistro, const QString &banda,
                                             const QString &siglaDestino, const QStringList &siglas) const
{
    // lados uses the endereco argument, not m_endereco, so the reasons can target another address
    // row than the one this object was built with.
    db::Query lados(m_conexao, kLadosEndereco);
    abreComOLado(lados, m_data, endereco, idRegistro, banda);
    QVector<MotivoDoLado> linhas;
    db::Query teste(m_conexao, kMotivoDesclassifica);
    // Rows come ordered by record id, and for each side the reasons keep the order of siglas,
    // which becomes the order of the result; an empty siglas gives an empty result.
    for (int r = 0; r < lados.recordCount(); ++r) {
        const QVariant registro = lados.valueAt(r, QStringLiteral("ID_REGISTRO_ABATE"));
        const QString bandaDoLado = lados.valueAt(r, QStringLiteral("BANDA")).toString();
        for (const QString &sigla : siglas) {
            // The one query is closed and rebound for every side and reason pair, so each open()
            // runs with that pair's values.
            teste.close();
            teste.bind(QStringLiteral("sigla_motivo"), sigla, db::FieldType::String);
            teste.bind(QStringLiteral("sigla_destino"), siglaDestino, db::FieldType::String);
            teste.bind(QStringLiteral("BANDA"), bandaDoLado, db::FieldType::String);
            teste.bind(QStringLiteral("ID_REGISTRO_ABATE"), registro, db::FieldType::Float);
            teste.open();
            // No row means the destination has no setting for the reason, the reason is inactive,
            // or the side already carries it; none of these adds a row.
            if (!teste.isEmpty() && numero(teste.value(QStringLiteral("DESCLASSIFICA"))) == 1)
                linhas.append({registro, bandaDoLado, sigla});
        }
    }
    return linhas;
}

QVector<MotivoDoLado> DestinoCamara::gravaMotivos(const QVariant &endereco, const QVariant &idRegistro, const QString &banda,
                                                  const QString &siglaDestino, const QStringList &siglas) const
{
    // The rows are computed again here rather than taken from what the operator saw, so sides
    // placed in the address since then are written too.
    const QVector<MotivoDoLado> linhas = motivos(endereco, idRegistro, banda, siglaDestino, siglas);
    // One statement is reused for every row; no transaction is opened here, so the rows commit or
    // roll back with the caller's.
    db::Query insere(m_conexao, kInsereAnomalia);
    for (const MotivoDoLado &l : linhas) {
        insere.bind(QStringLiteral("ID_REGISTRO_ABATE"), l.registro, db::FieldType::Float);
        // Each row is an 'NE' result at point 'FIN', the same pair kLadoDesclassificado counts, so
        // a side written here counts as disqualified in later verificaComoGravado calls.
        insere.bind(QStringLiteral("RESULTADO_CLASSIFICACAO"), QStringLiteral("NE"), db::FieldType::String);
        insere.bind(QStringLiteral("MOTIVO_DESCLASSIFICACAO"), l.motivo, db::FieldType::String);
        insere.bind(QStringLiteral("PONTO_CONTROLE"), QStringLiteral("FIN"), db::FieldType::String);
        insere.bind(QStringLiteral("BANDA"), l.banda, db::FieldType::String);
        insere.exec();
    }
    return linhas;
}

QVariant destinoDoLado(const db::RowSet &registro, const QString &banda)
{
    // Any banda but "B", "AB" included, reads the side A column.
    return registro.value(banda == u"B" ? QStringLiteral("PROCEDENCIA_CLASSFINAL_B") : QStringLiteral("PROCEDENCIA_CLASSFINAL"));
}

QString camaraMudou()
{
    // Only builds the message text; nothing here looks at the chamber.
    return QStringLiteral("A câmara não está mais como a pergunta do destino mostrou. "
                          "Nada foi gravado; leia o crachá de novo para responder à pergunta de agora.");
}

} // namespace korva::regras
