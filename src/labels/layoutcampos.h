#pragma once
// Field-based labels: each record of the layout is one output line and each
// field a fixed-width piece of it. The definitions become one statement that
// returns every piece already padded and formatted by the database; its rows
// are then written as lines. The label job and the screen's blank labels
// share these steps, each with its own working statement and field counter.
#include <QString>

class QProgressBar;

namespace korva {

namespace db {
class Query;
class RowSet;
}
class TCanalImpressora;

// The layout's field definitions, ordered by record and field
// (parameter ID_LAYOUT_EXP).
QString SQLCamposEtiqueta();

// Appends the select-list expression of the current row of campos to the
// working statement. sqlEtiqueta is the open layout statement (it gives the
// type of the column a variable field names); campo is the field counter.
void MontaCampoEtiqueta(QString &tempSQL, double campo, const db::RowSet &sqlEtiqueta, const db::RowSet &campos);

// The statement over the layout's own statement (sqlBase).
QString FinalizaSQLEtiqueta(const QString &tempSQL, const QString &sqlBase);

// Writes every row as lines, copias times: a new line starts wherever the
// column name up to its first underscore changes. Pauses after each copy.
void EscreveLinhasEtiqueta(db::RowSet &linhas, TCanalImpressora &canal, int copias, QProgressBar *indicador,
                           int pausaAposCopiaMs);

// Blank labels: the layout statement must have the parameters CRACHA,
// DATA_ABATE and EMPRESA (the first missing one is refused with its
// message). Those three are typed, and every parameter of the statement is
// left NULL: the statement then finds no carcass and the fields come out empty.
void ParametrosEtiquetaBranco(db::Query &q, qint64 layout);

} // namespace korva
