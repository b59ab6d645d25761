#pragma once
#include "ui/modelorowset.h"
// What the label dialogs of the workstation share: a modal run that honours
// the operator-interface test hook, column captions for their grids and the
// "Imprimir" group (both printers or one port).
#include "ui/tcf_single_form7.h"

#include <QGroupBox>
#include <QHash>
#include <QIdentityProxyModel>
#include <QMetaType>
#include <functional>

class QComboBox;
class QRadioButton;

namespace korva {

// A test's answer for one of these dialogs while ui::TesteDialogos is
// active: the dialog has been created and shown (FormShow ran); the script
// fills its controls and presses its buttons, as the operator would.
using RoteiroDialogo = std::function<void(QDialog &)>;

} // namespace korva

Q_DECLARE_METATYPE(korva::RoteiroDialogo)

namespace korva {

class TDialogoEtiqueta : public ui::TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TDialogoEtiqueta(QWidget *parent = nullptr);

    // Shows the dialog modally and returns its result. Under the test hook it
    // is recorded (type = class name) and answered from the queue: a
    // RoteiroDialogo runs; false closes without confirming; anything else
    // goes to respondeTeste.
    int executar();

    // The dialog was closed (confirmed or not) since executar began.
    bool fechado() const { return m_fechado; }

    void B_SairClick() override;

protected:
    // A queued answer that is neither a script nor false; an invalid one
    // means "no answer". The default closes without confirming.
    virtual void respondeTeste(const QVariant &resposta);
    // What the hook records as the dialog's text.
    virtual QString textoTeste() const { return {}; }

private:
    bool m_fechado = false;
};

// Builds the answer that runs f on a dialog of type T.
template <class T, class F>
QVariant roteiro(F f)
{
    return QVariant::fromValue(RoteiroDialogo([f](QDialog &d) { f(dynamic_cast<T &>(d)); }));
}


using ui::TitulosColunas;

// The group "Imprimir": "Ambas as Portas" or "Porta" with a fixed list of
// ports. Both printers clears and disables the list; one port selects its
// first entry and enables it.
class GrupoImprimir : public QGroupBox {
    Q_OBJECT
public:
    explicit GrupoImprimir(QWidget *parent);

    QRadioButton *rbAmbasPortas;
    QRadioButton *rbPorta;
    QComboBox *cmbPortas;

    // Printer 1's and printer 2's ports, then "Ambas as Portas".
    void preenche(const QString &porta1, const QString &porta2);
    // The list's text when "Porta" is chosen, otherwise empty.
    QString portaEscolhida() const;
    // "Porta" with that port (tests and scripted answers).
    void escolhePorta(const QString &porta);

private:
    void ambasClick();
    void portaClick();
};

} // namespace korva
