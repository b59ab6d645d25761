#pragma once
// "Motivo de Desclassificação": the reasons a side does not meet the
// destination of its chamber. It is shown before the save takes the database,
// so it only chooses: the save writes, in its transaction, an anomaly row for
// every side of the address that a checked reason disqualifies there.
#include "ui/tcf_single_form7.h"

#include <QComboBox>
#include <functional>

class QToolButton;
class QStandardItemModel;

namespace korva::classificacao {

class TF_ClassificacaoFinal;

// A drop-down whose items carry check boxes; it reports its popup opening
// and closing so that the owner can swap the item texts.
class ComboMultiplaEscolha : public QComboBox {
    Q_OBJECT
public:
    explicit ComboMultiplaEscolha(QWidget *parent = nullptr);

    QStandardItemModel *itens() const { return m_itens; }
    bool aberta() const { return m_aberta; }
    void showPopup() override;
    void hidePopup() override;
    // What the closed box shows: the checked items, in list order.
    QString textoMarcados() const;

    std::function<void()> aoAbrir, aoFechar;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QStandardItemModel *m_itens;
    bool m_aberta = false;
};

class TF_ClassificacaoFinalMotivo : public ui::TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_ClassificacaoFinalMotivo(TF_ClassificacaoFinal *tela);

    double vPrioridade = 0;
    QString vSiglaDestino;
    bool vOK = false;    // confirmed: the checked reasons disqualify at least one side
    QStringList vMotivos; // the reasons confirmed (codes), for the save to write

    ComboMultiplaEscolha *dblkDesclassificacao;
    QToolButton *btnOk;

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void btnOkClick();
    void B_SairClick() override;
    void dblkDesclassificacaoPropertiesInitPopup();
    void dblkDesclassificacaoPropertiesCloseUp();

    // Shows the dialog modally. Under the operator-interface test hook it is
    // recorded and answered from the queue: a script (korva::RoteiroDialogo)
    // runs on it, false cancels, anything else presses "&Ok".
    int executar();

    // Checks the reasons with these codes (tests and scripted answers).
    void marcaMotivos(const QStringList &siglas);
    QStringList motivosMarcados() const;
    bool fechado() const { return m_fechado; }

private:
    void preencheItens(const QString &coluna);
    void fecha(int resultado);

    TF_ClassificacaoFinal *m_tela;
    QVector<QVariantMap> m_motivos; // SIGLA, DESCRICAO, PRIORIDADE, DESTINO
    bool m_fechado = false;
};

} // namespace korva::classificacao
