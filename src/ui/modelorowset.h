#pragma once
// A table model over a db::RowSet, for the screens' grids. The row set stays
// the owner of the rows; call recarregar() after it was (re)opened or closed
// and atualizaLinha() after a row changed.
#include "db/rowset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <functional>

class QAbstractItemView;
class QTableView;

namespace korva::ui {

class ModeloRowSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloRowSet(QObject *parent = nullptr);

    void setRowSet(db::RowSet *rs);
    db::RowSet *rowSet() const { return m_rs; }
    void recarregar();
    void atualizaLinha(int linha);
    void atualizaTudo();

    // A column shown as a check box: 1 is checked, anything else is not.
    void setColunaMarcacao(int coluna) { m_marcacao = coluna; }
    int colunaMarcacao() const { return m_marcacao; }

    // Extra roles (colours ...) per cell; an invalid value keeps the default.
    std::function<QVariant(int linha, int coluna, int papel)> estilo;

    // Keeps the row set's cursor on the view's current row (the view must
    // already use this model).
    void acompanhaCursor(QAbstractItemView *view);
    // Puts the view's current row on the row set's cursor.
    void mostraCursor(QAbstractItemView *view) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Only the check box column is editable here (1 or 0 into the row set).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QVariant valor(const QModelIndex &index, int role) const;

    db::RowSet *m_rs = nullptr;
    int m_marcacao = -1;
};

// Grid captions by column name (the row set keeps the names).
class TitulosColunas : public QIdentityProxyModel {
public:
    TitulosColunas(QHash<QString, QString> titulos, QObject *parent)
        : QIdentityProxyModel(parent), m_titulos(std::move(titulos))
    {
    }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;

private:
    QHash<QString, QString> m_titulos;
};

// A read-only grid over a row set: whole-row selection, no row header,
// captions by column name. The model is returned through `modelo`.
QTableView *gradeRowSet(QWidget *pai, const QString &nome, ModeloRowSet *&modelo, const QHash<QString, QString> &titulos = {});

} // namespace korva::ui
