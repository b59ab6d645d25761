#pragma once
// The lookup for report filters: several rows may be chosen (a selection
// column SEL in the caller's SQL) and an active/inactive filter on a status
// column. The caller sets parametrosPesquisa, which do not survive a use.
#include "dialogs/tf_pesquisaglobal7.h"

class QCheckBox;
class QPushButton;

namespace korva::dialogs {

struct TParametrosPesquisa {
    QString Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    QString nomeCampoAtivo;
    TEstiloPesquisa Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal7Report : public TF_PesquisaGlobal7 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QFrame *pnlMultiplasSelecao;
    QPushButton *btnSelecionarTodos;
    QPushButton *btnDesmarcarTodos;
    QPushButton *btnInverterSelecao;
    QFrame *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;

    // The chosen values as texts; empty when cancelled.
    QStringList Open();

    void DBGrid1DblClick() override;
    void SelecionarTodosClick();
    void DesmarcarTodosClick();
    void InverterSelecaoClick();
    void chkAtivoClick();

    // The status column in use (empty when the status panel is hidden).
    QString campoAtivo() const { return m_campoAtivo; }

protected:
    bool condicoesExtras(QStringList &condicoes) override;
    int colunaResultado() const override;
    void registraAceite() override;
    bool escolheTeste(const QVariant &resposta) override;
    void aposAbrir() override;

private:
    void marca(int modo); // 1 all, 0 none, -1 invert
    void marcaLinha(int linha, int valor);
    bool marcada(int linha) const;

    QString m_campoAtivo;
    bool m_multipla = false;
    QStringList m_lista;
};

extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;

} // namespace korva::dialogs
