#pragma once
// Blank labels of a field-based layout: the layout's statement run with its
// parameters empty, so that every field comes out blank, printed a number of
// times on one port. Like the label job, it keeps its own working statement
// and field counter between jobs.
#include <QString>
#include <memory>

class QLabel;
class QProgressBar;

namespace korva {

namespace db {
class Connection;
class Query;
}

class TEtiquetaBranco {
public:
    explicit TEtiquetaBranco(db::Connection &conexao);
    ~TEtiquetaBranco();

    // Prints copias labels of the layout on porta and records the layout's
    // use. The progress label and bar show while it prints; both end hidden.
    void imprimir(const QString &porta, qint64 layout, int copias, QProgressBar *Gauge1, QLabel *lblEtiquetas);

    QString TempSQL; // empty between jobs
    double campo = 0; // grows with every field definition, never reset

private:
    db::Connection &m_conexao;
    // The layout's statement and its field definitions, made on first use.
    std::unique_ptr<db::Query> Q_SQL, Q_Campos;
};

} // namespace korva
