/*
 * Prints blank labels in two passes over one layout statement. The statement is first opened so
 * that each field definition can be turned into an expression by its column type; it is then
 * replaced by the statement those expressions finish and opened again for printing. The two
 * queries are created on first use and reused, and a guard object clears the working statement and
 * hides the progress widgets however the job ends.
 */
#include "labels/etiquetabranco.h"

#include "db/query.h"
#include "labels/layoutcampos.h"
#include "labels/saidaimpressora.h"
#include "session/globallibrary.h"

#include <QLabel>
#include <QProgressBar>
#include <QThread>

namespace korva {

namespace {

// Blank labels wait this long before the first copy.
constexpr unsigned long kEsperaEtiquetaBrancoMs = 1500;

} // namespace

TEtiquetaBranco::TEtiquetaBranco(db::Connection &conexao) : m_conexao(conexao) {}

TEtiquetaBranco::~TEtiquetaBranco() = default;

void TEtiquetaBranco::imprimir(const QString &porta, qint64 layout_impressao, int copias, QProgressBar *Gauge1, QLabel *lblEtiquetas)
{
    if (!Q_SQL)
        Q_SQL = std::make_unique<db::Query>(m_conexao);
    if (!Q_Campos)
        Q_Campos = std::make_unique<db::Query>(m_conexao, SQLCamposEtiqueta());

    // Whatever happens from here on, the channel is closed (by its
    // destructor on failure) and the working statement cleared.
    std::unique_ptr<TCanalImpressora> canal = TCanalImpressora::abrir(porta, CodificacaoCanal::PaginaCodigo);
    // Its destructor also runs when any step below throws; after success it only repeats the
    // hiding and clearing.
    struct Limpeza {
        TEtiquetaBranco *job;
        QProgressBar *Gauge1;
        QLabel *lblEtiquetas;
        ~Limpeza()
        {
            job->TempSQL.clear();
            lblEtiquetas->hide();
            Gauge1->hide();
        }
    } limpeza{this, Gauge1, lblEtiquetas};
    TempSQL.clear();

    const QString sql = Global_Library
                            ->BuscaCampo(QStringLiteral("KORVA_VEN.LAYOUT_EXP"), QStringLiteral("SQL"),
                                         QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("ATIVO = 1"), layout_impressao)
                            .toString();
    Q_SQL->close();
    Q_SQL->setSql(sql);
    ParametrosEtiquetaBranco(*Q_SQL, layout_impressao);
    Q_SQL->open(); // the column types decide each field's expression

    Q_Campos->close();
    Q_Campos->bind(QStringLiteral("ID_LAYOUT_EXP"), double(layout_impressao), db::FieldType::Float);
    Q_Campos->open();
    for (Q_Campos->first(); !Q_Campos->eof(); Q_Campos->next()) {
        MontaCampoEtiqueta(TempSQL, campo, *Q_SQL, *Q_Campos);
        // Not reset per job, so the numbering continues across prints.
        campo += 1;
    }
    Q_Campos->close();

    Q_SQL->setSql(FinalizaSQLEtiqueta(TempSQL, sql));
    // Parameters are applied again for the replaced statement.
    ParametrosEtiquetaBranco(*Q_SQL, layout_impressao);
    Q_SQL->open();

    lblEtiquetas->show();
    Gauge1->show();
    Gauge1->setMaximum(copias);
    Gauge1->setValue(0);
    lblEtiquetas->repaint();
    Gauge1->repaint();
    // The bar and label are shown and repainted first, so they appear during this pause before the
    // first copy.
    QThread::msleep(kEsperaEtiquetaBrancoMs);
    EscreveLinhasEtiqueta(*Q_SQL, *canal, copias, Gauge1, 0);
    Q_SQL->close();
    lblEtiquetas->hide();
    Gauge1->hide();
    TempSQL.clear();
    canal->fechar();
    // The layout's use is recorded only when printing got this far without throwing.
    Global_Library->RegistraUsoLayout(layout_impressao);
}

} // namespace korva
