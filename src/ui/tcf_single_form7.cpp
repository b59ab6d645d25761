/*
 * Builds the close button and popup menu of a single-record screen, and sends both ways of closing
 * through one handler. Clicking B_Sair runs B_SairClick under the event guard. The menu's Sair1
 * item (Ctrl+F4) clicks that same button, so a screen that overrides B_SairClick changes both ways
 * of closing. Localizar and LimparFiltro get their F9 and F10 keys here and are hidden again in
 * FormCreate.
 */
#include "ui/tcf_single_form7.h"

#include "ui/protegido.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace korva::ui {

TCF_Single_Form7::TCF_Single_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setWindowTitle(QStringLiteral("<coloque um título aqui>"));

    B_Sair = adicionaBotao(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->setAutoRaise(true); // flat
    QFont f = B_Sair->font();
    f.setBold(true);
    B_Sair->setFont(f);
    QPalette pal = B_Sair->palette();
    pal.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(pal);
    // The screens' own buttons go before the close button.
    m_ancoraBotoes = ToolBar1->actions().last();
    connect(B_Sair, &QToolButton::clicked, this, guardado(this, [this] { B_SairClick(); }));

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
    Localizar = Main_PopupMenu->addAction(QStringLiteral("Localizar"));
    Localizar->setObjectName(QStringLiteral("Localizar"));
    Localizar->setShortcut(QKeySequence(Qt::Key_F9));
    LimparFiltro = Main_PopupMenu->addAction(QStringLiteral("Limpar Filtro"));
    LimparFiltro->setObjectName(QStringLiteral("LimparFiltro"));
    LimparFiltro->setShortcut(QKeySequence(Qt::Key_F10));
    N1 = Main_PopupMenu->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = Main_PopupMenu->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Sair1, &QAction::triggered, this, guardado(this, [this] { Sair1Click(); }));
    // The shortcuts work while the menu is closed only as actions of the form;
    // hidden items keep their keys free for the screens.
    addActions({Localizar, LimparFiltro, Sair1});

    setContextMenuPolicy(Qt::CustomContextMenu);
    // p is in form coordinates and popup needs screen coordinates, so the menu opens where the
    // right click happened.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { Main_PopupMenu->popup(mapToGlobal(p)); });
}

void TCF_Single_Form7::FormCreate()
{
    Localizar->setVisible(false);
    LimparFiltro->setVisible(false);
}

// close() sends a close event, which the base form's closeEvent receives, rather than ending the
// dialog through done.
void TCF_Single_Form7::B_SairClick() { close(); }

// Clicking the button, rather than calling B_SairClick directly, runs the call through the same
// guarded connection as a mouse click.
void TCF_Single_Form7::Sair1Click() { B_Sair->click(); }

} // namespace korva::ui
