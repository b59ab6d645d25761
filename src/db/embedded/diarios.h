#pragma once
// Journals the embedded engine leaves in its folder.
#include <QStringList>

namespace korva::db {

// Super-journals ("main.db-mj...") that a killed process left behind: SQLite
// removes them when a transaction across files ends, but a process killed in
// the middle leaves them. One that no journal of the folder names any more
// and that is older than a minute belongs to no transaction: it is removed
// (one that a journal still names decides that journal's rollback and
// stays). Runs at every open of the folder. Returns the names removed.
QStringList removeDiariosOrfaos(const QString &pasta);

} // namespace korva::db
