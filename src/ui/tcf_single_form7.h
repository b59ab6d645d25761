#pragma once
// Single-record screens: the base screen plus a close button and the popup
// menu whose Ctrl+F4 closes the screen like the button.
#include "ui/tcf_global_form7.h"

class QMenu;

namespace korva::ui {

class TCF_Single_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Single_Form7(QWidget *parent = nullptr);

    QToolButton *B_Sair;
    QMenu *Main_PopupMenu;
    QAction *Localizar;
    QAction *LimparFiltro;
    QAction *N1; // separator
    QAction *Sair1;

    // Hides the search items: no screen here offers the search they serve.
    // Screens that override it call this one first.
    void FormCreate() override;
    virtual void B_SairClick();
    void Sair1Click();
};

} // namespace korva::ui
