#pragma once
// Blank labels: the layout (any active one, found through the lookup), the
// number of copies and, on a station with two printers, the port.
#include "labels/dialogoetiqueta.h"

class QSpinBox;
class QToolButton;

namespace korva {

namespace ui {
class TNumEdit;
}

class TF_ClassificacaoFinalLayout : public TDialogoEtiqueta {
    Q_OBJECT
public:
    explicit TF_ClassificacaoFinalLayout(QWidget *parent = nullptr);

    QLabel *lblLayout;
    ui::TNumEdit *NumEdit1;        // "LayOut"
    QToolButton *btnPesquisaLayout;
    QLabel *lblDescricaoLayout;    // "-" when there is none
    QLabel *lblQuantidade;
    QSpinBox *ed_quantidade;       // "Qtd. Etiquetas", 0 to 100
    QLabel *lblPorta;
    QComboBox *cmbPortaImpressora; // shown only when it has entries
    QToolButton *btnOK;
    QToolButton *btnCancela;

    qint64 layout() const; // ID_LAYOUT_EXP, NUMBER(10)
    int quantidade() const;
    QString porta() const;
    // The layout and its description as the caller found them.
    void defineLayout(qint64 layout, const QString &descricao);
    // Adds a port to the list, which then shows with its caption.
    void adicionaPorta(const QString &porta);
    // Adds the entry selected in a station's port list, also when it is the
    // empty one; a list with nothing selected adds nothing.
    void adicionaPortaSelecionada(const QComboBox &lista);

    // Leaving the layout field: the layout must exist and be active.
    // False when it was refused (the message was shown, the focus is back).
    bool NumEdit1Exit();
    void FormShow() override;
    void btnPesquisaLayoutClick();
    void btnOKClick();
    void btnCancelaClick();
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

    static QString sqlPesquisaLayout();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    // A layout text is typed and checked, then "&OK" is pressed.
    void respondeTeste(const QVariant &resposta) override;

private:
    void mostraDescricao(const QString &descricao);

    QString m_textoVerificado; // the layout text of the last check
    bool m_layoutAceito = false;
};

} // namespace korva
