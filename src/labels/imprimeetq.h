#pragma once
// The label print job of a workstation: which layout, date and copies, which
// printers and which carcass parts each one gets; it prints a badge's labels
// and records the print flags of the slaughter record.
#include <QDate>
#include <QString>
#include <QVector>
#include <memory>

class QLabel;
class QProgressBar;

namespace korva {

namespace db {
class Query;
}
class TCanalImpressora;

// One printer of the job.
struct TLayoutEtq {
    int Layout = 0;           // not used by the job
    QString Porta;            // empty: printer not used
    QString Pecas;            // part codes (ORIGEM) printed here, e.g. "1,2,3"; empty: nothing
    bool Dianteiro = false;   // not used by the job
    bool Traseiro = false;    // not used by the job
    bool PontaAgulha = false; // not used by the job
};

class TImprimeEtqClass {
public:
    TImprimeEtqClass();
    virtual ~TImprimeEtqClass();
    TImprimeEtqClass(const TImprimeEtqClass &) = delete;
    TImprimeEtqClass &operator=(const TImprimeEtqClass &) = delete;

    int FIDLayout = 0;
    QDate FDataAbate;
    int FQtdeEtiqueta = 0;
    QVector<TLayoutEtq> FConfig; // always printer 1 and printer 2
    bool FExecLayoutImpressaoDataUtilizacao = false;
    bool FExecRegistraImpressao = false;
    QString FTempSQL;
    double FCampo = 0; // grows with every field definition, never reset
    bool FImpressaoSimultanea = false;
    std::unique_ptr<db::Query> q_SQL;
    std::unique_ptr<db::Query> q_campos;

    // Prints the labels of a badge. pUltima: one copy; pSegundaVia non-zero:
    // recorded as a second copy; pPorta: only the printer on that port;
    // pBanda blank means both sides ("AB"). The widgets may be null.
    void imprimirEtiquetas(QProgressBar *pGauge, QLabel *pLbltiquetas, const QString &pCodigoBarras, bool pUltima,
                           int pSegundaVia, const QString &pPorta, const QString &pBanda);

    // Marks both sides of the carcass as printed, or as reprinted.
    void RegistraImpressao(const QString &cracha, int segundaVia, double empresa, const QDate &dataAbate);

    // Appends the current field definition (q_campos) to FTempSQL.
    void MontaCampoEtiqueta();

private:
    void vinculaParametros(const QString &codigoBarras, const QString &banda);
    void imprimeCampos(TCanalImpressora &canal, QProgressBar *pGauge, QLabel *pLbltiquetas, int copias,
                       const QString &codigoBarras, const QString &banda);

    double m_empresa = 0;
};

} // namespace korva
