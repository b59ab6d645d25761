#pragma once
// The printer port choice of the graphics upload: kept in PORT.INI in the
// current folder as the single text "[PORTA] " + port. A base screen: white
// tool bar with "&OK" and "&Sair", Ctrl+F4 closes, Enter moves on.
#include "labels/dialogoetiqueta.h"

class QComboBox;
class QGroupBox;
class QToolButton;

namespace korva {

class TF_PortaImpressao7 : public TDialogoEtiqueta {
    Q_OBJECT
public:
    explicit TF_PortaImpressao7(QWidget *parent = nullptr);

    QGroupBox *gbPorta;
    QComboBox *cbPorta;
    QToolButton *btnOK;

    // PORT.INI of the current folder.
    static QString arquivoPortaIni();
    // The port it records: its first line from the eighth character, trimmed;
    // empty when there is no file.
    static QString portaGravada();

    void FormShow() override;
    void btnOKClick(); // may raise: connected through the event guard

protected:
    // Under ui::TesteDialogos a port text is chosen and "&OK" pressed.
    void respondeTeste(const QVariant &resposta) override;
    QString textoTeste() const override;
};

} // namespace korva
