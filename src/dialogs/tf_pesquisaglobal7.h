#pragma once
// The generic lookup: the caller hands an SQL query and gets back the value
// of one column of the row the user picks. The caller's SQL becomes a
// sub-select followed by a WHERE slot (the search) and an ORDER BY slot (a
// click on a column title). The search word is always a bound value, and
// column names come only from the result's own column list.
#include "db/query.h"

#include <QDialog>
#include <QVariantMap>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace korva::ui {
class ModeloRowSet;
}

namespace korva::dialogs {

enum TEstiloPesquisa { pgSingle, pgWordSearch };

class TF_PesquisaGlobal7 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    QFrame *Panel_ToolBar;
    QToolBar *ToolBar1;
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Localiza;
    QFrame *Panel1;
    QComboBox *ComboBox1;   // column to search
    QComboBox *ComboBox2;   // operator
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QTableView *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Localizar1;    // F3
    QAction *OK1;
    QAction *Cancela1;
    QMenu *PopupMenu2;      // on the search word
    QAction *Localizar2;

    // Shows the rows of SQL modally; the value of column ResultField (from 1)
    // of the chosen row, or null when cancelled. OrderField may be empty.
    // Errors of the SQL reach the caller.
    QVariant Open(const QString &SQL, int ResultField, const QString &OrderField = QString(),
                  TEstiloPesquisa Style = pgWordSearch, int DefaultOperator = 1, int DefaultField = 1);
    bool Open(const QString &SQL, int ResultField, QVariant &Result, const QString &OrderField,
              TEstiloPesquisa Style, int DefaultOperator, int DefaultField);

    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1TitleClick(int coluna);
    virtual void DBGrid1DblClick();

    // The result rows while the dialog is open.
    db::Query *consulta() const { return Q_Pesquisa.get(); }
    // The statement of the last opening and its bound values.
    QString comandoAtual() const { return m_comando; }
    QVariantMap bindsAtuais() const { return m_binds; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    static QString identificador(const QString &nome);
    // Builds and opens the query with the current slots.
    void abreConsulta();
    // After each opening: hides ROWID, sizes the columns.
    virtual void aposAbrir();
    // Runs the search. With aceitaUnica a single row is taken at once.
    void pesquisa(bool aceitaUnica);
    // Adds the conditions of the search; false stops the search.
    virtual bool condicoesExtras(QStringList &condicoes);
    // The column of the chosen value, as an index of the result.
    virtual int colunaResultado() const;
    // Fills ComboBox1 from the result, leaving out the names given (and ROWID).
    void preencheColunas(int defaultField, const QStringList &excluir);
    void configuraEstilo(TEstiloPesquisa style, int defaultOperator);
    // What OK takes from the current row(s).
    virtual void registraAceite();
    // Answers from the operator-interface test hook; true when it did.
    bool respondeTeste(const QString &tipo);
    // Puts the cursor on the row a test answer names; false when none.
    virtual bool escolheTeste(const QVariant &resposta);
    void limpa();

    QVBoxLayout *m_layout;
    QAction *m_acaoLocaliza;
    std::unique_ptr<db::Query> Q_Pesquisa;
    ui::ModeloRowSet *m_modelo;
    QString m_sql, m_where, m_order, m_comando;
    QVariantMap m_binds;
    TEstiloPesquisa m_style = pgWordSearch;
    int m_resultField = 1;
    QVariant m_resultado;
    bool m_aceito = false;
};

// Created when the library loads, freed by LibExit.
extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;

} // namespace korva::dialogs
