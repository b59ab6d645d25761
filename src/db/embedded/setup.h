#pragma once
// Creating an embedded database is the database tool's job (and the test
// fixtures'): the workstation itself never creates one.
#include <QMap>
#include <QString>
#include <QStringList>

namespace korva::db {

// Creates the folder's files from the schema scripts. Fails when the folder
// already holds a database.
void createEmbeddedDatabase(const QString &folder);

// OWNER.TABLE -> columns of the KORVA schemas, as the scripts declare them.
QMap<QString, QStringList> schemaColumns();

// Database users and the role, with their passwords stored hashed.
void setDatabaseUser(const QString &folder, const QString &user, const QString &password);
void setDatabaseRole(const QString &folder, const QString &role, const QString &password);

// A random 29-character role password of upper-case letters and digits.
QString newRolePassword();

} // namespace korva::db
