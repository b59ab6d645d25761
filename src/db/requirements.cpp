/*
 * Lists what the station needs in the database (indexes, sequences, a role and the tables'
 * columns) and compares it with what Oracle's data dictionary reports. checkDatabase runs five
 * dictionary queries through dictionary(), each turned into a set of upper-case dotted names. It
 * then walks the requirement lists in a fixed order (tables with their columns, sequences,
 * packages and routines, indexes, role) and emits one CheckedItem per requirement, saying whether
 * its name is in the matching set. The lists are built on first use and live for the program's
 * run, so the returned references stay valid.
 */
#include "db/requirements.h"

#include "db/connection.h"
#include "db/embedded/adapter.h"
#include "db/embedded/setup.h"
#include "db/query.h"

#include <QSet>

namespace korva::db {

QString RequiredIndex::oracleDdl() const
{
    // QString::arg with several strings fills %1 at both places, so owner KORVA_PEC, name IX_A,
    // table T and columns "C1, C2" give "CREATE INDEX KORVA_PEC.IX_A ON KORVA_PEC.T (C1, C2);".
    return QStringLiteral("CREATE INDEX %1.%2 ON %1.%3 (%4);").arg(owner, name, table, columns);
}

const QVector<RequiredIndex> &requiredIndexes()
{
    static const QString pec = QStringLiteral("KORVA_PEC");
    // Each entry's owner and name are what checkDatabase looks up as OWNER.INDEX_NAME in
    // ALL_INDEXES; table, columns and reason only feed oracleDdl and the note of a missing index.
    static const QVector<RequiredIndex> list = {
        {pec, QStringLiteral("IX_REGISTRO_ABATE_CRACHA"), QStringLiteral("REGISTRO_ABATE"),
         QStringLiteral("CODIGO_EMPRESA, DATA_ABATE, CRACHA"), QStringLiteral("a leitura do crachá percorre o abate inteiro")},
        {pec, QStringLiteral("IX_REGISTRO_ABATE_SEQUENCIA"), QStringLiteral("REGISTRO_ABATE"), QStringLiteral("DATA_ABATE, SEQUENCIA_ABATE"),
         QStringLiteral("a busca pela sequência do abate percorre o histórico")},
        {pec, QStringLiteral("IX_REGISTRO_ABATE_PESAGEM"), QStringLiteral("REGISTRO_ABATE"), QStringLiteral("ID_CARCACA_PESAGEM"),
         QStringLiteral("a escolha da pesagem livre do lote percorre o histórico")},
        {pec, QStringLiteral("IX_REGISTRO_ABATE_ENDERECO"), QStringLiteral("REGISTRO_ABATE"),
         QStringLiteral("ID_ENDERECO_ALMOXARIFADO, DATA_ABATE"), QStringLiteral("a lotação do endereço (banda A) percorre o histórico")},
        {pec, QStringLiteral("IX_REGISTRO_ABATE_ENDERECO_B"), QStringLiteral("REGISTRO_ABATE"),
         QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B, DATA_ABATE"), QStringLiteral("a lotação do endereço (banda B) percorre o histórico")},
        {pec, QStringLiteral("IX_REG_ABATE_END_PESAGEM"), QStringLiteral("REGISTRO_ABATE"),
         QStringLiteral("ID_ENDERECO_ALMOXARIFADO, ID_CARCACA_PESAGEM, CLASSIFICADO"),
         QStringLiteral("cada gravação lê todas as bandas que o endereço (A) já teve")},
        {pec, QStringLiteral("IX_REG_ABATE_END_PESAGEM_B"), QStringLiteral("REGISTRO_ABATE"),
         QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B, ID_CARCACA_PESAGEM, CLASSIFICADO"),
         QStringLiteral("cada gravação lê todas as bandas que o endereço (B) já teve")},
        {pec, QStringLiteral("IX_CARCACA_PESAGEM_LOTE"), QStringLiteral("CARCACA_PESAGEM"), QStringLiteral("ID_LOTE_ABATE, ID_CARCACA_PESAGEM"),
         QStringLiteral("a escolha da pesagem do lote percorre todas as pesagens")},
        {pec, QStringLiteral("IX_CARCACA_PESAGEM_END_PESO1"), QStringLiteral("CARCACA_PESAGEM"),
         QStringLiteral("ID_ENDERECO_ALMOXARIFADO, NVL(PESO1, 0)"),
         QStringLiteral("cada gravação lê todas as pesagens que o endereço já teve (mistura de produtos)")},
        {pec, QStringLiteral("IX_CARCACA_PESAGEM_END_PESO2"), QStringLiteral("CARCACA_PESAGEM"),
         QStringLiteral("ID_ENDERECO_ALMOXARIFADO, NVL(PESO2, 0)"),
         QStringLiteral("cada gravação lê todas as pesagens que o endereço já teve (mistura de produtos)")},
        {pec, QStringLiteral("IX_HISTORICO_ANOMALIA_REG"), QStringLiteral("HISTORICO_ANOMALIA"),
         QStringLiteral("ID_REGISTRO_ABATE, MOTIVO_DESCLASSIFICACAO"), QStringLiteral("os motivos de cada banda percorrem todas as anomalias")},
        {pec, QStringLiteral("IX_REG_ABATE_OCORRENCIA"), QStringLiteral("REGISTRO_ABATE_OCORRENCIA"), QStringLiteral("ID_REGISTRO_ABATE"),
         QStringLiteral("as ocorrências de cada banda percorrem todas as ocorrências")},
    };
    return list;
}

const QStringList &requiredSequences()
{
    // Written as OWNER.NAME in upper case so they match the dotted, upper-cased rows that
    // dictionary() makes from ALL_SEQUENCES.
    static const QStringList list = {QStringLiteral("KORVA_PEC.SQ_HISTORICO_ANOMALIA"), QStringLiteral("KORVA_PEC.SQ_REGISTRO_ABATE_OCORRENCIA"),
                                     QStringLiteral("KORVA_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO")};
    return list;
}

QString requiredRole() { return QStringLiteral("KORVA_USER"); }

QMap<QString, QStringList> requiredColumns() { return schemaColumns(); }

// Rows of a dictionary query, each as its columns joined by dots.
static QSet<QString> dictionary(Connection &c, const QString &sql)
{
    Query q(c, sql);
    q.open();
    QSet<QString> out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList parts;
        for (int i = 0; i < q.fieldCount(); ++i)
            if (!q.value(i).toString().isEmpty())
                parts << q.value(i).toString().toUpper();
        out.insert(parts.join(u'.'));
    }
    return out;
}

QVector<CheckedItem> checkDatabase(Connection &c)
{
    // The LIKE 'KORVA%' filters keep the sets to the station's own schemas; USER_ROLE_PRIVS is per
    // user and needs no filter.
    const QSet<QString> columns = dictionary(c, QStringLiteral("SELECT OWNER, TABLE_NAME, COLUMN_NAME FROM ALL_TAB_COLUMNS "
                                                               "WHERE OWNER LIKE 'KORVA%'"));
    const QSet<QString> sequences = dictionary(c, QStringLiteral("SELECT SEQUENCE_OWNER, SEQUENCE_NAME FROM ALL_SEQUENCES "
                                                                 "WHERE SEQUENCE_OWNER LIKE 'KORVA%'"));
    const QSet<QString> procedures = dictionary(c, QStringLiteral("SELECT OWNER, OBJECT_NAME, PROCEDURE_NAME FROM ALL_PROCEDURES "
                                                                  "WHERE OWNER LIKE 'KORVA%'"));
    const QSet<QString> indexes = dictionary(c, QStringLiteral("SELECT OWNER, INDEX_NAME FROM ALL_INDEXES WHERE OWNER LIKE 'KORVA%'"));
    const QSet<QString> roles = dictionary(c, QStringLiteral("SELECT GRANTED_ROLE FROM USER_ROLE_PRIVS"));

    QVector<CheckedItem> out;
    const QMap<QString, QStringList> tables = requiredColumns();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        bool tablePresent = false;
        // A table counts as present when any one of its required columns is found; only then are
        // its columns listed, so a missing table gives one item instead of one per column.
        for (const QString &col : it.value())
            tablePresent = tablePresent || columns.contains(it.key() + u'.' + col);
        out.push_back({QStringLiteral("tabela"), it.key(), tablePresent, {}});
        if (tablePresent)
            for (const QString &col : it.value())
                out.push_back({QStringLiteral("coluna"), it.key() + u'.' + col, columns.contains(it.key() + u'.' + col), {}});
    }
    for (const QString &s : requiredSequences())
        out.push_back({QStringLiteral("sequência"), s, sequences.contains(s), {}});
    QSet<QString> packages;
    for (const QString &r : engineRoutines()) {
        // section(u'.', 0, 1) keeps the first two dot-separated parts, so a routine A.B.C belongs
        // to package A.B. A two-dot name adds its package item once, before its first routine,
        // while a one-dot name gets no package item.
        const QString package = r.section(u'.', 0, 1);
        if (r.count(u'.') == 2 && !packages.contains(package)) {
            packages.insert(package);
            out.push_back({QStringLiteral("pacote"), package, procedures.contains(package), {}});
        }
        out.push_back({QStringLiteral("rotina"), r, procedures.contains(r), {}});
    }
    for (const RequiredIndex &i : requiredIndexes())
        out.push_back({QStringLiteral("índice"), i.owner + u'.' + i.name, indexes.contains(i.owner + u'.' + i.name),
                       QStringLiteral("%1.%2 (%3): sem ele %4").arg(i.owner, i.table, i.columns, i.reason)});
    // Granted roles come back upper-cased, and requiredRole() is already upper case, so a plain
    // lookup matches; the note names the logged-in user.
    out.push_back({QStringLiteral("papel"), requiredRole(), roles.contains(requiredRole()),
                   QStringLiteral("concedido ao usuário %1").arg(c.userName().toUpper())});
    return out;
}

} // namespace korva::db
