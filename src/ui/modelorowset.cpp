/*
 * Shows a db::RowSet as a flat Qt table and keeps the row set's cursor and a grid's current row in
 * step. Counts are zero until a row set is given and open. Every cell read goes through data(),
 * which swallows exceptions, and then valor(), where the optional estilo callback is asked first.
 * One column can act as a check box, whose clicks write 1 or 0 back through the row set's edit and
 * post inside the error guard. gradeRowSet builds a read-only grid with this model behind a
 * caption proxy.
 */
#include "ui/modelorowset.h"

#include <QHeaderView>
#include <QTableView>

#include "db/types.h"
#include "ui/protegido.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace korva::ui {

ModeloRowSet::ModeloRowSet(QObject *parent) : QAbstractTableModel(parent) {}

void ModeloRowSet::setRowSet(db::RowSet *rs)
{
    // The reset brackets the pointer swap, so views drop every index into the old set before they
    // read counts from the new one.
    beginResetModel();
    m_rs = rs;
    endResetModel();
}

void ModeloRowSet::recarregar()
{
    // Nothing in the model changes here: an empty reset makes views read counts and cells again
    // after the row set was opened, closed or queried again.
    beginResetModel();
    endResetModel();
}

void ModeloRowSet::atualizaLinha(int linha)
{
    if (linha >= 0 && linha < rowCount())
        emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

void ModeloRowSet::atualizaTudo()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ModeloRowSet::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->recordCount();
}

int ModeloRowSet::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->fieldCount();
}

QVariant ModeloRowSet::data(const QModelIndex &index, int role) const
{
    // rowCount() is 0 for a closed or absent row set, so every cell of such a set is rejected here
    // before m_rs is touched.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // Painting asks for data: nothing may be thrown from here.
    try {
        return valor(index, role);
    } catch (...) {
        return {};
    }
}

QVariant ModeloRowSet::valor(const QModelIndex &index, int role) const
{
    if (estilo) {
        const QVariant v = estilo(index.row(), index.column(), role);
        if (v.isValid())
            return v;
    }
    const db::FieldInfo &f = m_rs->field(index.column());
    const QVariant v = m_rs->valueAt(index.row(), f.name);
    // The check column shows no text and answers only CheckStateRole. It is checked only when the
    // value is non-null and equals 1, so 2 or 0.5 show as unchecked.
    if (index.column() == m_marcacao) {
        if (role == Qt::CheckStateRole)
            return (!db::isNull(v) && v.toDouble() == 1) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return db::displayText(v, f.type);
    case Qt::EditRole: return v;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (db::isNumericType(f.type) ? Qt::AlignRight : Qt::AlignLeft));
    default: return {};
    }
}

QVariant ModeloRowSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_rs->field(section).name;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ModeloRowSet::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_marcacao)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ModeloRowSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != m_marcacao || !m_rs)
        return false;
    const int marca = value.toInt() == Qt::Checked ? 1 : 0;
    // The cursor moves to the clicked row to write the mark, then returns to the saved record, so
    // the screen's current record stays where it was.
    const int atual = m_rs->recNo();
    const bool ok = protegido(nullptr, [&] {
        m_rs->moveTo(index.row());
        m_rs->edit();
        m_rs->setValue(m_rs->field(m_marcacao).name, marca);
        m_rs->post();
        m_rs->moveTo(atual);
    });
    // This is emitted even when the write failed, so the view reads the cell again and shows the
    // value the row set really holds.
    emit dataChanged(index, index);
    return ok;
}

void ModeloRowSet::acompanhaCursor(QAbstractItemView *view)
{
    QWidget *pai = view->window();
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, pai](const QModelIndex &atual) {
                // A row already under the cursor is skipped, which avoids a needless move,
                // including the one mostraCursor itself causes.
                if (!m_rs || !atual.isValid() || atual.row() == m_rs->recNo())
                    return;
                protegido(pai, [&] { m_rs->moveTo(atual.row()); });
            });
}

void ModeloRowSet::mostraCursor(QAbstractItemView *view) const
{
    if (!m_rs || m_rs->recNo() < 0 || columnCount() == 0)
        return;
    const QModelIndex atual = view->currentIndex();
    // The view's current column is kept, or column 0 is used when there is none; with the cursor
    // on record 4 and column 2 current, cell (4, 2) becomes current.
    view->setCurrentIndex(index(m_rs->recNo(), atual.isValid() ? atual.column() : 0));
}

QVariant TitulosColunas::headerData(int secao, Qt::Orientation o, int papel) const
{
    const QVariant v = QIdentityProxyModel::headerData(secao, o, papel);
    if (o != Qt::Horizontal || papel != Qt::DisplayRole)
        return v;
    // A column missing from the titles keeps its own name, so the hash only needs the columns to
    // rename.
    return m_titulos.value(v.toString(), v.toString());
}

QTableView *gradeRowSet(QWidget *pai, const QString &nome, ModeloRowSet *&modelo, const QHash<QString, QString> &titulos)
{
    auto *g = new QTableView(pai);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    // The model and the proxy are children of the grid and go with it; the caller only borrows the
    // pointer returned through modelo.
    modelo = new ModeloRowSet(g);
    auto *proxy = new TitulosColunas(titulos, g);
    proxy->setSourceModel(modelo);
    g->setModel(proxy);
    return g;
}

} // namespace korva::ui
