#pragma once
// In-memory rows with a cursor, editing and a change log: what the screens'
// client datasets give. Query adds a statement; ClientDataSet adds a provider
// that applies the changes row by row.
#include "db/erros.h"
#include "db/resultset.h"

#include <QStringList>
#include <functional>

namespace korva::db {

class RowSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Change { None, Inserted, Modified, Deleted };

    virtual ~RowSet() = default;

    // Hooks (any of them may throw; a throwing beforePost keeps the row in edit).
    std::function<void(RowSet &)> beforeOpen, afterOpen, afterScroll, beforePost, afterPost;

    // An in-memory data set with these fields and no rows.
    void createDataSet(const QVector<FieldInfo> &fields);
    void emptyDataSet();
    virtual void close();

    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_cursor; } // 0-based, -1 when empty
    bool eof() const { return m_eof; }
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);
    // Moves to the first row whose field matches; stays put when none does.
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false, bool partial = false);

    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo &field(int i) const { return m_fields.at(i); }
    FieldInfo &field(int i) { return m_fields[i]; }
    const QVector<FieldInfo> &fields() const { return m_fields; }
    int indexOf(const QString &name) const; // -1 when absent, case-insensitive
    int fieldIndex(const QString &name) const; // throws when absent
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }

    QVariant value(int i) const;
    QVariant value(const QString &name) const { return value(fieldIndex(name)); }
    QString text(const QString &name) const;
    QVariant valueAt(int row, const QString &name) const { return m_rows.at(row).at(fieldIndex(name)); }

    void edit();
    void append();
    void setValue(const QString &name, const QVariant &v);
    void post();
    void cancel();
    void remove();

    int changeCount() const;
    void cancelUpdates();

protected:
    struct RowState {
        Change change = Change::None;
        QVector<QVariant> original;
    };
    void load(ResultSet &&rs);
    void scrolled();

    QVector<FieldInfo> m_fields;
    QVector<QVector<QVariant>> m_rows;
    QVector<RowState> m_rowState;
    QVector<QVector<QVariant>> m_deleted; // original values of removed rows
    QVector<QVariant> m_buffer;
    State m_state = State::Inactive;
    int m_cursor = -1;
    bool m_eof = true;
};

// The named columns become the key of the updates (in the update, the where
// clause and the key); the others leave the where clause.
void marcaChaves(RowSet &ds, const QStringList &chaves);

} // namespace korva::db
