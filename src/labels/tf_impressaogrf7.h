#pragma once
// Upload of printer graphics: the operator picks GRF packages (those of the
// layouts under key 99 of KORVA.CLAUSULA_IN come preselected), chooses the
// port, and sends the packages' files in TF_ImpressaoGRF7_Enviar.
#include "db/query.h"
#include "labels/dialogoetiqueta.h"

class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace korva {

namespace ui {
class ModeloRowSet;
}

class TF_ImpressaoGRF7 : public TDialogoEtiqueta {
    Q_OBJECT
public:
    explicit TF_ImpressaoGRF7(QWidget *parent = nullptr);
    ~TF_ImpressaoGRF7() override;

    // Key lists of KORVA.CLAUSULA_IN.
    static constexpr int kChaveLayouts = 99; // layouts whose packages come preselected
    static constexpr int kChavePacotes = 1;  // packages chosen for sending

    QToolButton *btnConfirmar; // "&Arquivos"
    QToolButton *btnPorta;     // "&Porta"
    QTabWidget *PageControl1;
    QWidget *tsPacotes, *tsLayouts;
    QTableView *DBGridPacotes, *DBGridLayouts;
    QPushButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao;

    db::Query cds_Pacotes;  // "SELECIONADO" and every column of the package
    db::Query cds_Layouts;  // the layouts under key 99
    db::Query Q_LayoutGRF;  // packages linked to those layouts

    void FormShow() override;
    void btnConfirmarClick();
    void btnPortaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void B_SairClick() override; // also Escape
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;

protected:
    // No script: "&Sair".
    void respondeTeste(const QVariant &resposta) override;

private:
    void marcaTodos(const std::function<int(int atual)> &marca);

    ui::ModeloRowSet *m_modeloPacotes, *m_modeloLayouts;
};

} // namespace korva
