#pragma once
// The printer port choice of the graphics upload: kept in PORT.INI in the
// current folder as the single text "[PORTA] " + port.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace korva {

class TF_PortaImpressao7 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PortaImpressao7(QWidget *parent = nullptr);

    QGroupBox *gbPorta;
    QComboBox *cbPorta;
    QPushButton *btnOK;
    QPushButton *btnSair;

    // PORT.INI of the current folder.
    static QString arquivoPortaIni();
    // The port it records: its first line from the eighth character, trimmed;
    // empty when there is no file.
    static QString portaGravada();

    // Under ui::TesteDialogos the dialog does not block: it is recorded and
    // answered from the queue (a port text presses "&OK" with that port,
    // anything else is "&Sair").
    int exec() override;

public slots:
    void FormShow();
    void btnOKClick(); // may raise: connected through the event guard
    void btnSairClick();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace korva
