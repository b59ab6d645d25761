/*
 * Keeps rows in memory with a cursor, a per-row change state kept parallel to the rows, the
 * original values of removed rows, and an edit buffer that holds the current row during Edit or
 * Insert. Navigation posts a pending edit before moving and calls afterScroll when the cursor
 * moves. post folds the buffer into the rows and logs the change, and cancelUpdates rolls the log
 * back.
 */
#include "db/rowset.h"

namespace korva::db {

void makeDisplayNamesUnique(QVector<FieldInfo> &fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        int counter = 0;
        for (int j = 0; j < i; ++j) {
            if (fields[j].name.compare(fields[i].name, Qt::CaseInsensitive) == 0)
                ++counter;
        }
        if (counter > 0) {
            // The counter is the number of earlier columns of the same base name.
            const QString base = fields[i].name;
            int k = 1;
            auto taken = [&](const QString &candidate) {
                for (int j = 0; j < i; ++j)
                    if (fields[j].name.compare(candidate, Qt::CaseInsensitive) == 0)
                        return true;
                return false;
            };
            // Only earlier columns are compared, and they may already have been renamed: for ID,
            // ID, ID the second becomes ID_1, and the third finds ID_1 taken and becomes ID_2.
            while (taken(base + u'_' + QString::number(k)))
                ++k;
            fields[i].name = base + u'_' + QString::number(k);
        }
    }
}

void RowSet::createDataSet(const QVector<FieldInfo> &fields)
{
    m_fields = fields;
    m_rows.clear();
    m_rowState.clear();
    m_deleted.clear();
    // Unlike emptyDataSet, this always leaves the set open in Browse, even when it starts from
    // Inactive.
    m_state = State::Browse;
    m_cursor = -1;
    m_eof = true;
}

void RowSet::emptyDataSet()
{
    m_rows.clear();
    m_rowState.clear();
    m_deleted.clear();
    m_state = isOpen() ? State::Browse : State::Inactive;
    m_cursor = -1;
    m_eof = true;
}

void RowSet::close()
{
    m_rows.clear();
    m_rowState.clear();
    m_deleted.clear();
    m_buffer.clear();
    m_state = State::Inactive;
    m_cursor = -1;
    m_eof = true;
}

void RowSet::load(ResultSet &&rs)
{
    // Keep flags set on fields of the same name before a reopen.
    QVector<FieldInfo> previous = m_fields;
    m_fields = std::move(rs.fields);
    // Flags and required are carried over by case-insensitive name match, so keys set by
    // marcaChaves survive a reopen; new columns keep what the result gave them.
    for (FieldInfo &f : m_fields)
        for (const FieldInfo &p : previous)
            if (p.name.compare(f.name, Qt::CaseInsensitive) == 0)
                f.flags = p.flags, f.required = p.required;
    m_rows = std::move(rs.rows);
    // Every loaded row starts with Change::None, and the cursor lands on the first row, or on -1
    // with eof when the result is empty.
    m_rowState = QVector<RowState>(m_rows.size());
    m_deleted.clear();
    m_state = State::Browse;
    m_cursor = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
}

void RowSet::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
}

void RowSet::first()
{
    // A pending edit is posted before moving; if beforePost throws, the exception leaves the
    // cursor where it was.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_cursor = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
    scrolled();
}

void RowSet::next()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // At the last row the cursor stays put and only eof is set, without afterScroll.
    if (m_cursor + 1 < m_rows.size()) {
        ++m_cursor;
        scrolled();
    } else {
        m_eof = true;
    }
}

void RowSet::prior()
{
    // On the first row or on an empty set nothing happens, eof included.
    if (m_cursor > 0) {
        --m_cursor;
        m_eof = false;
        scrolled();
    }
}

void RowSet::last()
{
    m_cursor = int(m_rows.size()) - 1;
    m_eof = m_rows.isEmpty();
    scrolled();
}

void RowSet::moveTo(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_cursor = row;
    m_eof = false;
    scrolled();
}

bool RowSet::locate(const QString &fieldName, const QVariant &wanted, bool caseInsensitive, bool partial)
{
    const int f = fieldIndex(fieldName);
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows[r][f];
        bool match;
        // Null matches only null, so locating a null finds the first row whose field is null.
        if (isNull(wanted) || isNull(v)) {
            match = isNull(wanted) && isNull(v);
        } else if (isNumericType(m_fields[f].type) && !partial) {
            bool ok = false;
            const double w = wanted.toDouble(&ok);
            match = ok && v.toDouble() == w;
        } else {
            const QString a = displayText(v, m_fields[f].type);
            // A string is compared as given; any other wanted value is first formatted with the
            // field's type, so both sides are display text.
            const QString b = wanted.userType() == QMetaType::QString ? wanted.toString()
                                                                    : displayText(wanted, m_fields[f].type);
            const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            match = partial ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
        }
        if (match) {
            m_cursor = r;
            m_eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

int RowSet::indexOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RowSet::fieldIndex(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return i;
}

QVariant RowSet::value(int i) const
{
    // While editing, reads come from the buffer and so see unposted values; QVector::value gives a
    // null QVariant for an index past its end.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(i);
    if (m_cursor < 0 || m_cursor >= m_rows.size())
        return {};
    return m_rows[m_cursor].value(i);
}

QString RowSet::text(const QString &name) const
{
    const int i = fieldIndex(name);
    return displayText(value(i), m_fields[i].type);
}

void RowSet::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_state == State::Inactive)
        throw ErroBanco(QStringLiteral("Conjunto de dados fechado"));
    // With no current row, edit starts an insert instead.
    if (m_cursor < 0) {
        append();
        return;
    }
    m_buffer = m_rows[m_cursor];
    m_state = State::Edit;
}

