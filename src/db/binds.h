#pragma once
// How named binds reach an Oracle server through Qt's Oracle driver.
// Qt sends one value per placeholder occurrence, in text order (a name
// written twice is sent twice), and the server takes them by position: in a
// SQL statement one position per occurrence, but in an anonymous PL/SQL
// block one position per distinct name. A block that repeats a name would
// then get its values on the wrong names (or ORA-01036).
#include "db/resultset.h"

#include <QString>

namespace korva::db {

// BEGIN ... END; or DECLARE ... END;
bool isPlSqlBlock(const QString &sql);

// A statement as the data layer sends it to the driver.
struct BoundStatement {
    QString sql;
    QVector<Param> params;
};

// Inside a block every repeated placeholder gets a name of its own, bound to
// the same value, so each name appears once; other statements are unchanged.
class BindPlanner {
public:
    BoundStatement plan(const QString &sql, const QVector<Param> &params);

private:
    struct Plan {
        QString sql;
        QVector<QPair<QString, QString>> copies; // new name, name it copies
    };
    QHash<QString, Plan> m_plans;
};

// Refuses, as the server would (ORA-01036), a block whose placeholders the
// driver sends as more values than the block has names.
void checkBlockBinds(const QString &sql);

} // namespace korva::db
