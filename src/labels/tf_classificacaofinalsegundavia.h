#pragma once
// Second copy of a carcass's labels: the operator reads or types the label
// code; a classified record of that badge on the screen's slaughter day is
// required, and the code's date must be that day.
#include "db/query.h"
#include "labels/dialogoetiqueta.h"

#include <QDate>
#include <functional>

class QLineEdit;
class QToolButton;

namespace korva {

class TF_ClassificacaoFinalSegundaVia : public TDialogoEtiqueta {
    Q_OBJECT
public:
    explicit TF_ClassificacaoFinalSegundaVia(QWidget *parent = nullptr);

    QLabel *lblCracha;
    QLineEdit *EditCracha;     // "Crachá Identificador"
    QWidget *pnlPortas;        // hidden unless the station prints on two printers
    GrupoImprimir *rgImprimir;
    QToolButton *btnImprime;   // "<F9> &Imprime"
    db::Query Q_ValidaCracha;

    // Set by the caller: its name, the slaughter date it works on and its
    // second-copy routine (badge as recorded, port, side).
    QString NomeChamador;
    QDate DataAbate;
    std::function<void(const QString &pCodigo_Barra, const QString &pPorta, const QString &pBanda)> SegundaVia;

    void FormShow() override;
    void btnImprimeClick();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar &Key) override;

    // A label code's date (characters 5-12 as day, month, year), read with the
    // workstation's "dd/mm/yyyy" format; invalid when it does not read.
    static QDate dataDoCodigo(const QString &codigo, QString *textoData = nullptr);

protected:
    // A code text is typed and "<F9> &Imprime" pressed.
    void respondeTeste(const QVariant &resposta) override;
};

} // namespace korva