void RowSet::append()
{
    if (m_state == State::Inactive)
        throw ErroBanco(QStringLiteral("Conjunto de dados fechado"));
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    m_buffer = QVector<QVariant>(m_fields.size());
    m_state = State::Insert;
}

void RowSet::setValue(const QString &name, const QVariant &v)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw ErroBanco(QStringLiteral("Conjunto de dados não está em modo de edição"));
    const int i = fieldIndex(name);
    QVariant value = v;
    // An empty string is stored as null, so later it matches only null in locate.
    if (value.userType() == QMetaType::QString && value.toString().isEmpty())
        value = QVariant();
    m_buffer[i] = value;
}

void RowSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (beforePost)
        beforePost(*this); // a refusal leaves the row in edit mode
    if (m_state != State::Edit && m_state != State::Insert)
        return; // the hook closed or cancelled the data set
    if (m_state == State::Insert) {
        m_rows.push_back(m_buffer);
        m_rowState.push_back({Change::Inserted, {}});
        m_cursor = int(m_rows.size()) - 1;
    } else {
        RowState &rs = m_rowState[m_cursor];
        // The first real change marks the row Modified and saves its values as original. Later
        // edits keep that original, rows already Inserted stay Inserted, and editing back to the
        // old values leaves the row Modified.
        if (rs.change == Change::None && m_rows[m_cursor] != m_buffer) {
            rs.change = Change::Modified;
            rs.original = m_rows[m_cursor];
        }
        m_rows[m_cursor] = m_buffer;
    }
    m_buffer.clear();
    m_state = State::Browse;
    m_eof = false;
    if (afterPost)
        afterPost(*this);
}

void RowSet::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_buffer.clear();
        m_state = State::Browse;
    }
}

void RowSet::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_cursor < 0)
        return;
    const RowState rs = m_rowState[m_cursor];
    // Rows inserted since the load vanish without a trace; other rows log their original values,
    // not the edited ones.
    if (rs.change != Change::Inserted)
        m_deleted.push_back(rs.change == Change::Modified ? rs.original : m_rows[m_cursor]);
    m_rows.removeAt(m_cursor);
    m_rowState.removeAt(m_cursor);
    // The cursor keeps its index, which now holds the next row, or steps back when the last row
    // was removed, reaching -1 once the set is empty.
    if (m_cursor >= m_rows.size())
        m_cursor = int(m_rows.size()) - 1;
    m_eof = m_rows.isEmpty();
    scrolled();
}

int RowSet::changeCount() const
{
    int n = int(m_deleted.size());
    for (const RowState &rs : m_rowState)
        if (rs.change != Change::None)
            ++n;
    return n;
}

void RowSet::cancelUpdates()
{
    cancel();
    // Walked backwards so that removeAt does not shift rows still to be visited.
    for (int r = int(m_rows.size()) - 1; r >= 0; --r) {
        if (m_rowState[r].change == Change::Inserted) {
            m_rows.removeAt(r);
            m_rowState.removeAt(r);
        } else if (m_rowState[r].change == Change::Modified) {
            m_rows[r] = m_rowState[r].original;
            m_rowState[r] = {};
        }
    }
    // Removed rows come back at the end, not at their old places, with no change state.
    for (const auto &d : m_deleted) {
        m_rows.push_back(d);
        m_rowState.push_back({});
    }
    m_deleted.clear();
    // eof and afterScroll are left alone; the cursor is only pulled back into range.
    if (m_cursor >= m_rows.size())
        m_cursor = int(m_rows.size()) - 1;
}

void marcaChaves(RowSet &ds, const QStringList &chaves)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        FieldInfo &f = ds.field(i);
        const bool chave = chaves.contains(f.name, Qt::CaseInsensitive);
        // Keys get all three flags; other columns drop only InWhere and keep the rest, so
        // InUpdate|InWhere becomes InUpdate. Names match case-insensitively.
        f.flags = chave ? (InUpdate | InWhere | InKey) : (f.flags & ~InWhere);
    }
}

} // namespace korva::db
