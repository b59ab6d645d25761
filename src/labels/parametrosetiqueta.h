#pragma once
// Template labels: a layout holds a statement and a ZPL text per printer
// resolution; every row of the statement fills the placeholders "<<NAME>>"
// and "<<UNICODE NAME>>" of the template and goes to the port as one label.
#include "db/types.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QProgressBar;

namespace korva {

namespace db {
class Query;
}

// One label parameter: the name as written in a statement (no colon), the
// value to bind (null when unset) and the type it is bound as.
struct TParametrosEtiqueta {
    QString nome;
    QVariant valor;
    db::FieldType tipoDados = db::FieldType::Unknown;
};

class TParametrosEtiquetaList {
public:
    TParametrosEtiquetaList();
    ~TParametrosEtiquetaList();
    TParametrosEtiquetaList(const TParametrosEtiquetaList &) = delete;
    TParametrosEtiquetaList &operator=(const TParametrosEtiquetaList &) = delete;

    // Takes ownership of the item; returns its index.
    int Add(TParametrosEtiqueta *Value);
    TParametrosEtiqueta *Get(int Index) const;
    int Count() const { return int(m_itens.size()); }
    // First item whose name equals ParamName, both upper-cased by the locale
    // rules; null when none does.
    TParametrosEtiqueta *GetParam(const QString &ParamName) const;

    // Prints the template layout idLayout on porta, one label per row of the
    // layout's statement (or of sql when it is not empty). Failures raise.
    bool ImprimeEtiquetaZPL(const QString &porta, const QString &sql, QProgressBar *indicador, double idLayout);

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> m_itens;
};

// The query only carries named, typed values: one list item per parameter.
bool ImprimeEtiquetaDeQuery(QProgressBar *indicador, const db::Query &query, const QString &porta, const QString &sql,
                            double idLayout);

// Hexadecimal digits read as UTF-16 little-endian: "4100" is "A". Conversion
// stops at the first character that is not a hexadecimal digit.
QString HexParaUnicode(const QByteArray &texto);

// Fills one label from the row's columns (names and texts in column order).
QString PreencheModeloEtiqueta(QString modelo, const QStringList &colunas, const QStringList &valores);

} // namespace korva
