#pragma once
#include "db/types.h"

#include <QList>
#include <QVector>

namespace korva::db {

// Update flags of a column when a row set applies its changes (Part of the
// provider contract: include in UPDATE, include in WHERE, part of the key).
enum UpdateFlag { InUpdate = 1, InWhere = 2, InKey = 4 };
using UpdateFlags = int;

struct FieldInfo {
    QString name;            // display name (duplicates get _1, _2 ...)
    FieldType type = FieldType::Unknown;
    UpdateFlags flags = InUpdate | InWhere;
    bool required = false;
};

// One parameter of a statement: name as written, type and value.
struct Param {
    QString name;
    FieldType type = FieldType::Unknown;
    QVariant value;
    bool assigned = false; // a type or a value was given
};

struct ResultSet {
    QVector<FieldInfo> fields;
    QVector<QVector<QVariant>> rows;
    qint64 rowsAffected = -1;
};

// Gives duplicate column names the suffixes _1, _2 ... in order.
void makeDisplayNamesUnique(QVector<FieldInfo> &fields);

} // namespace korva::db
