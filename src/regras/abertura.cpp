/*
 * Checks the screen makes as it opens: that the company exists, that the global settings it needs
 * are set, and which printer ports the station has. PortasEstacao keeps one data set over the
 * station's PARAMETRO_BALANCA row. The constructor names the table that updates go to. abre binds
 * the station and company, opens the row and marks its key. The readers and gravaPrimeiraPorta
 * then work on that open row, so abre must run first.
 */
#include "regras/abertura.h"

#include "db/erros.h"
#include "session/globallibrary.h"

namespace korva::regras {

namespace {

// ID_PARAMETRO_BALANCA is selected only so that abre can mark it as the key for the row's updates.
const QString kParametroBalanca = QStringLiteral(
    "SELECT QTDE_IMPRESSORAS_ESTACAO, PORTA_IMPRESSORA_1, PORTA_IMPRESSORA_2, ID_PARAMETRO_BALANCA\n"
    "  FROM KORVA_PCP.PARAMETRO_BALANCA\n"
    " WHERE ESTACAO = :ESTACAO\n"
    "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");

// coluna(1) is "PORTA_IMPRESSORA_1". Only 1 and 2 name columns that the query selects.
QString coluna(int n) { return QStringLiteral("PORTA_IMPRESSORA_%1").arg(n); }

} // namespace

QString recusaEmpresa(db::Connection &c, const QVariant &empresa, const QString &estacao)
{
    db::Query q(c, QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer);
    // Any count above zero accepts the company, and the empty string means no refusal.
    if (q.scalar().toInt() > 0)
        return {};
    // A null company is named "0" in the text, not as an empty string.
    return QStringLiteral("Empresa %1 não cadastrada: a estação de trabalho %2 não abre a Classificação Final para ela.")
        .arg(db::isNull(empresa) ? QStringLiteral("0") : empresa.toString(), estacao);
}

QVariant tipoSequenciaAbate()
{
    const QVariant tipo = Global_Library->BuscaConfig(QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    // A null setting stops the start-up with an Erro whose text is shown to the operator.
    if (db::isNull(tipo))
        throw Erro(QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas configurações globais do sistema"));
    return tipo;
}

// Compares the setting's text form. A missing setting gives an empty text, so lots are not
// counted.
bool contaLotes() { return Global_Library->BuscaConfig(QStringLiteral("codigo_pais_empresa")).toString() == u"5860"; }

PortasEstacao::PortasEstacao(db::Connection &conexao) : m_linha(conexao, kParametroBalanca)
{
    // Without an update table, applyUpdates in gravaPrimeiraPorta would have no table to write to.
    m_linha.setUpdateTable(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"));
}

void PortasEstacao::abre(const QString &estacao, const QVariant &empresa)
{
    m_linha.bind(QStringLiteral("ESTACAO"), estacao, db::FieldType::String);
    m_linha.bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer);
    m_linha.open();
    // The key is marked after open, once the row's fields exist.
    db::marcaChaves(m_linha, {QStringLiteral("ID_PARAMETRO_BALANCA")});
}

bool PortasEstacao::cadastrada() const { return m_linha.isOpen() && !m_linha.isEmpty(); }

// cadastrada is checked first, so no value is read from a closed or empty row.
bool PortasEstacao::temPorta(int n) const { return cadastrada() && !db::isNull(m_linha.value(coluna(n))); }

QString PortasEstacao::porta(int n) const { return m_linha.text(coluna(n)); }

void PortasEstacao::gravaPrimeiraPorta(const QString &porta)
{
    m_linha.edit();
    m_linha.setValue(coluna(1), porta);
    // A count already stored is kept. Only a null count becomes one printer.
    if (db::isNull(m_linha.value(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"))))
        m_linha.setValue(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"), 1);
    m_linha.post();
    // post keeps the edit in the data set. applyUpdates then sends it to
    // KORVA_PCP.PARAMETRO_BALANCA.
    m_linha.applyUpdates(0);
}

QString estacaoNaoCadastrada(const QString &estacao) { return QStringLiteral("Estação de trabalho não cadastrada. ") + estacao; }

} // namespace korva::regras
