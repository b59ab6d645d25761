#pragma once
// The reader port's settings dialog ("&Configurar"): port, baud rate, data
// bits, stop bits, parity and flow control.
//
// Under ui::TesteDialogos the dialog is not shown: it is recorded as
// "TDialogoPortaLeitor" and answered from the queue. A QVariantMap in the
// INI spelling of ConfiguracaoPorta (Port, BaudRate, ...) is put into the
// fields and confirmed; QDialog::Rejected cancels; no answer confirms the
// fields unchanged.
#include "devices/portaleitor.h"

#include <QDialog>

class QComboBox;

namespace korva::devices {

class TDialogoPortaLeitor : public QDialog {
    Q_OBJECT
public:
    explicit TDialogoPortaLeitor(TPortaLeitor *porta, QWidget *pai = nullptr);

    // Shows the dialog for the port; true when confirmed and applied.
    static bool executar(TPortaLeitor *porta, QWidget *pai = nullptr);

    ConfiguracaoPorta escolhida() const;
    void mostrar(const ConfiguracaoPorta &cfg);

    QComboBox *cbPorta;
    QComboBox *cbVelocidade;
    QComboBox *cbBitsDados;
    QComboBox *cbBitsParada;
    QComboBox *cbParidade;
    QComboBox *cbControleFluxo;

private:
    TPortaLeitor *m_porta;
};

} // namespace korva::devices
