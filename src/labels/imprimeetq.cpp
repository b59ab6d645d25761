/*
 * Prints a badge's labels on the job's printers and then records the print on the slaughter
 * record. imprimirEtiquetas reads the layout's statement and kind once. For each printer that has
 * a port and a part list, it wraps that statement in an ORIGEM filter and binds badge, date,
 * company and side into q_SQL. A layout of kind 1 goes to the template printer. Any other kind
 * goes through imprimeCampos, which builds a select list into FTempSQL from the q_campos rows,
 * rewrites q_SQL over it and writes the rows to a code-page channel. FTempSQL is working state
 * shared by these steps, so it is cleared after each printer, also on failure.
 */
#include "labels/imprimeetq.h"

#include "db/erros.h"
#include "db/query.h"
#include "labels/layoutcampos.h"
#include "labels/parametrosetiqueta.h"
#include "labels/saidaimpressora.h"
#include "session/globallibrary.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>

namespace korva {

namespace {

// Handed to EscreveLinhasEtiqueta as the pause in milliseconds after each copy; a value of zero or
// less would skip the pause.
constexpr int kPausaAposCopiaMs = 200;

// The part list goes into the statement text: only numbers may get there.
void confereListaPecas(const QString &pecas)
{
    // Accepts unsigned integers separated by commas, with optional blanks, e.g. "1, 2,3". It
    // rejects empty text, signs, a trailing comma and any other character. The pattern is static,
    // so it is built once.
    static const QRegularExpression lista(QStringLiteral("^\\s*\\d+\\s*(,\\s*\\d+\\s*)*$"));
    if (!lista.match(pecas).hasMatch())
        throw Erro(QStringLiteral("Lista de peças inválida: ") + pecas);
}

// Either widget may be null; imprimeCampos calls this on both its success and failure paths.
void escondeIndicadores(QProgressBar *pGauge, QLabel *pLbltiquetas)
{
    if (pLbltiquetas)
        pLbltiquetas->hide();
    if (pGauge)
        pGauge->hide();
}

} // namespace

// Both queries use the session connection. q_campos gets the field-definition statement once and
// is rebound per print; q_SQL has no text until a printer's statement is set. FConfig starts with
// two default entries whose empty ports make imprimirEtiquetas skip them until configured.
TImprimeEtqClass::TImprimeEtqClass()
    : q_SQL(std::make_unique<db::Query>(Global_Library->DBXConnection)),
      q_campos(std::make_unique<db::Query>(Global_Library->DBXConnection, SQLCamposEtiqueta()))
{
    FConfig.resize(2);
}

TImprimeEtqClass::~TImprimeEtqClass() = default;

void TImprimeEtqClass::vinculaParametros(const QString &codigoBarras, const QString &banda)
{
    q_SQL->bind(QStringLiteral("CRACHA"), codigoBarras.trimmed(), db::FieldType::String);
    q_SQL->bind(QStringLiteral("DATA_ABATE"), FDataAbate, db::FieldType::DateTime);
    q_SQL->bind(QStringLiteral("EMPRESA"), m_empresa, db::FieldType::Float);
    // Only BANDA is conditional; the other three parameters are bound whether or not the statement
    // uses them.
    if (q_SQL->hasParam(QStringLiteral("BANDA")))
        q_SQL->bind(QStringLiteral("BANDA"), banda, db::FieldType::String);
}

void TImprimeEtqClass::imprimirEtiquetas(QProgressBar *pGauge, QLabel *pLbltiquetas, const QString &pCodigoBarras,
                                         bool pUltima, int pSegundaVia, const QString &pPorta, const QString &pBanda)
{
    // Only the field-based path uses this count: pUltima gives 1, otherwise FQtdeEtiqueta, e.g. 3
    // gives three copies on each printer.
    const int copias = pUltima ? 1 : FQtdeEtiqueta;

    db::Query layout(Global_Library->DBXConnection, QStringLiteral("SELECT L.SQL, L.NOVO_LAYOUT\n"
                                                                   "  FROM KORVA_VEN.LAYOUT_EXP L\n"
                                                                   " WHERE L.ID_LAYOUT_EXP = :id_layout_exp\n"
                                                                   "   AND L.ATIVO = 1"));
    layout.bind(QStringLiteral("id_layout_exp"), FIDLayout, db::FieldType::Integer);
    layout.open();
    QString sqlLayout;
    int tipoLayout = 0;
    // With no active layout row, sqlLayout stays empty and tipoLayout stays 0, which selects the
    // field-based path below.
    if (!layout.isEmpty()) {
        sqlLayout = db::displayText(layout.value(0), layout.field(0).type);
        tipoLayout = layout.value(1).toInt();
    }
    layout.close();

    // A blank or all-space pBanda becomes "AB"; any other value is passed on untrimmed.
    const QString banda = TrimEtiqueta(pBanda).isEmpty() ? QStringLiteral("AB") : pBanda;
    // Read on each call, so the company bound for printing and the one recorded afterwards are the
    // session's current one.
    m_empresa = Global_Library->EmpresaSessao();

    for (const TLayoutEtq &impressora : FConfig) {
        // A printer with no port is skipped. When pPorta is given, only the printer whose port
        // matches it exactly is used.
        if (impressora.Porta.isEmpty() || (!pPorta.isEmpty() && pPorta != impressora.Porta))
            continue;
        try {
            // A printer with an empty part list prints nothing, but FTempSQL is still cleared
            // after it.
            if (!impressora.Pecas.isEmpty()) {
                confereListaPecas(impressora.Pecas);
                // The layout statement becomes a derived table T filtered by the checked list,
                // e.g. Pecas "1,2" gives "SELECT T.* FROM ( <layout> ) T WHERE ORIGEM IN (1,2)".
                q_SQL->setSql(QStringLiteral("SELECT T.*                                          FROM (") + sqlLayout
                              + QStringLiteral(" ) T           ") + QStringLiteral(" WHERE ORIGEM IN (") + impressora.Pecas
                              + QStringLiteral(")      "));
                vinculaParametros(pCodigoBarras, banda);
                if (tipoLayout == 1) {
                    // The template printer runs the layout's own statement:
                    // one label per row, no part filter, no copies.
                    ImprimeEtiquetaDeQuery(pGauge, *q_SQL, impressora.Porta, QString(), FIDLayout);
                } else {
                    // Any tipoLayout other than 1, including 0 when no layout row was found,
                    // writes fields through a channel in the workstation's code page.
                    std::unique_ptr<TCanalImpressora> canal =
                        TCanalImpressora::abrir(impressora.Porta, CodificacaoCanal::PaginaCodigo);
                    imprimeCampos(*canal, pGauge, pLbltiquetas, copias, pCodigoBarras, banda);
                    canal->fechar();
                }
            }
        } catch (...) {
            // Clearing before rethrowing matters: MontaCampoEtiqueta treats an empty FTempSQL as
            // the first field, so the next call starts a fresh select list.
            FTempSQL.clear();
            throw;
        }
        FTempSQL.clear();
    }

    // Runs once after all printers, even when every printer was skipped. It is reached only when
    // no printer raised.
    if (FExecRegistraImpressao)
        RegistraImpressao(pCodigoBarras, pSegundaVia, m_empresa, FDataAbate);
}

void TImprimeEtqClass::MontaCampoEtiqueta() { korva::MontaCampoEtiqueta(FTempSQL, FCampo, *q_SQL, *q_campos); }

void TImprimeEtqClass::imprimeCampos(TCanalImpressora &canal, QProgressBar *pGauge, QLabel *pLbltiquetas, int copias,
                                     const QString &codigoBarras, const QString &banda)
{
    // Cleared so the first field definition starts the text with "SELECT".
    FTempSQL.clear();
    q_SQL->open(); // the column types decide each field's expression

    // Fields of this job's layout, in record order and then field order.
    q_campos->bind(QStringLiteral("ID_LAYOUT_EXP"), FIDLayout, db::FieldType::Integer);
    q_campos->open();
    // Each definition row adds at most one expression. FCampo counts every row, skipped types
    // included, and keeps counting across prints.
    for (q_campos->first(); !q_campos->eof(); q_campos->next()) {
        try {
            MontaCampoEtiqueta();
        } catch (const Erro &e) {
            throw Erro(QStringLiteral("Atenção erro ao formatar etiqueta ") + e.mensagem());
        } catch (const std::exception &e) {
            throw Erro(QStringLiteral("Atenção erro ao formatar etiqueta ") + QString::fromUtf8(e.what()));
        }
        FCampo += 1;
    }
    q_campos->close();

    // The select list is placed over the filtered statement, e.g. "SELECT RPAD(...) AS X1   FROM
    // (SELECT T.* FROM (...) T WHERE ORIGEM IN (1))".
    q_SQL->setSql(FinalizaSQLEtiqueta(FTempSQL, q_SQL->sql()));
    // The new text needs its parameters bound again before it is opened.
    vinculaParametros(codigoBarras, banda);
    q_SQL->open();

    if (pLbltiquetas)
        pLbltiquetas->show();
    if (pGauge) {
        pGauge->show();
        // The gauge starts at zero with the copy count as maximum; EscreveLinhasEtiqueta advances
        // it.
        pGauge->setMaximum(copias);
        pGauge->setValue(0);
    }
    try {
        EscreveLinhasEtiqueta(*q_SQL, canal, copias, pGauge, kPausaAposCopiaMs);
    } catch (...) {
        escondeIndicadores(pGauge, pLbltiquetas);
        throw;
    }
    escondeIndicadores(pGauge, pLbltiquetas);
    q_SQL->close();
    // Layout use is registered only after the rows were written, once per printer that printed.
    if (FExecLayoutImpressaoDataUtilizacao)
        Global_Library->RegistraUsoLayout(FIDLayout);
}

// Matches the badge on its first four characters, so every record of that date and company whose
// badge starts the same way is updated, e.g. "12345678" matches every badge starting with "1234".
void TImprimeEtqClass::RegistraImpressao(const QString &cracha, int segundaVia, double empresa, const QDate &dataAbate)
{
    static const QString kPrimeiraImpressao =
        QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE\n"
                       "   SET IMPRIMIU = 1,\n"
                       "       PROCEDENCIA_IMPRESSAO = PROCEDENCIA_FINAL,\n"
                       "       PROCEDENCIA_IMPRESSAO_B = PROCEDENCIA_FINAL_B\n"
                       " WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4)\n"
                       "   AND DATA_ABATE = :DATA_ABATE\n"
                       "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // A second copy of a carcass never printed counts as its first print.
    static const QString kSegundaVia =
        QStringLiteral("BEGIN\n"
                       "  UPDATE KORVA_PEC.REGISTRO_ABATE\n"
                       "     SET SEGUNDA_VIA = 1,\n"
                       "         USUARIO_SEGUNDA_VIA = TRIM(USER),\n"
                       "         PROCEDENCIA_IMP_SEGUNDA_VIA = PROCEDENCIA_FINAL,\n"
                       "         PROCEDENCIA_IMP_SEGUNDA_VIA_B = PROCEDENCIA_FINAL_B,\n"
                       "         DATA_IMP_SEGUNDA_VIA = SYSDATE\n"
                       "   WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4)\n"
                       "     AND DATA_ABATE = :DATA_ABATE\n"
                       "     AND CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                       "     AND NVL(IMPRIMIU,0) = 1;\n"
                       "  IF SQL%ROWCOUNT = 0 THEN\n    ")
        + kPrimeiraImpressao + QStringLiteral(";\n"
                                              "  END IF;\n"
                                              "END;");

    // Any non-zero segundaVia runs the block. The block marks the second copy only where IMPRIMIU
    // is 1; when no row qualifies, it runs the first-print update instead.
    db::Query q(Global_Library->DBXConnection, segundaVia == 0 ? kPrimeiraImpressao : kSegundaVia);
    q.bind(QStringLiteral("CRACHA"), cracha, db::FieldType::String);
    q.bind(QStringLiteral("DATA_ABATE"), dataAbate, db::FieldType::DateTime);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Float);
    q.exec();
}

} // namespace korva
