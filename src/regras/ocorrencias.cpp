/*
 * Keeps a side's occurrence list in memory while the operator notes or removes occurrences, then
 * writes each one with a single reused insert whose id comes from a sequence.
 */
#include "regras/ocorrencias.h"

namespace korva::regras {

namespace {

const QString kInsereOcorrencia = QStringLiteral(
    "INSERT INTO KORVA_PEC.REGISTRO_ABATE_OCORRENCIA\n"
    "  (ID_REGISTRO_ABATE_OCORRENCIA, ID_REGISTRO_ABATE, ID_OCORRENCIA_QUALIDADE, BANDA)\n"
    "VALUES (KORVA_PEC.SQ_REGISTRO_ABATE_OCORRENCIA.NEXTVAL, :ID_REGISTRO_ABATE, :ID_OCORRENCIA_QUALIDADE, :BANDA)");

} // namespace

// The query is prepared once here; grava binds and runs it again for each occurrence of the same
// record.
GravacaoOcorrencias::GravacaoOcorrencias(db::Connection &conexao, const QVariant &idRegistroAbate, const QString &bandaGravada)
    : m_insere(conexao, kInsereOcorrencia), m_registro(idRegistroAbate), m_banda(bandaGravada)
{
}

void GravacaoOcorrencias::grava(const QVariant &idOcorrencia, const QVariant &bandaAnotada)
{
    m_insere.bind(QStringLiteral("ID_REGISTRO_ABATE"), m_registro, db::FieldType::Float);
    m_insere.bind(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), idOcorrencia, db::FieldType::Float);
    // Saving the whole carcass ("AB") keeps each occurrence's noted side. Saving side "A" writes
    // "A" for every occurrence, whatever side it was noted for.
    m_insere.bind(QStringLiteral("BANDA"), m_banda == u"AB" ? bandaAnotada : QVariant(m_banda), db::FieldType::String);
    m_insere.exec();
}

Resposta anotaOcorrencia(db::RowSet &lista, const QString &banda, const QVariant &chave, const QString &codigo, bool remover)
{
    // A list that was never opened is created with its own fields, so rows can be appended to it.
    if (!lista.isOpen())
        lista.createDataSet(lista.fields());
    lista.first();
    int achou = -1;
    // Rows match on trimmed side and numeric id; if several match, the last one wins.
    for (int r = 0; r < lista.recordCount(); ++r)
        if (lista.valueAt(r, QStringLiteral("BANDA")).toString().trimmed() == banda
            && lista.valueAt(r, QStringLiteral("ID_OCORRENCIA_QUALIDADE")).toDouble() == chave.toDouble())
            achou = r;
    auto recusa = [&](const QString &inicio) {
        return Recusa{inicio + codigo + QStringLiteral(" para a banda ") + banda + QStringLiteral(". Por favor verifique. "), 10, false, true};
    };
    if (!remover) {
        if (achou >= 0)
            return recusa(QStringLiteral("Operação não permitida! Já adicionado a ocorrência "));
        if (!db::isNull(chave)) {
            lista.append();
            lista.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), chave.toDouble());
            lista.setValue(QStringLiteral("BANDA"), banda);
            lista.setValue(QStringLiteral("CODIGO"), codigo);
            lista.post();
        }
        return {};
    }
    if (achou < 0)
        return recusa(QStringLiteral("Operação não permitida! Não localizado a Ocorrência "));
    // Moves to the found row before deleting, so no other row is taken out.
    lista.moveTo(achou);
    lista.remove();
    return {};
}

} // namespace korva::regras
