/*
 * Builds one select list from a layout's field definitions and writes its rows as printer lines.
 * MontaCampoEtiqueta is called once per definition row, in SQLCamposEtiqueta's order, and appends
 * to the caller's working text. FinalizaSQLEtiqueta then wraps that text around the base
 * statement. EscreveLinhasEtiqueta groups each row's columns into lines by the prefix of their
 * alias. ParametrosEtiquetaBranco instead prepares a layout statement for empty labels.
 */
#include "labels/layoutcampos.h"

#include "db/erros.h"
#include "db/query.h"
#include "labels/saidaimpressora.h"

#include <QProgressBar>
#include <QThread>

namespace korva {

namespace {

// Doubles each single quote and encloses the result, e.g. O'Neil becomes 'O''Neil', so any content
// is a valid string literal.
QString literal(const QString &s)
{
    QString t = s;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// Doubles each double quote and encloses the result as a quoted identifier. The database compares
// these case-sensitively, so CONTEUDO must match the column's exact spelling.
QString identificador(const QString &s)
{
    QString t = s;
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString texto(const db::RowSet &rs, const QString &campo)
{
    const int i = rs.fieldIndex(campo);
    return db::displayText(rs.value(i), rs.field(i).type);
}

} // namespace

QString SQLCamposEtiqueta()
{
    // ORDEM_REGISTRO gives each field's alias, "X" followed by the record order, so all fields of
    // one record share a name; EscreveLinhasEtiqueta uses that name to join them into one line.
    return QStringLiteral("SELECT R.ORDEM ORDEM_REGISTRO, L.ID_LAYOUT_EXP_CAMPO, L.ID_LAYOUT_EXP_REGISTRO, L.ORDEM,\n"
                          "       L.TIPO, L.FORMATO, L.TAMANHO, L.CONTEUDO, L.NOME\n"
                          "  FROM KORVA_VEN.LAYOUT_EXP_CAMPO L, KORVA_VEN.LAYOUT_EXP_REGISTRO R\n"
                          " WHERE L.ID_LAYOUT_EXP_REGISTRO = R.ID_LAYOUT_EXP_REGISTRO\n"
                          "   AND R.ID_LAYOUT_EXP = :ID_LAYOUT_EXP\n"
                          " ORDER BY R.ORDEM, L.ORDEM");
}

void MontaCampoEtiqueta(QString &tempSQL, double campo, const db::RowSet &sqlEtiqueta, const db::RowSet &campos)
{
    const QString conteudo = texto(campos, QStringLiteral("CONTEUDO"));
    const QString formato = texto(campos, QStringLiteral("FORMATO"));
    const QString tamanho = texto(campos, QStringLiteral("TAMANHO"));
    const QString alias = QStringLiteral("X") + texto(campos, QStringLiteral("ORDEM_REGISTRO"));
    // Decided before appending: only the first piece opens the text with "SELECT".
    const bool primeiro = tempSQL.isEmpty();

    QString expressao;
    bool constante = false;
    // Any TIPO other than "V" is a constant printed as its own text, e.g. CONTEUDO "LOTE", TAMANHO
    // 10, record 1 gives RPAD('LOTE', 10) AS X1.
    if (texto(campos, QStringLiteral("TIPO")) != u"V") {
        constante = true;
        expressao = QStringLiteral("RPAD(%1, %2) AS %3").arg(literal(conteudo), tamanho, alias);
    } else {
        // For a variable field, CONTEUDO names a column of the open layout statement, and that
        // column's type chooses the expression.
        const db::FieldType tipo = sqlEtiqueta.field(sqlEtiqueta.fieldIndex(conteudo)).type;
        const QString coluna = identificador(conteudo);
        switch (tipo) {
        case db::FieldType::Integer:
        case db::FieldType::Float:
            // Numbers use FORMATO with comma as decimal and period as group character; TRIM
            // removes TO_CHAR's sign space before padding.
            expressao = QStringLiteral("RPAD(TRIM(TO_CHAR(%1, %2, 'NLS_NUMERIC_CHARACTERS='',.''')), %3) AS %4")
                            .arg(coluna, literal(formato), tamanho, alias);
            break;
        case db::FieldType::DateTime:
            // A later date field is named by the counter, not by its record.
            expressao = QStringLiteral("RPAD(TO_CHAR(%1 , %2), %3) AS %4")
                            .arg(coluna, literal(formato), tamanho,
                                 primeiro ? alias : QStringLiteral("X") + db::shortNumber(campo));
            break;
        case db::FieldType::String:
            expressao = QStringLiteral("RPAD(%1, %2) AS %3").arg(coluna, tamanho, alias);
            break;
        default:
            return; // exact decimals, binaries ...: no piece
        }
    }
    // Pieces are joined by commas. The carriage return before a constant only changes the
    // statement's text layout; the database treats it as whitespace.
    if (primeiro)
        tempSQL = QStringLiteral("SELECT ") + expressao;
    else
        tempSQL += (constante ? QStringLiteral("\r, ") : QStringLiteral(", ")) + expressao;
}

QString FinalizaSQLEtiqueta(const QString &tempSQL, const QString &sqlBase)
{
    // With no pieces, each base row still yields one NULL column, so one empty line is written per
    // row.
    if (tempSQL.isEmpty())
        return QStringLiteral("SELECT NULL LINHA FROM (") + sqlBase + u')';
    return tempSQL + QStringLiteral("   FROM (") + sqlBase + u')';
}

void EscreveLinhasEtiqueta(db::RowSet &linhas, TCanalImpressora &canal, int copias, QProgressBar *indicador,
                           int pausaAposCopiaMs)
{
    // A column's key is its name up to the first underscore, e.g. X1_A gives X1 and X2 gives X2.
    QVector<QString> chaves;
    for (int c = 0; c < linhas.fieldCount(); ++c) {
        const QString &nome = linhas.field(c).name;
        const qsizetype sublinhado = nome.indexOf(u'_');
        chaves << (sublinhado < 0 ? nome : nome.left(sublinhado));
    }
    for (int copia = 0; copia < copias; ++copia) {
        // Every copy rewinds and re-reads all rows.
        linhas.first();
        QString linha;
        QString anterior = linhas.fieldCount() > 0 ? linhas.field(0).name : QString();
        while (!linhas.eof()) {
            for (int c = 0; c < linhas.fieldCount(); ++c) {
                const QString valor = db::displayText(linhas.value(c), linhas.field(c).type);
                // A change of key writes the gathered line and starts a new one, e.g. columns X1,
                // X1, X2 give the lines "v1v2" and "v3".
                if (chaves[c] != anterior) {
                    canal.escreverLinha(TrimEtiqueta(linha));
                    linha = valor;
                } else {
                    linha += valor;
                }
                anterior = chaves[c];
            }
            // Advances once per row in every copy.
            if (indicador)
                indicador->setValue(indicador->value() + 1);
            canal.escreverLinha(TrimEtiqueta(linha));
            linha.clear();
            linhas.next();
        }
        // Also pauses after the last copy.
        if (pausaAposCopiaMs > 0)
            QThread::msleep(ulong(pausaAposCopiaMs));
    }
}

void ParametrosEtiquetaBranco(db::Query &q, qint64 layout)
{
    const struct {
        const char *nome;
        const char *mensagem;
        db::FieldType tipo;
    } exigidos[] = {
        {"CRACHA", "Atenção! Parametro cracha, não localizado no Layoult ", db::FieldType::Integer},
        {"DATA_ABATE", "Atenção! Parametro Data Abate, não localizado no Layoult ", db::FieldType::DateTime},
        {"EMPRESA", "Atenção! Parametro Empresa, não localizado no Layoult ", db::FieldType::Integer},
    };
    // All three parameters are checked before anything is bound, so a missing one leaves the query
    // untouched; the error message ends with the layout number.
    for (const auto &p : exigidos)
        if (!q.hasParam(QString::fromLatin1(p.nome)))
            throw Erro(QString::fromUtf8(p.mensagem) + QString::number(layout));
    // Others the layout uses for a carcass (BANDA ...) have no value here either.
    for (const db::Param &p : QVector<db::Param>(q.params()))
        q.bindNull(p.name, db::FieldType::String);
    for (const auto &p : exigidos)
        q.bindNull(QString::fromLatin1(p.nome), p.tipo);
}

} // namespace korva
