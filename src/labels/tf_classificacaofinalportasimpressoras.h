#pragma once
// Reprint of the last labels on a station with two printers: both printers
// or only one of them.
#include "labels/dialogoetiqueta.h"

class QToolButton;

namespace korva {

class TF_ClassificacaoFinalPortasImpressoras : public TDialogoEtiqueta {
    Q_OBJECT
public:
    explicit TF_ClassificacaoFinalPortasImpressoras(QWidget *parent = nullptr);

    GrupoImprimir *rgImprimir;
    QToolButton *btnImprime; // "<F9> &Imprime"

    // The port chosen with "Porta", empty for both printers.
    QString porta() const { return rgImprimir->portaEscolhida(); }

    void btnImprimeClick();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

protected:
    // A port text chooses "Porta" with that port; anything else prints as chosen.
    void respondeTeste(const QVariant &resposta) override;
    QString textoTeste() const override;
};

} // namespace korva
